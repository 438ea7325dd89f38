// The character sheet's layout: every widget where the sheet's rules put it, with the places
// that follow the measured widths of labels and item names, the columns that grow with the
// character, and the fields bound to the character's own values.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "roller/roll.h"
#include "sheet_fixture.h"

namespace {

using sheet_test::expectRect;
using sheet_test::Sheet;

class SheetLayoutTest : public sheet_test::SheetTest {
 protected:
  SheetLayoutTest() {
    ann = character("Ann");
    dexterity = giveSkill(ann, "Dexterity", 3, 1);
    running = giveSkill(ann, "Running", 4, 0);
    perception = giveSkill(ann, "Perception", 2, 2);
    search = giveSkill(ann, "Search", 3, 0);
    // Its attribute is not the character's: no row.
    languages = giveSkill(ann, "Languages", 2, 0);
    // After Perception in the list, but listed under its attribute.
    dodge = giveSkill(ann, "Dodge", 3, 2);

    rope = giveItem(ann, new Item("Rope"));
    carbine = giveItem(
        ann, new RangedWeapon("Carbine", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20));
    canteen = giveItem(ann, new Item("Canteen"));
    vest = giveItem(ann, new Armor("Vest", DiceCode(1, 0), DiceCode(0, 1), DiceCode(1, 0)));
    lamp = giveItem(ann, new Item("Lamp"));
    ann->addPenalty(new Penalty("Sprained Ankle", DiceCode(0, 2), 8, "Running"));
    ann->equip(carbine);
    ann->equip(vest);  // adds the "Armor" penalty after the ankle
  }

