// The character sheet in the real program, worked as a game master works it: opened from a row
// of the character list, a number changed in place, an item dragged onto it from the item list,
// a skill rolled by typing the dice into the dice roller, and the character saved and read back
// from the campaign directory. With a sheet open, in and out of a fight, the menu bar and the
// round buttons stay uncovered and answer.
//
// The demo's "Juno Rask" is the third row of the character list (y 10.5 to 12.5). Her sheet
// opens at e2e::kSheetOrigin, right of the list, 43.5 wide; places on it below are relative to
// its top-left corner. Her attributes and skills fill the left column down
// to y 45.5 (eighteen rows), which is below anything her inventory can reach, so the lower part
// of the sheet does not depend on text widths: the combat numbers at 49.5, "Pos:" at 51.5, the
// penalty heads at 55.5, her one penalty at 57.5, and "Save" at (20.25, 60.5), 6 x 2.5.

#include <gtest/gtest.h>

#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

constexpr e2e::Pixel kWhite{255, 255, 255};
constexpr e2e::Pixel kGrey{178, 178, 178};

// Juno's file as the demo has it, with the character points and the inventory's tail given.
std::string junoFile(const std::string& points, const std::string& moreItems) {
  return "[Stats]\nDexterity|2|1\nRunning|3|0\nDodge|3|1\nPistols|3|2\nThrown Weapons|3|1\n"
         "Perception|3|0\nInvestigation|4|0\nBargain|3|2\nKnowledge|3|2\nLanguages|4|1\n"
         "Strength|2|0\nTechnical|4|0\nFirst Aid|5|1\nComputers|5|0\nDemolitions|4|2\n"
         "Security|4|1\nPresence|2|1\nDeception|3|0\n"
         "[Health]\n0|0|0\n"
         "[Points]\n" +
         points +
         "\n"
         "[Penalties]\nSprained Ankle|0|2|8|Running\n"
         "[Inventory]\n"
         "[Ranged Weapon]\nHoldout Pistol|Pistols|3|1|0|6|6|3|8|15|30|300\n1\n"
         "[Grenade]\nPlasma Grenade|Thrown Weapons|6|4|2|1|1|2|4|6|1|3|7|15|25|350\n0\n"
         "[Grenade]\nConcussion Grenade|Thrown Weapons|4|3|2|1|2|4|6|9|0|3|7|15|25|150\n0\n"
         "[Item]\nMedkit|150\n0\n"
         "[Item]\nHand Lamp|10\n0\n" +
         moreItems + "[endInventory]\n";
}

class SheetFlow : public ::testing::Test {
 protected:
  // Presses at `from`, starts the drag with a first step of one unit, then moves to `to` and
  // releases there. A window moved this way ends (to - from - (1, 0)) from where it was: the
  // move counts from where the drag began.
  void dragExactly(e2e::Program& program, double fromX, double fromY, double toX, double toY) {
    program.moveTo(fromX, fromY);
    program.pressButton();
    program.waitDispatched();
    program.moveTo(fromX + 1, fromY);
    program.waitDispatched();
    program.moveTo(toX, toY);
    program.waitDispatched();
    program.releaseButton();
    program.settle();
  }

  // "Characters", then a right click on Juno's row: her sheet opens beside the list, its name
  // field at 6.125 to 20.9375, 3.5 to 5.
  bool openJunosSheet(e2e::Program& program) {
    program.click(5, 1.5);
    if (!program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }))
      return false;
    program.rightClick(3, 11.5);
    return program.waitUntil(
        [&] { return program.pixelAt(kSheet.x + 15, kSheet.y + 4.25) == kWhite; });
  }

  static constexpr e2e::UnitPlace kSheet = e2e::kSheetOrigin;

  bool waitForFile(const e2e::Campaign& campaign, const std::string& name,
                   const std::string& contents) {
    return e2e::waitFor([&] { return campaign.read(name) == contents; });
  }
};

