#pragma once
// "Edit Cell": the terrain values and the walls of one map cell, opened by a right click on an
// empty cell of the map.
//
// The four dice counts (light, cover, protection, hardness) and the difficulty are number fields
// bound straight to the cell: a key typed changes the cell at once and is not notified, but the
// map is told (Map::cellChanged), so the next frame shows it. The walls are switched by one switch
// per side, standing on an ellipse in the order of the cell's sides with side 0 at the top, as the
// sides lie on the screen. A wall switch sets the wall of this cell only and notifies the cell, so
// every observer of it hears of the change. The wall on the neighbour's matching side is left as it
// is: each cell keeps its own walls (the map file stores them per cell), and the path search counts
// a wall on either of two cells as standing between them.
//
// At most one editor per cell is open: `open` brings the open one to the top instead of making a
// second one. Unlike the other editors this one keeps its children: they are made once, and a
// rebuild only sets the wall switches from the cell.
//
// Neither the cell nor the map is owned. The fields point into the cell, so the editor must not
// outlive it: the cell's destructor (with its map) closes the editor.

#include <cstdint>
#include <vector>

#include "editors/edit_window.h"
#include "map/cell.h"

class Map;
class Switch;

template <>
class EditWindow<Cell> : public _EditWindow<Cell> {
 public:
  // Opens the editor of `cell`, a cell of `map`, as a child of `parent` (the application
  // window) near the pointer: x = pointer x - 11, at most 75; y = pointer y + 6,
  // at most 80; from its first frame on, as the editor frame places it (inside the screen, clear
  // of the round buttons). When an editor of the cell is open already, that one is raised to the
  // top of its parent's children instead. Returns the editor shown.
  static Window* open(Window* parent, Cell& cell, Map& map);

  // Sets the wall switches from the cell's walls.
  void build() override;

  // The onClick of every side switch (callback form; answers 0): the wall on the side named by
  // the switch's name follows the switch's new state, the map is told, and the cell is notified.
  int sideSwitchPressed(Window* sender);
  // The onChange of every number field (callback form; answers 0): tells the map.
  int fieldChanged(Window* sender);

  // The map the cell belongs to; not owned.
  Map& map;
  // The cell's side count when the editor was made (at most Cell::kMaxSides).
  int32_t sideCount;
  // One switch per side, named "0", "1", ...; children of the editor.
  std::vector<Switch*> sideSwitches;

 private:
  // Only `open` makes editors, so that a second editor of a cell is never built: a constructor
  // cannot undo its own object.
  EditWindow(Window* parent, Cell& cell, Map& map);
};
