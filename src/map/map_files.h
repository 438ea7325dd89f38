#pragma once
// The map files and the images of a campaign directory, and the small settings file that
// remembers which map the campaign had last.
//
// The settings file holds one setting per line, a key and its value separated by '|':
//
//   map|warehouse.map6
//
// Lines this program does not know are kept as they are when it writes the file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "records/atomic_file.h"

inline constexpr const char* kCampaignSettingsFileName = "settings.dat";
// The map a campaign opens on when it remembers none (or the one it remembers is gone).
inline constexpr const char* kDefaultMapFileName = "korvan.map6";

// The names of the regular files ending in ".map6" in `directory`, sorted by name; names that
// could not be written back into a map list safely (see isSafeMapName) are left out.
std::vector<std::string> mapFileNames(const std::filesystem::path& directory);

struct ImageFile {
  std::string name;
  // In pixels; 0 x 0 when the image library cannot read it (it is listed all the same).
  int32_t width = 0;
  int32_t height = 0;
  // In bytes.
  uintmax_t bytes = 0;
};

// Reads the pixel size of an image file; false when it cannot. The map library fills it in with
// the image library (texture_cache.cpp); unset, only the byte size is listed.
using ImageSizeReader = bool (*)(const std::filesystem::path& file, int32_t& width,
                                 int32_t& height);

// The regular files of `directory` whose extension names an image format the image library reads
// (".png", ".jpg", ".dds", ".bmp", ".tga", ...), sorted by name, each with its size. Names holding
// '|' or a line end are left out: the map file could not name them.
std::vector<ImageFile> imageFiles(const std::filesystem::path& directory,
                                  ImageSizeReader readSize = nullptr);

// The map file the campaign in `directory` opens on: the one its settings remember when that
// file still exists, else "korvan.map6".
std::string currentMapFileName(const std::filesystem::path& directory);
// Remembers `fileName` as the campaign's current map, keeping the file's other settings.
WriteResult rememberCurrentMap(const std::filesystem::path& directory, const std::string& fileName);