  Character* ann;
  Skill *dexterity, *running, *perception, *search, *languages, *dodge;
  Item *rope, *carbine, *canteen, *vest, *lamp;
};

TEST_F(SheetLayoutTest, TheSheetIsTitledAndBuiltAtItsFirstDraw) {
  auto* sheet = new Sheet(&root, *ann);
  EXPECT_EQ(sheet->title, "Character Sheet");
  EXPECT_EQ(sheet->record, ann);
  EXPECT_EQ(sheet->parent, &root);
  EXPECT_FLOAT_EQ(sheet->x, 0);
  EXPECT_FLOAT_EQ(sheet->y, 0);
  EXPECT_TRUE(sheet->children.empty());
  ASSERT_EQ(ann->observers.size(), 1u);
  EXPECT_EQ(ann->observers.front(), sheet);
  draw();
  EXPECT_FALSE(sheet->children.empty());
  EXPECT_FALSE(sheet->dirty);
}

TEST_F(SheetLayoutTest, TheTopRowAndTheRightColumnHaveTheirFixedPlaces) {
  Sheet* sheet = openSheet(ann);
  expectRect(sheet_test::labelOf(sheet, "Name:"), {0.5f, 3.5f, 4.5f, 1.5f});
  expectRect(sheet_test::textFieldOn(sheet, &ann->name), {6.125f, 3.5f, 14.8125f, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Age:"), {25.5f, 3.5f, 4.5f, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Height:"), {33.75f, 3.5f, 4.5f, 1.5f});
  // Age and height are the fields' own values, 0 at every build.
  const auto ownNumbers = sheet_test::childrenOf<NumEdit>(sheet);
  ASSERT_EQ(ownNumbers.size(), 2u);
  expectRect(ownNumbers[0], {29.25f, 3.5f, 3.375f, 1.5f});
  expectRect(ownNumbers[1], {39.5625f, 3.5f, 3.375f, 1.5f});
  EXPECT_EQ(ownNumbers[0]->ownValue, 0);
  EXPECT_EQ(ownNumbers[1]->ownValue, 0);

  // "Move:" is as wide as its text; the three pools share the width of "Character Pts:".
  const float pts = editors_test::kCharWidth * 14;
  expectRect(sheet_test::labelOf(sheet, "Move:"), {25.5f, 7.5f, 3.75f, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Character Pts:"), {25.5f, 9.5f, pts, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Fate Points:"), {25.5f, 11.5f, pts, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Shadow Pts:"), {25.5f, 13.5f, pts, 1.5f});
  struct Bound {
    const int* field;
    sheet_test::Rect rect;
  };
  const Bound pools[] = {{&ann->move, {37.5f, 7.5f, 3, 1.5f}},
                         {&ann->characterPoints, {37.5f, 9.5f, 3, 1.5f}},
                         {&ann->fatePoints, {37.5f, 11.5f, 3, 1.5f}},
                         {&ann->shadowPoints, {37.5f, 13.5f, 3, 1.5f}},
                         // "Stuns:" is 4.5 wide, "Unconscious:" 8.625 (with its narrow "i").
                         {&ann->stunCount, {30.75f, 19.5f, 2.625f, 1.5f}},
                         {&ann->unconsciousRounds, {34.875f, 21.5f, 4.5f, 1.5f}}};
  for (const Bound& b : pools) expectRect(sheet_test::numberFieldOn(sheet, b.field), b.rect);
  expectRect(sheet_test::labelOf(sheet, "State:"), {25.5f, 17.5f, 3.75f, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Stuns:"), {25.5f, 19.5f, 4.5f, 1.5f});
  expectRect(sheet_test::labelOf(sheet, "Unconscious:"), {25.5f, 21.5f, 8.625f, 1.5f});

  const sheet_test::Choices choices = sheet_test::choicesOf(sheet);
  expectRect(choices.state, {30.5f, 17.25f, 12.5625f, 2});
  expectRect(choices.weapon, {25.5f, 25.5f, 17.5f, 2});
  expectRect(choices.armor, {25.5f, 28.5f, 17.5f, 2});
}

TEST_F(SheetLayoutTest, AttributesListTheirSkillsAtPlacesThatFollowTheNameWidths) {
  Sheet* sheet = openSheet(ann);
  struct Row {
    Skill* skill;
    float y;
    bool isAttribute;
  };
  const Row rows[] = {{dexterity, 6.5f, true},
                      {running, 8.5f, false},
                      {dodge, 10.5f, false},
                      {perception, 13.5f, true},
                      {search, 15.5f, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.skill->name);
    Label* name = sheet_test::labelOf(sheet, row.skill->name);
    const float w = textFont.textWidth(row.skill->name, 1.5f);
    DirectNumEdit* dice = sheet_test::numberFieldOn(sheet, &row.skill->code.dice);
    DirectNumEdit* pips = sheet_test::numberFieldOn(sheet, &row.skill->code.pips);
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->textAlign, kAlignRight);
    EXPECT_EQ(pips->textAlign, kAlignLeft);
    EXPECT_EQ(name->onClick.target(), sheet);
    if (row.isAttribute) {
      expectRect(name, {0.5f, row.y, w, 1.5f});
      expectRect(dice, {10.75f, row.y, 2.25f, 1.5f});
      expectRect(pips, {15.55f, row.y, 1.5f, 1.5f});
      EXPECT_EQ(sheet_test::deleteButtonOf(sheet, row.skill), nullptr);
    } else {
      const float d = 2 + w + 1;
      expectRect(name, {2, row.y, w, 1.5f});
      expectRect(dice, {d, row.y, 2.25f, 1.5f});
      expectRect(pips, {d + 4.8f, row.y, 1.5f, 1.5f});
      expectRect(sheet_test::deleteButtonOf(sheet, row.skill), {0.5f, row.y, 1.125f, 1.5f});
    }
  }
  // The "D+" between dice and pips: one per row, at 13.1125 for attributes and 2.3625 right
  // of the dice field for skills.
  const auto dPlus = sheet_test::labelsOf(sheet, "D+");
  ASSERT_EQ(dPlus.size(), 5u);
  expectRect(dPlus[0], {13.1125f, 6.5f, 1.5f, 1.5f});
  const float runningDice = 2 + textFont.textWidth("Running", 1.5f) + 1;
  expectRect(dPlus[1], {runningDice + 2.3625f, 8.5f, 1.5f, 1.5f});
  // A skill whose attribute the character lacks is not shown.
  EXPECT_EQ(sheet_test::labelOf(sheet, "Languages"), nullptr);
  EXPECT_EQ(sheet_test::numberFieldOn(sheet, &languages->code.dice), nullptr);
}

TEST_F(SheetLayoutTest, OneAttributeWithOneSkillMakesTwoRows) {
  Character* bo = character("Bo");
  giveSkill(bo, "Dexterity", 2, 0);
  Skill* boRunning = giveSkill(bo, "Running", 3, 0);
  Sheet* sheet = openSheet(bo);
  EXPECT_FLOAT_EQ(sheet_test::labelOf(sheet, "Dexterity")->y, 6.5f);
  EXPECT_FLOAT_EQ(sheet_test::labelOf(sheet, "Running")->y, 8.5f);
  auto* x = sheet_test::deleteButtonOf(sheet, boRunning);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->caption, "X");
  EXPECT_FLOAT_EQ(x->y, 8.5f);
}

TEST_F(SheetLayoutTest, TheInventoryFlowsAndWrapsWithoutTheItemsInUse) {
  Sheet* sheet = openSheet(ann);
  // Rope (3 wide) and Canteen (5.25) fit on the first row; Lamp would end at 43.5 and wraps.
  struct Place {
    Item* item;
    float x;
    float y;
  };
  const Place places[] = {{rope, 25.5f, 32.5f}, {canteen, 30.75f, 32.5f}, {lamp, 25.5f, 34.5f}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.item->name);
    auto* row = sheet_test::rowOf(sheet, p.item);
    ASSERT_NE(row, nullptr);
    const float w = textFont.textWidth(p.item->name, 1.5f);
    expectRect(row, {p.x + 1, p.y, w + 0.75f, 2});
    expectRect(sheet_test::deleteButtonOf(sheet, p.item), {p.x, p.y + 0.25f, 1.125f, 1.5f});
  }
  EXPECT_EQ(sheet_test::rowOf(sheet, carbine), nullptr);
  EXPECT_EQ(sheet_test::rowOf(sheet, vest), nullptr);
  EXPECT_EQ(sheet_test::childrenOf<ListEntry<Item>>(sheet).size(), 3u);
}

TEST_F(SheetLayoutTest, TheLowerRowsFollowTheLongerColumn) {
  struct Case {
    const char* what;
    int extraItems;  // more inventory rows below the three of the fixture
    float combatY;   // 4 below the longer of the two columns
  };
  // The left column ends at 15.5, the inventory at 34.5; four more short items add one row.
  const Case cases[] = {{"inventory longer", 0, 38.5f}, {"one more row", 4, 40.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.extraItems; ++i) giveItem(ann, new Item("Flare"));
    Sheet* sheet = openSheet(ann);
    const float y = c.combatY;
    // "Dodge:", "Parry:" and "Taken:" are 4.5 wide, "Actions:" 5.625; each field is 0.5 right of
    // its label, and the next label 4 right of the field.
    struct Pair {
      const char* caption;
      const int* field;
      float labelX;
      float fieldX;
    };
    const Pair pairs[] = {{"Dodge:", &ann->dodgeRoll, 0.5f, 5.5f},
                          {"Parry:", &ann->parryRoll, 9.5f, 14.5f},
                          {"Actions:", &ann->actionsLeft, 18.5f, 24.625f},
                          {"Taken:", &ann->actionsTaken, 28.625f, 33.625f}};
    for (const Pair& p : pairs) {
      expectRect(sheet_test::labelOf(sheet, p.caption),
                 {p.labelX, y, textFont.textWidth(p.caption, 1.5f), 1.5f});
      expectRect(sheet_test::numberFieldOn(sheet, p.field), {p.fieldX, y, 2.625f, 1.5f});
    }
    expectRect(sheet_test::labelOf(sheet, "Pos:"), {0.5f, y + 2, 3, 1.5f});

    const float heads = y + 6;
    expectRect(sheet_test::buttonOf(sheet, "New"), {0.5f, heads, 4, 1.5f});
    expectRect(sheet_test::labelOf(sheet, "Penalty Reason"), {5, heads, 10, 1.5f});
    expectRect(sheet_test::labelOf(sheet, "Dice"), {18.125f, heads, 5, 1.5f});
    expectRect(sheet_test::labelOf(sheet, "Duration"), {23, heads, 7, 1.5f});
    expectRect(sheet_test::labelOf(sheet, "Apply To"), {31.0625f, heads, 7, 1.5f});
    // The ankle, then the vest's "Armor" penalty.
    ASSERT_EQ(ann->penalties.size(), 2u);
    float rowY = heads;
    for (Penalty* p : ann->penalties) {
      SCOPED_TRACE(p->reason);
      rowY += 2;
      expectRect(sheet_test::deleteButtonOf(sheet, p), {0.5f, rowY, 1.125f, 1.5f});
      expectRect(sheet_test::textFieldOn(sheet, &p->reason), {1.875f, rowY, 15, 1.5f});
      expectRect(sheet_test::numberFieldOn(sheet, &p->dice.dice), {18.375f, rowY, 1.5f, 1.5f});
      expectRect(sheet_test::numberFieldOn(sheet, &p->duration), {23.25f, rowY, 6, 1.5f});
      expectRect(sheet_test::textFieldOn(sheet, &p->applyTo), {31.3125f, rowY, 11.625f, 1.5f});
      // The pips of a penalty are not shown.
      EXPECT_EQ(sheet_test::numberFieldOn(sheet, &p->dice.pips), nullptr);
    }
    const auto ds = sheet_test::labelsOf(sheet, "D");
    ASSERT_EQ(ds.size(), 2u);
    expectRect(ds[1], {20.0625f, rowY, 0.75f, 1.5f});
    expectRect(sheet_test::buttonOf(sheet, "Save"), {20.25f, rowY + 3, 6, 2.5f});
    EXPECT_FLOAT_EQ(sheet->width, 43.5f);
    EXPECT_FLOAT_EQ(sheet->height, rowY + 3 + 3.5f);
    sheet->close(sheet);
  }
}

TEST_F(SheetLayoutTest, ALongLeftColumnPushesTheLowerRowsDown) {
  Character* bo = character("Bo");
  giveSkill(bo, "Dexterity", 2, 0);
  giveSkill(bo, "Perception", 2, 0);
  giveSkill(bo, "Knowledge", 2, 0);
  for (const char* name : {"Running", "Dodge", "Search", "Languages"}) giveSkill(bo, name, 3, 0);
  // Rows: Dexterity 6.5, Running 8.5, Dodge 10.5, Perception 13.5, Search 15.5, Knowledge 18.5,
  // Languages 20.5. That is still above the empty inventory's 32.5; more attributes go below it.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "Attribute " + std::to_string(i);
    catalogueSkill(name, "");
    giveSkill(bo, name, 1, 0);
  }
  Sheet* sheet = openSheet(bo);
  EXPECT_FLOAT_EQ(sheet_test::labelOf(sheet, "Attribute 5")->y, 38.5f);
  EXPECT_FLOAT_EQ(sheet_test::labelOf(sheet, "Dodge:")->y, 42.5f);
}

TEST_F(SheetLayoutTest, LongNamesStretchTheLayoutButBreakNothing) {
  const std::string longName(20000, 'M');
  Character* bo = character(longName);
  giveSkill(bo, "Dexterity", 2, 0);
  const std::string longSkill = "Running " + std::string(5000, 'R');
  catalogueSkill(longSkill, "Dexterity");
  Skill* skill = giveSkill(bo, longSkill, 3, 0);
  Item* first = giveItem(bo, new Item(std::string(3000, 'A')));
  Item* small = giveItem(bo, new Item("Rope"));
  Item* second = giveItem(bo, new Item(std::string(3000, 'B')));
  Item* last = giveItem(bo, new Item("Lamp"));
  Sheet* sheet = openSheet(bo);

  EXPECT_FLOAT_EQ(sheet->width, 43.5f);
  EXPECT_TRUE(std::isfinite(sheet->height));
  EXPECT_FLOAT_EQ(sheet_test::textFieldOn(sheet, &bo->name)->width, 14.8125f);
  const float w = textFont.textWidth(longSkill, 1.5f);
  EXPECT_FLOAT_EQ(sheet_test::numberFieldOn(sheet, &skill->code.dice)->x, 2 + w + 1);
  // The wrap test is the same at the start of a row: an item too wide for any row leaves the
  // row it would start empty and takes the next one, and whatever follows it wraps again.
  EXPECT_FLOAT_EQ(sheet_test::rowOf(sheet, first)->y, 34.5f);
  EXPECT_FLOAT_EQ(sheet_test::rowOf(sheet, first)->x, 26.5f);
  EXPECT_FLOAT_EQ(sheet_test::rowOf(sheet, small)->y, 36.5f);
  EXPECT_FLOAT_EQ(sheet_test::rowOf(sheet, second)->y, 38.5f);
  EXPECT_FLOAT_EQ(sheet_test::rowOf(sheet, last)->y, 40.5f);
  EXPECT_FLOAT_EQ(sheet_test::rowOf(sheet, last)->x, 26.5f);

  // The dice roller of the long skill, for the long-named character.
  clickOnLeftOf(sheet_test::labelOf(sheet, longSkill));
  ASSERT_EQ(sheet_test::childrenOf<Roll>(&root).size(), 1u);
  EXPECT_EQ(sheet_test::childrenOf<Roll>(&root).front()->rollName, longSkill);
  draw();
}

}  // namespace
