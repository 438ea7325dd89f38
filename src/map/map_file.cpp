#include "map/map_file.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "map/map.h"
#include "map/map_picture.h"
#include "map/texture_cache.h"
#include "records/atomic_file.h"
#include "records/number_field.h"
#include "records/record_reader.h"

namespace {

// An integer field as parseIntField reads it. The fields of a map file are short plain decimals
// (an optional '-' and at most nine digits, which cannot leave the 32-bit range), read here
// directly; any other text takes the general way with its white space, '+' and saturation.
int32_t parseIntegerField(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t digits = text.size() - (negative ? 1 : 0);
  if (digits == 0 || digits > 9) return parseIntField(text);
  int32_t value = 0;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return parseIntField(text);
    value = value * 10 + static_cast<int32_t>(digit);
  }
  return negative ? -value : value;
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

// The numbers in the form a C++ output stream gives them by default, which the file has always
// held: integers in signed decimal, reals as printf's %g with six significant digits (no trailing
// zeros: 1.5, 0, 1.23457e+06). Each writes at `at`, which has room for 32 characters, and answers
// the end.
char* putInt(char* at, int32_t value) {
  // Terrain numbers are nearly always a digit or two.
  if (value >= 0 && value < 100) {
    if (value >= 10) *at++ = static_cast<char>('0' + value / 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
  }
  return std::to_chars(at, at + 16, value).ptr;
}

// Room for the longest cell line: five integers of up to 11 characters, their separators, six
// side fields with theirs, a real given the 32 characters putReal may use, and the line end.
constexpr std::size_t kLongestCellLine = 5 * 12 + 6 * 2 + 32 + 1;

constexpr double kPowersOfTen[] = {1e-3, 1e-2, 1e-1, 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr int kPowerZero = 3;  // kPowersOfTen[kPowerZero + k] is 10^k

char* putReal(char* at, float value) {
  // Most cells are flat.
  if (value == 0) {
    if (std::signbit(value)) *at++ = '-';
    *at++ = '0';
    return at;
  }
  // The common case by hand: a value from 0.001 to below 100000. %g rounds the value to six
  // significant digits N at decimal exponent X and, in this range, writes N with 5 - X digits
  // after the point, trailing zeros dropped. The float times 10^(5 - X), at most 10^8, is exact in
  // a double (24 bits of the float and at most 19 of 5^8), so rounding it to an integer (to
  // nearest, ties to even, as printf does) gives N without error.
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude >= kPowersOfTen[0] && magnitude < kPowersOfTen[kPowerZero + 5]) {
    int exponent = 4;
    while (magnitude < kPowersOfTen[kPowerZero + exponent]) --exponent;
    int places = 5 - exponent;
    const double scaled = magnitude * kPowersOfTen[kPowerZero + places];
    auto digits = static_cast<uint32_t>(scaled);
    const double rest = scaled - digits;  // exact: both lie below 2^27
    if (rest > 0.5 || (rest == 0.5 && (digits & 1) != 0)) ++digits;
    if (digits >= 1000000) {
      // Rounded up to the next power of ten: one place fewer.
      digits = 100000;
      --places;
    }
    if (std::signbit(value)) *at++ = '-';
    const auto scale = static_cast<uint32_t>(kPowersOfTen[kPowerZero + places]);
    at = std::to_chars(at, at + 8, digits / scale).ptr;
    uint32_t fraction = digits % scale;
    if (fraction != 0) {
      *at++ = '.';
      for (int i = places - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
      }
      at += places;
      while (at[-1] == '0') --at;
    }
    return at;
  }
  return std::to_chars(at, at + 32, static_cast<double>(value), std::chars_format::general, 6).ptr;
}

// The six side fields with their separators for every set of walls (bit i: a wall on side i).
constexpr auto kSideFields = [] {
  std::array<std::array<char, 12>, 64> fields{};
  for (unsigned mask = 0; mask < 64; ++mask) {
    for (unsigned side = 0; side < 6; ++side) {
      fields[mask][2 * side] = (mask >> side) & 1 ? '0' : '1';
      fields[mask][2 * side + 1] = '|';
    }
  }
  return fields;
}();

// A map has few distinct heights (whole and half metres, a few steps between), and formatting a
// real costs more than all the rest of a cell line: the text of recent heights is kept by their
// bits, in a small table indexed by a hash of them.
class RealTexts {
 public:
  char* put(char* at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Entry& entry = entries_[(bits * 0x9e3779b1u) >> (32 - kIndexBits)];
    if (!entry.used || entry.bits != bits) {
      char* end = putReal(entry.text, value);
      entry.length = static_cast<uint8_t>(end - entry.text);
      entry.bits = bits;
      entry.used = true;
    }
    // The whole text buffer is copied, which is cheaper than a copy of varying length; the
    // caller's room (kLongestCellLine) covers it.
    std::memcpy(at, entry.text, sizeof entry.text);
    return at + entry.length;
  }

 private:
  static constexpr int kIndexBits = 8;
  struct Entry {
    uint32_t bits = 0;
    bool used = false;
    uint8_t length = 0;
    char text[32];
  };
  Entry entries_[1 << kIndexBits];
};

}  // namespace

HexMap* loadMap(Window* parent, const std::filesystem::path& directory) {
  // Read whole first: anything but a regular file (a directory or a FIFO that carries the name)
  // is no map file, and must neither block the start nor pass for an empty map.
  std::string text;
  if (readWholeFile(directory / kHexMapFileName, text) != FileReadResult::Read) return nullptr;
  return readMap(text, parent,
                 [&directory](const std::string& name) { return loadTexture(directory, name); });
}

HexMap* readMap(std::istream& in, Window* parent, const TextureLoader& loader, int64_t maxCells) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return readMap(std::string_view(text), parent, loader, maxCells);
}

