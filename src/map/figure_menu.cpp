#include "map/figure_menu.h"

#include <vector>

#include "editors/character_sheet.h"
#include "editors/editor_factory.h"
#include "map/map.h"
#include "records/revealed_names.h"
#include "rules/character.h"

namespace {

std::vector<PopupRow> figureRows(Map& map, Character& figure) {
  Map* owner = &map;
  Character* c = &figure;
  // The actions run after the menu has closed, while the map and the character are still there:
  // the menu goes with either of them.
  std::vector<PopupRow> rows;
  rows.push_back({"Sheet", [owner, c] { openEditor(rootOf(owner), *c); }});
  if (figure.isNPC) {
    const bool revealed = revealedNames.contains(figure.name);
    rows.push_back({revealed ? "Hide name" : "Reveal name",
                    [owner, c, revealed] { setNameRevealed(rootOf(owner), c->name, !revealed); }});
  }
  return rows;
}

}  // namespace

FigureMenu::FigureMenu(Map& map, Character& figure, UnitPoint pointer)
    : PopupMenu(&map, pointer, figureRows(map, figure)) {
  observe(figure);
}
