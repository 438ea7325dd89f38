#pragma once
// Image file name to OpenGL texture, filled once per name.
//
// The process-wide cache is empty at program start and lives until exit. Entries are only added,
// never removed or replaced, and the textures are never deleted, so a name always gives the same
// texture within a run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TextureCache {
 public:
  using Loader = std::function<unsigned int(const std::string& name)>;

  // The texture stored for name; on the first request for a name, `load` makes it and the answer
  // is stored, whatever it is (also 0 for an image that could not be read).
  unsigned int textureFor(const std::string& name, const Loader& load);

  bool contains(const std::string& name) const { return entries_.count(name) != 0; }
  std::size_t size() const { return entries_.size(); }

 private:
  // Exact string comparison of the names.
  std::map<std::string, unsigned int> entries_;
};

// The cache that loadTexture fills.
TextureCache& textureCache();

// The cache lookup of the program: the image file `name` of the campaign `directory` loaded
// through the image library into an OpenGL texture with a full mipmap chain, which stays bound.
// The cache is keyed by the name alone: a process shows one campaign. The image library must have
// been initialised with its OpenGL renderer, and an OpenGL context must be current. A missing,
// unreadable or oversized image (see decodeImageFile) gives texture 0 (the cells are drawn
// without an image), and that answer is cached like any other.
unsigned int loadTexture(const std::filesystem::path& directory, const std::string& name);

// The image library part of loadTexture, without the cache.
unsigned int loadImageTexture(const std::string& name);

// The largest width, height or depth of an image, in pixels. A 20,000 pixel square takes seconds
// and gigabytes to decode and to make mipmaps of, before the first frame; larger images are
// treated as missing.
inline constexpr std::uint64_t kMaxImageSide = 8192;

struct ImageSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t depth = 1;
};

// The size that the start of an image file declares, for the formats whose header gives it at a
// fixed place: PNG (IHDR), DDS (its header, with the depth of a volume texture), BMP, GIF (the
// logical screen) and JPEG (the first frame header, when it lies within `head`). None for other
// formats and for a head too short to tell.
std::optional<ImageSize> declaredImageSize(std::string_view head);

enum class ImageDecode { Decoded, Missing, TooLarge, Unreadable };

// Decodes the image file `name` into the image library's bound image. The image library must have
// been initialised. Anything but a regular file (a FIFO, a directory, a device) is Missing and is
// never read from. An image wider, higher or deeper than kMaxImageSide is TooLarge: refused from
// its header, before decoding, where the format declares its size there (declaredImageSize), and
// after decoding otherwise.
ImageDecode decodeImageFile(const std::string& name);
