// "Edit Item": for each kind of item the editor shows the fields of that kind at their places,
// each bound to the right field of the item, and a key typed into a field changes exactly that
// field at once, without a rebuild that would take the keyboard focus away. The editor closes
// when its item goes away and is opened (once) from an item list row.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editors/item_editor.h"
#include "editors/item_list.h"
#include "lists_fixture.h"
#include "rules/difficulty_level.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/switch.h"

namespace {

using ui_test::Handler;

// One child of the editor as the tests see it: its kind, its caption (labels and the switch),
// its place and width, and the value it is bound to (null for labels).
struct Widget {
  std::string kind;
  std::string caption;
  float x, y, width;
  const void* target;
  friend bool operator==(const Widget&, const Widget&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Widget& w) {
    return os << w.kind << " \"" << w.caption << "\" at " << w.x << ", " << w.y << " width "
              << w.width << " bound to " << w.target;
  }
};

Widget describe(const Window* w) {
  if (auto* n = dynamic_cast<const DirectNumEdit*>(w))
    return {"number", "", w->x, w->y, w->width, n->numberTarget};
  if (auto* e = dynamic_cast<const DirectEdit*>(w))
    return {"text", "", w->x, w->y, w->width, e->target};
  if (auto* s = dynamic_cast<const DirectSwitch*>(w))
    return {"switch", s->caption, w->x, w->y, w->width, s->target};
  if (auto* l = dynamic_cast<const Label*>(w))
    return {"label", l->caption, w->x, w->y, w->width, nullptr};
  return {"other", "", w->x, w->y, w->width, nullptr};
}

Widget label(std::string caption, float x, float y, float width) {
  return {"label", std::move(caption), x, y, width, nullptr};
}
Widget number(const int* target, float x, float y, float width) {
  return {"number", "", x, y, width, target};
}
Widget text(const std::string* target, float x, float y, float width) {
  return {"text", "", x, y, width, target};
}

// The rows every kind starts with.
std::vector<Widget> commonRows(Item& item) {
  return {text(&item.name, 0.5f, 3.5f, 20), label("Price:", 0.5f, 5.5f, 5),
          number(&item.price, 5.5f, 5.5f, 15)};
}

void append(std::vector<Widget>& to, const std::vector<Widget>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A caption, the dice, "D+", the pips: the layout of armour codes and weapon damage.
std::vector<Widget> diceRow(const char* caption, DiceCode& code, float y) {
  return {label(caption, 0.5f, y, 7), number(&code.dice, 8, y, 2.5f), label("D+", 10.5f, y, 2.5f),
          number(&code.pips, 13, y, 1.5f)};
}

std::vector<Widget> typeRow(Weapon& weapon) {
  return {label("Type: ", 0.5f, 7.5f, 5), text(&weapon.skill, 5.5f, 7.5f, 15)};
}

class ItemEditorTest : public editors_test::ListsTest {
 protected:
  void draw() { drawTree(&root, 1); }

  // An editor of `item`, drawn once so that it is built.
  EditWindow<Item>* openOn(Item& item) {
    auto* editor = new EditWindow<Item>(&root, item);
    draw();
    return editor;
  }

  static std::vector<Widget> layoutOf(const Window* editor) {
    std::vector<Widget> widgets;
    for (const Window* child : editor->children) widgets.push_back(describe(child));
    return widgets;
  }

  // The catalogue's items of every kind, with distinct small non-negative numbers everywhere.
  Item* plain() {
    Item* item = catalogueItem("Medkit");
    item->price = 25;
    return item;
  }
  Armor* armor() {
    auto* item = new Armor("Flak Vest", {2, 1}, {1, 2}, {1, 0});
    item->price = 300;
    itemCatalogue.push_back(item);
    return item;
  }
  RangedWeapon* ranged() {
    auto* item =
        new RangedWeapon("Carbine", "Carbine", {4, 1}, DamageType::Energy, 3, 25, 50, 120, 20);
    item->price = 500;
    item->ammo = 12;
    itemCatalogue.push_back(item);
    return item;
  }
  MeleeWeapon* melee() {
    auto* item = new MeleeWeapon("Boarding axe", "Melee Combat", {3, 2}, DamageType::Physical,
                                 DifficultyLevel::Medium, false, {5, 1});
    item->price = 350;
    itemCatalogue.push_back(item);
    return item;
  }
  Grenade* grenade() {
    auto* item = new Grenade("Frag Grenade", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7},
                             DamageType::Physical, {3, 7, 12, 20});
    item->price = 200;
    itemCatalogue.push_back(item);
    return item;
  }
};

TEST_F(ItemEditorTest, EachKindShowsItsFieldsBoundToTheItemAtTheirPlaces) {
  struct Case {
    const char* kind;
    Item* item;
    std::vector<Widget> expected;
    float height;
  };
  std::vector<Case> cases;

  Item* p = plain();
  cases.push_back({"plain", p, commonRows(*p), 7.5f});

  Armor* a = armor();
  std::vector<Widget> armorLayout = commonRows(*a);
  append(armorLayout, diceRow("Physical:", a->physical, 7.5f));
  append(armorLayout, diceRow("Energy:", a->energy, 9.5f));
  append(armorLayout, diceRow("Penalty:", a->penalty, 11.5f));
  cases.push_back({"armour", a, armorLayout, 13.5f});

  RangedWeapon* r = ranged();
  std::vector<Widget> rangedLayout = commonRows(*r);
  append(rangedLayout, typeRow(*r));
  append(rangedLayout, diceRow("Damage:", r->damage, 9.5f));
  append(rangedLayout,
         {label("Damage type: Energy", 0.5f, 11.5f, 5), label("Range:", 0.5f, 13.5f, 6),
          number(&r->ranges[0], 6.75f, 13.5f, 1.75f), number(&r->ranges[1], 9, 13.5f, 2.5f),
          number(&r->ranges[2], 12, 13.5f, 3.5f), number(&r->ranges[3], 16, 13.5f, 4.5f),
          label("Ammo:", 0.5f, 15.5f, 5), number(&r->ammo, 6.75f, 15.5f, 3.5f),
          label("/", 10.5f, 15.5f, 5), number(&r->ammoMax, 12, 15.5f, 3.5f)});
  cases.push_back({"ranged", r, rangedLayout, 17.5f});

  MeleeWeapon* m = melee();
  std::vector<Widget> meleeLayout = commonRows(*m);
  append(meleeLayout, typeRow(*m));
  append(meleeLayout, diceRow("Damage:", m->damage, 9.5f));
  append(meleeLayout, {{"switch", "+STR", 15, 9.5f, 4.25f, &m->addsStrength},
                       label("Max. damage:", 0.5f, 11.5f, 2),
                       number(&m->maxDamage.dice, 11.75f, 11.5f, 2.5f),
                       label("D+", 14.25f, 11.5f, 2.5f),
                       number(&m->maxDamage.pips, 16.75f, 11.5f, 1.5f),
                       label("Damage type: Physical", 0.5f, 13.5f, 5),
                       label("Difficulty: Medium", 0.5f, 15.5f, 6)});
  cases.push_back({"melee", m, meleeLayout, 17.5f});

  Grenade* g = grenade();
  std::vector<Widget> grenadeLayout = commonRows(*g);
  append(grenadeLayout, typeRow(*g));
  grenadeLayout.push_back(label("Damage type: Physical", 0.5f, 9.5f, 5));
  const float columns[4] = {7.5f, 10.5f, 13.5f, 16.5f};
  grenadeLayout.push_back(label("Damage:", 0.5f, 11.5f, 6));
  for (int i = 0; i < 4; ++i)
    grenadeLayout.push_back(number(&g->bandDice[i].dice, columns[i], 11.5f, 2.5f));
  grenadeLayout.push_back(label("Radius:", 0.5f, 13.5f, 6));
  for (int i = 0; i < 4; ++i)
    grenadeLayout.push_back(number(&g->radii[i], columns[i], 13.5f, 2.5f));
  grenadeLayout.push_back(label("Range:", 0.5f, 15.5f, 6));
  for (int i = 0; i < 4; ++i)
    grenadeLayout.push_back(number(&g->ranges[i], columns[i], 15.5f, 2.5f));
  cases.push_back({"grenade", g, grenadeLayout, 17.5f});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EditWindow<Item>* editor = openOn(*c.item);
    EXPECT_EQ(editor->title, "Edit Item");
    // A catalogue item's editor ends with "Delete" in the title bar, after the title.
    std::vector<Widget> expected = c.expected;
    expected.push_back({"other", "", 10, 0.5f, 4.5f, nullptr});
    EXPECT_EQ(layoutOf(editor), expected);
    EXPECT_EQ(static_cast<Button*>(editor->children.back())->caption, "Delete");
    EXPECT_FLOAT_EQ(editor->width, 21);
    EXPECT_FLOAT_EQ(editor->height, c.height);
    for (const Window* child : editor->children) {
      if (child == editor->children.back()) continue;
      EXPECT_FLOAT_EQ(child->height, 1.5f);
      if (dynamic_cast<const Label*>(child) != nullptr) {
        EXPECT_EQ(child->name, "");
      }
    }
    editor->close(editor);
  }
}

