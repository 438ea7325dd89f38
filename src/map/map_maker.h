#pragma once
// The map maker: which of the campaign's maps is current, whether it has unsaved changes, the
// painter that changes it, and the flows that switch, make and save maps with their refusals and
// questions.
//
// The window that shows the map (the combat tool) owns it and hands the maker three hooks: how to
// put a new map in place of the current one, whether a fight runs (maps change only outside one),
// and where dialogues go. The maker never deletes a map itself; it builds the next one and hands
// it over through `install`, which destroys the old map.
//
// Switching: a right click on a row of the "Map List", or "Create" in "New Map", outside a fight.
// When the current map has unsaved changes "Save changes to NAME?" asks first: "Save" saves (and
// a failed save stops the switch with the save's failure message), "Discard" goes on without
// saving, "Cancel" stays. The map that becomes current is remembered in the campaign's settings
// file once it is on disk, so the next start opens it again.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "map/map_files.h"
#include "map/map_painter.h"
#include "map/new_map.h"
#include "map/terrain_palette.h"
#include "records/atomic_file.h"
#include "ui/window.h"

class HexMap;
class Map;
class MapList;
class NewMapDialogue;
class BrushesDialogue;

class MapMaker {
 public:
  // The maps of the campaign in `directory`; the current one is the map it last had.
  explicit MapMaker(std::filesystem::path directory);
  ~MapMaker();
  MapMaker(const MapMaker&) = delete;
  MapMaker& operator=(const MapMaker&) = delete;

  // Reads the current map file as a child of parent; none when it cannot be read.
  HexMap* loadCurrent(Window* parent) const;
  // Reads the map file `fileName` of the campaign; none when it cannot be read.
  HexMap* load(Window* parent, const std::string& fileName) const;
  // The map text saved under the current map's own name, replacing the file atomically; the
  // caller shows a failure. The current map is remembered once saved.
  WriteResult save();

  // "Maps": the "Map List" below `sender`, or raised when it is open (callback form).
  int openList(Window* sender);
  // The list's handlers (callback form).
  int listChose(Window* list);
  int listClosed(Window* list);
  int newMapAsked(Window* list);
  int newMapCreate(Window* dialogue);
  int newMapClosed(Window* dialogue);
  int questionAnswered(Window* question);
  // "Picture" in the map list: the picture dialogue, or raised when it is open.
  int openPicture(Window* sender);
  int pictureClosed(Window* dialogue);
  // The texture of the campaign's image `name`; 0 for none.
  unsigned int loadImage(const std::string& name) const;

  // "Paint" on the map: painting on or off.
  int paintSwitched(Window* sender);
  // "Brushes": the brushes dialogue, or raised when it is open.
  int openBrushes(Window* sender);
  int brushesClosed(Window* dialogue);
  // "Palette" in the brushes: the terrain palette's editor, or raised when it is open.
  int openPalette(Window* sender);
  int paletteClosed(Window* dialogue);
  // The palette file was saved with these presets: the brushes and "New Map" use them now.
  void paletteSaved(std::vector<TerrainPreset> saved);

  // Makes `fileName` the current map (the list's right click), with the refusals and the
  // question above.
  void choose(const std::string& fileName);
  // The map `install` put in place (none when there is none): the painter follows it.
  void installed(Map* map);
  // The "Paint" switch: painting on the current map, or off. Answers whether painting is on now
  // (it is refused during a fight).
  bool setPainting(bool on);
  bool paintingOn() const { return paintOn_; }

  std::filesystem::path directory;
  // The current map's file name in the campaign.
  std::string fileName;
  // The current map was changed since it was read or saved (painted, or new).
  bool unsaved = false;
  std::vector<TerrainPreset> palette;
  MapPainter painter;

  // The owner's hooks.
  std::function<void(HexMap*)> install;
  std::function<Map*()> currentMap;
  std::function<bool()> fightRunning;
  // How the image list reads the pixel size of an image; unset, the list shows byte sizes.
  ImageSizeReader imageSizeReader = nullptr;
  // Where the lists and messages go (the application window), and whose child a map is.
  Window* dialogueParent = nullptr;
  Window* mapParent = nullptr;

 private:
  // Runs `next` now, or after the question about unsaved changes was answered "Save" (and the
  // save succeeded) or "Discard".
  void whenSaved(std::function<void()> next);
  bool refusedDuringFight();
  void message(const std::string& title, const std::string& text);
  void becomeCurrent(HexMap* map, const std::string& newFileName, bool isNew);
  void rebuildList();
  // Remembers the current map in the campaign's settings.
  void remember();

  WindowTracker list_{nullptr};
  WindowTracker newMap_{nullptr};
  WindowTracker question_{nullptr};
  WindowTracker brushes_{nullptr};
  WindowTracker picture_{nullptr};
  WindowTracker palette_{nullptr};
  std::function<void()> afterQuestion_;
  bool paintOn_ = false;
  // The map last installed, whose painter pointer names ours.
  Map* installed_ = nullptr;
};
