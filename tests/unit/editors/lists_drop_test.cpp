// What each list does with a row dropped on it: the catalogue lists accept rows of their own
// record type from elsewhere; the character and NPC lists copy a character of the other kind in
// once per name and refuse the drop all the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editors/character_list.h"
#include "editors/faction_list.h"
#include "editors/item_list.h"
#include "editors/skill_list.h"
#include "lists_fixture.h"

namespace {

using ui_test::Handler;

// Offers `dragged` to `list` as the dispatcher does when the drag began in `from`.
bool offer(Window* list, Window* dragged, Window* from) {
  inputState.dragParent = from;
  const bool answer = list->dropReceived(dragged);
  inputState.dragParent = nullptr;
  return answer;
}

class ListDropTest : public editors_test::ListsTest {
 protected:
  // A window elsewhere on screen holding rows, like a character sheet or a faction editor.
  Window* elsewhere = record("sheet", &root, 60, 40, 30, 30);

  // A point on the list's own background, right of its rows.
  static UnitPoint backgroundOf(const Window* list) {
    const UnitPoint p = list->absolutePosition();
    return {p.x + list->width - 1.5f, p.y + list->height - 1};
  }
  template <class T>
  static int rowsOf(const Window* list) {
    return static_cast<int>(
        std::count_if(list->children.begin(), list->children.end(),
                      [](Window* w) { return dynamic_cast<ListEntry<T>*>(w) != nullptr; }));
  }
};

// The catalogue lists, one case per record type: a row of the list's type from elsewhere is
// accepted whatever onDrop answers; from the list itself, or of another type, it is refused.
template <class ListClass, class T>
void checkCatalogueDrops(Window* root, Window* elsewhere, T* record, Item* otherRecord) {
  auto* list = new ListClass(root);
  Handler onDrop;  // answers 0
  list->onDrop = onDrop.callback();
  auto* foreign = new ListEntry<T>(elsewhere, record, 1, 4, 1, 1.5f);
  auto* own = dynamic_cast<ListEntry<T>*>(list->children.front());
  ASSERT_NE(own, nullptr);
  auto* otherType = new ListEntry<Item>(elsewhere, otherRecord, 1, 8, 1, 1.5f);
  auto* plain = new Window(elsewhere, 1, 12, 2, 2);

  EXPECT_TRUE(offer(list, foreign, elsewhere));
  EXPECT_EQ(onDrop.calls, 1);
  EXPECT_EQ(onDrop.lastSender(), foreign);

  EXPECT_FALSE(offer(list, own, list));
  EXPECT_FALSE(offer(list, plain, elsewhere));
  if constexpr (!std::is_same_v<T, Item>) {
    EXPECT_FALSE(offer(list, otherType, elsewhere));
  }
  EXPECT_EQ(onDrop.calls, 1);
}

TEST_F(ListDropTest, CatalogueListsAcceptTheirOwnRowTypeFromElsewhereOnly) {
  Item* item = catalogueItem("Medkit");
  Faction* watch = faction("Watch");
  Skill* dexterity = catalogueSkill("Dexterity", "");
  {
    SCOPED_TRACE("items");
    checkCatalogueDrops<ItemList>(&root, elsewhere, item, item);
  }
  {
    SCOPED_TRACE("factions");
    checkCatalogueDrops<FactionList>(&root, elsewhere, watch, item);
  }
  {
    SCOPED_TRACE("skills");
    checkCatalogueDrops<SkillList>(&root, elsewhere, dexterity, item);
  }
}

TEST_F(ListDropTest, AnInventoryRowDraggedOntoTheItemListIsAcceptedThroughTheDispatcher) {
  Item* item = catalogueItem("Medkit");
  auto* list = new ItemList(&root);
  list->y = 10;
  auto* row = new ListEntry<Item>(elsewhere, item, 1, 4, 1, 1.5f);
  dragWindow(row, backgroundOf(list));
  EXPECT_NE(log.find("accepted sheet(Medkit)"), std::string::npos) << log;
  // The list came to the top (a drop raises a dialogue).
  EXPECT_EQ(root.children.back(), list);
}

TEST_F(ListDropTest, AnNpcDroppedOnTheCharacterListBecomesAPlayerCharacterOncePerName) {
  Character* npc = character("Cutter", true);
  npc->characterPoints = 7;
  auto* npcs = new NPCList(&root);
  npcs->x = 40;
  npcs->y = 5;
  auto* characters = new CharacterList(&root);
  characters->y = 5;
  Handler onDrop;
  characters->onDrop = onDrop.callback();
  auto* npcRow = dynamic_cast<ListEntry<Character>*>(npcs->children.front());
  ASSERT_NE(npcRow, nullptr);

  dragWindow(npcRow, backgroundOf(characters));

  ASSERT_EQ(playerCharacters.size(), 1u);
  Character* copy = playerCharacters.front();
  EXPECT_NE(copy, npc);
  EXPECT_EQ(copy->name, "Cutter");
  EXPECT_FALSE(copy->isNPC);
  EXPECT_EQ(copy->characterPoints, 7);
  // The NPC is untouched and its list keeps its row.
  EXPECT_TRUE(npc->isNPC);
  EXPECT_EQ(nonPlayerCharacters.size(), 1u);
  EXPECT_EQ(rowsOf<Character>(npcs), 1);
  // The character list rebuilt itself with the new row and grew.
  EXPECT_EQ(rowsOf<Character>(characters), 1);
  EXPECT_FLOAT_EQ(characters->height, 5.6f);
  EXPECT_EQ(onDrop.calls, 1);

  // A second drop finds the name taken.
  npcRow = dynamic_cast<ListEntry<Character>*>(npcs->children.front());
  dragWindow(npcRow, backgroundOf(characters));
  EXPECT_EQ(playerCharacters.size(), 1u);
  EXPECT_EQ(onDrop.calls, 1);
}

TEST_F(ListDropTest, CharacterAndNpcListRulesAsATable) {
  Character* pc = character("Ann");
  Character* npc = character("Brask", true);
  Character* namesake = character("Ann", true);  // an NPC named like a player character
  Item* item = catalogueItem("Medkit");
  auto* characters = new CharacterList(&root);
  auto* npcs = new NPCList(&root);
  auto* pcRowInList = dynamic_cast<ListEntry<Character>*>(characters->children.front());
  auto* npcRowInList = dynamic_cast<ListEntry<Character>*>(npcs->children.front());
  auto* pcRow = new ListEntry<Character>(elsewhere, pc, 1, 1, 1, 1.5f);
  auto* npcRow = new ListEntry<Character>(elsewhere, npc, 1, 3, 1, 1.5f);
  auto* namesakeRow = new ListEntry<Character>(elsewhere, namesake, 1, 5, 1, 1.5f);
  auto* emptyRow = new ListEntry<Character>(elsewhere, nullptr, 1, 7, 1, 1.5f);
  auto* itemRow = new ListEntry<Item>(elsewhere, item, 1, 9, 1, 1.5f);

  struct Case {
    const char* what;
    Window* list;
    Window* dragged;
    Window* from;
    std::size_t players, npcs;  // roster sizes afterwards
  };
  const Case cases[] = {
      {"own row back on the character list", characters, pcRowInList, characters, 1, 2},
      {"player character from elsewhere", characters, pcRow, elsewhere, 1, 2},
      {"NPC whose name a player character has", characters, namesakeRow, elsewhere, 1, 2},
      {"row without a character", characters, emptyRow, elsewhere, 1, 2},
      {"item row", characters, itemRow, elsewhere, 1, 2},
      {"own row back on the NPC list", npcs, npcRowInList, npcs, 1, 2},
      {"NPC on the NPC list from elsewhere", npcs, npcRow, elsewhere, 1, 2},
      {"player character whose name an NPC has", npcs, pcRow, elsewhere, 1, 2},
      {"NPC copied to the character list", characters, npcRow, elsewhere, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(offer(c.list, c.dragged, c.from));
    EXPECT_EQ(playerCharacters.size(), c.players);
    EXPECT_EQ(nonPlayerCharacters.size(), c.npcs);
  }
  EXPECT_EQ(playerCharacters.back()->name, "Brask");

  // The copy rebuilt the character list. From there, "Ann" cannot go to the NPC list either: the
  // namesake has the name.
  auto* rebuiltRow = dynamic_cast<ListEntry<Character>*>(characters->children.front());
  ASSERT_NE(rebuiltRow, nullptr);
  EXPECT_EQ(rebuiltRow->record, pc);
  EXPECT_FALSE(offer(npcs, rebuiltRow, characters));
  EXPECT_EQ(nonPlayerCharacters.size(), 2u);
}

TEST_F(ListDropTest, APlayerCharacterDroppedOnTheNpcListBecomesAnNpc) {
  Character* pc = character("Mira");
  auto* npcs = new NPCList(&root);
  auto* pcRow = new ListEntry<Character>(elsewhere, pc, 1, 1, 1, 1.5f);
  EXPECT_FALSE(offer(npcs, pcRow, elsewhere));
  ASSERT_EQ(nonPlayerCharacters.size(), 1u);
  EXPECT_TRUE(nonPlayerCharacters.front()->isNPC);
  EXPECT_EQ(nonPlayerCharacters.front()->name, "Mira");
  EXPECT_EQ(playerCharacters.size(), 1u);
  auto* row = dynamic_cast<ListEntry<Character>*>(npcs->children.front());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->caption, "Mira (npc)");
  EXPECT_EQ(row->record, nonPlayerCharacters.front());
}

TEST_F(ListDropTest, ACopyDestroyedLaterLeavesTheRosterItWasPutIn) {
  Character* npc = character("Lenn", true);
  auto* characters = new CharacterList(&root);
  auto* npcRow = new ListEntry<Character>(elsewhere, npc, 1, 1, 1, 1.5f);
  offer(characters, npcRow, elsewhere);
  ASSERT_EQ(playerCharacters.size(), 1u);
  root.destroyChildren();
  delete playerCharacters.front();
  EXPECT_TRUE(playerCharacters.empty());
  EXPECT_EQ(nonPlayerCharacters.size(), 1u);
}

}  // namespace
