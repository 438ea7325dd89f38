#pragma once
// Test support for the record lists and the editor frame: the dispatcher fixture with a
// synthetic font (every character 0.75 wide at size 1.5), records made in the process-wide
// collections and removed again after the test, and a drag gesture.
//
// Windows go first at the end of a test, then the records, so that nothing is left pointing at a
// record that is gone.

#include <string>
#include <vector>

#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "text_font_fixture.h"
#include "ui/menu_entry.h"
#include "widget_fixture.h"

namespace editors_test {

// Width of one character of the synthetic font at the text size of rows ("i" and "W" excepted).
constexpr float kCharWidth = 0.75f;

class ListsTest : public ui_test::WidgetTest {
 protected:
  ~ListsTest() override {
    root.destroyChildren();
    inputState.reset();
    factionList.deleteAll();
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    itemCatalogue.deleteAll();
    skillCatalogue.deleteAll();
    skillGroups.clear();
  }

  Character* character(const std::string& name, bool isNPC = false) {
    auto* c = new Character(isNPC);
    c->name = name;
    return c;
  }
  Skill* catalogueSkill(const std::string& name, const std::string& group) {
    auto* s = new Skill(name);
    skillCatalogue.push_back(s);
    skillGroups[name] = group;
    return s;
  }
  Item* catalogueItem(const std::string& name) {
    auto* i = new Item(name);
    itemCatalogue.push_back(i);
    return i;
  }
  Faction* faction(const std::string& name) { return new Faction(name, 0.5f, 0.5f, 0.5f); }

  // Presses on `from`, moves away by a few pixels so that the drag starts, moves to `to` and
  // releases there.
  void drag(UnitPoint from, UnitPoint to) {
    moveTo(from.x, from.y);
    press();
    moveToPixel(pixelX(from.x) + 6, pixelY(from.y) + 6);
    moveTo(to.x, to.y);
    release();
  }
  void dragWindow(const Window* w, UnitPoint to) { drag(centreOf(w), to); }

  // The rows of a list, in child order, without the title bar's buttons.
  static std::vector<Window*> rowsIn(const Window& list) {
    std::vector<Window*> rows;
    for (Window* child : list.children) {
      if (dynamic_cast<MenuEntry*>(child) != nullptr) rows.push_back(child);
    }
    return rows;
  }

  ui_test::TestFont font;
};

}  // namespace editors_test
