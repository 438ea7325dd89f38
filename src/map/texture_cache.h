#pragma once
// Image file name to OpenGL texture, filled once per name.
//
// The process-wide cache is empty at program start and lives until exit. Entries are only added,
// never removed or replaced, and the textures are never deleted, so a name always gives the same
// texture within a run.

#include <functional>
#include <map>
#include <string>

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

// The cache lookup of the program: an image file (relative to the working directory) loaded
// through the image library into an OpenGL texture with a full mipmap chain, which stays bound.
// The image library must have been initialised with its OpenGL renderer, and an OpenGL context
// must be current. A missing or unreadable image gives texture 0 (the cells are drawn without an
// image), and that answer is cached like any other.
unsigned int loadTexture(const std::string& name);

// The image library part of loadTexture, without the cache.
unsigned int loadImageTexture(const std::string& name);
