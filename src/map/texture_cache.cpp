#include "map/texture_cache.h"

#include <IL/il.h>
#include <unistd.h>

#include <cstdio>
// The installed header enables the OpenGL part of the library only on request, although the
// library itself is built with it.
#ifndef ILUT_USE_OPENGL
#define ILUT_USE_OPENGL
#endif
#include <IL/ilut.h>

#include <algorithm>
#include <cerrno>

#include "base/regular_file.h"

namespace {

// Enough for every fixed header, and for the frame header of a JPEG behind the usual metadata.
constexpr std::size_t kHeadBytes = 256 * 1024;

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The magnitude of a signed 32-bit little-endian number (a BMP's height is negative for images
// stored top row first).
std::uint64_t magnitude32(std::string_view bytes, std::size_t at) {
  const auto value =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndian(bytes, at, 4)));
  return value < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                   : static_cast<std::uint64_t>(value);
}

std::optional<ImageSize> jpegFrameSize(std::string_view head) {
  std::size_t at = 2;
  while (at + 4 <= head.size()) {
    if (static_cast<unsigned char>(head[at]) != 0xff) return std::nullopt;
    const unsigned marker = static_cast<unsigned char>(head[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    // Markers without a segment: TEM, the restart markers and the start of the image.
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      at += 2;
      continue;
    }
    const bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (at + 9 > head.size()) return std::nullopt;
      return ImageSize{bigEndian(head, at + 7, 2), bigEndian(head, at + 5, 2), 1};
    }
    // The scan begins without a frame header before it, or the image ends: nothing to tell.
    if (marker == 0xda || marker == 0xd9) return std::nullopt;
    at += 2 + bigEndian(head, at + 2, 2);
  }
  return std::nullopt;
}

// The first bytes of the open file, read without moving its position.
std::string readHead(int fd) {
  std::string head(kHeadBytes, '\0');
  std::size_t done = 0;
  while (done < head.size()) {
    const ssize_t n = ::pread(fd, head.data() + done, head.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  head.resize(done);
  return head;
}

bool tooLarge(const ImageSize& size) {
  return size.width > kMaxImageSide || size.height > kMaxImageSide || size.depth > kMaxImageSide;
}

}  // namespace

unsigned int TextureCache::textureFor(const std::string& name, const Loader& load) {
  auto found = entries_.find(name);
  if (found != entries_.end()) return found->second;
  unsigned int texture = load ? load(name) : 0;
  entries_.emplace(name, texture);
  return texture;
}

TextureCache& textureCache() {
  static TextureCache cache;
  return cache;
}

unsigned int loadTexture(const std::filesystem::path& directory, const std::string& name) {
  return textureCache().textureFor(name, [&directory](const std::string& file) {
    return loadImageTexture((directory / file).string());
  });
}

unsigned int loadImageTexture(const std::string& name) {
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // A file that cannot be read leaves the library's placeholder image bound; making a texture of
  // that would paint the map with it, so such a file gives no texture at all.
  unsigned int texture = 0;
  if (decodeImageFile(name) == ImageDecode::Decoded) texture = ilutGLBindMipmaps();
  ilDeleteImages(1, &image);
  return texture;
}

std::optional<ImageSize> declaredImageSize(std::string_view head) {
  if (head.size() >= 24 && head.substr(0, 8) == "\x89PNG\r\n\x1a\n" &&
      head.substr(12, 4) == "IHDR") {
    return ImageSize{bigEndian(head, 16, 4), bigEndian(head, 20, 4), 1};
  }
  if (head.size() >= 28 && head.substr(0, 4) == "DDS ") {
    constexpr std::uint64_t kHasDepth = 0x800000;
    const std::uint64_t flags = littleEndian(head, 8, 4);
    const std::uint64_t depth = (flags & kHasDepth) != 0 ? littleEndian(head, 24, 4) : 1;
    return ImageSize{littleEndian(head, 16, 4), littleEndian(head, 12, 4),
                     std::max<std::uint64_t>(depth, 1)};
  }
  if (head.size() >= 26 && head.substr(0, 2) == "BM") {
    // The old OS/2 header of 12 bytes has 16-bit sizes; every later one 32-bit sizes.
    if (littleEndian(head, 14, 4) == 12) {
      return ImageSize{littleEndian(head, 18, 2), littleEndian(head, 20, 2), 1};
    }
    return ImageSize{magnitude32(head, 18), magnitude32(head, 22), 1};
  }
  if (head.size() >= 10 && (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a")) {
    return ImageSize{littleEndian(head, 6, 2), littleEndian(head, 8, 2), 1};
  }
  if (head.size() >= 4 && head.substr(0, 2) == "\xff\xd8") return jpegFrameSize(head);
  return std::nullopt;
}

ImageDecode decodeImageFile(const std::string& name) {
  const int fd = openRegularFile(name.c_str());
  if (fd < 0) return ImageDecode::Missing;
  const std::string head = readHead(fd);
  if (std::optional<ImageSize> declared = declaredImageSize(head);
      declared && tooLarge(*declared)) {
    ::close(fd);
    return ImageDecode::TooLarge;
  }
  // The library reads from this very file, so that nothing can put another file in its place
  // between the check and the decoding.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return ImageDecode::Unreadable;
  }
  // The file's name decides its format, as it does for the library's own loading by name; the
  // contents decide for a name the library does not know.
  ILenum type = ilTypeFromExt(name.c_str());
  if (type == IL_TYPE_UNKNOWN) type = ilDetermineTypeF(file);
  const bool decoded = ilLoadF(type, file) == IL_TRUE;
  std::fclose(file);
  if (!decoded) return ImageDecode::Unreadable;
  const ImageSize size{
      static_cast<std::uint64_t>(std::max<ILint>(ilGetInteger(IL_IMAGE_WIDTH), 0)),
      static_cast<std::uint64_t>(std::max<ILint>(ilGetInteger(IL_IMAGE_HEIGHT), 0)),
      static_cast<std::uint64_t>(std::max<ILint>(ilGetInteger(IL_IMAGE_DEPTH), 0))};
  return tooLarge(size) ? ImageDecode::TooLarge : ImageDecode::Decoded;
}