// Every number field of every kind, typed into through the dispatcher: a digit appended to
// exactly the bound value, Backspace taking it off again. Nothing is notified, so the editor is
// not rebuilt and the field keeps the keyboard focus from key to key.
TEST_F(ItemEditorTest, DigitsTypedIntoEveryNumberFieldChangeOnlyItsValueAndKeepTheFocus) {
  Item* items[] = {plain(), armor(), ranged(), melee(), grenade()};
  for (Item* item : items) {
    SCOPED_TRACE(item->name);
    EditWindow<Item>* editor = openOn(*item);
    // The pointer still stands where the last editor was: it must move for the hover to see
    // the new one.
    moveTo(99, 99);
    std::vector<DirectNumEdit*> fields;
    for (Window* child : editor->children)
      if (auto* field = dynamic_cast<DirectNumEdit*>(child)) fields.push_back(field);
    ASSERT_FALSE(fields.empty());

    for (size_t typed = 0; typed < fields.size(); ++typed) {
      DirectNumEdit* field = fields[typed];
      std::vector<int> before;
      for (const DirectNumEdit* f : fields) before.push_back(*f->numberTarget);
      clickOn(field);
      ASSERT_EQ(inputState.keyboardFocus, field);
      typeKeys({'7'});
      draw();
      EXPECT_FALSE(editor->dirty);
      EXPECT_EQ(inputState.keyboardFocus, field) << "the field was rebuilt";
      for (size_t i = 0; i < fields.size(); ++i) {
        const int expected = i == typed ? before[i] * 10 + 7 : before[i];
        EXPECT_EQ(*fields[i]->numberTarget, expected)
            << "typed at " << field->x << ", " << field->y << "; field at " << fields[i]->x << ", "
            << fields[i]->y;
      }
      typeKeys({glfw2::kKeyBackspace});
      EXPECT_EQ(*field->numberTarget, before[typed]);
    }
    editor->close(editor);
  }
}

