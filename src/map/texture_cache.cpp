#include "map/texture_cache.h"

#include <IL/il.h>
// The installed header enables the OpenGL part of the library only on request, although the
// library itself is built with it.
#ifndef ILUT_USE_OPENGL
#define ILUT_USE_OPENGL
#endif
#include <IL/ilut.h>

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

unsigned int loadTexture(const std::string& name) {
  return textureCache().textureFor(name, loadImageTexture);
}

unsigned int loadImageTexture(const std::string& name) {
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // A file that cannot be read leaves the library's placeholder image bound; making a texture of
  // that would paint the map with it, so such a file gives no texture at all.
  unsigned int texture = 0;
  if (ilLoadImage(name.c_str()) == IL_TRUE) texture = ilutGLBindMipmaps();
  ilDeleteImages(1, &image);
  return texture;
}
