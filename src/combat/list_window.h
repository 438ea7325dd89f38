#pragma once
// The combat tool's list of combatants: one row per combatant in turn order, each a red "X" that
// takes the combatant out of the fight and a list row (draggable like the rows of the record
// lists, with " (npc)" after an NPC's name).
//
// The list shows the combatants as they were at its last `rebuild`; the combat tool rebuilds it
// whenever it changes the list. A rebuild destroys every row, the "X" that asked for it included.
//
// Each row also tracks its fighter during the fight, worked out afresh at every draw (turns pass
// without a rebuild): right of the name, in small print, its initiative, its wound level in words
// and its actions left ("not declared" before it has declared, "done" once it may not act again
// this round, "out" for one who has fallen). The row of the combatant whose turn it is is lit;
// fallen fighters (incapacitated, mortally wounded, killed, unconscious) are greyed. A name that
// does not fit beside the figures is cut with "..." (it is whole on the sheet).
//
// Ownership: the rows are children. The combat tool and its list are not owned; the combat tool
// owns this window and outlives it.

#include <list>
#include <string>
#include <vector>

#include "editors/delete_button.h"
#include "ui/scroll_bar.h"
#include "ui/window.h"

class Character;
class Combat;
template <class T>
class ListEntry;

// What a combatant's row shows beside its name.
struct TrackerRow {
  // The initiative rolled this round, or "-".
  std::string initiative;
  // The wound level in words ("Healthy", "Wounded Twice", ...).
  std::string wound;
  // "2 left", "not declared", "done" (may not act again this round) or "out" (fallen).
  std::string actions;
  // The combatant has the turn.
  bool current = false;
  // Out of the fight for now: incapacitated, mortally wounded, killed or unconscious.
  bool fallen = false;
};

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
  // The rows' tracker figures, the lit row of the current combatant and the greyed fallen ones,
  // then the rows themselves.
  void draw(float alpha) override;

  // The row of `character`; `current` when it has the turn.
  static TrackerRow trackerRow(const Character& character, bool current);
  // The tracker row of the k-th combatant as the list shows it now (none past the end).
  TrackerRow rowFor(std::size_t k) const;

  static constexpr float kTrackerSize = 1.1f;
  static constexpr Colour kPlainRow = {0.7f, 0.7f, 0.7f, 1};
  static constexpr Colour kCurrentRow = {0.96f, 0.84f, 0.42f, 1};
  static constexpr Colour kFallenRow = {0.6f, 0.6f, 0.6f, 1};
  static constexpr Colour kFallenText = {0.36f, 0.36f, 0.36f, 1};

  // The tallest the list may be: down to the map toolbar, 15 rows.
  static constexpr float kMostHeight = 31;
  RowScroll rowScroll;

  Combat* combat;
  const std::list<Character*>* combatants;

 private:
  struct Row {
    Character* character;
    ListEntry<Character>* entry;
    // The row's caption as it was made, before any cut.
    std::string caption;
  };
  std::vector<Row> rows_;
};

// The "X" of a row: removeCombatant.
template <>
int DeleteButton<Combat, Character>::remove(Window* sender);
