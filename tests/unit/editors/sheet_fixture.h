#pragma once
// Test support for the character sheet: the lists fixture (scripted window library, synthetic
// font with every character 0.75 wide at size 1.5, "i" 0.375 and "W" 1.5) with a small skill
// catalogue, sheets opened on the root and drawn (a sheet builds at its draw), and finders for
// the sheet's widgets by kind and caption or bound field.
//
// The catalogue: the attributes "Dexterity", "Perception" and "Knowledge"; "Running" and
// "Dodge" under "Dexterity", "Search" under "Perception", "Languages" under "Knowledge".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/character_sheet.h"
#include "editors/delete_button.h"
#include "editors/list_entry.h"
#include "lists_fixture.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/select_button.h"

namespace sheet_test {

using Sheet = EditWindow<Character>;

// The children of `parent` of kind W, in children order.
template <class W>
std::vector<W*> childrenOf(const Window* parent) {
  std::vector<W*> found;
  for (Window* child : parent->children) {
    if (auto* w = dynamic_cast<W*>(child)) found.push_back(w);
  }
  return found;
}

// The sheet's labels with that caption, in children order.
inline std::vector<Label*> labelsOf(const Window* sheet, const std::string& caption) {
  std::vector<Label*> found;
  for (Label* label : childrenOf<Label>(sheet)) {
    // List rows are labels too; only plain labels are meant here.
    if (dynamic_cast<MenuEntry*>(label) == nullptr && label->caption == caption)
      found.push_back(label);
  }
  return found;
}

inline Label* labelOf(const Window* sheet, const std::string& caption) {
  const std::vector<Label*> found = labelsOf(sheet, caption);
  return found.empty() ? nullptr : found.front();
}

// The number field bound to `target`, or null.
inline DirectNumEdit* numberFieldOn(const Window* sheet, const int* target) {
  for (DirectNumEdit* field : childrenOf<DirectNumEdit>(sheet)) {
    if (field->numberTarget == target) return field;
  }
  return nullptr;
}

// The text field bound to `target` (number fields excluded), or null.
inline DirectEdit* textFieldOn(const Window* sheet, const std::string* target) {
  for (DirectEdit* field : childrenOf<DirectEdit>(sheet)) {
    if (dynamic_cast<DirectNumEdit*>(field) == nullptr && field->target == target) return field;
  }
  return nullptr;
}

inline Button* buttonOf(const Window* sheet, const std::string& caption) {
  for (Button* button : childrenOf<Button>(sheet)) {
    if (button->caption == caption) return button;
  }
  return nullptr;
}

// The sheet's inventory row of `item`, or null.
inline ListEntry<Item>* rowOf(const Window* sheet, const Item* item) {
  for (auto* row : childrenOf<ListEntry<Item>>(sheet)) {
    if (row->record == item) return row;
  }
  return nullptr;
}

template <class T>
DeleteButton<Character, T>* deleteButtonOf(const Window* sheet, const T* record) {
  for (auto* button : childrenOf<DeleteButton<Character, T>>(sheet)) {
    if (button->record == record) return button;
  }
  return nullptr;
}

// The sheet's three choices in the order they are built: wound level, weapon, armour.
struct Choices {
  SelectButton* state = nullptr;
  SelectButton* weapon = nullptr;
  SelectButton* armor = nullptr;
};
inline Choices choicesOf(const Window* sheet) {
  const std::vector<SelectButton*> found = childrenOf<SelectButton>(sheet);
  Choices choices;
  if (found.size() == 3) choices = {found[0], found[1], found[2]};
  return choices;
}

// The captions of a choice: the current one first, then the listed ones from top to bottom.
inline std::vector<std::string> captionsOf(const SelectButton* choice) {
  std::vector<std::string> captions{choice->currentButton->caption};
  for (Button* option : childrenOf<Button>(choice->optionList)) captions.push_back(option->caption);
  return captions;
}

struct Rect {
  float x, y, width, height;
};
inline void expectRect(const Window* w, Rect r) {
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->x, r.x);
  EXPECT_FLOAT_EQ(w->y, r.y);
  EXPECT_FLOAT_EQ(w->width, r.width);
  EXPECT_FLOAT_EQ(w->height, r.height);
}

class SheetTest : public editors_test::ListsTest {
 protected:
  SheetTest() {
    catalogueSkill("Dexterity", "");
    catalogueSkill("Running", "Dexterity");
    catalogueSkill("Dodge", "Dexterity");
    catalogueSkill("Perception", "");
    catalogueSkill("Search", "Perception");
    catalogueSkill("Knowledge", "");
    catalogueSkill("Languages", "Knowledge");
  }

  // Draws the whole tree once, as a frame does after its dispatch: dirty sheets rebuild here.
  void draw() { drawTree(&root, 1); }

  // A sheet on the root at (x, y), built.
  Sheet* openSheet(Character* c, float x = 0, float y = 0) {
    auto* sheet = new Sheet(&root, *c);
    sheet->x = x;
    sheet->y = y;
    draw();
    return sheet;
  }

  // A skill of the character (the catalogue must know the name for it to have a row).
  static Skill* giveSkill(Character* c, const std::string& name, int dice, int pips) {
    auto* skill = new Skill(name, DiceCode(dice, pips));
    c->addSkill(skill);
    return skill;
  }
  static Item* giveItem(Character* c, Item* item) {
    c->addItem(item);
    return item;
  }

  // The click of a window's caption area: its left part, where a row's text lies.
  void clickOnLeftOf(const Window* w, int button = glfw2::kMouseButtonLeft) {
    const UnitPoint p = w->absolutePosition();
    click(p.x + 0.3f, p.y + w->height * 0.5f, button);
  }
  // A point of the sheet's title bar, which no widget covers: drops land on the sheet there.
  static UnitPoint titleBarOf(const Window* sheet) {
    const UnitPoint p = sheet->absolutePosition();
    return {p.x + sheet->width * 0.5f, p.y + 1.5f};
  }
};

}  // namespace sheet_test
