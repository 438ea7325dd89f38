#include "map/map_file.h"

#include <cfloat>
#include <charconv>
#include <istream>
#include <iterator>
#include <locale>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "map/map.h"
#include "map/texture_cache.h"
#include "records/atomic_file.h"
#include "records/number_field.h"
#include "records/record_reader.h"

namespace {

// Splits `line` into `count` leading fields separated by '|' and the rest of the line after the
// last of their separators. Fields the line does not hold are empty. The fields are views into
// the line.
void splitFields(std::string_view line, std::string_view* fields, int count,
                 std::string_view& rest) {
  for (int i = 0; i < count; ++i) {
    std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) {
      fields[i] = line;
      for (int j = i + 1; j < count; ++j) fields[j] = {};
      rest = {};
      return;
    }
    fields[i] = line.substr(0, bar);
    line.remove_prefix(bar + 1);
  }
  rest = line;
}

// A real field as parseFloatField reads it. The heights of a map file are plain decimals, which
// std::from_chars converts much faster than strtod and to the same correctly rounded value; any
// other text (white space, a '+', an exponent without digits, hexadecimal, trailing characters,
// a value out of range) takes the general way.
float parseRealField(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  const bool plain =
      !text.empty() && ((text[0] >= '0' && text[0] <= '9') ||
                        (text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9'));
  if (plain) {
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last && value <= FLT_MAX && value >= -FLT_MAX) {
      return static_cast<float>(value);
    }
  }
  return parseFloatField(text);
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
  return readMap(text, parent, [](const std::string& name) { return loadTexture(name); });
}

HexMap* readMap(std::istream& in, Window* parent, const TextureLoader& loader, int64_t maxCells) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return readMap(std::string_view(text), parent, loader, maxCells);
}

HexMap* readMap(std::string_view bytes, Window* parent, const TextureLoader& loader,
                int64_t maxCells) {
  RecordReader in(bytes);
  // Header: side count (skipped), columns, rows, the two spare numbers, the image name.
  std::string_view header[5];
  std::string_view imageName;
  splitFields(in.readLineView(), header, 5, imageName);
  int columns = parseIntField(header[1]);
  int rows = parseIntField(header[2]);
  if (!isBuildableMapSize(columns, rows)) return nullptr;
  if (static_cast<int64_t>(columns) * rows > maxCells) return nullptr;

  auto* map = new HexMap(parent);
  if (!map->layOutHexagons(columns, rows)) {
    delete map;
    return nullptr;
  }
  map->spareValueA = parseFloatField(header[3]);
  map->spareValueB = parseFloatField(header[4]);
  map->backgroundTexture = loader ? loader(std::string(imageName)) : 0;

  std::string_view fields[11];
  std::string_view heightText;
  for (Cell* cell : map->cells) {
    splitFields(in.readLineView(), fields, 11, heightText);
    // Only the dice are stored; the pips stay 0.
    cell->light = DiceCode(parseIntField(fields[0]), 0);
    cell->cover = DiceCode(parseIntField(fields[1]), 0);
    cell->protection = DiceCode(parseIntField(fields[2]), 0);
    cell->hardness = DiceCode(parseIntField(fields[3]), 0);
    cell->difficulty = parseIntField(fields[4]);
    // Only the exact text "0" is a wall; "00", "2" or nothing leave the side open.
    for (int side = 0; side < 6; ++side) cell->walls[side] = fields[5 + side] == "0";
    setCellHeight(*cell, parseRealField(heightText));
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
