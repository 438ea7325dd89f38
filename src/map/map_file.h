#pragma once
// The map file: a header line (side count, columns, rows, two spare numbers, the background
// image's file name) and one line per cell in cell order (light, cover, protection and hardness
// dice, difficulty, six side fields where "0" is a wall, height), fields separated by '|'.
//
// The reader is forgiving in the way the file format asks: a missing or unreadable field reads as
// empty text, so numbers become 0 and sides stay open, and a file that ends early still gives all
// its cells. Numbers go through the record files' parser (records/number_field.h), which is
// defined for every input. It refuses only what cannot be built: a negative size or one beyond the
// limits of map/map.h gives no map.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "map/map.h"

// The only map file that is ever read; a HexMap saves to it as well.
inline constexpr const char* kHexMapFileName = "korvan.map6";
// Where a square Map saves itself.
inline constexpr const char* kSquareMapFileName = "korvan.map8";
// The background image that the maps written by earlier versions all name (those versions wrote
// this name whatever the map had read).
inline constexpr const char* kBackgroundFileName = "back.dds";

// Turns the image file name of the header into a texture name.
using TextureLoader = std::function<unsigned int(const std::string& imageName)>;

// Reads "korvan.map6" from the campaign `directory` and builds the map as a child of parent, its
// background image (named in the file, beside it) loaded with loadTexture (map/texture_cache.h).
// None when there is no such regular file, it cannot be read, or the map cannot be built.
HexMap* loadMap(Window* parent, const std::filesystem::path& directory);

// The reader behind loadMap, on the bytes of a map file. The image name goes to `loader` (which
// may be unset: the texture is then 0). None, with nothing left in parent, when the size is
// negative, too large for the limits of map/map.h or for `maxCells` cells, or when the memory
// cannot be had.
HexMap* readMap(std::string_view bytes, Window* parent, const TextureLoader& loader,
                int64_t maxCells = kMaxMapCells);
// The same on the rest of a stream.
HexMap* readMap(std::istream& in, Window* parent, const TextureLoader& loader,
                int64_t maxCells = kMaxMapCells);
