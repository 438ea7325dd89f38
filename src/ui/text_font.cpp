#include "ui/text_font.h"

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/regular_file.h"

TextFont textFont;

namespace {

constexpr std::size_t kHeaderBytes = 6 * 4;
constexpr std::size_t kGlyphBytes = 6 * 4;

// A bounds-checked little-endian reader over the file's bytes.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t remaining() const { return size_ - offset_; }

  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[offset_ + i]) << (8 * i);
    offset_ += 4;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  float f32() {
    const std::uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  const std::uint8_t* take(std::size_t n) {
    const std::uint8_t* p = data_ + offset_;
    offset_ += n;
    return p;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Reads the whole file at `path` when it is a regular file. Anything else that carries the font's
// name is treated as missing, since it would hang the program before its first frame.
bool readRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const int fd = openRegularFile(path.c_str());
  if (fd < 0) return false;
  bool ok = true;
  std::uint8_t buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return ok;
}

// The next tab stop after w, with stops every t units.
float nextTabStop(float w, float t) {
  return (std::trunc(w / t) + 1) * t;
}

}  // namespace

void TextFont::unload() {
  if (texture != 0) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
  }
  glyphs.clear();
  glyphs.shrink_to_fit();
  image_.clear();
  image_.shrink_to_fit();
  textureWidth = 0;
  textureHeight = 0;
  firstChar = 0;
  lastChar = -1;
  loaded = false;
}

bool TextFont::loadBytes(const std::uint8_t* data, std::size_t size) {
  unload();
  if (data == nullptr || size < kHeaderBytes) return false;

  ByteReader in(data, size);
  in.i32();  // the texture name written by the font maker means nothing here
  const std::int32_t width = in.i32();
  const std::int32_t height = in.i32();
  const std::int32_t first = in.i32();
  const std::int32_t last = in.i32();
  in.i32();  // glyph pointer placeholder

  if (last < first || width < 0 || height < 0) return false;
  // 64-bit arithmetic: the counts come from outside and must not overflow.
  const std::uint64_t count =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first) + 1;
  if (count > in.remaining() / kGlyphBytes) return false;
  std::vector<Glyph> table(static_cast<std::size_t>(count));
  for (Glyph& g : table) {
    g.dx = in.f32();
    g.dy = in.f32();
    g.tx1 = in.f32();
    g.ty1 = in.f32();
    g.tx2 = in.f32();
    g.ty2 = in.f32();
  }
  // Every width is scaled by the first glyph's height, and a glyph width that is not a finite
  // number would spread into every measured text.
  if (!(std::isfinite(table[0].dy) && table[0].dy > 0)) return false;
  for (const Glyph& g : table) {
    if (!std::isfinite(g.dx)) return false;
  }

  const std::uint64_t imageBytes =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 2;
  if (imageBytes > in.remaining()) return false;
  const std::uint8_t* image = in.take(static_cast<std::size_t>(imageBytes));

  glyphs = std::move(table);
  image_.assign(image, image + imageBytes);
  textureWidth = width;
  textureHeight = height;
  firstChar = first;
  lastChar = last;
  loaded = true;
  return true;
}

bool TextFont::loadFile(const std::string& path, bool uploadTexture) {
  unload();
  std::vector<std::uint8_t> bytes;
  if (!readRegularFile(path, bytes) || !loadBytes(bytes.data(), bytes.size())) return false;
  if (uploadTexture) upload();
  image_.clear();
  image_.shrink_to_fit();
  return loaded;
}

bool TextFont::loadFont(const std::filesystem::path& directory) {
  return loadFile((directory / kFontFileName).string(), true);
}

