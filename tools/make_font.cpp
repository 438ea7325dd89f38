// Makes the program's texture font: renders the printable ASCII characters of a TrueType font
// with FreeType into one (luminance, alpha) texture and writes it with its glyph table as a .glf
// file.
//
//   make_font FONT.ttf OUT.glf
//
// Layout of the output (little-endian, no padding): six int32 (texture 0, textureWidth,
// textureHeight, firstChar, lastChar, glyphs 0), one record of six float32 (dx, dy, tx1, ty1,
// tx2, ty2) per character from firstChar to lastChar, then the image, row after row from the top,
// two bytes (luminance, alpha) per texel.
//
// Every glyph is a cell one advance wide and one line high, with the baseline at the same height
// in every cell, because the text drawing stretches each cell over a quad of the full line
// height: cells of different heights would not share a baseline. dx is the advance and dy the
// line height, both in texels; the texture coordinates span exactly the cell. Cells are kept
// apart by transparent texels (also from the texture's edges, since the font texture wraps), so
// that linear filtering at a cell's edge does not pick up ink from a neighbour.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
// The em size in pixels. The toolkit draws most text 1.5 to 2 units high, 11.5 to 15.4 pixels
// on screen; a 20-texel line is minified no more than about two to one there, which linear
// filtering handles, and stays acceptable when magnified for larger text.
constexpr int kPixelSize = 17;
constexpr int kPadding = 2;  // transparent texels around every cell
constexpr int kMaxTextureSize = 4096;

struct Cell {
  int advance = 0;
  int inkLeft = 0;  // where the rendered bitmap starts inside the cell
  int inkTop = 0;   // the bitmap's top row inside the cell
  int bitmapWidth = 0;
  int bitmapRows = 0;
  std::vector<std::uint8_t> coverage;  // bitmapWidth x bitmapRows
  int x = 0, y = 0;                    // the cell's place in the texture
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "make_font: %s\n", message.c_str());
  return false;
}

// Shelf packing of cells of one height into a width x height texture, left to right and top to
// bottom. Returns false when they do not fit.
bool pack(std::vector<Cell>& cells, int lineHeight, int width, int height) {
  int x = kPadding, y = kPadding;
  for (Cell& cell : cells) {
    if (x + cell.advance + kPadding > width) {
      x = kPadding;
      y += lineHeight + kPadding;
    }
    if (cell.advance + 2 * kPadding > width || y + lineHeight + kPadding > height) return false;
    cell.x = x;
    cell.y = y;
    x += cell.advance + kPadding;
  }
  return true;
}

void putInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
}

void putFloat(std::vector<std::uint8_t>& out, float value) {
  std::uint32_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  putInt32(out, static_cast<std::int32_t>(bits));
}

// Writes next to the target and renames, so that an interrupted build never leaves a truncated
// font that looks up to date.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return fail("cannot write " + temporary);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    return fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return fail("cannot rename " + temporary + " to " + path);
  }
  return true;
}

bool renderCells(FT_Face face, std::vector<Cell>& cells, int& lineHeight) {
  // Whole pixels above and below the baseline, from the font's own line metrics.
  const int ascent = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
  const int descent = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
  lineHeight = ascent + descent;
  if (lineHeight <= 0) return fail("the font has no line height");

  for (int c = kFirstChar; c <= kLastChar; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
      return fail("cannot render character " + std::to_string(c));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
      return fail("unexpected bitmap format for character " + std::to_string(c));
    Cell cell;
    cell.advance = std::max(1, static_cast<int>(std::lround(slot->advance.x / 64.0)));
    cell.bitmapWidth = static_cast<int>(bitmap.width);
    cell.bitmapRows = static_cast<int>(bitmap.rows);
    // Ink that would stick out of the cell on the left (a negative bearing, as in "j") is moved
    // into it rather than cut off; a cell cannot be wider than its advance, since the advance is
    // what moves the pen.
    cell.inkLeft = std::max(0, slot->bitmap_left);
    if (cell.inkLeft + cell.bitmapWidth > cell.advance)
      cell.inkLeft = std::max(0, cell.advance - cell.bitmapWidth);
    cell.inkTop = ascent - slot->bitmap_top;
    cell.coverage.resize(static_cast<std::size_t>(cell.bitmapWidth) * cell.bitmapRows);
    for (int row = 0; row < cell.bitmapRows; ++row)
      std::memcpy(&cell.coverage[static_cast<std::size_t>(row) * cell.bitmapWidth],
                  bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                  static_cast<std::size_t>(cell.bitmapWidth));
    cells.push_back(std::move(cell));
  }
  return true;
}

bool makeFont(const char* fontPath, const char* outPath) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return fail("cannot start FreeType");
  FT_Face face;
  if (FT_New_Face(library, fontPath, 0, &face) != 0) {
    FT_Done_FreeType(library);
    return fail(std::string("cannot read ") + fontPath);
  }
  std::vector<Cell> cells;
  int lineHeight = 0;
  const bool rendered =
      FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0 && renderCells(face, cells, lineHeight);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!rendered) return false;

  // The smallest power-of-two texture that holds every cell, as wide as high or twice as wide.
  int width = 16, height = 16;
  while (!pack(cells, lineHeight, width, height)) {
    if (width == height)
      width *= 2;
    else
      height *= 2;
    if (height > kMaxTextureSize) return fail("the glyphs do not fit a texture");
  }

  std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * height * 2, 0);
  for (std::size_t i = 0; i < image.size(); i += 2) image[i] = 255;  // white, coverage as alpha
  for (const Cell& cell : cells) {
    for (int row = 0; row < cell.bitmapRows; ++row) {
      const int cy = cell.inkTop + row;
      if (cy < 0 || cy >= lineHeight) continue;  // ink above or below the line is cut off
      for (int col = 0; col < cell.bitmapWidth; ++col) {
        const int cx = cell.inkLeft + col;
        if (cx >= cell.advance) continue;
        const std::size_t texel =
            static_cast<std::size_t>(cell.y + cy) * width + static_cast<std::size_t>(cell.x + cx);
        image[texel * 2 + 1] =
            cell.coverage[static_cast<std::size_t>(row) * cell.bitmapWidth + col];
      }
    }
  }

  std::vector<std::uint8_t> out;
  for (std::int32_t field : {0, width, height, kFirstChar, kLastChar, 0}) putInt32(out, field);
  for (const Cell& cell : cells) {
    putFloat(out, static_cast<float>(cell.advance));
    putFloat(out, static_cast<float>(lineHeight));
    putFloat(out, static_cast<float>(cell.x) / width);
    putFloat(out, static_cast<float>(cell.y) / height);
    putFloat(out, static_cast<float>(cell.x + cell.advance) / width);
    putFloat(out, static_cast<float>(cell.y + lineHeight) / height);
  }
  out.insert(out.end(), image.begin(), image.end());
  return writeFile(outPath, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font FONT.ttf OUT.glf\n");
    return 2;
  }
  return makeFont(argv[1], argv[2]) ? 0 : 1;
}
