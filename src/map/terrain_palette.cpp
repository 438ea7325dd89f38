/*
 * Converts presets to palette text and back, and copies their values to cells or compares them.
 * Reading cuts each line from the front, field by field, while writing joins the same six fields
 * in the same order, so the two must change together. Loading and saving only add the file access
 * around them.
 */
#include "map/terrain_palette.h"

#include "map/cell.h"
#include "records/number_field.h"
#include "records/record_reader.h"

void TerrainPreset::applyTo(Cell& cell) const {
  cell.light = DiceCode(light, 0);
  cell.cover = DiceCode(cover, 0);
  cell.protection = DiceCode(protection, 0);
  cell.hardness = DiceCode(hardness, 0);
  cell.difficulty = difficulty;
}

// Builds the same dice codes as applyTo, so both must cover the same five values.
bool TerrainPreset::matches(const Cell& cell) const {
  return cell.light == DiceCode(light, 0) && cell.cover == DiceCode(cover, 0) &&
         cell.protection == DiceCode(protection, 0) && cell.hardness == DiceCode(hardness, 0) &&
         cell.difficulty == difficulty;
}

namespace {

// The next field of `line` up to '|' (consumed) or to its end.
std::string_view nextField(std::string_view& line) {
  // Without a bar the whole rest is the field and `line` ends up empty, so further calls give
  // empty fields: "Rubble|2" yields "Rubble", "2", then nothing.
  const std::size_t bar = line.find('|');
  std::string_view field = line.substr(0, bar);
  line.remove_prefix(bar == std::string_view::npos ? line.size() : bar + 1);
  return field;
}

// Trims the blanks a hand-edited line may carry around a name.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<TerrainPreset> readTerrainPalette(std::string_view text) {
  std::vector<TerrainPreset> presets;
  RecordReader in(text);
  while (!in.atEnd()) {
    std::string_view line = in.readLineView();
    TerrainPreset preset;
    preset.name = std::string(trimmed(nextField(line)));
    // This skips blank lines and also lines that start with a bar, whatever numbers follow.
    if (preset.name.empty()) continue;
    preset.light = parseIntField(nextField(line));
    preset.cover = parseIntField(nextField(line));
    preset.protection = parseIntField(nextField(line));
    preset.hardness = parseIntField(nextField(line));
    // Anything after the sixth field is ignored.
    preset.difficulty = parseIntField(nextField(line));
    bool replaced = false;
    for (TerrainPreset& earlier : presets) {
      if (earlier.name == preset.name) {
        // Overwriting in place keeps the earlier position: lines A, B, A give the second A, then
        // B. Names therefore stay unique in the list, compared exactly, including case.
        earlier = preset;
        replaced = true;
      }
    }
    if (!replaced) presets.push_back(std::move(preset));
  }
  return presets;
}

std::string terrainPaletteText(const std::vector<TerrainPreset>& presets) {
  std::string text;
  for (const TerrainPreset& preset : presets) {
    std::string name = preset.name;
    // Left as it is, a bar in "A|B" would make the reader take "B" for the light value.
    for (char& c : name)
      if (c == '|' || c == '\n' || c == '\r') c = ' ';
    text += name;
    for (int32_t value :
         {preset.light, preset.cover, preset.protection, preset.hardness, preset.difficulty}) {
      text += '|';
      text += formatIntField(value);
    }
    text += '\n';
  }
  return text;
}

std::vector<TerrainPreset> loadTerrainPalette(const std::filesystem::path& directory) {
  std::string text;
  // A missing file and a failed read both give an empty palette, so the caller cannot tell them
  // apart.
  if (readWholeFile(directory / kTerrainPaletteFileName, text) != FileReadResult::Read) return {};
  return readTerrainPalette(text);
}

WriteResult saveTerrainPalette(const std::filesystem::path& directory,
                               const std::vector<TerrainPreset>& presets) {
  return replaceFileAtomically(directory / kTerrainPaletteFileName, terrainPaletteText(presets));
}

std::optional<std::size_t> presetIndexOf(const Cell& cell,
                                         const std::vector<TerrainPreset>& presets) {
  // Presets with equal values under different names resolve to the lowest index.
  for (std::size_t i = 0; i < presets.size(); ++i)
    if (presets[i].matches(cell)) return i;
  return std::nullopt;
}