void TextFont::upload() {
  GLuint name = 0;
  glGenTextures(1, &name);
  texture = name;
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows of (luminance, alpha) pairs are 2 * width bytes and not padded; with the default
  // alignment of 4 an odd width would make OpenGL read past the end of the image.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 2, textureWidth, textureHeight, 0, GL_LUMINANCE_ALPHA,
               GL_UNSIGNED_BYTE, image_.empty() ? nullptr : image_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

int TextFont::lineCount(const std::string& text) {
  int n = 1;
  for (char c : text) {
    if (c == '\n') ++n;
  }
  return n;
}

const Glyph* TextFont::glyph(char c) const {
  if (!loaded) return nullptr;
  const int code = static_cast<unsigned char>(c);
  if (code < firstChar || code > lastChar) return nullptr;
  return &glyphs[static_cast<std::size_t>(code - firstChar)];
}

float TextFont::glyphWidth(char c, float size) const {
  const Glyph* g = glyph(c);
  // Scaled as the drawing scales (dx * k with k = size / dy0), so that measured and drawn widths
  // agree to the last bit and centred text is centred exactly.
  return g != nullptr ? g->dx * (size / glyphs[0].dy) : 0;
}

float TextFont::textWidth(const std::string& text, float size) const {
  if (!loaded) return 0;
  const float s = size != 0 ? size : textSize;
  const float tab = 2 * s;
  float w = 0;
  float m = 0;
  for (char c : text) {
    if (c == '\n') {
      if (w > m) m = w;
      w = 0;
    } else if (c == '\t') {
      w = nextTabStop(w, tab);
    } else {
      w += glyphWidth(c, s);
    }
  }
  return w > m ? w : m;
}

std::string TextFont::fit(const std::string& text, float maxWidth, float size) const {
  static constexpr const char* kEllipsis = "...";
  std::string fitted;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (textWidth(line, size) <= maxWidth) {
      fitted += line;
    } else {
      // Longest first: the first cut that fits is the one that keeps the most.
      for (std::size_t n = line.size(); n > 0; --n) {
        const std::string cut = line.substr(0, n - 1) + kEllipsis;
        if (textWidth(cut, size) <= maxWidth) {
          fitted += cut;
          break;
        }
      }
    }
    if (end == text.size()) break;
    fitted += '\n';
    start = end + 1;
  }
  return fitted;
}

namespace {

// Emits one glyph quad, corners top-left, bottom-left, bottom-right, top-right so that it is a
// front face under back-face culling.
void emitGlyph(const Glyph& g, float x, float y, float w, float s) {
  glTexCoord2f(g.tx1, g.ty1);
  glVertex3f(x, y, 0);
  glTexCoord2f(g.tx1, g.ty2);
  glVertex3f(x, y + s, 0);
  glTexCoord2f(g.tx2, g.ty2);
  glVertex3f(x + w, y + s, 0);
  glTexCoord2f(g.tx2, g.ty1);
  glVertex3f(x + w, y, 0);
}

}  // namespace

void TextFont::drawString(const std::string& text, float x, float y, float size) {
  if (!loaded) return;
  glEnable(GL_TEXTURE_2D);
  if (size != 0) textSize = size;
  const float s = textSize;
  const float k = s / glyphs[0].dy;
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  const float lineStart = x;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\n') {
      x = lineStart;
      y += s;
    } else if (c == '\t') {
      x = nextTabStop(x, 2 * s);
    } else if (c == '^') {
      // An incomplete code at the end has no colour to give; the rest is dropped with it.
      if (n - i - 1 < 6) break;
      // glColor may be called between glBegin and glEnd, so the batch stays whole.
      glColor3ub(static_cast<GLubyte>(hexByte(text[i + 1], text[i + 2])),
                 static_cast<GLubyte>(hexByte(text[i + 3], text[i + 4])),
                 static_cast<GLubyte>(hexByte(text[i + 5], text[i + 6])));
      i += 6;
    } else if (const Glyph* g = glyph(c)) {
      const float w = g->dx * k;
      emitGlyph(*g, x, y, w, s);
      x += w;
    }
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void TextFont::drawWrapped(const std::string& text, float x, float y, float maxWidth,
                           float maxHeight, float size) {
  if (!loaded) return;
  glEnable(GL_TEXTURE_2D);
  if (size != 0) textSize = size;
  const float s = textSize;
  const float k = s / glyphs[0].dy;
  glBindTexture(GL_TEXTURE_2D, texture);

  const std::string t = wrap(text, maxWidth, s);

  glBegin(GL_QUADS);
  const float lineStart = x;
  float h = s;
  for (char c : t) {
    if (c == '\n') {
      x = lineStart;
      y += s;
      h += s;
      continue;
    }
    if (h > maxHeight) break;
    if (const Glyph* g = glyph(c)) {
      const float gw = g->dx * k;
      emitGlyph(*g, x, y, gw, s);
      x += gw;
    }
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

std::string TextFont::wrap(const std::string& text, float maxWidth, float size) const {
  std::string t = text;
  if (!loaded) return t;
  const float s = size != 0 ? size : textSize;
  float w = 0;
  std::size_t b = 0;  // the last break candidate; 0 means none
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\n') {
      b = i;
      w = 0;
      continue;
    }
    if (c == ' ') b = i;
    w += glyphWidth(c, s);
    if (w > maxWidth && b != 0 && t[b] != '\n') {
      t[b] = '\n';
      i = b;  // the walk resumes just after the new break
      w = 0;
    }
  }
  return t;
}

int TextFont::hexByte(char high, char low) {
  auto digit = [](char c) {
    const int code = static_cast<unsigned char>(c);
    return (c >= '0' && c <= '9') ? code - '0' : code - 87;
  };
  return 16 * digit(high) + digit(low);
}
