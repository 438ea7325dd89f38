/*
 * Ties the campaign's map files to the map on screen: it loads, saves, creates and switches maps,
 * and runs the dialogues and the painting switch for that. A switch passes through whenSaved,
 * which first settles unsaved changes, and ends in becomeCurrent, which hands the new map to the
 * owner's install callback. The flag `unsaved` links the parts: the painter and the map set it,
 * save() clears it and whenSaved reads it. The owner supplies currentMap, install, fightRunning
 * and the parent windows. Each dialogue exists at most once, and asking for the list, new map,
 * brushes, picture or palette again only raises the open one.
 */
#include "map/map_maker.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "map/brushes_dialogue.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/map_files.h"
#include "map/map_list.h"
#include "map/palette_dialogue.h"
#include "map/picture_dialogue.h"
#include "map/texture_cache.h"
#include "records/save_report.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/switch.h"
#include "ui/toolbar_switch.h"

namespace {

constexpr const char* kNotNowTitle = "Not Now";

// The painting controls, in units inside the map window.
constexpr float kPaintX = 0.5f;
constexpr float kControlsY = 0.5f;
constexpr float kPaintWidth = 7;
constexpr float kBrushesWidth = 9;
constexpr float kControlsGap = 0.5f;
constexpr float kControlsHeight = 2.5f;
constexpr const char* kDuringFightText = "Maps change only outside a fight.";

}  // namespace

// The parameter is moved from, so the later initialisers read this->directory. Members are
// initialised in the order of their declaration, so `directory` has to be declared before
// `fileName` and `palette`.
MapMaker::MapMaker(std::filesystem::path directory)
    : directory(std::move(directory)),
      fileName(currentMapFileName(this->directory)),
      palette(loadTerrainPalette(this->directory)) {
  painter.mapChanged = [this] { unsaved = true; };
  // Asked through the callback each time, so a fight that starts later counts too. With no
  // fightRunning set, painting is allowed.
  painter.allowed = [this] { return !fightRunning || !fightRunning(); };
}

MapMaker::~MapMaker() {
  // The map may outlive the maker (its owner deletes it later): it must not call the painter.
  if (installed_ != nullptr && installed_->painter == &painter) installed_->painter = nullptr;
  // The dialogues that point back here go first (at exit the window tree takes them anyway).
  delete palette_.get();
  delete picture_.get();
  delete brushes_.get();
  delete question_.get();
  delete newMap_.get();
  delete list_.get();
}

// Answers null when the file cannot be read, and otherwise whatever readMap makes of the text. The
// current map is not touched, so a caller can try a file before giving up the map it has.
HexMap* MapMaker::load(Window* parent, const std::string& name) const {
  std::string text;
  if (readWholeFile(directory / name, text) != FileReadResult::Read) return nullptr;
  return readMap(text, parent, [this](const std::string& image) { return loadImage(image); });
}

unsigned int MapMaker::loadImage(const std::string& name) const {
  // A map without a picture draws its cells in the colours of their terrain.
  if (name.empty()) return 0;
  return loadTexture(directory, name);
}

HexMap* MapMaker::loadCurrent(Window* parent) const {
  return load(parent, fileName);
}

// Writes the map to memory first and then replaces the file in one go. After a failure `unsaved`
// stays set, so the next switch asks again. After a success the list is rebuilt, since a new map
// has its file only from now on.
WriteResult MapMaker::save() {
  Map* map = currentMap ? currentMap() : nullptr;
  if (map == nullptr) return {};
  std::ostringstream text;
  map->write(text);
  WriteResult saved = replaceFileAtomically(directory / fileName, text.str());
  if (!saved) return saved;
  unsaved = false;
  remember();
  rebuildList();
  return saved;
}

void MapMaker::remember() {
  // A campaign that stays on the map it opens on anyway gets no settings file. The settings are
  // a convenience: a map saved but not remembered still opens from the list, so a failure here
  // is not worth a message of its own.
  if (currentMapFileName(directory) != fileName) rememberCurrentMap(directory, fileName);
}

// Without a dialogueParent the message is dropped silently.
void MapMaker::message(const std::string& title, const std::string& text) {
  if (dialogueParent != nullptr) new MessageBox(dialogueParent, title, text, -1, -1, 0, 0);
}

// Shows the message itself when it answers true, so a caller just stops and adds no message of its
// own.
bool MapMaker::refusedDuringFight() {
  if (!fightRunning || !fightRunning()) return false;
  message(kNotNowTitle, kDuringFightText);
  return true;
}

// Runs `next` at once when there is nothing to lose, and otherwise keeps it until the question is
// answered. It can therefore run long after the caller has returned, so it must hold copies of
// what it needs and no references to locals or dialogue fields.
void MapMaker::whenSaved(std::function<void()> next) {
  if (!unsaved || currentMap == nullptr || currentMap() == nullptr) {
    next();
    return;
  }
  // A second request replaces a question that is still open, and the step waiting behind it is
  // overwritten below: only the latest request goes on.
  delete question_.get();
  afterQuestion_ = std::move(next);
  auto* question = new SaveChangesQuestion(dialogueParent, mapNameOf(fileName));
  question->onClose = Callback(this, &MapMaker::questionAnswered);
  question_.reset(question);
}

