/*
 * Builds the windows for picking, making and saving maps and turns their button presses into
 * callbacks for an owner. No map file is read or written here: a handler that has something to
 * report stores it in the dialogue's public members first, and only then raises its callback or
 * closes, so the owner can read the result from the window it is handed. The map list lays itself
 * out anew from the file names it is given, while the other two dialogues keep a fixed set of
 * controls.
 */
#include "map/map_list.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "records/number_field.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/menu_entry.h"
#include "ui/num_edit.h"
#include "ui/select_button.h"
#include "ui/text_font.h"

namespace {

// The rows as the record lists have them: 2 units apart from y 3.5, a caption 1.5 high.
constexpr float kRowX = 0.5f;
constexpr float kFirstRowY = 3.5f;
constexpr float kRowPitch = 2;
constexpr float kRowTextHeight = 1.5f;
constexpr float kListWidth = 21;
constexpr float kButtonHeight = 2.5f;

constexpr float kNewMapWidth = 25;
constexpr float kNewMapHeight = 19.5f;

// The question is wide enough for its text, and never narrower than its three buttons.
constexpr float kQuestionHeight = 11.5f;
// The last button ends at 23 + 10 = 33, so 34 leaves one unit beside it. The 2 added to the text
// width are the label's margins, one unit on either side.
float questionWidth(const std::string& mapName) {
  return std::max(34.0f, textFont.textWidth(saveChangesText(mapName), 1.5f) + 2);
}

// The name of every cell's terrain when the campaign has no palette.
const TerrainPreset kOpenGround{"Open Ground", 0, 0, 0, 0, 0};

}  // namespace

std::string mapRowCaption(const std::string& fileName, bool current) {
  return mapNameOf(fileName) + (current ? " (current)" : "");
}

MapList::MapList(Window* parent, const std::vector<std::string>& fileNames,
                 const std::string& current)
    : Dialogue(parent, "Map List", 0, 0, 1, 1) {
  textSize = 1.5f;
  closeBox = true;
  build(fileNames, current);
}

void MapList::build(const std::vector<std::string>& fileNames, const std::string& current) {
  // The two buttons below the rows go as well, so they are made again further down, at the height
  // that the new number of rows gives them.
  destroyChildren();
  float y = kFirstRowY;
  float width = kListWidth;
  for (const std::string& fileName : fileNames) {
    auto* row = new MenuEntry(this, mapRowCaption(fileName, fileName == current), kRowX, y, 1,
                              kRowTextHeight, fileName);
    row->width = textFont.textWidth(row->caption, kRowTextHeight) + 0.75f;
    row->height = kRowTextHeight + 0.5f;
    // The starting width of 21 fits the buttons, which end at 0.5 + 10.5 + 9.5 = 20.5. Only a long
    // caption makes the list wider.
    width = std::max(width, row->width + 2 * kRowX);
    row->onRightClick = Callback(this, &MapList::rowChosen);
    y += kRowPitch;
  }
  auto* newMap = new Button(this, "New Map", kRowX, y + 0.5f, 10, kButtonHeight);
  newMap->onClick = Callback(this, &MapList::newMapPressed);
  auto* picture = new Button(this, "Picture", kRowX + 10.5f, y + 0.5f, 9.5f, kButtonHeight);
  picture->onClick = Callback(this, &MapList::picturePressed);
  // With three rows y is 3.5 + 3 * 2 = 9.5 here, so the buttons lie at 10 and the list is 13.5
  // high.
  setSize(width, y + 0.5f + kButtonHeight + 1);
}

void MapList::rightClicked() {
  onRightClick(this);
  close(this);
}

int MapList::rowChosen(Window* row) {
  if (row == nullptr) return 0;
  // Copied before the callback, because choosing a map can end in build(), which destroys this
  // row.
  chosen = row->name;
  return onChoose(this);
}

int MapList::newMapPressed(Window*) {
  return onNewMap(this);
}

int MapList::picturePressed(Window*) {
  return onPicture(this);
}

