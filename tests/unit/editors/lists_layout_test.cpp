// The rows of the record lists: where they lie, how they size themselves, and the size of the
// list around them, for the plain lists and the three-column skill list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/character_list.h"
#include "editors/faction_list.h"
#include "editors/item_list.h"
#include "editors/skill_list.h"
#include "lists_fixture.h"

namespace {

using editors_test::kCharWidth;

class ListLayoutTest : public editors_test::ListsTest {
 protected:
  template <class T>
  static std::vector<ListEntry<T>*> rowsOf(const Window* list) {
    std::vector<ListEntry<T>*> rows;
    for (Window* child : list->children) {
      if (auto* row = dynamic_cast<ListEntry<T>*>(child)) rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(ListLayoutTest, ACharacterListOfThreeIs21By9Point6WithRowsTwoApart) {
  character("Ann");
  character("Bo");
  character("Cyrelle");
  character("Nix", true);  // an NPC: not in this list
  auto* list = new CharacterList(&root);

  EXPECT_EQ(list->title, "Character List");
  EXPECT_FLOAT_EQ(list->width, 21);
  EXPECT_FLOAT_EQ(list->height, 9.6f);
  const auto rows = rowsOf<Character>(list);
  ASSERT_EQ(rows.size(), 3u);
  const char* names[] = {"Ann", "Bo", "Cyrelle"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_FLOAT_EQ(rows[i]->x, 0.5f);
    EXPECT_FLOAT_EQ(rows[i]->y, 3.5f + 2 * i);
    EXPECT_FLOAT_EQ(rows[i]->height, 2);
    EXPECT_FLOAT_EQ(rows[i]->width, std::string(names[i]).size() * kCharWidth + 0.75f);
    EXPECT_EQ(rows[i]->caption, names[i]);
    EXPECT_EQ(rows[i]->name, names[i]);
    EXPECT_TRUE(rows[i]->dragDrop);
  }
}

TEST_F(ListLayoutTest, EmptyListsAre21By3Point6) {
  const std::vector<Dialogue*> lists = {new CharacterList(&root), new NPCList(&root),
                                        new ItemList(&root), new FactionList(&root)};
  for (Dialogue* list : lists) {
    SCOPED_TRACE(list->title);
    EXPECT_FLOAT_EQ(list->width, 21);
    EXPECT_FLOAT_EQ(list->height, 3.6f);
    EXPECT_TRUE(rowsIn(*list).empty());
  }
}

TEST_F(ListLayoutTest, AnNpcRowCarriesTheSuffixInItsCaptionButNotInItsName) {
  character("Cutter", true);
  auto* list = new NPCList(&root);
  const auto rows = rowsOf<Character>(list);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->caption, "Cutter (npc)");
  EXPECT_EQ(rows[0]->name, "Cutter");
  // Measured with the suffix.
  EXPECT_FLOAT_EQ(rows[0]->width, 12 * kCharWidth + 0.75f);
}

TEST_F(ListLayoutTest, RowsSizeThemselvesFromTheHeightGiven) {
  Item* item = catalogueItem("Compass");
  auto* row = new ListEntry<Item>(&root, item, 4, 5, 30, 1);
  EXPECT_FLOAT_EQ(row->x, 4);
  EXPECT_FLOAT_EQ(row->y, 5);
  EXPECT_FLOAT_EQ(row->width, 7 * 0.5f + 0.75f);  // measured at size 1
  EXPECT_FLOAT_EQ(row->height, 1.5f);
  auto* empty = new ListEntry<Item>(&root, nullptr, 0, 0, 1, 1.5f);
  EXPECT_EQ(empty->caption, "");
  EXPECT_FLOAT_EQ(empty->width, 0.75f);
}

TEST_F(ListLayoutTest, ItemFactionAndSkillListsShowTheirCatalogues) {
  catalogueItem("Medkit");
  catalogueItem("Hand Lamp");
  faction("Watch");
  catalogueSkill("Dexterity", "");
  EXPECT_EQ(rowsOf<Item>(new ItemList(&root)).size(), 2u);
  EXPECT_EQ(rowsOf<Faction>(new FactionList(&root)).size(), 1u);
  EXPECT_EQ(rowsOf<Skill>(new SkillList(&root)).size(), 1u);
}

TEST_F(ListLayoutTest, TheSkillListPutsAttributesInThreeColumnsWithTheirSkillsIndented) {
  // Catalogue order interleaves columns and lists a skill before its attribute.
  catalogueSkill("Running", "Dexterity");
  catalogueSkill("Dexterity", "");
  catalogueSkill("Strength", "");
  catalogueSkill("Dodge", "Dexterity");
  catalogueSkill("Perception", "");  // no skills: one row
  catalogueSkill("Technical", "");
  catalogueSkill("Repair", "Technical");
  catalogueSkill("Knowledge", "");
  catalogueSkill("Brawling", "Strength");
  catalogueSkill("Orphan", "Missing");  // its attribute is not in the catalogue: not shown
  auto* list = new SkillList(&root);

  struct Row {
    const char* name;
    float x, y;
    bool dragDrop;
  };
  const Row expected[] = {
      {"Dexterity", 0.5f, 3.5f, false},  {"Running", 3, 5.5f, true},
      {"Dodge", 3, 7.5f, true},          {"Strength", 21.5f, 3.5f, false},
      {"Brawling", 24, 5.5f, true},      {"Perception", 0.5f, 11.5f, false},
      {"Technical", 42.5f, 3.5f, false}, {"Repair", 45, 5.5f, true},
      {"Knowledge", 42.5f, 9.5f, false},
  };
  const auto rows = rowsOf<Skill>(list);
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i]->caption, expected[i].name);
    EXPECT_FLOAT_EQ(rows[i]->x, expected[i].x);
    EXPECT_FLOAT_EQ(rows[i]->y, expected[i].y);
    EXPECT_EQ(rows[i]->dragDrop, expected[i].dragDrop);
  }
  EXPECT_EQ(list->title, "Skill List");
  EXPECT_FLOAT_EQ(list->width, 63);
  // The left column ends lowest, at Perception's 11.5.
  EXPECT_FLOAT_EQ(list->height, 11.5f + 2.1f);
}

