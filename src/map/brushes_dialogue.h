#pragma once
// "Brushes": the small dialogue that chooses the painter's tool and its values: the tool, the
// radius (0 to 5) or a fill of the connected area of the same value, the step of raising and
// lowering, the height to set, the terrain preset of the campaign's palette, the single terrain
// value, "Undo" for the latest stroke and "Palette" for the terrain palette's editor.
//
// The fields write the painter's settings at every frame, so the brush always paints what the
// dialogue shows. The dialogue does not own the painter, which outlives it (it belongs to the map
// toolbar for the whole run).

#include <string>
#include <vector>

#include "map/brush.h"
#include "map/terrain_palette.h"
#include "ui/dialogue.h"

class DirectNumEdit;
class Edit;
class MapPainter;
class SelectButton;
class Switch;

class BrushesDialogue : public Dialogue {
 public:
  BrushesDialogue(Window* parent, MapPainter& painter, std::vector<TerrainPreset> palette);

  // Copies the fields into the painter's settings, then draws.
  void draw(float alpha) override;

  // "Undo" (callback form).
  int undoPressed(Window* sender);
  // "Palette": raises onPalette (the terrain palette's editor).
  int palettePressed(Window* sender);
  Callback onPalette;

  // The settings the fields show now.
  void applySettings();

  SelectButton* toolChoice = nullptr;
  SelectButton* presetChoice = nullptr;
  SelectButton* fieldChoice = nullptr;
  Switch* fillSwitch = nullptr;
  Edit* stepEdit = nullptr;
  Edit* heightEdit = nullptr;

 private:
  MapPainter& painter_;
  std::vector<TerrainPreset> palette_;
  int radius_ = 0;
  int value_ = 0;
};

// The tools as the dialogue names them, in the order it offers them.
const char* brushToolName(BrushTool tool);
