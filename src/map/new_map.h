#pragma once
// Making a new map: the checks on what the game master asks for (a name that makes a safe file
// name of the campaign, a size the reader would accept) and the map itself, every cell at one
// height with one terrain preset.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "map/terrain_palette.h"

class HexMap;
class Window;

inline constexpr const char* kMapFileExtension = ".map6";
// The longest map name taken; the file name adds the extension.
inline constexpr std::size_t kMaxMapNameLength = 64;

enum class MapNameCheck { Usable, Empty, Unusable, Taken };

// Whether `name` (without the extension) can name a map file: letters, digits, spaces, '-', '_'
// and '.', not starting with '.' or a space nor ending with a space or '.', at most
// kMaxMapNameLength bytes. Nothing that could leave the campaign directory, hide a file or clash
// with the record files' separators gets through.
bool isSafeMapName(std::string_view name);
// The map's file name for a typed name: the name with ".map6", which a typed ".map6" does not
// double. Surrounding blanks are dropped.
std::string mapFileNameFor(std::string_view typed);
// The map's name as the lists show it: the file name without ".map6".
std::string mapNameOf(std::string_view fileName);

// Checks a typed name against the rules above and the files of the campaign in `directory`.
MapNameCheck checkNewMapName(std::string_view typed, const std::filesystem::path& directory);
// The message that refuses a name ("" for a usable one), cut at 511 characters.
std::string mapNameRefusal(MapNameCheck check, std::string_view typed);

// The sizes a new map may have: what the reader builds, and at least one cell.
bool isNewMapSize(int64_t columns, int64_t rows);
// The message that refuses a size.
std::string mapSizeRefusal(int64_t columns, int64_t rows);

struct NewMapRequest {
  int32_t columns = 12;
  int32_t rows = 8;
  float height = 0;
  TerrainPreset terrain;
};

// The new map, as a child of parent: every cell at the height and with the terrain asked for, no
// walls, no picture. None when the size is not a new map's or the memory cannot be had.
HexMap* makeNewMap(Window* parent, const NewMapRequest& request);
