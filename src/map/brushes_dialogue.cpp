/*
 * Builds a dialogue that edits a painter's brush settings and copies its fields back into them.
 * The constructor fills the widgets once from the painter's current settings; from then on data
 * flows the other way, through applySettings, which runs before each draw and before an undo. A
 * setting changed elsewhere while the dialogue is drawn is therefore overwritten at the next
 * frame. Choices travel as text: an option's name is both its label and the key that finds the
 * tool, field or preset again.
 */
#include "map/brushes_dialogue.h"

#include <algorithm>
#include <utility>

#include "map/map_painter.h"
#include "records/number_field.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/select_button.h"
#include "ui/switch.h"

namespace {

// Serves both to fill the choice and to look the chosen name up again, so a tool left out here can
// be neither offered nor applied.
constexpr BrushTool kTools[] = {BrushTool::Raise,  BrushTool::Lower,   BrushTool::SetHeight,
                                BrushTool::Smooth, BrushTool::Flatten, BrushTool::Preset,
                                BrushTool::Value,  BrushTool::Wall,    BrushTool::Room};

struct FieldName {
  TerrainField field;
  const char* name;
};
constexpr FieldName kFields[] = {{TerrainField::Light, "Light"},
                                 {TerrainField::Cover, "Cover"},
                                 {TerrainField::Protection, "Protection"},
                                 {TerrainField::Hardness, "Hardness"},
                                 {TerrainField::Difficulty, "Difficulty"}};

constexpr float kLabelX = 0.5f;
constexpr float kFieldX = 8.5f;
constexpr float kFieldWidth = 14;
constexpr float kRowHeight = 2;
constexpr float kRowPitch = 2.5f;
constexpr float kFirstRowY = 3.5f;

// A height typed as text: a number as the map file reads it.
float heightFromText(const std::string& text) {
  return parseFloatField(text);
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 2 gives "2".
std::string heightText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

}  // namespace

// The names must stay distinct, because applySettings finds the tool by comparing them with the
// selected option.
const char* brushToolName(BrushTool tool) {
  switch (tool) {
    case BrushTool::Raise:
      return "Raise";
    case BrushTool::Lower:
      return "Lower";
    case BrushTool::SetHeight:
      return "Set Height";
    case BrushTool::Smooth:
      return "Smooth";
    case BrushTool::Flatten:
      return "Flatten";
    case BrushTool::Preset:
      return "Terrain";
    case BrushTool::Value:
      return "Value";
    case BrushTool::Wall:
      return "Wall";
    case BrushTool::Room:
      return "Room";
  }
  return "";
}

// The palette is the dialogue's own list, fixed at construction. radius_ and value_ start from the
// painter's settings, so the first applySettings does not reset them to 0.
BrushesDialogue::BrushesDialogue(Window* parent, MapPainter& painter,
                                 std::vector<TerrainPreset> palette)
    : Dialogue(parent, "Brushes", 0, 0, 1, 1),
      painter_(painter),
      palette_(std::move(palette)),
      radius_(painter.settings.radius),
      value_(painter.settings.value) {
  const BrushSettings& now = painter.settings;
  // Bottom to top, so that an open choice list lies over the rows below it.
  float y = kFirstRowY + 6 * kRowPitch;
  new Label(this, "Radius:", kLabelX, y, 7, kRowHeight);
  new DirectNumEdit(this, &radius_, kFieldX, y, 5, kRowHeight);
  fillSwitch = new Switch(this, "Fill", kFieldX + 6, y, 8, kRowHeight);
  fillSwitch->state = now.area == BrushArea::Fill;
  // The two buttons and the 0.5 gap between them span 0.5 to 22.5, the right edge of the fields
  // (8.5 + 14).
  auto* undo = new Button(this, "Undo", kLabelX, y + kRowPitch + 0.5f, 10.75f, 2.5f);
  undo->onClick = Callback(this, &BrushesDialogue::undoPressed);
  auto* paletteButton =
      new Button(this, "Palette", kLabelX + 11.25f, y + kRowPitch + 0.5f, 10.75f, 2.5f);
  paletteButton->onClick = Callback(this, &BrushesDialogue::palettePressed);

  // Each row sits one pitch above the last: from 18.5 for the radius, six steps end at 3.5,
  // kFirstRowY, for the tool. Another row needs the 6 in the starting y and the 8 in setSize
  // raised too.
  y -= kRowPitch;
  new Label(this, "Value:", kLabelX, y, 7, kRowHeight);
  new DirectNumEdit(this, &value_, kFieldX, y, kFieldWidth, kRowHeight);
  y -= kRowPitch;
  new Label(this, "Field:", kLabelX, y, 7, kRowHeight);
  fieldChoice = new SelectButton(this, kFieldX, y, kFieldWidth, kRowHeight);
  for (const FieldName& f : kFields) fieldChoice->addOption(f.name, f.name);
  for (const FieldName& f : kFields)
    if (f.field == now.field) fieldChoice->select(f.name);

  y -= kRowPitch;
  new Label(this, "Terrain:", kLabelX, y, 7, kRowHeight);
  presetChoice = new SelectButton(this, kFieldX, y, kFieldWidth, kRowHeight);
  for (const TerrainPreset& preset : palette_) presetChoice->addOption(preset.name, preset.name);
  // An empty name means no preset has been chosen yet, so there is nothing to select.
  if (!now.preset.name.empty()) presetChoice->select(now.preset.name);

  y -= kRowPitch;
  new Label(this, "Height:", kLabelX, y, 7, kRowHeight);
  heightEdit = new Edit(this, heightText(now.height), kFieldX, y, kFieldWidth, kRowHeight);
  y -= kRowPitch;
  new Label(this, "Step:", kLabelX, y, 7, kRowHeight);
  stepEdit = new Edit(this, heightText(now.step), kFieldX, y, kFieldWidth, kRowHeight);

  y -= kRowPitch;
  new Label(this, "Tool:", kLabelX, y, 7, kRowHeight);
  toolChoice = new SelectButton(this, kFieldX, y, kFieldWidth, kRowHeight);
  for (BrushTool tool : kTools) toolChoice->addOption(brushToolName(tool), brushToolName(tool));
  toolChoice->select(brushToolName(now.tool));

  // The height is 3.5 + 8 * 2.5 + 1 = 24.5, which leaves 0.5 under the buttons ending at 24.
  setSize(23.5f, kFirstRowY + 8 * kRowPitch + 1);
  // Beside the map toolbar, over the lower left of the map.
  this->x = 21.5f;
  this->y = 55;
}

// A name that matches no entry leaves its setting as it was; if two presets share a name, the
// later one wins, as the loop runs to the end.
void BrushesDialogue::applySettings() {
  BrushSettings& s = painter_.settings;
  for (BrushTool tool : kTools)
    if (toolChoice->currentButton->name == brushToolName(tool)) s.tool = tool;
  // The limit is written back to the number field's own variable, not just to the setting: a typed
  // 9 becomes 5 in both.
  radius_ = std::clamp(radius_, 0, kMaxBrushRadius);
  s.radius = radius_;
  s.area = fillSwitch->state ? BrushArea::Fill : BrushArea::Disc;
  s.step = heightFromText(stepEdit->ownText);
  s.height = heightFromText(heightEdit->ownText);
  for (const TerrainPreset& preset : palette_)
    if (presetChoice->currentButton->name == preset.name) s.preset = preset;
  for (const FieldName& f : kFields)
    if (fieldChoice->currentButton->name == f.name) s.field = f.field;
  s.value = value_;
}

void BrushesDialogue::draw(float alpha) {
  applySettings();
  Dialogue::draw(alpha);
}

// Passes the dialogue itself as the sender, not the button, and returns the handler's answer.
int BrushesDialogue::palettePressed(Window*) {
  return onPalette(this);
}

int BrushesDialogue::undoPressed(Window*) {
  applySettings();
  painter_.undo();
  return 0;
}
