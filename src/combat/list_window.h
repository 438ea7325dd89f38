#pragma once
// The combat tool's list of combatants: one row per combatant in turn order, each a red "X" that
// takes the combatant out of the fight and a list row (draggable like the rows of the record
// lists, with " (npc)" after an NPC's name).
//
// The list shows the combatants as they were at its last `rebuild`; the combat tool rebuilds it
// whenever it changes the list. A rebuild destroys every row, the "X" that asked for it included.
//
// Ownership: the rows are children. The combat tool and its list are not owned; the combat tool
// owns this window and outlives it.

#include <list>

#include "editors/delete_button.h"
#include "ui/scroll_bar.h"
#include "ui/window.h"

class Character;
class Combat;

class ListWindow : public Window {
 public:
  static constexpr float kWidth = 19;
  static constexpr float kMinimumHeight = 10;
  static constexpr float kRowPitch = 2;
  static constexpr float kFirstRowY = 0.5f;
  static constexpr float kRowHeight = 1.5f;

  // Builds the rows of `combatants` at once.
  ListWindow(Combat* combat, const std::list<Character*>* combatants, Window* parent, float x,
             float y);

  // Replaces the rows by one per combatant and sets the height: max(10, 2 * rows + 0.5), but no
  // more than reaches the toolbar below it; a longer list scrolls with the wheel over its rows.
  void rebuild();

  void mouseWheel(int delta) override;
  void draw(float alpha) override;

  // The tallest the list may be: down to the map toolbar, 15 rows.
  static constexpr float kMostHeight = 31;
  RowScroll rowScroll;

  Combat* combat;
  const std::list<Character*>* combatants;
};

// The "X" of a row: removeCombatant.
template <>
int DeleteButton<Combat, Character>::remove(Window* sender);
