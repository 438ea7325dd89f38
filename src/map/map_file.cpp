#include "map/map_file.h"

#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

#include "map/map.h"
#include "map/texture_cache.h"
#include "records/atomic_file.h"
#include "records/number_field.h"

namespace {

// One line without its line end; a carriage return before the line feed (or before the end of
// the file) belongs to the line end. Past the end of the file the line is empty.
std::string readLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Splits `line` into `count` leading fields separated by '|' and the rest of the line after the
// last of their separators. Fields the line does not hold are empty.
void splitFields(const std::string& line, std::string* fields, int count, std::string& rest) {
  std::size_t position = 0;
  for (int i = 0; i < count; ++i) {
    if (position == std::string::npos) {
      fields[i].clear();
      continue;
    }
    std::size_t bar = line.find('|', position);
    if (bar == std::string::npos) {
      fields[i] = line.substr(position);
      position = std::string::npos;
    } else {
      fields[i] = line.substr(position, bar - position);
      position = bar + 1;
    }
  }
  rest = position == std::string::npos ? std::string() : line.substr(position);
}

// The stream's default form for the numbers, whatever the caller did to the stream: six
// significant digits in the shortest of fixed and exponent notation, the classic locale.
class DefaultFormat {
 public:
  explicit DefaultFormat(std::ostream& out) : out_(out), saved_(nullptr) {
    saved_.copyfmt(out);
    out.imbue(std::locale::classic());
    out.unsetf(std::ios::floatfield | std::ios::showpos | std::ios::showpoint |
               std::ios::uppercase);
    out.setf(std::ios::dec, std::ios::basefield);
    out.precision(6);
    out.width(0);
  }
  ~DefaultFormat() { out_.copyfmt(saved_); }

 private:
  std::ostream& out_;
  std::ios saved_;
};

}  // namespace

HexMap* loadMap(Window* parent) {
  // Read whole first: anything but a regular file (a directory or a FIFO that carries the name)
  // is no map file, and must neither block the start nor pass for an empty map.
  std::string text;
  if (readWholeFile(kHexMapFileName, text) != FileReadResult::Read) return nullptr;
  std::istringstream in(text);
  return readMap(in, parent, [](const std::string& name) { return loadTexture(name); });
}

HexMap* readMap(std::istream& in, Window* parent, const TextureLoader& loader) {
  // Header: side count (skipped), columns, rows, the two spare numbers, the image name.
  std::string header[5];
  std::string imageName;
  splitFields(readLine(in), header, 5, imageName);
  int columns = parseIntField(header[1]);
  int rows = parseIntField(header[2]);
  if (!isBuildableMapSize(columns, rows)) return nullptr;

  auto* map = new HexMap(parent);
  if (!map->layOutHexagons(columns, rows)) {
    delete map;
    return nullptr;
  }
  map->spareValueA = parseFloatField(header[3]);
  map->spareValueB = parseFloatField(header[4]);
  map->backgroundTexture = loader ? loader(imageName) : 0;

  std::string fields[11];
  std::string heightText;
  for (std::size_t i = 0; i < map->cells.size(); ++i) {
    Cell& cell = *map->cells[i];
    splitFields(readLine(in), fields, 11, heightText);
    // Only the dice are stored; the pips stay 0.
    cell.light = DiceCode(parseIntField(fields[0]), 0);
    cell.cover = DiceCode(parseIntField(fields[1]), 0);
    cell.protection = DiceCode(parseIntField(fields[2]), 0);
    cell.hardness = DiceCode(parseIntField(fields[3]), 0);
    cell.difficulty = parseIntField(fields[4]);
    // Only the exact text "0" is a wall; "00", "2" or nothing leave the side open.
    for (int side = 0; side < 6; ++side) cell.walls[side] = fields[5 + side] == "0";
    setCellHeight(cell, parseFloatField(heightText));
  }
  return map;
}

void Map::write(std::ostream& out) {
  DefaultFormat format(out);
  out << 6 << '|' << columns << '|' << rows << '|' << spareValueA << '|' << spareValueB << '|'
      << kBackgroundFileName << std::endl;
  for (const Cell* cell : cells) {
    out << cell->light.dice << '|' << cell->cover.dice << '|' << cell->protection.dice << '|'
        << cell->hardness.dice << '|' << cell->difficulty << '|';
    // Always six side fields, as the header says; a square cell's two missing sides are open.
    for (int side = 0; side < 6; ++side) out << (cell->walls[side] ? "0" : "1") << '|';
    out << cell->height << std::endl;
  }
}

WriteResult Map::saveTo(const std::string& fileName) {
  // A crash or a full disk during the save must not cost the game master the old map: the text
  // replaces the file only once it is complete and on the disk.
  std::ostringstream text;
  write(text);
  return replaceFileAtomically(fileName, text.str());
}

WriteResult Map::save() {
  return saveTo(kSquareMapFileName);
}

WriteResult HexMap::save() {
  return saveTo(kHexMapFileName);
}
