#include "map/map_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>

#include "map/map.h"
#include "map/texture_cache.h"

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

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
    out.unsetf(std::ios::floatfield | std::ios::showpos | std::ios::showpoint);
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

int readIntField(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;  // saturated; further digits change nothing
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int>(value);
}

float readRealField(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Digits must come first, so that "inf", "nan" and a second sign read as no number.
  bool digitFirst = i < text.size() && isDigit(text[i]);
  bool pointFirst = i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]);
  if (!digitFirst && !pointFirst) return 0;
  double value = 0;
  const char* begin = text.data() + i;
  auto result =
      std::from_chars(begin, text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc()) return 0;
  if (negative) value = -value;
  float narrowed = static_cast<float>(value);
  if (!(std::abs(value) <= std::numeric_limits<float>::max()) || !std::isfinite(narrowed)) {
    return 0;
  }
  return narrowed;
}

HexMap* loadMap(Window* parent) {
  std::ifstream in(kHexMapFileName);
  if (!in) return nullptr;
  return readMap(in, parent, [](const std::string& name) { return loadTexture(name); });
}

HexMap* readMap(std::istream& in, Window* parent, const TextureLoader& loader) {
  // Header: side count (skipped), columns, rows, the two spare numbers, the image name.
  std::string header[5];
  std::string imageName;
  splitFields(readLine(in), header, 5, imageName);
  int columns = readIntField(header[1]);
  int rows = readIntField(header[2]);
  if (!isBuildableMapSize(columns, rows)) return nullptr;

  auto* map = new HexMap(parent);
  if (!map->layOutHexagons(columns, rows)) {
    delete map;
    return nullptr;
  }
  map->spareValueA = readRealField(header[3]);
  map->spareValueB = readRealField(header[4]);
  map->backgroundTexture = loader ? loader(imageName) : 0;

  std::string fields[11];
  std::string heightText;
  for (std::size_t i = 0; i < map->cells.size(); ++i) {
    Cell& cell = *map->cells[i];
    splitFields(readLine(in), fields, 11, heightText);
    // Only the dice are stored; the pips stay 0.
    cell.light = DiceCode(readIntField(fields[0]), 0);
    cell.cover = DiceCode(readIntField(fields[1]), 0);
    cell.protection = DiceCode(readIntField(fields[2]), 0);
    cell.hardness = DiceCode(readIntField(fields[3]), 0);
    cell.difficulty = readIntField(fields[4]);
    // Only the exact text "0" is a wall; "00", "2" or nothing leave the side open.
    for (int side = 0; side < 6; ++side) cell.walls[side] = fields[5 + side] == "0";
    setCellHeight(cell, readRealField(heightText));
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

void Map::saveTo(const std::string& fileName) {
  // A crash or a full disk during the save must not cost the game master the old map: the text
  // goes to a temporary file beside it, which replaces the old file only once it is complete and
  // on the disk.
  std::string temporary = fileName + ".tmp";
  {
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    if (!out) return;
    write(out);
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return;
    }
  }
  int fd = ::open(temporary.c_str(), O_RDONLY);
  bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    std::remove(temporary.c_str());
  }
}

void Map::save() {
  saveTo(kSquareMapFileName);
}

void HexMap::save() {
  saveTo(kHexMapFileName);
}