NewMapDialogue::NewMapDialogue(Window* parent, std::vector<TerrainPreset> palette)
    : Dialogue(parent, "New Map", kCentred, kCentred, kNewMapWidth, kNewMapHeight),
      palette_(std::move(palette)) {
  // Keeps palette_ from ever being empty, which createPressed needs for its front().
  if (palette_.empty()) palette_.push_back(kOpenGround);
  constexpr float labelX = 0.5f, fieldX = 8.5f, fieldWidth = 16, rowHeight = 2, pitch = 2.5f;
  // Bottom to top, so that the open terrain list lies over the buttons below it.
  float y = 3.5f + 5 * pitch;
  auto* create = new Button(this, "Create", labelX, y, 11.5f, 2.5f);
  create->onClick = Callback(this, &NewMapDialogue::createPressed);
  auto* cancel = new Button(this, "Cancel", labelX + 12.5f, y, 11.5f, 2.5f);
  cancel->onClick = Callback(this, &Window::close);
  y -= pitch + 0.5f;
  new Label(this, "Terrain:", labelX, y, 7, rowHeight);
  terrainChoice = new SelectButton(this, fieldX, y, fieldWidth, rowHeight);
  for (const TerrainPreset& preset : palette_) terrainChoice->addOption(preset.name, preset.name);
  y -= pitch;
  new Label(this, "Height:", labelX, y, 7, rowHeight);
  heightEdit = new Edit(this, "0", fieldX, y, fieldWidth, rowHeight);
  y -= pitch;
  new Label(this, "Rows:", labelX, y, 7, rowHeight);
  // The number fields are given the address of the member, so createPressed takes columns and rows
  // from there, while the height has to be parsed from its text.
  new DirectNumEdit(this, &rows, fieldX, y, fieldWidth, rowHeight);
  y -= pitch;
  new Label(this, "Columns:", labelX, y, 7, rowHeight);
  new DirectNumEdit(this, &columns, fieldX, y, fieldWidth, rowHeight);
  y -= pitch;
  new Label(this, "Name:", labelX, y, 7, rowHeight);
  nameEdit = new Edit(this, "", fieldX, y, fieldWidth, rowHeight);
  setSize(kNewMapWidth, kNewMapHeight);
}

// Checks nothing itself: the name and the size are passed on as entered, and judging them is left
// to whoever handles onCreate. That handler may close the dialogue, so nothing here is touched
// after it.
int NewMapDialogue::createPressed(Window*) {
  name = nameEdit->ownText;
  request.columns = columns;
  request.rows = rows;
  request.height = parseFloatField(heightEdit->ownText);
  // The first preset is the fallback when no name matches the chosen option. Where several presets
  // share the name, the last of them wins.
  request.terrain = palette_.front();
  for (const TerrainPreset& preset : palette_)
    if (preset.name == terrainChoice->currentButton->name) request.terrain = preset;
  return onCreate(this);
}

// The fixed words take 17 characters, so a name of up to 494 fits whole; a longer one loses its
// end and the question mark.
std::string saveChangesText(const std::string& mapName) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "Save changes to %s?", mapName.c_str());
  return buffer;
}

// A question closed without any of its buttons keeps the initial answer, Cancel, so nothing is
// saved or discarded by it.
SaveChangesQuestion::SaveChangesQuestion(Window* parent, const std::string& mapName)
    : Dialogue(parent, "Unsaved Map", kCentred, kCentred, questionWidth(mapName), kQuestionHeight) {
  new Label(this, saveChangesText(mapName), 1, 4, questionWidth(mapName) - 2, 2);
  auto* save = new Button(this, "Save", 1, 7.5f, 10, 2.5f);
  save->onClick = Callback(this, &SaveChangesQuestion::savePressed);
  auto* discard = new Button(this, "Discard", 12, 7.5f, 10, 2.5f);
  discard->onClick = Callback(this, &SaveChangesQuestion::discardPressed);
  auto* cancel = new Button(this, "Cancel", 23, 7.5f, 10, 2.5f);
  cancel->onClick = Callback(this, &SaveChangesQuestion::cancelPressed);
  setSize(questionWidth(mapName), kQuestionHeight);
}

int SaveChangesQuestion::savePressed(Window*) {
  answer = Answer::Save;
  return close(this);
}

int SaveChangesQuestion::discardPressed(Window*) {
  answer = Answer::Discard;
  return close(this);
}

int SaveChangesQuestion::cancelPressed(Window*) {
  answer = Answer::Cancel;
  return close(this);
}
