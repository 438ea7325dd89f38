#pragma once
// The terrain palette: named bundles of the terrain values a cell carries ("Rubble", "Deep
// Water", ...), which the brushes paint in one stroke and the map draws in a colour of their own
// where it has no picture.
//
// The palette is a plain record file of the campaign, one preset per line, fields separated by
// '|': name, light dice, cover dice, protection dice, hardness dice, difficulty, for example
//
//   Rubble|0|1|1|2|15
//
// A game master edits it by hand as well as in the program, so the reader is forgiving: lines
// without a name are skipped, missing numbers read as 0 (records/number_field.h), a later line
// of the same name replaces an earlier one. The dice codes' pips are not stored, as in the map
// file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/atomic_file.h"

class Cell;

inline constexpr const char* kTerrainPaletteFileName = "terrain.dat";

struct TerrainPreset {
  std::string name;
  int32_t light = 0;
  int32_t cover = 0;
  int32_t protection = 0;
  int32_t hardness = 0;
  int32_t difficulty = 0;

  friend bool operator==(const TerrainPreset&, const TerrainPreset&) = default;

  // Gives the cell the preset's values (dice only; the pips become 0).
  void applyTo(Cell& cell) const;
  // Whether the cell carries exactly the preset's values (pips 0).
  bool matches(const Cell& cell) const;
};

// The presets of the palette text, in file order.
std::vector<TerrainPreset> readTerrainPalette(std::string_view text);
// The palette text of `presets`; a name that holds '|' or a line end could not be read back and
// has those characters replaced by spaces.
std::string terrainPaletteText(const std::vector<TerrainPreset>& presets);

// The palette of the campaign in `directory`; empty when it has no palette file.
std::vector<TerrainPreset> loadTerrainPalette(const std::filesystem::path& directory);
// Replaces the campaign's palette file atomically.
WriteResult saveTerrainPalette(const std::filesystem::path& directory,
                               const std::vector<TerrainPreset>& presets);

// The index of the first preset whose values the cell carries, if any.
std::optional<std::size_t> presetIndexOf(const Cell& cell,
                                         const std::vector<TerrainPreset>& presets);
