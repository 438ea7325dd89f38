#pragma once
// Synthetic texture fonts for tests that measure text without OpenGL.
//
// `makeFontBytes` writes a font file in the .glf layout; `TestFont` loads one into the process-wide
// `textFont` for the lifetime of a test and unloads it afterwards. The default font covers the
// codes 32 to 126 with a line height (first glyph's dy) of 8 and every glyph 4 wide, except "W"
// (8) and "i" (2): at size 2 an ordinary character is exactly 1 unit wide, "W" 2 and "i" 0.5.

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "ui/text_font.h"

namespace ui_test {

struct FontSpec {
  std::int32_t firstChar = 32;
  std::int32_t lastChar = 126;
  float lineHeight = 8;
  float width = 4;
  std::map<char, float> widths = {{'W', 8.0f}, {'i', 2.0f}};
  std::int32_t textureWidth = 3;  // odd on purpose: rows are not 4-byte aligned
  std::int32_t textureHeight = 2;
};

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void putI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  putU32(out, static_cast<std::uint32_t>(v));
}
inline void putF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  putU32(out, bits);
}

// The whole file; glyph i has texture coordinates (i, i + 0.5) to (i + 0.25, i + 0.75) so that
// tests can tell glyph records apart.
inline std::vector<std::uint8_t> makeFontBytes(const FontSpec& layout = {}) {
  std::vector<std::uint8_t> out;
  putI32(out, 77);  // texture name: ignored
  putI32(out, layout.textureWidth);
  putI32(out, layout.textureHeight);
  putI32(out, layout.firstChar);
  putI32(out, layout.lastChar);
  putI32(out, 0);  // glyph pointer placeholder
  for (std::int64_t code = layout.firstChar; code <= layout.lastChar; ++code) {
    auto it = layout.widths.find(static_cast<char>(code));
    const float dx = it != layout.widths.end() ? it->second : layout.width;
    const float i = static_cast<float>(code - layout.firstChar);
    putF32(out, dx);
    putF32(out, layout.lineHeight);
    putF32(out, i);
    putF32(out, i + 0.5f);
    putF32(out, i + 0.25f);
    putF32(out, i + 0.75f);
  }
  const std::int64_t image = std::int64_t{layout.textureWidth} * layout.textureHeight * 2;
  for (std::int64_t i = 0; i < image; ++i) out.push_back(static_cast<std::uint8_t>(i));
  return out;
}

// Loads a synthetic font into `textFont` and restores an unloaded font with size 2 afterwards.
class TestFont {
 public:
  explicit TestFont(const FontSpec& layout = {}) {
    const std::vector<std::uint8_t> bytes = makeFontBytes(layout);
    textFont.loadBytes(bytes.data(), bytes.size());
    textFont.textSize = 2;
  }
  ~TestFont() {
    textFont.unload();
    textFont.textSize = 2;
  }
  TestFont(const TestFont&) = delete;
  TestFont& operator=(const TestFont&) = delete;
};

}  // namespace ui_test
