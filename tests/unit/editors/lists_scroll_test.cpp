// Record lists taller than the screen: cut to the screen below the menu bar, scrolled by the
// wheel over a row or over the list itself, with only the rows in view shown (and so drawn and
// hit). Lists that fit are left exactly as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/item_list.h"
#include "editors/skill_list.h"
#include "lists_fixture.h"

namespace {

class ListsScrollTest : public editors_test::ListsTest {
 protected:
  // The captions of the rows in view, in child order.
  static std::vector<std::string> shown(const Window& list) {
    std::vector<std::string> captions;
    for (const Window* row : rowsIn(list)) {
      if (row->visible) captions.push_back(static_cast<const MenuEntry*>(row)->caption);
    }
    return captions;
  }
  static std::vector<std::string> items(int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back("Item " + std::to_string(i));
    return names;
  }
  // Wheel steps with the pointer at (x, y): one frame to get there, one for the wheel.
  void wheelAt(float x, float y, int steps) {
    moveTo(x, y);
    library.scrollWheel(steps);
    frame();
  }
};

TEST_F(ListsScrollTest, AFourHundredItemCatalogueShowsTheRowsThatFitAndScrollsThroughThemAll) {
  for (int i = 0; i < 400; ++i) catalogueItem("Item " + std::to_string(i));
  auto* list = new ItemList(&root);
  list->y = 3;
  ASSERT_EQ(rowsIn(*list).size(), 400u);
  EXPECT_FLOAT_EQ(list->width, 21);
  EXPECT_FLOAT_EQ(list->height, 97);
  // Rows at 3.5, 5.5, ... while they end above 96.9: 46 of them.
  EXPECT_EQ(shown(*list), items(0, 45));
  EXPECT_FLOAT_EQ(rowsIn(*list).front()->y, 3.5f);

  struct Step {
    const char* what;
    float x, y;  // where the pointer is
    int wheel;
    int first, last;  // the rows in view afterwards
  };
  const Step steps[] = {
      {"towards the user over a row: three rows on", 5, 10, -1, 3, 48},
      {"again, over the list's margin", 20.5f, 50, -2, 9, 54},
      {"away from the user: back towards the top", 5, 10, 1, 6, 51},
      {"far past the top stops at the first row", 5, 10, 1000, 0, 45},
      {"far past the end stops with the last row at the bottom", 5, 10, -1000, 354, 399},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    wheelAt(step.x, step.y, step.wheel);
    EXPECT_EQ(shown(*list), items(step.first, step.last));
    EXPECT_FLOAT_EQ(list->height, 97);
  }

  // The last row ends just above the list's bottom edge; every shown row lies below the title.
  const Window* last = rowsIn(*list).back();
  EXPECT_NEAR(last->y + last->height, 96.9f, 0.01f);
  for (const Window* row : rowsIn(*list)) {
    if (row->visible) {
      EXPECT_GE(row->y, 3.5f - 0.01f);
      EXPECT_LE(row->y + row->height, 96.9f + 0.01f);
    }
  }

  // The pointer rests on the second row in view (y 10: the row from 8.5 to 10.5); a step of the
  // wheel brings another row under it, and the highlight and balloon go with it.
  wheelAt(5, 10, 1000);
  ASSERT_NE(inputState.hovered, nullptr);
  auto* before = static_cast<MenuEntry*>(inputState.hovered);
  EXPECT_EQ(before->caption, "Item 1");
  const Colour plain = rowsIn(*list).back()->background;
  EXPECT_NE(before->background, plain) << "highlighted";
  library.scrollWheel(-1);
  frame();
  ASSERT_NE(inputState.hovered, nullptr);
  EXPECT_EQ(static_cast<MenuEntry*>(inputState.hovered)->caption, "Item 4");
  EXPECT_NE(inputState.hovered->background, plain);
  EXPECT_EQ(before->background, plain) << "the row that left the pointer is plain again";
}

TEST_F(ListsScrollTest, ARowInViewIsHitWhereItIsShownAndAHiddenOneNowhere) {
  for (int i = 0; i < 100; ++i) catalogueItem("Item " + std::to_string(i));
  auto* list = new ItemList(&root);
  list->y = 3;
  wheelAt(5, 10, -2);  // six rows on: "Item 6" is the top row
  Window* top = windowAt(&root, 5, 3 + 3.5f + 1);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(static_cast<MenuEntry*>(top)->caption, "Item 6");
  // "Item 0" lay here before; now it is hidden and the title bar is what lies under the point.
  EXPECT_FALSE(rowsIn(*list).front()->visible);
  EXPECT_EQ(windowAt(&root, 5, 3 + 1.5f), list);
}

TEST_F(ListsScrollTest, AListThatFitsKeepsItsSizeAndRowsAndIgnoresTheWheel) {
  for (int i = 0; i < 3; ++i) catalogueItem("Item " + std::to_string(i));
  auto* list = new ItemList(&root);
  list->y = 3;
  EXPECT_FLOAT_EQ(list->height, 9.6f);
  wheelAt(5, 7, -3);
  EXPECT_EQ(shown(*list), items(0, 2));
  std::vector<float> ys;
  for (const Window* row : rowsIn(*list)) ys.push_back(row->y);
  EXPECT_EQ(ys, (std::vector<float>{3.5f, 5.5f, 7.5f}));
}

TEST_F(ListsScrollTest, ARebuildKeepsTheViewAndANearlyFullListJustFits) {
  // 46 rows end at 95.6 and fit; 47 rows make 1.5 + 94 + 2.1 = 97.6, more than the screen: the
  // list scrolls by the last 0.6, which pushes the first row under the title.
  for (int i = 0; i < 46; ++i) catalogueItem("Item " + std::to_string(i));
  auto* fits = new ItemList(&root);
  EXPECT_FLOAT_EQ(fits->height, 95.6f);
  delete fits;
  catalogueItem("Item 46");
  auto* list = new ItemList(&root);
  EXPECT_FLOAT_EQ(list->height, 97);
  EXPECT_EQ(shown(*list), items(0, 45));
  wheelAt(5, 10, -1);
  EXPECT_EQ(shown(*list), items(1, 46));
  list->build();
  EXPECT_EQ(shown(*list), items(1, 46));
}

TEST_F(ListsScrollTest, ASkillListWithALongColumnScrollsAllThreeColumnsTogether) {
  catalogueSkill("Dexterity", "");
  catalogueSkill("Strength", "");
  for (int i = 0; i < 60; ++i) catalogueSkill("Skill " + std::to_string(i), "Dexterity");
  auto* list = new SkillList(&root);
  list->y = 3;
  EXPECT_FLOAT_EQ(list->height, 97);
  // Dexterity and Strength head their columns at 3.5; under Dexterity skills from 5.5 on.
  std::vector<std::string> expected = {"Dexterity"};
  for (int i = 0; i <= 44; ++i) expected.push_back("Skill " + std::to_string(i));
  expected.push_back("Strength");
  EXPECT_EQ(shown(*list), expected);
  wheelAt(5, 20, -1);
  expected = {};
  for (int i = 2; i <= 47; ++i) expected.push_back("Skill " + std::to_string(i));
  EXPECT_EQ(shown(*list), expected);
}

}  // namespace