TEST_F(ItemEditorTest, TypingANameRenamesTheItemAtOnceWhileItsListRowKeepsItsCaption) {
  Item* medkit = plain();
  auto* list = new ItemList(&root);
  list->x = 50;
  auto* row = dynamic_cast<ListEntry<Item>*>(list->children.front());
  ASSERT_NE(row, nullptr);
  EditWindow<Item>* editor = openOn(*medkit);
  auto* name = dynamic_cast<DirectEdit*>(editor->children.front());
  ASSERT_NE(name, nullptr);

  clickOn(name);
  typeKeys({' ', 'M', 'K', glfw2::kKeyBackspace, '2'});
  EXPECT_EQ(medkit->name, "Medkit m2");
  EXPECT_EQ(name->displayedText(), "Medkit m2|");
  EXPECT_EQ(row->caption, "Medkit");

  // Enter hands the focus to the editor; the name stays.
  typeKeys({glfw2::kKeyEnter});
  EXPECT_EQ(inputState.keyboardFocus, editor);
  EXPECT_EQ(medkit->name, "Medkit m2");
}

TEST_F(ItemEditorTest, TheStrengthSwitchSetsTheFlagAtOnceAndTheBalloonShowsIt) {
  MeleeWeapon* axe = melee();
  EditWindow<Item>* editor = openOn(*axe);
  DirectSwitch* plusStrength = nullptr;
  for (Window* child : editor->children)
    if (auto* s = dynamic_cast<DirectSwitch*>(child)) plusStrength = s;
  ASSERT_NE(plusStrength, nullptr);
  EXPECT_FALSE(plusStrength->state);

  clickOn(plusStrength);
  EXPECT_TRUE(axe->addsStrength);
  EXPECT_TRUE(plusStrength->state);
  EXPECT_NE(infoText(*axe).find("Damage: 3D+2+STR (5D+1)"), std::string::npos) << infoText(*axe);

  clickOn(plusStrength);
  EXPECT_FALSE(axe->addsStrength);
  EXPECT_EQ(infoText(*axe).find("+STR"), std::string::npos);
}

