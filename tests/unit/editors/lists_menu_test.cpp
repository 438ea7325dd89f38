// The menu bar: five entries that open the record lists below themselves, one list of each kind
// at a time, and forget a list when it closes itself.

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/character_list.h"
#include "editors/faction_list.h"
#include "editors/item_list.h"
#include "editors/menu_bar.h"
#include "editors/skill_list.h"
#include "lists_fixture.h"
#include "ui/menu_entry.h"

namespace {

// The application window's share of the menu bar, as the program's application window has it.
class Desk : public Window {
 public:
  // The pointers below are already null when the constructor body runs, so creating the entries
  // starts from a desk with no list open.
  explicit Desk(Window* parent) : Window(parent, 0, 0, 100, 100) { createMenuEntries(this); }

  // openList takes the pointer by reference: while it is null a new list is made and stored there,
  // otherwise the stored list is raised. The handler passed last is how the pointer gets cleared
  // again.
  int openCharacterList(Window* s) {
    return openList(this, s, shownCharacterList, &Desk::characterListClosed);
  }
  int openNpcList(Window* s) { return openList(this, s, shownNpcList, &Desk::npcListClosed); }
  int openItemList(Window* s) { return openList(this, s, shownItemList, &Desk::itemListClosed); }
  int openFactionList(Window* s) {
    return openList(this, s, shownFactionList, &Desk::factionListClosed);
  }
  int openSkillList(Window* s) { return openList(this, s, shownSkillList, &Desk::skillListClosed); }
  // The comma expression clears the pointer first and then yields 0, the int a callback has to
  // return. Without the clearing, the next click would try to raise a destroyed list.
  int characterListClosed(Window*) { return shownCharacterList = nullptr, 0; }
  int npcListClosed(Window*) { return shownNpcList = nullptr, 0; }
  int itemListClosed(Window*) { return shownItemList = nullptr, 0; }
  int factionListClosed(Window*) { return shownFactionList = nullptr, 0; }
  int skillListClosed(Window*) { return shownSkillList = nullptr, 0; }

  // Counts from the front of the children, where the constructor put the entries. Lists are added
  // or raised at the back, so 0 to 4 keep naming the entries while lists are open. `i` must be
  // below the number of children; a child of another kind gives null.
  MenuEntry* entry(int i) const {
    return dynamic_cast<MenuEntry*>(*std::next(children.begin(), i));
  }

  // Null means that no list of the kind is open. The lists are children of the desk, so these
  // pointers do not own them.
  CharacterList* shownCharacterList = nullptr;
  NPCList* shownNpcList = nullptr;
  ItemList* shownItemList = nullptr;
  FactionList* shownFactionList = nullptr;
  SkillList* shownSkillList = nullptr;
};

class MenuBarTest : public editors_test::ListsTest {
 protected:
  // Made anew for each test, and destroyed with the other children of the root in the fixture's
  // destructor.
  Desk* desk = new Desk(&root);
};

TEST_F(MenuBarTest, FiveEntriesAlongTheTopInOrder) {
  struct Expected {
    const char* label;
    float x, width;
  };
  // Each x is the sum of the widths before it: 10.25 + 5.5 = 15.75, then + 6.25 = 22, then + 8 =
  // 30.
  const Expected expected[] = {{"Characters", 0, 10.25f},
                               {"NPCs", 10.25f, 5.5f},
                               {"Items", 15.75f, 6.25f},
                               {"Factions", 22, 8},
                               {"Skills", 30, 6}};
  ASSERT_EQ(desk->children.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].label);
    MenuEntry* entry = desk->entry(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->caption, expected[i].label);
    EXPECT_FLOAT_EQ(entry->x, expected[i].x);
    EXPECT_FLOAT_EQ(entry->width, expected[i].width);
    EXPECT_FLOAT_EQ(entry->y, 0);
    EXPECT_FLOAT_EQ(entry->height, 3);
    EXPECT_EQ(entry->name, "");
    EXPECT_EQ(entry->onClick.target(), desk);
  }
}

