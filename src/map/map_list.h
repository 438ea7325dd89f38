#pragma once
// The campaign's maps and the dialogues that make and switch them:
//
// - "Map List": one row per map file of the campaign (its name without ".map6"), the current one
//   marked " (current)"; a right click on a row asks for that map (onChoose, with `chosen` set),
//   a right click on the list elsewhere closes it, as on every record list; "New Map" below the
//   rows raises onNewMap, "Picture" beside it onPicture.
// - "New Map": the name, columns and rows, the starting height and the terrain of every cell;
//   "Create" raises onCreate with the fields read into `request` and `name`, "Cancel" closes.
// - The question "Save changes to NAME?" with "Save", "Discard" and "Cancel"; any of them
//   closes it after setting `answer` (onClose tells the owner).

#include <string>
#include <vector>

#include "map/new_map.h"
#include "map/terrain_palette.h"
#include "ui/dialogue.h"

class DirectNumEdit;
class Edit;
class SelectButton;

class MapList : public Dialogue {
 public:
  MapList(Window* parent, const std::vector<std::string>& fileNames, const std::string& current);

  // Replaces the rows.
  void build(const std::vector<std::string>& fileNames, const std::string& current);
  // A right click outside the rows closes the list.
  void rightClicked() override;

  // A row's onRightClick: remembers its map in `chosen`, then raises onChoose.
  int rowChosen(Window* row);
  int newMapPressed(Window* sender);
  int picturePressed(Window* sender);

  // The file name of the map the last right-clicked row names.
  std::string chosen;
  Callback onChoose;
  Callback onNewMap;
  // "Picture" below the rows: the picture of the current map.
  Callback onPicture;
};

// The caption of a map's row.
std::string mapRowCaption(const std::string& fileName, bool current);

class NewMapDialogue : public Dialogue {
 public:
  NewMapDialogue(Window* parent, std::vector<TerrainPreset> palette);

  // "Create": reads the fields, then raises onCreate (which closes the dialogue when it takes
  // the map, and leaves it open after a refusal).
  int createPressed(Window* sender);

  Edit* nameEdit = nullptr;
  Edit* heightEdit = nullptr;
  SelectButton* terrainChoice = nullptr;
  int columns = 12;
  int rows = 8;

  // What "Create" read.
  std::string name;
  NewMapRequest request;
  Callback onCreate;

 private:
  std::vector<TerrainPreset> palette_;
};

class SaveChangesQuestion : public Dialogue {
 public:
  enum class Answer { Cancel, Save, Discard };
  // "Save changes to NAME?", centred in parent.
  SaveChangesQuestion(Window* parent, const std::string& mapName);

  int savePressed(Window* sender);
  int discardPressed(Window* sender);
  int cancelPressed(Window* sender);

  Answer answer = Answer::Cancel;
};

// The question's text, cut at 511 characters.
std::string saveChangesText(const std::string& mapName);
