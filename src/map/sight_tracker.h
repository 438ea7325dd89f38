#pragma once
// What the player characters on a map see, kept up to date: each one's field of view, their union
// (the party's view) and every cell any of them has seen on this map since it was loaded or the
// memory was last set.
//
// The tracker learns of changes the way the map's drawing does, by comparison: update() compares
// the map's heights and walls with its copy (map/sight_terrain.h) and every player character's cell
// with the cell its field was made for, and makes again only the fields that changed: a move or a
// drop makes one field again, a change of a height or a wall all of them. Call it after anything
// that may have moved a character or changed the map; when nothing changed it costs one pass over
// the cells' heights and walls.
//
// Player characters see while they stand on this map and are not out of their senses: killed,
// unconscious (by wound level or for a number of rounds) figures reveal nothing new.
//
// Neither the map nor the characters are owned. The map must outlive the tracker. Characters are
// looked up afresh in the roster at every update, so one that is gone is simply no viewer.
//
// The seen cells are the players' memory of the map. They can be read and set as a whole, so that
// a snapshot of the fight can keep them and an undo put them back (what only an undone move
// revealed is hidden again), and saved beside the map file (map/sight_seen_file.h).

#include <cstdint>
#include <vector>

#include "map/field_of_view.h"
#include "map/sight_terrain.h"

class Character;
class HexMap;

class SightTracker {
 public:
  explicit SightTracker(const HexMap& map);

  // Brings every field up to date, and adds the party's view to the seen cells. Answers whether
  // the party's view or the seen cells changed.
  bool update();

  // The field of view of a player character as of the last update, or none when it was no viewer.
  const FieldOfView* fieldOf(const Character& character) const;
  // The union of the fields of view, as of the last update.
  const FieldOfView& partyView() const { return party_; }
  // Every cell in the party's view at any update since the memory was set.
  const FieldOfView& seenCells() const { return seen_; }
  // Replaces the memory (a loaded file, a snapshot taken back). A set made for a map of another
  // size is taken as empty. The party's present view is added at the next update.
  void setSeenCells(const FieldOfView& seen);

  // The copy of the terrain the fields were made on.
  const SightTerrain& terrain() const { return terrain_; }

 private:
  struct Viewer {
    const Character* character = nullptr;
    int32_t cell = -1;
    FieldOfView field;
  };

  const HexMap& map_;
  SightTerrain terrain_;
  std::vector<Viewer> viewers_;
  FieldOfView party_;
  FieldOfView seen_;
};

// Whether a player character sees with the party: standing on a cell and not killed or out cold.
bool seesWithParty(const Character& character);
