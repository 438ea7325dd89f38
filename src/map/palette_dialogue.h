#pragma once
// "Terrain Palette": the campaign's terrain presets edited in the program, one row per preset with
// its name and its five values (light, cover, protection and hardness dice, difficulty), an "X"
// that takes the row out, "Add" for a new preset and "Save", which writes the palette file
// (terrain.dat) the way every save writes (a failure says so and leaves the old file whole).
//
// The rows are bound to a working copy of the palette; "Save" hands it to the map maker, which
// keeps it for the brushes and "New Map". Rows are rebuilt at the next draw after "Add" or "X",
// never inside the click that asked for it (the button would be destroyed under its own handler).

#include <vector>

#include "map/terrain_palette.h"
#include "ui/dialogue.h"

class MapMaker;

class PaletteDialogue : public Dialogue {
 public:
  PaletteDialogue(Window* parent, MapMaker& maker);

  void draw(float alpha) override;

  int addPressed(Window* sender);
  // An "X": its name is the row's index.
  int removePressed(Window* sender);
  int savePressed(Window* sender);

  // The presets as the rows show them.
  std::vector<TerrainPreset> presets;

 private:
  void build();

  MapMaker& maker_;
  bool dirty_ = true;
};

// The name a preset added in the dialogue gets.
inline constexpr const char* kNewTerrainName = "New Terrain";
