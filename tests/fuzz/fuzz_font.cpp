// Fuzzes the texture font reader: any bytes must be read without a crash or an out-of-bounds
// read, and a font that was accepted must measure and wrap any text safely. No OpenGL is touched:
// parsing creates no texture, and only measuring is exercised.

#include <cstdint>
#include <string>

#include "ui/text_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextFont font;
  if (!font.loadBytes(data, size)) return 0;

  // Every byte value, with line breaks, tabs, spaces and colour codes among them.
  std::string text;
  for (int c = 0; c < 256; ++c) {
    text.push_back(static_cast<char>(c));
    if (font.glyph(static_cast<char>(c)) != nullptr) font.glyphWidth(static_cast<char>(c), 2);
  }
  text += " ^ff0000 a b\tc\n^12";
  for (float size : {0.0f, 1.5f, 2.0f, 40.0f}) {
    font.textWidth(text, size);
    font.wrap(text, 10, size);
    font.wrap(text, 0, size);
  }
  TextFont::lineCount(text);
  return 0;
}