TEST_F(ListLayoutTest, ASkillListWhoseMiddleColumnIsLongestIsTallEnoughForIt) {
  catalogueSkill("Dexterity", "");
  catalogueSkill("Presence", "");
  for (const char* s : {"Command", "Intimidation", "Deception", "Willpower"}) {
    catalogueSkill(s, "Presence");
  }
  catalogueSkill("Knowledge", "");
  auto* list = new SkillList(&root);
  EXPECT_FLOAT_EQ(list->height, 3.5f + 4 * 2 + 2.1f);
}

TEST_F(ListLayoutTest, AnEmptySkillListKeepsTheColumnStart) {
  auto* list = new SkillList(&root);
  EXPECT_TRUE(rowsIn(*list).empty());
  EXPECT_FLOAT_EQ(list->width, 63);
  EXPECT_FLOAT_EQ(list->height, -0.5f + 2.1f);
}

TEST_F(ListLayoutTest, HundredsOfRecordsWithLongNamesAreCutToTheScreenAndScroll) {
  const std::string longName(3000, 'x');
  for (int i = 0; i < 400; ++i) catalogueItem(longName + std::to_string(i));
  auto* list = new ItemList(&root);
  EXPECT_EQ(rowsIn(*list).size(), 400u);
  // The list would be 1.5 + 400 * 2 + 2.1 tall; it stops at the screen's bottom and scrolls.
  EXPECT_FLOAT_EQ(list->height, 97);
  EXPECT_TRUE(list->rowScroll.scrolls());
  // The rows stick out of the list to the right; no name is cut.
  EXPECT_GT(rowsIn(*list).back()->width, 2000);
  // Drawing (no OpenGL context here: the calls do nothing) walks every row without trouble.
  drawTree(&root, 1);
}

}  // namespace
