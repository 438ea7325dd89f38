/*
 * Lays the presets out as a table of child windows and saves the edited copy. The fields get
 * pointers into the elements of presets, so code that adds or removes an element must set dirty_,
 * and draw then makes all rows anew before it paints them. The maker's own palette stays as it was
 * until savePressed has written the file.
 */
#include "map/palette_dialogue.h"

#include <string>

#include "map/map_maker.h"
#include "records/save_report.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"

namespace {

constexpr float kFirstRowY = 5.5f;
constexpr float kRowPitch = 2.5f;
constexpr float kRowHeight = 2;
constexpr float kNameX = 0.5f;
constexpr float kNameWidth = 14;
constexpr float kValueX = 15;
constexpr float kValueWidth = 5;
constexpr float kValuePitch = 5.5f;
constexpr float kRemoveX = kValueX + 5 * kValuePitch;
constexpr float kWidth = kRemoveX + 2.5f;
// Same order as the values array in build, which fills the columns by the same index.
constexpr const char* kHeadings[5] = {"Light", "Cover", "Protect", "Hard", "Diff."};

}  // namespace

PaletteDialogue::PaletteDialogue(Window* parent, MapMaker& maker)
    : Dialogue(parent, "Terrain Palette", 0, 0, 1, 1), presets(maker.palette), maker_(maker) {
  // Also replaces the 1 x 1 size passed to Dialogue with one that fits the rows.
  build();
  x = 21.5f;
  y = 20;
}

void PaletteDialogue::build() {
  destroyChildren();
  new Label(this, "Name", kNameX, 3.5f, kNameWidth, 1.5f);
  for (int i = 0; i < 5; ++i)
    new Label(this, kHeadings[i], kValueX + static_cast<float>(i) * kValuePitch, 3.5f, kValueWidth,
              1.5f);
  float y = kFirstRowY;
  for (std::size_t row = 0; row < presets.size(); ++row) {
    TerrainPreset& preset = presets[row];
    new DirectEdit(this, &preset.name, kNameX, y, kNameWidth, kRowHeight);
    int* values[5] = {&preset.light, &preset.cover, &preset.protection, &preset.hardness,
                      &preset.difficulty};
    for (int i = 0; i < 5; ++i) {
      new DirectNumEdit(this, values[i], kValueX + static_cast<float>(i) * kValuePitch, y,
                        kValueWidth, kRowHeight);
    }
    // The row index travels as the button's name; removePressed turns it back into a number.
    auto* remove = new Button(this, "X", kRemoveX, y, 2, kRowHeight, std::to_string(row));
    remove->foreground = {1, 0, 0, 1};
    remove->onClick = Callback(this, &PaletteDialogue::removePressed);
    y += kRowPitch;
  }
  auto* add = new Button(this, "Add", kNameX, y + 0.5f, 10, 2.5f);
  add->onClick = Callback(this, &PaletteDialogue::addPressed);
  auto* save = new Button(this, "Save", kNameX + 11, y + 0.5f, 10, 2.5f);
  save->onClick = Callback(this, &PaletteDialogue::savePressed);
  // With three presets y is 5.5 + 3 * 2.5 = 13 here, the buttons start at 13.5 and the height is
  // 17.
  setSize(kWidth, y + 0.5f + 2.5f + 1);
  dirty_ = false;
}

void PaletteDialogue::draw(float alpha) {
  if (dirty_) build();
  Dialogue::draw(alpha);
}

int PaletteDialogue::addPressed(Window*) {
  presets.push_back({kNewTerrainName, 0, 0, 0, 0, 0});
  dirty_ = true;
  return 0;
}

int PaletteDialogue::removePressed(Window* sender) {
  if (sender == nullptr) return 0;
  const std::size_t row = static_cast<std::size_t>(std::stoul(sender->name));
  // The index dates from the last build, so it is checked against the present size.
  if (row < presets.size()) presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(row));
  dirty_ = true;
  return 0;
}

int PaletteDialogue::savePressed(Window*) {
  // The file would drop a preset without a name; the copy the brushes use drops it as well.
  std::vector<TerrainPreset> kept;
  // Only the copy loses the nameless presets; their rows stay in the dialogue and can still be
  // given a name.
  for (const TerrainPreset& preset : presets)
    if (!preset.name.empty()) kept.push_back(preset);
  if (WriteResult saved = saveTerrainPalette(maker_.directory, kept); !saved) {
    // Returning here skips paletteSaved, so the brushes keep the palette they had.
    new MessageBox(parent, kSaveFailedTitle, writeFailureText(saved), -1, -1, 0, 0);
    return 0;
  }
  // What the file now holds, as the next start will read it.
  maker_.paletteSaved(readTerrainPalette(terrainPaletteText(kept)));
  return 0;
}
