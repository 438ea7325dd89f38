// Drag and drop on character sheets, through the dispatcher: catalogue items arrive as copies,
// inventory items move from one character to another (the target takes the item, the source
// gives it up and puts it down), skills arrive as copies, and what would give an item two owners
// or lose it is refused.

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/editor_factory.h"
#include "editors/item_list.h"
#include "editors/skill_list.h"
#include "sheet_fixture.h"

namespace {

using sheet_test::Sheet;
using ui_test::Handler;

bool holds(const Character* c, const Item* item) {
  return std::count(c->inventory.begin(), c->inventory.end(), item) == 1;
}

class SheetDropTest : public sheet_test::SheetTest {
 protected:
  SheetDropTest() {
    ann = character("Ann");
    bo = character("Bo");
    giveSkill(ann, "Dexterity", 3, 1);
    rope = giveItem(ann, new Item("Rope"));
    medkit = catalogueItem("Medkit");
  }

  // The item list, right of a sheet at the origin (which is 43.5 wide).
  ItemList* openItemList() {
    auto* list = new ItemList(&root);
    list->x = 50;
    list->y = 3;
    return list;
  }
  // The list's row of `item`.
  static Window* catalogueRowOf(const Window* list, const Item* item) {
    for (auto* row : sheet_test::childrenOf<ListEntry<Item>>(list)) {
      if (row->record == item) return row;
    }
    return nullptr;
  }

