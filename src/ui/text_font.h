#pragma once
// The texture font every window draws its text with.
//
// A .glf font file holds a little-endian header of six int32 (texture, textureWidth,
// textureHeight, firstChar, lastChar, glyphs; the first and last are ignored), then one glyph
// record of six float32 (dx, dy, tx1, ty1, tx2, ty2) per character code from firstChar to
// lastChar, then the texture image of textureWidth x textureHeight (luminance, alpha) byte pairs.
//
// Sizes are line heights in units; a size of 0 stands for the current `textSize`. Drawing with a
// size other than 0 makes it the current size; measuring never changes it. A glyph drawn at size s
// is s high and dx * s / dy0 wide, dy0 being the first glyph's dy.
//
// Characters outside firstChar..lastChar (codes above 127 included) have no glyph: they measure 0
// and draw nothing. Without a loaded font, nothing is drawn and every width is 0.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Glyph {
  float dx = 0;
  float dy = 0;
  float tx1 = 0;
  float ty1 = 0;
  float tx2 = 0;
  float ty2 = 0;
};

// The font file of the campaign directory.
inline constexpr char kFontFileName[] = "verdana.glf";

class TextFont {
 public:
  // Reads "verdana.glf" from `directory` (the campaign's) and uploads its texture. Requires a
  // current OpenGL context. A missing or malformed file leaves the font unloaded (text is not
  // drawn). Returns the loaded flag.
  bool loadFont(const std::filesystem::path& directory);
  // Reads the font file at `path` and, when `uploadTexture` is true, creates the OpenGL texture
  // (which needs a current context). Returns the loaded flag. Anything but a regular file (a
  // directory, a FIFO, a device) counts as a missing file, and is never read from.
  bool loadFile(const std::string& path, bool uploadTexture = true);
  // Parses a whole font file held in memory; no OpenGL is touched, `texture` stays 0. Any earlier
  // glyph table is released first. A file that is truncated or inconsistent (glyph table or image
  // shorter than the header announces, lastChar below firstChar, a first glyph height that is not
  // a positive finite number, negative texture sizes) is rejected as a whole: nothing of it is
  // kept and the font is left unloaded. Returns the loaded flag.
  bool loadBytes(const std::uint8_t* data, std::size_t size);
  // Forgets the font (and deletes its texture when one was created).
  void unload();

  // 1 + the number of line breaks.
  static int lineCount(const std::string& text);
  // Width in units of the widest line; tabs advance to the next multiple of 2 * size from the
  // line start; colour codes count as ordinary characters.
  float textWidth(const std::string& text, float size) const;
  // `text` cut to fit `maxWidth` at `size`, line by line: a line that fits stays whole; a longer
  // one keeps as many leading characters as fit together with "...". A line too narrow even for
  // "..." becomes empty. Used wherever a one-line text in a fixed window must not run past its
  // frame; the caller keeps the full text where the whole of it matters.
  std::string fit(const std::string& text, float maxWidth, float size) const;
  // Draws `text` with its top-left corner at (x, y): line breaks, tabs (to the next multiple of
  // 2 * size in the current coordinates) and colour codes ("^rrggbb", which sets the colour for
  // the rest of the text and after it). An incomplete colour code ends the text.
  void drawString(const std::string& text, float x, float y, float size);
  // Draws `text` word-wrapped at spaces to maxWidth, stopping before the first line that would
  // exceed maxHeight. A word longer than maxWidth is not broken. Tabs and carets draw as glyphs.
  void drawWrapped(const std::string& text, float x, float y, float maxWidth, float maxHeight,
                   float size);
  // The wrapping of drawWrapped: a copy of `text` in which the last space before each point where
  // a line grows wider than maxWidth has become a line break. A space at index 0 is never a break,
  // and a line without a space since the previous break stays whole. Size 0: the current size.
  std::string wrap(const std::string& text, float maxWidth, float size) const;
  // The value of two hexadecimal digits, the first one high. "0"-"9" count 0-9, every other
  // character its code minus 87 (so "a"-"f" count 10-15).
  static int hexByte(char high, char low);

  // The glyph of `c`, or null when the font has none for it.
  const Glyph* glyph(char c) const;
  // The width of `c` at size s: its dx * s / dy0, 0 without a glyph.
  float glyphWidth(char c, float size) const;

  unsigned int texture = 0;  // the OpenGL texture name, 0 when none was created
  int textureWidth = 0;
  int textureHeight = 0;
  int firstChar = 0;
  int lastChar = -1;
  std::vector<Glyph> glyphs;
  bool loaded = false;
  float textSize = 2;

 private:
  // Kept only between parsing and the texture upload.
  std::vector<std::uint8_t> image_;
  void upload();
};

// The process-wide font.
extern TextFont textFont;
