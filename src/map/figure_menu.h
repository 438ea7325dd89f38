#pragma once
// The menu a right click on a figure of the map opens at the pointer: "Sheet" opens one more
// character sheet of the figure (every choice opens another, as the right click did before the
// menu), and for an NPC "Reveal name" or "Hide name" shows its name in the players' window or
// "?" again, through the same switch as the sheet's (editors/character_sheet.h), kept in the
// campaign's "revealed.dat".
//
// Ownership: a floating child of the map (ui/popup_menu.h), so it goes with the map; it watches
// the character and closes when the character goes away, so no choice reaches a character that
// is gone.

#include "rules/observed.h"
#include "ui/popup_menu.h"

class Character;
class Map;

class FigureMenu : public PopupMenu, public Observer {
 public:
  // `pointer` in the screen's coordinates.
  FigureMenu(Map& map, Character& figure, UnitPoint pointer);

  // A change of the character leaves the menu as it is.
  void refresh() override {}
  // The menu only follows the character; it is not an editor of it.
  bool showsRecord() const override { return false; }
};
