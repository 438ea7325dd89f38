#pragma once
// The combat tool: the permanent window on the left of the screen, below the menu bar. It owns
// the tactical map, which fills the rest of the screen, sets the map's five display switches from
// its toolbar, saves the map, and answers the map's six events.
//
// The map knows no rules: it reports drops, clicks and the pointer entering cells, and the
// handlers here decide what they mean in the fight. While `busy` is set (a dialogue of the combat
// flow is open, and before the first round) the map-driven handlers do nothing.
//
// Ownership: the map and every widget are child windows, owned through the window tree. The
// combatants and `current` belong to the record lists; the combat tool only points at them.

#include <list>

#include "ui/window.h"

class Character;
class Map;
class Switch;

class Combat : public Window {
 public:
  // Builds the tool at its place in `parent` (x 0, y 3, 100 x 97 units), its title and its map
  // toolbar, then sets up the map. `parent` must be placed already (the application window at
  // the screen's origin): the map's viewport is computed from the absolute position.
  explicit Combat(Window* parent);

  // Destroys any map there is, loads "korvan.map6" as a child of this window, places it to the
  // right of the tool and registers the six map event handlers. Without a readable map file there
  // is no map afterwards.
  void setUpMap();

  // Toolbar handlers (callback form; answer 0). Each display switch copies its state into the
  // process-wide display switch of the same name.
  int lightSwitched(Window* sender);
  int smokeSwitched(Window* sender);
  int protectionSwitched(Window* sender);
  int difficultySwitched(Window* sender);
  int wallsSwitched(Window* sender);
  // Writes the map to its file when there is a map.
  int saveMap(Window* sender);

  // Map event handlers (callback form; the sender is the map; answer 0).

  // A character list entry was dropped on the hovered cell, where the map has already placed the
  // character: it joins the fight unless it is in it already.
  int addCombatant(Window* sender);
  int occupiedCellClicked(Window* sender);
  int emptyCellClicked(Window* sender);
  // The pointer entered an occupied cell: no path line is shown there.
  int hidePath(Window* sender);
  // The pointer entered an empty cell: the way of the current combatant to it is searched and
  // shown, if that combatant may still move.
  int showPath(Window* sender);
  // A right click on the map while a path was committed: the path is searched afresh.
  int refreshPath(Window* sender);

  // The fighters in turn order; not owned.
  std::list<Character*> combatants;
  // The combatant whose turn it is, or none.
  Character* current = nullptr;
  // The tactical map (a child window), or none when no map could be loaded.
  Map* map = nullptr;
  // True while a dialogue of the combat flow is open; true until the first round begins.
  bool busy = true;

  // The toolbar switches, in their order on screen.
  Switch* lightSwitch = nullptr;
  Switch* smokeSwitch = nullptr;
  Switch* protectionSwitch = nullptr;
  Switch* difficultySwitch = nullptr;
  // Drawn and toggled, but no map display reads it.
  Switch* heightSwitch = nullptr;
  Switch* wallsSwitch = nullptr;

  // Where the map lies inside the combat tool, in units.
  static constexpr float kMapX = 20.99609375f;
  static constexpr float kMapY = 0;
  static constexpr float kMapWidth = 78.90625f;
  static constexpr float kMapHeight = 97.00521f;
};
