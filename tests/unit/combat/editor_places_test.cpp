// Where the program's editors open: every kind of editor (character sheets short and tall, item
// editors, the skill editor, faction editors small and large, the cell editor at several pointer
// places), opened as the program opens them, with no combat tool, with the combat tool outside a
// fight and with a fight under way. None may cover the menu bar (the top 3 units, which must stay
// clickable) or the combat tool's round buttons ("Begin Combat", "Next Round", "End Combat", and
// "Undo" beside them), and each lies inside the screen; a sheet taller than the room below the
// menu bar starts right below it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editors/editor_factory.h"
#include "editors/menu_bar.h"
#include "map/cell_editor.h"
#include "rounds_fixture.h"
#include "rules/faction.h"
#include "ui/placement.h"

namespace rounds_test {
namespace {

enum class Tool { None, OutOfAFight, InAFight };

const char* nameOf(Tool tool) {
  switch (tool) {
    case Tool::None:
      return "no combat tool";
    case Tool::OutOfAFight:
      return "combat tool, no fight";
    case Tool::InAFight:
      return "in a fight";
  }
  return "";
}

Box boxOf(const Window& w) {
  const UnitPoint at = w.absolutePosition();
  return {at.x, at.y, w.width, w.height};
}

class EditorPlaces : public RoundsTest {
 public:
  void draw() { drawTree(&root, 1); }

  // The screen as each case finds it.
  void setUp(Tool tool) {
    root.destroyChildren();
    combat = nullptr;
    inputState.reset();
    if (tool == Tool::None) return;
    build();
    if (tool == Tool::InAFight) {
      join(fighter("Ann", {3, 0}), 0, 0);
      join(fighter("Bob", {2, 0}), 3, 2);
      pressBegin();
      rollTyped(12);
      rollTyped(7);
      declare(2);
      ASSERT_TRUE(combat->endButton->visible);
    }
    draw();
  }

  // A character with `skills` skills under one attribute: its sheet is 2 units taller for each.
  Character* withSkills(const std::string& name, int skills) {
    skillGroups["Dexterity"] = "";
    Character* c = character(name, {{"Dexterity", {3, 0}}});
    for (int i = 0; i < skills; ++i) {
      const std::string skill = "Skill " + std::to_string(i);
      skillGroups[skill] = "Dexterity";
      c->addSkill(new Skill(skill, {4, 0}));
    }
    return c;
  }
  // A faction of `members` new characters.
  Faction* factionOf(int members) {
    auto* faction = new Faction("Watch " + std::to_string(members), 0, 0, 1);
    for (int i = 0; i < members; ++i) {
      addMember(*faction, character("Member " + std::to_string(i), {}));
    }
    return faction;
  }
};

// Opens "Edit Cell" as a right click with the pointer at (pointerX, pointerY) does.
std::function<Window*(EditorPlaces&)> cellEditorAt(float pointerX, float pointerY) {
  return [=](EditorPlaces& t) {
    inputState.pointerUnitsX = pointerX;
    inputState.pointerUnitsY = pointerY;
    return EditWindow<Cell>::open(&t.root, t.cell(2, 1), *t.combat->map);
  };
}

TEST_F(EditorPlaces, NoEditorOpensOverTheMenuBarOrTheRoundButtonsAndEachIsInsideTheScreen) {
  struct Case {
    const char* what;
    // Opens the editor as the program does and answers it.
    std::function<Window*(EditorPlaces&)> open;
    bool needsMap;  // the cell editor: only with the combat tool's map
  };
  const Case cases[] = {
      {"sheet without skills",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.withSkills("Short", 0)); }, false},
      {"sheet with 30 skills",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.withSkills("Tall", 30)); }, false},
      {"sheet taller than the screen",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.withSkills("Giant", 50)); }, false},
      {"plain item",
       [](EditorPlaces& t) {
         auto* item = new Item("Medkit");
         itemCatalogue.push_back(item);
         return openEditor(&t.root, *item);
       },
       false},
      {"ranged weapon",
       [](EditorPlaces& t) {
         auto* pistol = new RangedWeapon("Pistol", "Pistols", {3, 0}, 1, 3, 10, 30, 60, 6);
         itemCatalogue.push_back(pistol);
         return openEditor(&t.root, *pistol);
       },
       false},
      {"skill",
       [](EditorPlaces& t) {
         auto* skill = new Skill("Climbing", {0, 0});
         skillCatalogue.push_back(skill);
         return openEditor(&t.root, *skill);
       },
       false},
      {"faction without members",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.factionOf(0)); }, false},
      {"faction of 25", [](EditorPlaces& t) { return openEditor(&t.root, *t.factionOf(25)); },
       false},
      {"cell editor, pointer by the panel", cellEditorAt(22, 40), true},
      {"cell editor, pointer above the buttons", cellEditorAt(25, 30), true},
      {"cell editor, pointer mid-map", cellEditorAt(60, 50), true},
      {"cell editor, pointer at the top", cellEditorAt(30, 3.5f), true},
      {"cell editor, pointer at the bottom right", cellEditorAt(99, 99), true},
  };
  const Box menuBar{0, 0, 100, kMenuBarHeight};
  for (Tool tool : {Tool::None, Tool::OutOfAFight, Tool::InAFight}) {
    for (const Case& c : cases) {
      if (c.needsMap && tool == Tool::None) continue;
      SCOPED_TRACE(testing::Message() << nameOf(tool) << ": " << c.what);
      setUp(tool);
      Window* editor = c.open(*this);
      ASSERT_NE(editor, nullptr);
      draw();
      const Box box = boxOf(*editor);
      EXPECT_FALSE(box.overlaps(menuBar)) << box.x << ", " << box.y;
      EXPECT_GE(box.x, 0);
      EXPECT_LE(box.right(), 100);
      if (box.height <= 100 - kMenuBarHeight) {
        EXPECT_LE(box.bottom(), 100) << box.y << " + " << box.height;
      } else {
        EXPECT_FLOAT_EQ(box.y, kMenuBarHeight) << "too tall: right below the menu bar";
      }
      if (combat == nullptr) continue;
      for (const Button* button :
           {combat->beginButton, combat->nextRoundButton, combat->endButton, combat->undoButton}) {
        EXPECT_FALSE(box.overlaps(boxOf(*button)))
            << button->caption << " under " << box.x << ", " << box.y;
      }
    }
  }
}

