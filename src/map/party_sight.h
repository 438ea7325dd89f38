#pragma once
// What the players know of the current map, kept by the program: the sight of the player
// characters on it (map/sight_tracker.h), the cells they have ever seen (saved beside the map
// file), what the game master reveals or hides by hand, and whether the map has fog at all.
//
// The fog a cell is in, as the players' view shows it:
//   - InView:     a player character sees it now (or the map has no fog): drawn clear;
//   - Remembered: seen before, or revealed by the game master, but nobody sees it now: the
//                 ground is shown, dimmed, and no figures;
//   - Unseen:     never seen: dark.
// Hiding a cell by hand takes it out of the memory; a cell a player character sees at that very
// moment stays clear (they are looking at it), and is remembered again at the next update.
//
// The seen cells live in "<map>.seen" beside "<map>.map6" (map/sight_seen_file.h). A map without
// fog has one more line after the rows, "fog|off", which older readers skip.
//
// Ownership: belongs to whoever owns the map (the combat tool), is made with the map and goes
// before it. The map is not owned.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "map/field_of_view.h"
#include "map/sight_tracker.h"
#include "records/atomic_file.h"

class HexMap;

enum class Fog { Unseen, Remembered, InView };

class PartySight {
 public:
  // The sight of the party on `map`, its memory read from `seenFile` (none: nothing seen, and
  // nothing is ever saved).
  PartySight(const HexMap& map, std::filesystem::path seenFile);

  // Brings the player characters' fields up to date (see SightTracker::update) and saves the
  // memory when it grew. Answers whether anything the fog shows changed.
  bool update();

  Fog fogAt(std::size_t cellIndex) const;
  const FieldOfView& seenCells() const { return tracker_.seenCells(); }
  const FieldOfView& partyView() const { return tracker_.partyView(); }
  const SightTracker& tracker() const { return tracker_; }
  // Replaces the memory (an undo) and saves it.
  void setSeenCells(const FieldOfView& seen);

  // The game master's brush: every cell whose middle lies within `radius` cells of the middle of
  // cell `centre` is remembered (reveal) or forgotten (hide). Saved by `save`, at the stroke's end.
  void brush(std::size_t centre, int radius, bool reveal);

  bool fogOn() const { return fogOn_; }
  void setFogOn(bool on);

  // The game master shares the overlays of the toolbar's display switches with the players'
  // window ("Show players"); off, the players never see them. Not saved.
  bool overlaysShown() const { return overlaysShown_; }
  void setOverlaysShown(bool shown);

  // Writes the memory and the fog setting; a map without a file name writes nothing.
  WriteResult save();
  // Goes up with every change of what the fog shows, so that a view can redraw only then.
  uint64_t version() const { return version_; }

 private:
  const HexMap& map_;
  SightTracker tracker_;
  std::filesystem::path file_;
  bool fogOn_ = true;
  bool overlaysShown_ = false;
  uint64_t version_ = 1;
};

// The seen cells' file of the map file `mapFileName` ("warehouse.map6": "warehouse.seen").
std::string seenFileNameFor(const std::string& mapFileName);

// The three-way merge of a set of cells taken back by an undo: `target` (before the steps taken
// back), `after` (right after them) and `now`. A cell that changed since `after` (the game
// master's brush) keeps its state now; every other cell goes back to `target`. Sets of another
// size than `now` give `now` unchanged.
FieldOfView mergeSeen(const FieldOfView& target, const FieldOfView& after, const FieldOfView& now);