int MapMaker::questionAnswered(Window* sender) {
  auto* question = dynamic_cast<SaveChangesQuestion*>(sender);
  // Taken out before anything else happens, so the step runs once at most and is forgotten after
  // Cancel or a failed save.
  std::function<void()> next = std::move(afterQuestion_);
  afterQuestion_ = nullptr;
  if (question == nullptr || !next) return 0;
  switch (question->answer) {
    case SaveChangesQuestion::Answer::Cancel:
      return 0;
    case SaveChangesQuestion::Answer::Save:
      // A failed save ends the switch: the old map stays on screen with its changes rather than
      // being replaced unsaved.
      if (WriteResult saved = save(); !saved) {
        message(kSaveFailedTitle, writeFailureText(saved));
        return 0;
      }
      break;
    case SaveChangesQuestion::Answer::Discard:
      break;
  }
  next();
  return 0;
}

// The name is set before remember() and rebuildList(), which both read it. A new map counts as
// unsaved from the start and is not remembered yet, because it has no file to open next time;
// save() does both later.
void MapMaker::becomeCurrent(HexMap* map, const std::string& newFileName, bool isNew) {
  fileName = newFileName;
  unsaved = isNew;
  if (install) install(map);
  if (!isNew) remember();
  rebuildList();
}

// To be called once for each map that goes on screen, or with null when there is none: every call
// with a map adds a fresh pair of controls to it.
void MapMaker::installed(Map* map) {
  // The painter lets go of the former map before it may be attached to the new one.
  if (painter.map() != nullptr && painter.map() != map) painter.forget(*painter.map());
  installed_ = map;
  if (map == nullptr) return;
  map->painter = &painter;
  // Whoever changes a cell tells the map (the painter, "Edit Cell"): the map has unsaved changes.
  map->valuesChanged = [this] { unsaved = true; };
  // Painting stays on across a change of map, so the brush is attached here and the new switch
  // below starts in the same state.
  if (paintOn_) painter.attach(*map);
  // The painting controls lie on the map's top-left corner, where the view shows the ground
  // outside the map at the start, and go with the map.
  auto* paint = new ToolbarSwitch(map, "Paint", kPaintX, kControlsY, kPaintWidth, kControlsHeight);
  paint->state = paintOn_;
  paint->onClick = Callback(this, &MapMaker::paintSwitched);
  // Starts at 0.5 + 7 + 0.5 = 8, just right of the Paint switch.
  auto* brushes = new Button(map, "Brushes", kPaintX + kPaintWidth + kControlsGap, kControlsY,
                             kBrushesWidth, kControlsHeight);
  brushes->onClick = Callback(this, &MapMaker::openBrushes);
}

int MapMaker::paintSwitched(Window* sender) {
  auto* paint = dynamic_cast<Switch*>(sender);
  if (paint == nullptr) return 0;
  // The state that was really reached is written back, so a switch turned on during a fight goes
  // off again.
  paint->state = setPainting(paint->state);
  return 0;
}

// Turning painting off is never refused. Without a map the wish is still kept in paintOn_, and
// installed() acts on it when a map arrives.
bool MapMaker::setPainting(bool on) {
  if (on && refusedDuringFight()) on = false;
  paintOn_ = on;
  Map* map = currentMap ? currentMap() : nullptr;
  if (on && map != nullptr) {
    painter.attach(*map);
  } else {
    painter.detach();
  }
  return paintOn_;
}

void MapMaker::choose(const std::string& chosen) {
  // Choosing the current map does nothing while it is shown. When no map is on screen the same
  // name goes on and is loaded.
  if (chosen == fileName && currentMap && currentMap() != nullptr) return;
  if (refusedDuringFight()) return;
  // `chosen` is copied, as it refers to a field of the list, which may be closed before the
  // question is answered.
  whenSaved([this, chosen] {
    HexMap* map = load(mapParent, chosen);
    // The old map is still current here, so an unreadable file costs nothing, and after Discard
    // its changes are still marked unsaved.
    if (map == nullptr) {
      char text[512];
      std::snprintf(text, sizeof text, "The map file \"%s\" cannot be read.", chosen.c_str());
      message("Map Not Read", text);
      return;
    }
    becomeCurrent(map, chosen, false);
  });
}

// Does nothing while the list is closed, so callers need not check.
void MapMaker::rebuildList() {
  if (auto* list = dynamic_cast<MapList*>(list_.get())) {
    std::vector<std::string> names = mapFileNames(directory);
    // A new map is current before it has a file: it is listed all the same.
    if (std::find(names.begin(), names.end(), fileName) == names.end()) {
      names.push_back(fileName);
      std::sort(names.begin(), names.end());
    }
    list->build(names, fileName);
  }
}