// Where they open, exactly: the place asked for when it is clear (the record editors at the top
// left, below the menu bar; the cell editor by the pointer), otherwise right of the buttons at the
// same height. In and out of a fight alike, so that an editor is found where it was last time.
TEST_F(EditorPlaces, AnEditorOpensWhereItAsksUnlessThatCoversTheRoundButtons) {
  struct Case {
    const char* what;
    std::function<Window*(EditorPlaces&)> open;
    UnitPoint withoutTool;
    UnitPoint withTool;
  };
  const Case cases[] = {
      {"sheet",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.withSkills("Ann", 4)); },
       {0, 3},
       {21, 3}},
      {"skill editor",
       [](EditorPlaces& t) {
         auto* skill = new Skill("Climbing", {0, 0});
         skillCatalogue.push_back(skill);
         return openEditor(&t.root, *skill);
       },
       {0, 3},
       {0, 3}},
      {"faction of 18 (ends at 42.5)",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.factionOf(18)); },
       {0, 3},
       {0, 3}},
      {"faction of 19 (would end at 44.5)",
       [](EditorPlaces& t) { return openEditor(&t.root, *t.factionOf(19)); },
       {0, 3},
       {21, 3}},
      {"cell editor over the buttons", cellEditorAt(22, 40), {}, {21, 46}},
      {"cell editor mid-map", cellEditorAt(60, 50), {}, {49, 56}},
  };
  for (Tool tool : {Tool::None, Tool::OutOfAFight, Tool::InAFight}) {
    for (const Case& c : cases) {
      const bool cellEditor = std::string(c.what).rfind("cell", 0) == 0;
      if (cellEditor && tool == Tool::None) continue;
      SCOPED_TRACE(testing::Message() << nameOf(tool) << ": " << c.what);
      setUp(tool);
      Window* editor = c.open(*this);
      draw();
      const UnitPoint expected = tool == Tool::None ? c.withoutTool : c.withTool;
      EXPECT_FLOAT_EQ(editor->x, expected.x);
      EXPECT_FLOAT_EQ(editor->y, expected.y);
    }
  }
}

}  // namespace
}  // namespace rounds_test