TEST_F(MenuBarTest, EachEntryOpensItsListDirectlyBelowItself) {
  character("Ann");
  catalogueItem("Medkit");
  faction("Watch");
  catalogueSkill("Dexterity", "");
  // The lists open at y 3, where the bar ends, so an open one does not cover the entries still to
  // be clicked.
  for (int i = 0; i < 5; ++i) clickOn(desk->entry(i));

  struct Opened {
    Dialogue* list;
    const char* title;
    float x;
  };
  const Opened opened[] = {{desk->shownCharacterList, "Character List", 0},
                           {desk->shownNpcList, "NPC List", 10.25f},
                           {desk->shownItemList, "Item List", 15.75f},
                           {desk->shownFactionList, "Faction List", 22},
                           {desk->shownSkillList, "Skill List", 30}};
  for (const Opened& o : opened) {
    SCOPED_TRACE(o.title);
    ASSERT_NE(o.list, nullptr);
    EXPECT_EQ(o.list->title, o.title);
    EXPECT_EQ(o.list->parent, desk);
    EXPECT_FLOAT_EQ(o.list->x, o.x);
    EXPECT_FLOAT_EQ(o.list->y, 3);
  }
  // Compares addresses: each list must refer to the shared collection itself, not to a copy of it.
  EXPECT_EQ(desk->shownCharacterList->records, &playerCharacters);
  EXPECT_EQ(desk->shownNpcList->records, &nonPlayerCharacters);
  EXPECT_EQ(desk->shownItemList->records, &itemCatalogue);
  EXPECT_EQ(desk->shownFactionList->records, &factionList);
  EXPECT_EQ(desk->shownSkillList->records, &skillCatalogue);
}

TEST_F(MenuBarTest, ASecondClickRaisesTheOpenListInsteadOfOpeningAnother) {
  clickOn(desk->entry(2));
  // Kept to tell raising from reopening: the second click must leave this same pointer in place.
  ItemList* first = desk->shownItemList;
  ASSERT_NE(first, nullptr);
  // Something else comes on top meanwhile.
  clickOn(desk->entry(3));
  ASSERT_EQ(desk->children.back(), desk->shownFactionList);

  clickOn(desk->entry(2));
  EXPECT_EQ(desk->shownItemList, first);
  EXPECT_EQ(desk->children.back(), first);
  // The pointer alone would not reveal a second list left among the children, so they are counted
  // by type.
  EXPECT_EQ(std::count_if(desk->children.begin(), desk->children.end(),
                          [](Window* w) { return dynamic_cast<ItemList*>(w) != nullptr; }),
            1);
}

TEST_F(MenuBarTest, AListClosedByARightClickIsForgottenAndOpensAnewBelowItsEntry) {
  clickOn(desk->entry(0));
  CharacterList* list = desk->shownCharacterList;
  ASSERT_NE(list, nullptr);
  // Move it away first, so that the new list's place is seen to come from the entry again.
  list->x = 50;
  list->y = 50;
  // Closing destroys the list and leaves `list` dangling, so the tracker is asked instead of the
  // window.
  WindowTracker tracker(list);

  // A right click on the list itself, away from its rows.
  click(list->x + 15, list->y + 2, glfw2::kMouseButtonRight);
  EXPECT_FALSE(tracker);
  EXPECT_EQ(desk->shownCharacterList, nullptr);

  clickOn(desk->entry(0));
  ASSERT_NE(desk->shownCharacterList, nullptr);
  EXPECT_FLOAT_EQ(desk->shownCharacterList->x, 0);
  EXPECT_FLOAT_EQ(desk->shownCharacterList->y, 3);
}

TEST_F(MenuBarTest, OpeningWithoutASenderPlacesTheListBelowTheBar) {
  // With no sender there is no entry to take x from, so it is 0 and not the 22 of the "Factions"
  // entry.
  desk->openFactionList(nullptr);
  ASSERT_NE(desk->shownFactionList, nullptr);
  EXPECT_FLOAT_EQ(desk->shownFactionList->x, 0);
  EXPECT_FLOAT_EQ(desk->shownFactionList->y, 3);
}

}  // namespace