TEST_F(ItemEditorTest, TheAmmoFieldEditsTheShotsLeftAndTheFieldAfterTheSlashTheFullLoad) {
  RangedWeapon* carbine = ranged();
  carbine->ammo = 0;
  carbine->ammoMax = 0;
  EditWindow<Item>* editor = openOn(*carbine);
  auto at = [&](float x, float y) -> DirectNumEdit* {
    for (Window* child : editor->children)
      if (child->x == x && child->y == y) return dynamic_cast<DirectNumEdit*>(child);
    return nullptr;
  };
  DirectNumEdit* ammo = at(6.75f, 15.5f);
  DirectNumEdit* full = at(12, 15.5f);
  ASSERT_NE(ammo, nullptr);
  ASSERT_NE(full, nullptr);

  clickOn(ammo);
  typeKeys({'8'});
  clickOn(full);
  typeKeys({'2', '5'});
  EXPECT_EQ(carbine->ammo, 8);
  EXPECT_EQ(carbine->ammoMax, 25);
  EXPECT_NE(infoText(*carbine).find("Ammo: 8/25"), std::string::npos);
}

TEST_F(ItemEditorTest, TheDamageTypeAndDifficultyAreFixedWhenBuiltAndFollowARebuild) {
  MeleeWeapon* axe = melee();
  EditWindow<Item>* editor = openOn(*axe);
  auto captionAt = [&](float y) {
    for (Window* child : editor->children)
      if (auto* l = dynamic_cast<Label*>(child); l != nullptr && l->y == y && l->x == 0.5f)
        return l->caption;
    return std::string();
  };
  axe->damageType = DamageType::Energy;
  axe->difficulty = DifficultyLevel::Heroic;
  draw();
  EXPECT_EQ(captionAt(13.5f), "Damage type: Physical");
  EXPECT_EQ(captionAt(15.5f), "Difficulty: Medium");

  axe->notify();
  draw();
  EXPECT_EQ(captionAt(13.5f), "Damage type: Energy");
  EXPECT_EQ(captionAt(15.5f), "Difficulty: Heroic");
}

TEST_F(ItemEditorTest, TheEditorClosesWithoutOnCloseWhenItsItemIsDestroyed) {
  Item* kinds[] = {plain(), armor(), ranged(), melee(), grenade()};
  for (Item* item : kinds) {
    SCOPED_TRACE(item->name);
    EditWindow<Item>* editor = openOn(*item);
    Handler closed;
    editor->onClose = closed.callback();
    WindowTracker alive(editor);
    moveTo(99, 99);
    // A field has the focus when the item goes: the keys that follow reach nobody.
    Window* field = editor->children.back();
    clickOn(field);
    ASSERT_EQ(inputState.keyboardFocus, field);

    itemCatalogue.remove(item);
    delete item;

    EXPECT_FALSE(alive);
    EXPECT_EQ(closed.calls, 0);
    EXPECT_EQ(inputState.keyboardFocus, nullptr);
    typeKeys({'1', glfw2::kKeyBackspace});
    draw();
  }
  EXPECT_TRUE(root.children.empty());
}

TEST_F(ItemEditorTest, ARightClickOnAnItemRowOpensOneEditorAndRaisesItAfterwards) {
  RangedWeapon* carbine = ranged();
  auto* list = new ItemList(&root);
  list->x = 40;
  list->y = 40;
  auto* row = dynamic_cast<ListEntry<Item>*>(list->children.front());
  ASSERT_NE(row, nullptr);

  const UnitPoint c = centreOf(row);
  click(c.x, c.y, glfw2::kMouseButtonRight);
  auto* editor = dynamic_cast<EditWindow<Item>*>(root.children.back());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->record, carbine);
  draw();
  EXPECT_FLOAT_EQ(editor->height, 17.5f);

  // The list came to the top meanwhile; a second right click raises the editor again.
  list->raise();
  click(c.x, c.y, glfw2::kMouseButtonRight);
  EXPECT_EQ(root.children.back(), editor);
  EXPECT_EQ(carbine->observers.size(), 1u);
  EXPECT_EQ(root.children.size(), 2u);
}

TEST_F(ItemEditorTest, AVeryLongNameIsEditedWhole) {
  Item* item = plain();
  item->name = std::string(3000, 'x');
  EditWindow<Item>* editor = openOn(*item);
  auto* name = dynamic_cast<DirectEdit*>(editor->children.front());
  ASSERT_NE(name, nullptr);
  clickOn(name);
  typeKeys({'Y'});
  EXPECT_EQ(item->name.size(), 3001u);
  EXPECT_EQ(item->name.back(), 'y');
  EXPECT_EQ(name->displayedText(), item->name + "|");
  // The editor keeps its width: the field runs past it rather than resizing anything.
  EXPECT_FLOAT_EQ(editor->width, 21);
}

}  // namespace
