// The texture font the build makes: its layout is the one the font reader expects, and its glyphs
// are cells that share one baseline, carry ink where they should and none in the gaps between
// them (which linear filtering would otherwise smear into neighbouring glyphs).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Glyph {
  float dx, dy, tx1, ty1, tx2, ty2;
};

struct FontFile {
  std::int32_t header[6] = {};
  std::vector<Glyph> glyphs;
  std::vector<std::uint8_t> image;  // (luminance, alpha) pairs
  int width() const { return header[1]; }
  int height() const { return header[2]; }
  int firstChar() const { return header[3]; }
  const Glyph& glyph(char c) const { return glyphs[static_cast<std::size_t>(c - firstChar())]; }
  int alpha(int x, int y) const {
    return image[(static_cast<std::size_t>(y) * width() + static_cast<std::size_t>(x)) * 2 + 1];
  }
  // The cell of a glyph in texels: [x0, x1) x [y0, y1).
  void cell(const Glyph& g, int& x0, int& y0, int& x1, int& y1) const {
    x0 = static_cast<int>(std::lround(g.tx1 * width()));
    y0 = static_cast<int>(std::lround(g.ty1 * height()));
    x1 = static_cast<int>(std::lround(g.tx2 * width()));
    y1 = static_cast<int>(std::lround(g.ty2 * height()));
  }
  int inkIn(const Glyph& g) const {
    int x0, y0, x1, y1, ink = 0;
    cell(g, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += alpha(x, y) > 0;
    return ink;
  }
};

// Reads the file little-endian field by field, failing the test on any shortfall.
FontFile readFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  FontFile font;
  std::size_t at = 0;
  auto word = [&]() -> std::uint32_t {
    if (at + 4 > bytes.size()) return 0;
    const std::uint32_t v = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                            static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    at += 4;
    return v;
  };
  for (std::int32_t& field : font.header) field = static_cast<std::int32_t>(word());
  const int count = font.header[4] - font.header[3] + 1;
  EXPECT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    float f[6];
    for (float& v : f) {
      const std::uint32_t w = word();
      std::memcpy(&v, &w, sizeof v);
    }
    font.glyphs.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  const std::size_t imageSize = static_cast<std::size_t>(font.width()) * font.height() * 2;
  EXPECT_EQ(bytes.size(), at + imageSize) << "header, glyph table and image make the whole file";
  if (bytes.size() >= at + imageSize)
    font.image.assign(bytes.begin() + at, bytes.begin() + at + imageSize);
  return font;
}

class FontFileTest : public testing::Test {
 protected:
  void SetUp() override {
    font = readFont(TAVREL_DATA_DIR "/verdana.glf");
    ASSERT_FALSE(font.image.empty());
  }
  FontFile font;
};

TEST_F(FontFileTest, HeaderDescribesAPowerOfTwoTextureAndPrintableAscii) {
  EXPECT_EQ(font.header[0], 0);
  EXPECT_EQ(font.firstChar(), 32);
  EXPECT_GE(font.header[4], 126);
  for (int size : {font.width(), font.height()}) {
    EXPECT_GT(size, 0);
    EXPECT_EQ(size & (size - 1), 0) << size << " is not a power of two";
  }
  // White everywhere: the coverage lives in the alpha byte alone.
  for (std::size_t i = 0; i < font.image.size(); i += 2) ASSERT_EQ(font.image[i], 255) << i;
}

TEST_F(FontFileTest, EveryGlyphIsAnAdvanceWideCellOfTheLineHeight) {
  const float lineHeight = font.glyphs.front().dy;
  ASSERT_GT(lineHeight, 0);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const Glyph& g = font.glyphs[i];
    SCOPED_TRACE(static_cast<char>(font.firstChar() + static_cast<int>(i)));
    EXPECT_EQ(g.dy, lineHeight) << "every cell shares the line height, so text has one baseline";
    EXPECT_GT(g.dx, 0);
    for (float t : {g.tx1, g.ty1, g.tx2, g.ty2}) {
      EXPECT_GT(t, 0.0f) << "a texel of padding keeps cells off the wrapping edge";
      EXPECT_LT(t, 1.0f);
    }
    // The texture coordinates span exactly dx by dy texels.
    EXPECT_FLOAT_EQ((g.tx2 - g.tx1) * font.width(), g.dx);
    EXPECT_FLOAT_EQ((g.ty2 - g.ty1) * font.height(), g.dy);
  }
  // Proportional: a wide letter is wider than a narrow one.
  EXPECT_GT(font.glyph('W').dx, font.glyph('i').dx);
}

TEST_F(FontFileTest, GlyphsHaveInkAndTheGapsBetweenCellsHaveNone) {
  EXPECT_EQ(font.inkIn(font.glyph(' ')), 0);
  for (char c : std::string("AZaz09+-.|^")) EXPECT_GT(font.inkIn(font.glyph(c)), 0) << c;
  // Every texel outside all cells is transparent.
  std::vector<bool> inCell(static_cast<std::size_t>(font.width()) * font.height(), false);
  for (const Glyph& g : font.glyphs) {
    int x0, y0, x1, y1;
    font.cell(g, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * font.width() + x;
        EXPECT_FALSE(inCell[i]) << "cells overlap at " << x << ", " << y;
        inCell[i] = true;
      }
  }
  int strayInk = 0;
  for (int y = 0; y < font.height(); ++y)
    for (int x = 0; x < font.width(); ++x)
      if (!inCell[static_cast<std::size_t>(y) * font.width() + x] && font.alpha(x, y) > 0)
        ++strayInk;
  EXPECT_EQ(strayInk, 0);
}

TEST_F(FontFileTest, LettersSitOnOneBaseline) {
  // The lowest inked row of letters without descenders is the same in every cell.
  auto lowestInk = [&](char c) {
    int x0, y0, x1, y1, lowest = -1;
    font.cell(font.glyph(c), x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (font.alpha(x, y) > 128) lowest = y - y0;
    return lowest;
  };
  const int baseline = lowestInk('H');
  ASSERT_GT(baseline, 0);
  for (char c : std::string("EHILTxz")) EXPECT_EQ(lowestInk(c), baseline) << c;
  EXPECT_GT(lowestInk('g'), baseline) << "a descender reaches below the baseline";
}

}  // namespace
