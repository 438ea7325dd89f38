// Undo and the saved fight in the real program: three characters dragged onto the map roll
// initiative and fight three steps with typed dice (Ann shoots and wounds Bob, Cid takes an
// "Other", Ann reloads), "Undo" takes two of them back, the program is closed and started again,
// "Resume Fight" brings the fight back with its history, "Undo" takes the shot back too, and the
// characters' sheets, saved, show it.
//
// The campaign's three characters have the demo's Juno Rask's skills, so their sheets are laid
// out as hers (see sheet_flow_test.cpp): penalty rows from 57.5, "Save" 3 below the last one, in
// the sheet, which opens at e2e::kSheetOrigin.
// The combat tool's screen positions (it lies 3 units down): the action window at (1, 9) with
// "Reload" at (2, 29) and "Other" at (13, 29), each 6 x 3; "Begin Combat" at (1, 43); "Undo" and
// "Resume Fight" at (9, 48.875), 11 x 2. The fight's dialogues are found on screen.

#include <gtest/gtest.h>

#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

// Opens the sheet of the character list's row at `rowY` (the list already open), presses its
// "Save" at `saveY` and waits for the file to hold `expected` somewhere; then closes the sheet.
bool saveSheet(e2e::Program& program, const e2e::Campaign& campaign, double rowY, double saveY,
               const std::string& file, const std::string& expected) {
  constexpr e2e::UnitPlace kSheet = e2e::kSheetOrigin;
  auto nameField = [&] { return program.pixelAt(kSheet.x + 15, kSheet.y + 4.25); };
  program.rightClick(3, rowY);
  if (!program.waitUntil([&] { return nameField() == kWhite; })) return false;
  program.click(kSheet.x + 23.25, kSheet.y + saveY + 1.25);
  const bool saved = e2e::waitFor(
      [&] { return campaign.read(file).value_or("").find(expected) != std::string::npos; });
  // A right click on the sheet outside its fields closes it.
  program.rightClick(kSheet.x + 42.5, kSheet.y + 53);
  program.waitUntil([&] { return nameField() != kWhite; });
  return saved;
}

TEST(CombatUndo, ThreeStepsTwoUndoneAResumedFightAndAThirdUndoneAreInTheSavedFiles) {
  e2e::Campaign campaign;
  writeFighters(campaign,
                {{"Ann", character(kPistol)}, {"Bob", character("")}, {"Cid", character("")}},
                flatMap());
  {
    e2e::Program program(campaign);
    ASSERT_TRUE(program.started());

    // The character list: rows "Ann" at y 7.5, "Bob" at 9.5, "Cid" at 11.5.
    program.click(5, 1.5);
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
    program.drag(1.5, 7.5, unitX(1), unitY(1));
    program.drag(1.5, 9.5, unitX(3.5), unitY(1));
    program.drag(1.5, 11.5, unitX(2.25), unitY(3));
    program.rightClick(15, 8);
    ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));

    program.click(kBeginX, kBeginY);
    ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); }));
    typeRoll(program, "14");  // Ann
    typeRoll(program, "9");   // Bob
    typeRoll(program, "4");   // Cid
    declare(program, "3");

    // Step 1: Ann shoots Bob, who does not react: hit, 10 damage against 5, wounded.
    program.click(unitX(3.5), unitY(1));
    react(program, kDontReact);
    typeRoll(program, "15");
    typeRoll(program, "10");
    typeRoll(program, "5");
    ok(program);
    // Bob is wounded and out of this round: Cid is asked next.
    declare(program, "1");
    EXPECT_EQ(woundLevelIn(lastSnapshot(campaign), "Bob"), 1) << "Bob wounded in the saved fight";

    // Step 2: Cid's "Other". Step 3: Ann reloads.
    program.click(kOtherX, kOtherY);
    program.settle();
    program.click(kReloadX, kReloadY);
    program.settle();
    EXPECT_NE(lastSnapshot(campaign).find("|Pistol|100|Pistols|3|0|0|3|10|30|60|6|6\n"),
              std::string::npos)
        << "reloaded in the saved fight";

    // Two steps taken back: the reload and Cid's "Other".
    program.click(kUndoX, kUndoY);
    program.click(kUndoX, kUndoY);
    const std::string now = lastSnapshot(campaign);
    EXPECT_NE(now.find("|Pistol|100|Pistols|3|0|0|3|10|30|60|6|5\n"), std::string::npos)
        << "one shot spent again";
    EXPECT_EQ(woundLevelIn(now, "Bob"), 1) << "Bob still wounded";
    EXPECT_EQ(program.closeAndWait(), 0);
  }
  ASSERT_EQ(campaign.read("combat.sav").value_or("").rfind("tavrel-fight|3\n", 0), 0u);
  // Nothing was saved from a sheet yet: the files are as they were.
  EXPECT_EQ(campaign.read("Bob.chr"), character(""));

  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  program.click(kUndoX, kUndoY);  // "Resume Fight"
  program.click(kUndoX, kUndoY);  // "Undo": the shot
  const std::string now = lastSnapshot(campaign);
  EXPECT_NE(now.find("|Pistol|100|Pistols|3|0|0|3|10|30|60|6|6\n"), std::string::npos);
  EXPECT_EQ(woundLevelIn(now, "Bob"), 0) << "Bob healthy again";

  // Saved from their sheets: Ann with her full pistol and the "Actions" penalty of her declared
  // three actions, which only the resumed fight can have given her; Bob healthy, without wounds.
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  EXPECT_TRUE(saveSheet(program, campaign, 7.5, 60.5, "Ann.chr",
                        "[Penalties]\nActions|2|0|1|All\n[Inventory]\n" + std::string(kPistol)));
  EXPECT_TRUE(saveSheet(program, campaign, 9.5, 58.5, "Bob.chr",
                        "[Health]\n0|0|0\n[Points]\n0|0|0\n[Penalties]\n[Inventory]\n"));
  EXPECT_EQ(campaign.read("Bob.chr"), character(""));
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