TEST_F(SheetFlow, ANumberChangedAndAnItemDroppedOnTheSheetAreSaved) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(openJunosSheet(program));

  // Move the sheet by its title bar out of the way of the item list, which opens below "Items":
  // 29 to the right. It stays there when it rebuilds.
  const double sheetX = kSheet.x + 29, sheetY = kSheet.y;
  dragExactly(program, kSheet.x + 19, kSheet.y + 1.5, kSheet.x + 49, kSheet.y + 1.5);
  ASSERT_TRUE(
      program.waitUntil([&] { return program.pixelAt(sheetX + 15, sheetY + 4.25) == kWhite; }));
  ASSERT_NE(program.pixelAt(kSheet.x + 15, kSheet.y + 4.25), kWhite) << "the sheet has moved";

  // "Character Pts:" from 6 to 9: its field is at 37.5 to 40.5, 9.5 to 11 of the sheet.
  program.click(sheetX + 39, sheetY + 10.25);
  program.key(XK_BackSpace);
  program.typeText("9");

  // "Items" opens the item list below its entry (15.75, 3); its second row is the Field Radio.
  program.click(18, 1.5);
  // Its title bar between the buttons and the close box.
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(34, 4.5).near(e2e::kBlack); }));
  dragExactly(program, 18, 9.5, sheetX + 20, sheetY + 1.5);

  program.click(sheetX + 23.25, sheetY + 61.75);  // "Save"
  EXPECT_TRUE(
      waitForFile(campaign, "Juno Rask.chr", junoFile("9|1|0", "[Item]\nField Radio|50\n0\n")))
      << campaign.read("Juno Rask.chr").value_or("(no file)");
  // Already in the index: not listed twice.
  EXPECT_EQ(campaign.read("characters.idx"), "Mira Tessel\nOskar Vane\nJuno Rask\nTeodor Kell\n");
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST_F(SheetFlow, ASkillLabelRollsInTheDiceRollerWithTypedDiceAndSpentPoints) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(openJunosSheet(program));

  // "Running" is the label at (2, 8.5) of the sheet; the dice roller opens centred on the
  // screen, 30 x 24 at (35, 38), over the sheet's grey, with its white typed-result field at
  // (1, 21), 6 x 2.
  const double typedX = 35 + 4, typedY = 38 + 22;
  ASSERT_EQ(program.pixelAt(typedX, typedY), kGrey);
  program.click(kSheet.x + 2.5, kSheet.y + 9.25);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(typedX, typedY) == kWhite; }));

  // The dice are typed in: 14 into the typed-result field (1, 21) and Enter, which rolls. The
  // result field (7.5, 13, 4 wide) then shows the total on white.
  EXPECT_NE(program.pixelAt(35 + 11, 38 + 14), kWhite);
  program.click(typedX, typedY);
  program.typeText("14\n");
  EXPECT_TRUE(program.waitUntil([&] { return program.pixelAt(35 + 11, 38 + 14) == kWhite; }));

  // One character point ("1" at (9, 16.5)), its die typed as 5, then "Done" (9, 21).
  program.click(35 + 10, 38 + 17.5);
  program.click(typedX, typedY);
  program.typeText("5\n");
  program.click(35 + 12, 38 + 22);
  EXPECT_TRUE(program.waitUntil([&] { return program.pixelAt(typedX, typedY) == kGrey; }))
      << "Done closes the dice roller";

  // The point was spent on Juno: 6 less 1, which her saved file shows.
  program.click(kSheet.x + 23.25, kSheet.y + 61.75);  // "Save"
  EXPECT_TRUE(waitForFile(campaign, "Juno Rask.chr", junoFile("5|1|0", "")))
      << campaign.read("Juno Rask.chr").value_or("(no file)");
  EXPECT_EQ(program.closeAndWait(), 0);
}

// The menu bar's pixels: the top 3 units across the screen.
e2e::Image menuBar(e2e::Program& program) {
  return program.capture(0, 0, e2e::kWindowWidth, e2e::pixelY(3));
}

TEST_F(SheetFlow, TheMenuBarStaysUncoveredAndAnswersWithASheetOpen) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  program.moveTo(90, 50);
  program.settle();
  const e2e::Image bare = menuBar(program);
  ASSERT_TRUE(openJunosSheet(program));
  // The list goes (a right click on it away from its rows); the sheet stays.
  program.rightClick(19, 13);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  EXPECT_EQ(program.pixelAt(kSheet.x + 15, kSheet.y + 4.25), kWhite) << "the sheet is open";
  program.moveTo(90, 50);
  program.settle();
  EXPECT_EQ(menuBar(program).pixels, bare.pixels) << "nothing of the sheet on the menu bar";

  // "Characters" opens its list again.
  program.click(5, 1.5);
  EXPECT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  EXPECT_EQ(program.closeAndWait(), 0);
}

// In a fight: Ann and Bob on the flat map have rolled initiative and Ann has declared her
// actions; her sheet opened from the list leaves "End Combat" (1, 46.25, 19 x 2.5) uncovered, the
// menu bar still opens the list, and "End Combat" still ends the fight: "Begin Combat"
// (1, 43, 19 x 3) is shown again.
TEST_F(SheetFlow, InAFightTheMenuBarAndEndCombatAnswerWithASheetOpen) {
  using e2e_combat::inkIn, e2e_combat::unitX, e2e_combat::unitY, e2e_combat::kBeginX,
      e2e_combat::kBeginY;
  e2e::Campaign campaign;
  e2e_combat::writeFighters(
      campaign, {{"Ann", e2e_combat::plainFighter("3")}, {"Bob", e2e_combat::plainFighter("2")}},
      e2e_combat::flatMap());
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  auto listOpen = [&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); };
  auto beginShown = [&] { return inkIn(program.capture(), 2, 43.5, 17, 2).dark > 10; };
  auto endShown = [&] { return inkIn(program.capture(), 2, 46.5, 17, 1.8).dark > 10; };

  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil(listOpen));
  program.drag(1.5, 7.5, unitX(1), unitY(1));
  program.drag(1.5, 9.5, unitX(3.5), unitY(1));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !listOpen(); }));
  program.click(kBeginX, kBeginY);
  e2e_combat::typeRoll(program, "14");
  e2e_combat::typeRoll(program, "9");
  e2e_combat::declare(program, "2");
  ASSERT_TRUE(program.waitUntil(endShown)) << "the fight is under way";
  EXPECT_FALSE(beginShown());

  // Ann's sheet, opened from the list, which then goes.
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil(listOpen));
  program.rightClick(3, 7.5);
  ASSERT_TRUE(
      program.waitUntil([&] { return program.pixelAt(kSheet.x + 15, kSheet.y + 4.25) == kWhite; }));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !listOpen(); }));
  EXPECT_EQ(program.pixelAt(kSheet.x + 15, kSheet.y + 4.25), kWhite) << "the sheet is open";
  EXPECT_TRUE(endShown()) << "\"End Combat\" is not covered";

  // The menu bar answers.
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil(listOpen));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !listOpen(); }));

  // "End Combat" answers.
  program.click(10.5, 47.5);
  EXPECT_TRUE(program.waitUntil(beginShown)) << "\"Begin Combat\" again";
  EXPECT_FALSE(endShown());
  EXPECT_EQ(program.pixelAt(kSheet.x + 15, kSheet.y + 4.25), kWhite) << "the sheet is still open";
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