int MapMaker::openList(Window* sender) {
  if (list_) {
    list_.get()->raise();
    return 0;
  }
  // Opened without rows: rebuildList() finds the list through list_, so it can fill it only after
  // the reset below.
  auto* list = new MapList(dialogueParent, {}, fileName);
  list->x = sender != nullptr ? sender->x : 0;
  // Directly under the button that opened it: a button at y 0.5 with height 2.5 puts the list at
  // 3.
  list->y = sender != nullptr ? sender->y + sender->height : 3;
  list->onChoose = Callback(this, &MapMaker::listChose);
  list->onNewMap = Callback(this, &MapMaker::newMapAsked);
  list->onPicture = Callback(this, &MapMaker::openPicture);
  list->onClose = Callback(this, &MapMaker::listClosed);
  list_.reset(list);
  rebuildList();
  return 0;
}

int MapMaker::listChose(Window* sender) {
  if (auto* list = dynamic_cast<MapList*>(sender)) choose(list->chosen);
  return 0;
}

int MapMaker::listClosed(Window*) {
  list_.reset(nullptr);
  return 0;
}

int MapMaker::newMapAsked(Window*) {
  if (newMap_) {
    newMap_.get()->raise();
    return 0;
  }
  if (refusedDuringFight()) return 0;
  // The dialogue takes the palette by value, so presets saved while it is open do not reach it.
  auto* dialogue = new NewMapDialogue(dialogueParent, palette);
  dialogue->onCreate = Callback(this, &MapMaker::newMapCreate);
  dialogue->onClose = Callback(this, &MapMaker::newMapClosed);
  newMap_.reset(dialogue);
  return 0;
}

int MapMaker::newMapClosed(Window*) {
  newMap_.reset(nullptr);
  return 0;
}

int MapMaker::newMapCreate(Window* sender) {
  auto* dialogue = dynamic_cast<NewMapDialogue*>(sender);
  // Asked again, as a fight may have started since the dialogue opened. Any refusal up to the
  // close() below leaves the dialogue open with its entries, so they can be corrected.
  if (dialogue == nullptr || refusedDuringFight()) return 0;
  const MapNameCheck check = checkNewMapName(dialogue->name, directory);
  if (check != MapNameCheck::Usable) {
    message("New Map", mapNameRefusal(check, dialogue->name));
    return 0;
  }
  if (!isNewMapSize(dialogue->request.columns, dialogue->request.rows)) {
    message("New Map", mapSizeRefusal(dialogue->request.columns, dialogue->request.rows));
    return 0;
  }
  // Both are copied before close(), after which the dialogue's fields may no longer be read.
  const std::string newFileName = mapFileNameFor(dialogue->name);
  const NewMapRequest request = dialogue->request;
  dialogue->close(dialogue);
  whenSaved([this, newFileName, request] {
    HexMap* map = makeNewMap(mapParent, request);
    if (map == nullptr) {
      message("New Map", mapSizeRefusal(request.columns, request.rows));
      return;
    }
    // No file is written here; the map gets one at its first save, under the name checked above.
    becomeCurrent(map, newFileName, true);
  });
  return 0;
}

int MapMaker::openBrushes(Window*) {
  if (brushes_) {
    brushes_.get()->raise();
    return 0;
  }
  auto* dialogue = new BrushesDialogue(dialogueParent, painter, palette);
  dialogue->onClose = Callback(this, &MapMaker::brushesClosed);
  dialogue->onPalette = Callback(this, &MapMaker::openPalette);
  brushes_.reset(dialogue);
  return 0;
}

int MapMaker::openPicture(Window*) {
  if (picture_) {
    picture_.get()->raise();
    return 0;
  }
  // An open picture window is raised even without a map, but a new one needs a map to work on.
  if (currentMap == nullptr || currentMap() == nullptr) return 0;
  auto* dialogue =
      new PictureDialogue(dialogueParent, *this, imageFiles(directory, imageSizeReader));
  dialogue->onClose = Callback(this, &MapMaker::pictureClosed);
  picture_.reset(dialogue);
  return 0;
}

int MapMaker::pictureClosed(Window*) {
  picture_.reset(nullptr);
  return 0;
}

int MapMaker::openPalette(Window*) {
  if (palette_) {
    palette_.get()->raise();
    return 0;
  }
  auto* dialogue = new PaletteDialogue(dialogueParent, *this);
  dialogue->onClose = Callback(this, &MapMaker::paletteClosed);
  palette_.reset(dialogue);
  return 0;
}

int MapMaker::paletteClosed(Window*) {
  palette_.reset(nullptr);
  return 0;
}

void MapMaker::paletteSaved(std::vector<TerrainPreset> saved) {
  palette = std::move(saved);
  // The brushes offer the presets they were opened with: they open again with the new ones.
  if (Window* open = brushes_.get()) {
    const float x = open->x, y = open->y;
    // The tracker brushes_ has to be empty once its window is deleted, or openBrushes would try to
    // raise the old window instead of making a new one. The position is read beforehand and put
    // back, so the window seems to stay where it was.
    delete open;
    openBrushes(nullptr);
    brushes_.get()->x = x;
    brushes_.get()->y = y;
  }
}

int MapMaker::brushesClosed(Window*) {
  brushes_.reset(nullptr);
  return 0;
}