HexMap* readMap(std::string_view bytes, Window* parent, const TextureLoader& loader,
                int64_t maxCells) {
  RecordReader in(bytes);
  // Header: side count (skipped), columns, rows, the two spare numbers, the picture (where it
  // lies, in the second layout of map/map_picture.h, and the image name).
  const MapHeader header = readMapHeader(in.readLineView());
  const int columns = header.columns;
  const int rows = header.rows;
  if (!isBuildableMapSize(columns, rows)) return nullptr;
  if (static_cast<int64_t>(columns) * rows > maxCells) return nullptr;

  auto* map = new HexMap(parent);
  if (!map->layOutHexagons(columns, rows)) {
    delete map;
    return nullptr;
  }
  map->spareValueA = header.spareValueA;
  map->spareValueB = header.spareValueB;
  map->picture = header.picture;
  map->backgroundTexture = loader ? loader(header.picture.image) : 0;

  std::string_view fields[11];
  std::string_view heightText;
  for (Cell* cell : map->cells) {
    splitFields(in.readLineView(), fields, 11, heightText);
    // Only the dice are stored; the pips stay 0.
    cell->light = DiceCode(parseIntegerField(fields[0]), 0);
    cell->cover = DiceCode(parseIntegerField(fields[1]), 0);
    cell->protection = DiceCode(parseIntegerField(fields[2]), 0);
    cell->hardness = DiceCode(parseIntegerField(fields[3]), 0);
    cell->difficulty = parseIntegerField(fields[4]);
    // Only the exact text "0" is a wall; "00", "2" or nothing leave the side open.
    for (int side = 0; side < 6; ++side) cell->walls[side] = fields[5 + side] == "0";
    setCellHeight(*cell, parseRealField(heightText));
  }
  return map;
}

void Map::write(std::ostream& out) {
  std::string text;
  appendText(text);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
}

void Map::appendText(std::string& out) const {
  // The lines are made in a buffer on the stack and appended a few hundred at a time.
  char chunk[1 << 14];
  char* const chunkEnd = chunk + sizeof chunk;
  char* at = chunk;
  auto separator = [&at] { *at++ = '|'; };
  RealTexts heights;
  // The header names the map's own image, in the first layout whenever the picture lies as it
  // always did, so such maps stay readable by every version of the program.
  out += mapHeaderText({columns, rows, spareValueA, spareValueB, picture});
  out += '\n';
  // Cell lines are seldom longer than 30 characters: reserving that much spares the copies of a
  // growing text without touching memory a short map never needs.
  out.reserve(out.size() + cells.size() * 32);
  at = chunk;
  for (const Cell* cell : cells) {
    if (chunkEnd - at < static_cast<std::ptrdiff_t>(kLongestCellLine)) {
      out.append(chunk, static_cast<std::size_t>(at - chunk));
      at = chunk;
    }
    for (int32_t number : {cell->light.dice, cell->cover.dice, cell->protection.dice,
                           cell->hardness.dice, cell->difficulty}) {
      at = putInt(at, number);
      separator();
    }
    // Always six side fields, as the header says; a square cell's two missing sides are open.
    unsigned mask = 0;
    for (int side = 0; side < 6; ++side) mask |= (cell->walls[side] ? 1u : 0u) << side;
    std::memcpy(at, kSideFields[mask].data(), 12);
    at += 12;
    at = heights.put(at, cell->height);
    *at++ = '\n';
  }
  out.append(chunk, static_cast<std::size_t>(at - chunk));
}

WriteResult Map::saveTo(const std::filesystem::path& file) {
  // A crash or a full disk during the save must not cost the game master the old map: the text
  // replaces the file only once it is complete and on the disk.
  std::string text;
  appendText(text);
  return replaceFileAtomically(file, text);
}

WriteResult Map::save(const std::filesystem::path& directory) {
  return saveTo(directory / kSquareMapFileName);
}

WriteResult HexMap::save(const std::filesystem::path& directory) {
  return saveTo(directory / kHexMapFileName);
}