  Character* ann;
  Character* bo;
  Item* rope;
  Item* medkit;
};

TEST_F(SheetDropTest, ACatalogueItemArrivesAsANewCopyAtEveryDrop) {
  Sheet* sheet = openSheet(ann);
  ItemList* list = openItemList();
  Handler onDrop;
  sheet->onDrop = onDrop.callback();
  Window* row = catalogueRowOf(list, medkit);
  ASSERT_NE(row, nullptr);

  dragWindow(row, titleBarOf(sheet));
  dragWindow(row, titleBarOf(sheet));
  ASSERT_EQ(ann->inventory.size(), 3u);
  Item* first = *std::next(ann->inventory.begin());
  Item* second = ann->inventory.back();
  for (Item* copy : {first, second}) {
    EXPECT_NE(copy, medkit);
    EXPECT_EQ(copy->name, "Medkit");
  }
  EXPECT_NE(first, second);
  // The catalogue keeps its item and the list its row; the sheet's onDrop is not raised for a
  // copy.
  ASSERT_EQ(itemCatalogue.size(), 1u);
  EXPECT_EQ(itemCatalogue.front(), medkit);
  EXPECT_EQ(catalogueRowOf(list, medkit), row);
  EXPECT_EQ(onDrop.calls, 0);
  draw();
  EXPECT_NE(sheet_test::rowOf(sheet, second), nullptr);
}

TEST_F(SheetDropTest, AnInventoryItemMovesToAnotherCharactersSheet) {
  Sheet* from = openSheet(ann);
  Sheet* to = openSheet(bo, 50, 40);
  Handler onDrop, onChildDropAccepted;
  to->onDrop = onDrop.callback();
  from->onChildDropAccepted = onChildDropAccepted.callback();
  Window* row = sheet_test::rowOf(from, rope);

  dragWindow(row, titleBarOf(to));
  EXPECT_TRUE(ann->inventory.empty());
  EXPECT_TRUE(holds(bo, rope));  // the very item, not a copy
  EXPECT_EQ(onDrop.calls, 1);
  EXPECT_EQ(onDrop.lastSender(), row);
  EXPECT_EQ(onChildDropAccepted.calls, 1);
  EXPECT_EQ(rope->name, "Rope");
  draw();
  EXPECT_EQ(sheet_test::rowOf(from, rope), nullptr);
  EXPECT_NE(sheet_test::rowOf(to, rope), nullptr);
}

TEST_F(SheetDropTest, TheSourcePutsDownTheItemsItGivesUp) {
  auto* carbine =
      giveItem(ann, new RangedWeapon("Carbine", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20));
  auto* vest = giveItem(ann, new Armor("Vest", DiceCode(1, 0), DiceCode(0, 1), DiceCode(1, 0)));
  Sheet* from = openSheet(ann);
  Sheet* to = openSheet(bo, 50, 40);
  // Equipped after the build: the rows are still on the sheet until it is drawn again.
  ann->equip(carbine);
  ann->equip(vest);
  ASSERT_EQ(ann->penalties.size(), 1u);  // the vest's "Armor" penalty

  dragWindow(sheet_test::rowOf(from, carbine), titleBarOf(to));
  dragWindow(sheet_test::rowOf(from, vest), titleBarOf(to));
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  EXPECT_EQ(ann->armor, &noArmor);
  EXPECT_TRUE(ann->penalties.empty());
  EXPECT_FALSE(holds(ann, carbine));
  EXPECT_FALSE(holds(ann, vest));
  // The new owner carries them but does not use them yet.
  EXPECT_TRUE(holds(bo, carbine));
  EXPECT_TRUE(holds(bo, vest));
  EXPECT_EQ(bo->weapon, &unarmedWeapon);
  EXPECT_TRUE(bo->penalties.empty());
  draw();
}

TEST_F(SheetDropTest, RowsThatWouldGiveAnItemTwoOwnersAreRefused) {
  struct Case {
    const char* what;
    bool sameCharacter;  // a second sheet of the same character, else the sheet itself
  };
  for (const Case c : {Case{"its own sheet", false}, Case{"another sheet of Ann", true}}) {
    SCOPED_TRACE(c.what);
    Sheet* from = openSheet(ann);
    Sheet* target = c.sameCharacter ? openSheet(ann, 50, 40) : from;
    Window* row = sheet_test::rowOf(from, rope);
    WindowTracker alive(row);
    dragWindow(row, titleBarOf(target));
    ASSERT_EQ(ann->inventory.size(), 1u);
    EXPECT_EQ(ann->inventory.front(), rope);
    // Refused: the row was faded while it was dragged and is opaque again.
    ASSERT_TRUE(alive);
    EXPECT_FLOAT_EQ(row->foreground.a, 1);
    EXPECT_FALSE(from->dirty);
    if (target != from) target->close(target);
    from->close(from);
  }
}

TEST_F(SheetDropTest, AnItemGivenBackToTheItemListIsDestroyedWithItsEditor) {
  Sheet* sheet = openSheet(ann);
  ItemList* list = openItemList();
  Window* editor = openEditor(&root, *rope);
  WindowTracker editorAlive(editor);
  ListEntry<Item>* row = sheet_test::rowOf(sheet, rope);

  // On the list's title bar: the list accepts it, and nobody takes it over.
  dragWindow(row, {list->x + 5, list->y + 1.5f});
  EXPECT_TRUE(ann->inventory.empty());
  EXPECT_FALSE(editorAlive);
  EXPECT_EQ(row->record, nullptr);  // the row no longer names the item it stood for
  EXPECT_EQ(itemCatalogue.size(), 1u);
  draw();
  EXPECT_TRUE(sheet_test::childrenOf<ListEntry<Item>>(sheet).empty());
}

TEST_F(SheetDropTest, SkillsArriveAsCopiesWithTheirAttributesCode) {
  Sheet* sheet = openSheet(ann);
  auto* list = new SkillList(&root);
  list->x = 0;
  list->y = 60;
  auto rowOfSkill = [&](const std::string& name) -> Window* {
    for (auto* row : sheet_test::childrenOf<ListEntry<Skill>>(list)) {
      if (row->record->name == name) return row;
    }
    return nullptr;
  };
  Handler onDrop;
  sheet->onDrop = onDrop.callback();

  dragWindow(rowOfSkill("Running"), titleBarOf(sheet));
  ASSERT_EQ(ann->skills.size(), 2u);
  Skill* running = ann->skills.back();
  EXPECT_EQ(running->name, "Running");
  EXPECT_EQ(running->code, DiceCode(3, 1));  // Dexterity's code at the time
  EXPECT_EQ(std::find(skillCatalogue.begin(), skillCatalogue.end(), running), skillCatalogue.end());
  EXPECT_EQ(onDrop.calls, 1);

  // A name the character has is ignored; a skill of an attribute it lacks is kept, unshown.
  running->code = DiceCode(5, 0);
  dragWindow(rowOfSkill("Running"), titleBarOf(sheet));
  dragWindow(rowOfSkill("Search"), titleBarOf(sheet));
  ASSERT_EQ(ann->skills.size(), 3u);
  EXPECT_EQ(running->code, DiceCode(5, 0));
  EXPECT_EQ(ann->skills.back()->name, "Search");
  EXPECT_EQ(ann->skills.back()->code, DiceCode(0, 0));
  draw();
  EXPECT_NE(sheet_test::labelOf(sheet, "Running"), nullptr);
  EXPECT_EQ(sheet_test::labelOf(sheet, "Search"), nullptr);
}

TEST_F(SheetDropTest, WhatTheSheetAnswersToEachKindOfDrop) {
  Sheet* sheet = openSheet(ann);
  Sheet* other = openSheet(bo, 50, 40);
  ItemList* items = openItemList();
  Window* elsewhere = new Window(&root, 0, 90, 10, 10);
  auto* characterRow = new ListEntry<Character>(elsewhere, bo, 0, 0, 1, 1.5f);
  auto* emptyItemRow = new ListEntry<Item>(elsewhere, nullptr, 0, 2, 1, 1.5f);
  auto* emptySkillRow = new ListEntry<Skill>(elsewhere, nullptr, 0, 4, 1, 1.5f);
  auto* foreignItemRow = new ListEntry<Item>(elsewhere, medkit, 0, 6, 1, 1.5f);
  auto* plain = new Window(elsewhere, 0, 8, 1, 1);
  giveItem(bo, new Item("Flare"));
  draw();
  Window* boRow = sheet_test::childrenOf<ListEntry<Item>>(other).front();

  struct Case {
    const char* what;
    Window* dragged;
    Window* from;
    bool accepted;
    std::size_t inventoryAfter;
  };
  const Case cases[] = {
      {"a character row", characterRow, elsewhere, false, 1},
      {"an item row without an item", emptyItemRow, elsewhere, false, 1},
      {"a skill row without a skill", emptySkillRow, elsewhere, false, 1},
      {"a plain window", plain, elsewhere, false, 1},
      {"a catalogue row", catalogueRowOf(items, medkit), items, true, 2},
      // Not from the item list nor from a sheet owning it: a copy, never a second owner.
      {"an item row of another origin", foreignItemRow, elsewhere, true, 3},
      {"an item row of another character's sheet", boRow, other, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inputState.dragParent = c.from;
    EXPECT_EQ(sheet->dropReceived(c.dragged), c.accepted);
    inputState.dragParent = nullptr;
    EXPECT_EQ(ann->inventory.size(), c.inventoryAfter);
  }
  EXPECT_FALSE(holds(ann, medkit));
  // The drop of Bo's row has been accepted; Bo's sheet learns it and gives the item up.
  other->childDropAccepted(boRow);
  EXPECT_TRUE(bo->inventory.empty());
  EXPECT_EQ(ann->inventory.back()->name, "Flare");
  draw();
}

TEST_F(SheetDropTest, ADropOnAWidgetOfTheSheetIsTheWidgetsAndRefused) {
  Sheet* sheet = openSheet(ann);
  ItemList* list = openItemList();
  dragWindow(catalogueRowOf(list, medkit), centreOf(sheet_test::buttonOf(sheet, "Save")));
  EXPECT_EQ(ann->inventory.size(), 1u);
}

}  // namespace
