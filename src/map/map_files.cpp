/*
 * Lists the maps and images in a campaign directory and keeps the campaign's current map in its
 * settings file. Both listings walk the directory afresh on each call, filter the entries and sort
 * what is left. The current map is read and written through the same parsed list of settings, and
 * a write replaces the whole settings file. No state is held between calls, so the directory
 * itself is the only thing they share.
 */
#include "map/map_files.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "map/new_map.h"
#include "records/record_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMapSettingKey = "map";

// An entry whose type cannot be determined counts as not regular: the error_code overload returns
// false instead of throwing.
bool isRegularFile(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error);
}

std::string lowerCase(std::string text) {
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // plain char may hold for non-ASCII bytes.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isImageExtension(const std::string& extension) {
  static constexpr std::string_view kExtensions[] = {".bmp", ".dds", ".gif", ".hdr",  ".jpeg",
                                                     ".jpg", ".pcx", ".pgm", ".png",  ".ppm",
                                                     ".psd", ".tga", ".tif", ".tiff", ".webp"};
  const std::string lower = lowerCase(extension);
  return std::find(std::begin(kExtensions), std::end(kExtensions), lower) != std::end(kExtensions);
}

// The settings file's lines, each split at its first '|'.
struct Setting {
  std::string key;
  std::string value;
};

// Settings keep the order of the file's lines. A file that cannot be read gives an empty list,
// which callers treat like a file without settings.
std::vector<Setting> readSettings(const fs::path& directory) {
  std::vector<Setting> settings;
  std::string text;
  if (readWholeFile(directory / kCampaignSettingsFileName, text) != FileReadResult::Read)
    return settings;
  RecordReader in(text);
  while (!in.atEnd()) {
    const std::string_view line = in.readLineView();
    if (line.empty()) continue;
    const std::size_t bar = line.find('|');
    // Only the first bar splits: "map|a|b" gives key "map" and value "a|b". Without a bar,
    // substr(0, npos) makes the whole line the key and the value is empty.
    settings.push_back({std::string(line.substr(0, bar)),
                        bar == std::string_view::npos ? "" : std::string(line.substr(bar + 1))});
  }
  return settings;
}

}  // namespace

std::vector<std::string> mapFileNames(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // A directory that cannot be opened gives an empty list; an error midway ends the walk and keeps
  // the names found so far.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (!isRegularFile(*it)) continue;
    const std::string name = it->path().filename().string();
    // The length test comes first so that the subtraction below cannot wrap around; it also drops
    // a name that is nothing but the extension.
    if (name.size() <= std::string_view(kMapFileExtension).size() ||
        name.substr(name.size() - std::string_view(kMapFileExtension).size()) != kMapFileExtension)
      continue;
    if (!isSafeMapName(mapNameOf(name))) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<ImageFile> imageFiles(const fs::path& directory, ImageSizeReader readSize) {
  std::vector<ImageFile> images;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (!isRegularFile(*it)) continue;
    const std::string name = it->path().filename().string();
    if (name.find_first_of("|\r\n") != std::string::npos) continue;
    if (!isImageExtension(it->path().extension().string())) continue;
    ImageFile image;
    image.name = name;
    std::error_code sizeError;
    image.bytes = it->file_size(sizeError);
    // On failure file_size returns the largest uintmax_t, which would otherwise be listed as a
    // huge file.
    if (sizeError) image.bytes = 0;
    // The reader may have set one dimension before failing, so both are reset.
    if (readSize != nullptr && !readSize(it->path(), image.width, image.height)) {
      image.width = 0;
      image.height = 0;
    }
    images.push_back(image);
  }
  std::sort(images.begin(), images.end(),
            [](const ImageFile& a, const ImageFile& b) { return a.name < b.name; });
  return images;
}

std::string currentMapFileName(const fs::path& directory) {
  // The first "map" line decides: if its value is refused or its file is gone, the search stops
  // and the default name is returned, without a check that it exists.
  for (const Setting& setting : readSettings(directory)) {
    if (setting.key != kMapSettingKey) continue;
    // Only a map name this program would make, so a hand-edited setting cannot lead the program
    // out of the campaign directory.
    if (!isSafeMapName(mapNameOf(setting.value)) || mapFileNameFor(setting.value) != setting.value)
      break;
    std::error_code error;
    if (fs::is_regular_file(directory / setting.value, error)) return setting.value;
    break;
  }
  return kDefaultMapFileName;
}

WriteResult rememberCurrentMap(const fs::path& directory, const std::string& fileName) {
  std::vector<Setting> settings = readSettings(directory);
  bool found = false;
  for (Setting& setting : settings) {
    if (setting.key == kMapSettingKey && !found) {
      setting.value = fileName;
      found = true;
    }
  }
  if (!found) settings.push_back({std::string(kMapSettingKey), fileName});
  std::string text;
  bool written = false;
  // The loop above put the new name in the first "map" entry, so keeping the first and dropping
  // later ones preserves it.
  for (const Setting& setting : settings) {
    // A second "map" line would only confuse the next reader.
    if (setting.key == kMapSettingKey) {
      if (written) continue;
      written = true;
    }
    text += setting.key;
    text += '|';
    text += setting.value;
    text += '\n';
  }
  return replaceFileAtomically(directory / kCampaignSettingsFileName, text);
}
