// Whole combat steps in the real program, every die typed into the dice roller, each checked in
// the character file that the character's sheet saves afterwards: moves that slip, fall and
// tumble, a ranged
// attack dodged, a melee blow parried in full with the round advance that follows, a grenade on
// impact, and a grenade on a timer that goes off two round advances later while a timed penalty
// counts down.
//
// Ann and Bob have the same eighteen attributes and skills as the demo's Juno Rask, in her order,
// so that their sheets lay out as hers: opened at e2e::kSheetOrigin, with "Save" at
// (20.25, 58.5 + 2 per penalty) of it, 6 x 2.5. Neither has character points, so no roller offers
// any.
//
// The map is flat, 8 x 5 (cell (c, r) has its middle at (0.75 c + 0.5, r + 0.5, half a row lower
// in odd columns)), and the start camera shows the ground point (x, y) at pixel
// (619 + 50 x, 395.5 + 50 y). Ann stands on cell (1, 1), at (1.25, 2). The combat tool's
// dialogues are found on screen (combat_campaign.h); the action window lies at (1, 9), "Other"
// at (13, 29), 6 x 3.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

std::string stats() {
  return "[Stats]\nDexterity|2|1\nRunning|3|0\nDodge|3|1\nPistols|3|2\nThrown Weapons|3|1\n"
         "Perception|3|0\nInvestigation|4|0\nBargain|3|2\nKnowledge|3|2\nLanguages|4|1\n"
         "Strength|2|0\nTechnical|4|0\nFirst Aid|5|1\nComputers|5|0\nDemolitions|4|2\n"
         "Security|4|1\nPresence|2|1\nDeception|3|0\n";
}

std::string fighter(const std::string& penalties, const std::string& inventory) {
  return stats() + "[Health]\n0|0|0\n[Points]\n0|0|0\n[Penalties]\n" + penalties + "[Inventory]\n" +
         inventory + "[endInventory]\n";
}

// Inventory entries; the last line says whether the item is in use.
const char* const kHoldout = "[Ranged Weapon]\nHoldout Pistol|Pistols|3|1|0|6|6|3|8|15|30|300\n1\n";
const char* const kKnife = "[Melee Weapon]\nCombat Knife|Melee Combat|1|0|1|3|0|0|1|25\n1\n";
const char* const kPlasma =
    "[Grenade]\nPlasma Grenade|Thrown Weapons|6|4|2|1|1|2|4|6|1|3|7|15|25|350\n1\n";
const char* const kMedkit = "[Item]\nMedkit|150\n0\n";

class CombatFlows : public ::testing::Test {
 protected:
  // Ann and Bob in a campaign of their own, on a map whose every cell has `difficulty`.
  void writeCampaign(const std::string& ann, const std::string& bob, int difficulty = 0) {
    fresh = std::make_unique<e2e::Campaign>();
    e2e::Campaign& campaign = *fresh;
    writeFighters(campaign, {{"Ann", ann}, {"Bob", bob}}, flatMap(difficulty));
  }

  // Drags Ann onto cell (`annColumn`, `annRow`) and Bob onto (`bobColumn`, `bobRow`) from the
  // character list, closes the list, begins the fight with Ann rolling 14 and Bob 9, and declares
  // `annActions` for Ann.
  void startFight(e2e::Program& program, int bobColumn, int bobRow, int annActions,
                  int annColumn = 1, int annRow = 1) {
    program.click(5, 1.5);
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
    program.drag(1.5, 7.5, cellX(annColumn), cellY(annColumn, annRow));
    program.drag(1.5, 9.5, cellX(bobColumn), cellY(bobColumn, bobRow));
    program.rightClick(15, 8);
    ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
    program.click(kBeginX, kBeginY);
    typeRoll(program, "14");
    typeRoll(program, "9");
    declare(program, annActions);
  }

  static void declare(e2e::Program& program, int actions) {
    e2e_combat::declare(program, std::to_string(actions));
  }

  static void other(e2e::Program& program) { program.click(kOtherX, kOtherY); }

  // Waits for "Set Timer" and presses `place` in it (an offset from its corner).
  static void inTimer(e2e::Program& program, e2e::UnitPlace place) {
    const auto at = waitOpen(program, kTimer);
    ASSERT_TRUE(at) << "\"Set Timer\"";
    program.settle();
    click(program, *at + place);
  }

  // Opens the sheet of the character on list row `row` (0 Ann, 1 Bob), presses "Save" for a sheet
  // with `penalties` penalty rows and waits until the file holds every one of `expected`.
  void saveAndExpect(e2e::Program& program, int row, int penalties, const std::string& file,
                     const std::vector<std::string>& expected) {
    program.click(5, 1.5);
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
    program.rightClick(3, 7.5 + 2 * row);
    constexpr e2e::UnitPlace kSheet = e2e::kSheetOrigin;
    ASSERT_TRUE(program.waitUntil([&] {
      return program.pixelAt(kSheet.x + 15, kSheet.y + 4.25) == kWhite;
    })) << "the sheet";
    program.settle();
    program.click(kSheet.x + 23.25, kSheet.y + 58.5 + 2 * penalties + 1.25);
    const e2e::Campaign& campaign = *fresh;
    const bool saved = e2e::waitFor([&] {
      const auto text = campaign.read(file);
      if (!text) return false;
      for (const std::string& part : expected) {
        if (text->find(part) == std::string::npos) return false;
      }
      return true;
    });
    EXPECT_TRUE(saved) << campaign.read(file).value_or("(no file)");
  }

  // The campaign of the fight under way: made anew by writeCampaign.
  std::unique_ptr<e2e::Campaign> fresh;
};

// Moves over rough ground (every cell of difficulty 20) from cell (0, 1), with the "Running" roll
// typed: a cautious one to (2, 1) (15 to make: 20 less 5 for the careful pace) and normal-speed
// ones of 5.4 m to (6, 2) (20 to make), each missed by its margin, and the mishap it leaves in
// Ann's file.
TEST_F(CombatFlows, MovesThatGoWrong) {
  struct Case {
    const char* what;
    int column, row;
    const char* running;
    // The "PResist" roll after a tumble, or none.
    const char* resist;
    int penalties;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"cautious, slight slip",
       2,
       1,
       "13",
       nullptr,
       1,
       {"[Health]\n0|0|0\n", "[Penalties]\nSlight Slip|1|0|1|All\n[Inventory]"}},
      {"normal, slip",
       6,
       2,
       "15",
       nullptr,
       2,
       {"[Health]\n0|0|0\n", "[Penalties]\nSlip|2|0|1|All\nSlip|1|0|2|All\n[Inventory]"}},
      {"normal, fall",
       6,
       2,
       "11",
       nullptr,
       1,
       {"[Health]\n0|0|0\n", "[Penalties]\nFall|2|0|2|All\n[Inventory]"}},
      // Out for two rounds, though the damage is resisted.
      {"normal, tumble", 6, 2, "0", "99", 0, {"[Health]\n0|0|2\n", "[Penalties]\n[Inventory]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeCampaign(fighter("", kMedkit), fighter("", ""), 20);
    e2e::Program program(*fresh);
    ASSERT_TRUE(program.started());
    startFight(program, 6, 0, 1, 0, 1);

    program.moveTo(cellX(c.column), cellY(c.column, c.row));
    program.settle();
    program.click(cellX(c.column), cellY(c.column, c.row));
    typeRoll(program, c.running);
    if (c.resist != nullptr) typeRoll(program, c.resist);
    ok(program);
    declare(program, 1);  // Bob's turn: the move ended Ann's
    saveAndExpect(program, 0, c.penalties, "Ann.chr", c.expected);
    EXPECT_EQ(program.closeAndWait(), 0);
    if (HasFailure()) return;
  }
}

// Ann shoots Bob 3 m away; Bob, who has not declared yet, dodges with an extra action (8), Ann
// hits (15), the damage 12 against a resistance of 5 wounds him, which ends his round: nobody is
// left to act and the next round's initiative roll opens.
TEST_F(CombatFlows, ARangedAttackDodgedAndStillWounding) {
  writeCampaign(fighter("", kHoldout), fighter("", ""));
  e2e::Program program(*fresh);
  ASSERT_TRUE(program.started());
  startFight(program, 5, 1, 1);

  program.click(cellX(5), cellY(5, 1));
  react(program, kExtraAction);
  typeRoll(program, "8");   // Bob's dodge
  typeRoll(program, "15");  // Ann's shot
  typeRoll(program, "12");  // damage
  typeRoll(program, "5");   // Bob's resistance
  ok(program);
  ASSERT_TRUE(waitOpen(program, kRoller, typedFieldShown))
      << "the next round's first initiative roll";
  saveAndExpect(program, 1, 1, "Bob.chr", {"[Health]\n1|0|0\n", "[Penalties]\nWound|1|0|-1|All\n"});
  EXPECT_EQ(program.closeAndWait(), 0);
}

// Ann shoots Bob beside her, both standing where a fight's dialogues open when nobody is under
// them (the middle of the map's view): the reaction request, the attack dialogue and each roller
// of the shot open elsewhere, and both figures stay in sight all the while. No dialogue overlaps
// the marker of either (the cell's middle, 0.35 x 0.4 m either way: 17.5 x 20 pixels at the start
// view), and the marker's black middle shows.
TEST_F(CombatFlows, AnAttacksDialoguesLeaveTheAttackerAndTheTargetInSight) {
  struct Figure {
    const char* name;
    int column, row;
  };
  const Figure figures[] = {{"Ann", 0, 0}, {"Bob", 0, 1}};
  auto covers = [](const DialogueKind& kind, e2e::UnitPlace at, const Figure& f) {
    const double x = cellX(f.column), y = cellY(f.column, f.row);
    const double halfWidth = 17.5 / e2e::kPixelsPerUnitX, halfHeight = 20 / e2e::kPixelsPerUnitY;
    return at.x < x + halfWidth && x - halfWidth < at.x + kind.width && at.y < y + halfHeight &&
           y - halfHeight < at.y + kind.height;
  };
  for (const DialogueKind* kind : {&kRoller, &kActionDialogue, &kReactionRequest}) {
    ASSERT_TRUE(covers(*kind, kind->usual, figures[0]) || covers(*kind, kind->usual, figures[1]))
        << "a figure under the usual place of a dialogue " << kind->width << " wide";
  }
  writeCampaign(fighter("", kHoldout), fighter("", ""));
  e2e::Program program(*fresh);
  ASSERT_TRUE(program.started());
  // Finds `kind` open (ready for a typed entry when it is a roller) and checks it against both
  // figures; also `under`, the dialogue it opened over, which is still seen.
  auto inSight = [&](const DialogueKind& kind, const char* what,
                     const DialogueKind* under = nullptr) {
    const auto at = waitOpen(program, kind, &kind == &kRoller ? typedFieldShown : nullptr);
    ASSERT_TRUE(at) << what;
    program.settle();
    const e2e::Image image = program.capture();
    std::vector<std::pair<const DialogueKind*, e2e::UnitPlace>> open;
    open.emplace_back(&kind, *at);
    if (under != nullptr) {
      const auto below = find(image, *under);
      ASSERT_TRUE(below) << "the dialogue under " << what;
      open.emplace_back(under, *below);
    }
    for (const Figure& f : figures) {
      for (const auto& [k, corner] : open) {
        EXPECT_FALSE(covers(*k, corner, f))
            << what << ": a dialogue at (" << corner.x << ", " << corner.y << ") covers " << f.name;
      }
      EXPECT_TRUE(image.at(e2e::pixelX(cellX(f.column)), e2e::pixelY(cellY(f.column, f.row)))
                      .near(e2e::kBlack))
          << what << ": " << f.name << "'s marker shows";
    }
  };

  startFight(program, figures[1].column, figures[1].row, 1, figures[0].column, figures[0].row);

  program.click(cellX(figures[1].column), cellY(figures[1].column, figures[1].row));
  inSight(kReactionRequest, "the reaction request", &kActionDialogue);
  if (HasFatalFailure()) return;
  react(program, kDontReact);
  inSight(kRoller, "Ann's shot", &kActionDialogue);
  typeRoll(program, "15");
  inSight(kRoller, "the damage", &kActionDialogue);
  typeRoll(program, "10");
  inSight(kRoller, "Bob's resistance", &kActionDialogue);
  typeRoll(program, "5");
  ok(program);
  saveAndExpect(program, 1, 1, "Bob.chr", {"[Health]\n1|0|0\n"});
  EXPECT_EQ(program.closeAndWait(), 0);
}

// Ann strikes Bob beside her; Bob parries in full (6, on top of the reach), Ann's 50 gets through,
// and the damage 5 against a resistance of 3 stuns him. Nobody may act any more: the round
// advances at once, the stun's penalties count down a round, and the next initiative roll opens.
TEST_F(CombatFlows, AMeleeBlowParriedInFullThenTheRoundAdvances) {
  writeCampaign(fighter("", kKnife), fighter("", kKnife));
  e2e::Program program(*fresh);
  ASSERT_TRUE(program.started());
  startFight(program, 1, 2, 1);

  program.click(cellX(1), cellY(1, 2));
  react(program, kFullyReact);
  typeRoll(program, "6");   // Bob's parry
  typeRoll(program, "50");  // Ann's blow
  typeRoll(program, "5");   // damage
  typeRoll(program, "3");   // Bob's resistance
  ok(program);
  ASSERT_TRUE(waitOpen(program, kRoller, typedFieldShown))
      << "the next round's first initiative roll";
  saveAndExpect(program, 1, 2, "Bob.chr",
                {"[Health]\n6|1|0\n", "[Penalties]\nStun|1|0|1|All\nStun Effect|0|0|359|All\n"});
  EXPECT_EQ(program.closeAndWait(), 0);
}

// A grenade set to go off on impact: thrown (20 hits), it goes off at once and is no longer Ann's.
TEST_F(CombatFlows, AGrenadeOnImpact) {
  writeCampaign(fighter("", std::string(kPlasma) + kMedkit), fighter("", ""));
  e2e::Program program(*fresh);
  ASSERT_TRUE(program.started());
  startFight(program, 6, 3, 1);

  program.moveTo(cellX(3), cellY(3, 1));
  program.settle();
  program.click(cellX(3), cellY(3, 1));
  inTimer(program, kImpact);
  typeRoll(program, "20");
  // The "Kaboom" box waits for "Resolving Throw" to close.
  EXPECT_FALSE(isOpen(program, kMessageBox));
  ok(program);
  ASSERT_TRUE(waitOpen(program, kMessageBox)) << "\"Kaboom\"";
  saveAndExpect(program, 0, 0, "Ann.chr", {"[Inventory]\n[Item]\nMedkit|150\n0\n[endInventory]\n"});
  EXPECT_EQ(program.closeAndWait(), 0);
}

// A grenade on a one-round fuse goes off in the second round advance after the throw; Ann's
// three-round bruise counts down with the rounds.
TEST_F(CombatFlows, AGrenadeOnATimerGoesOffTwoRoundsLater) {
  writeCampaign(fighter("Bruise|1|0|3|All\n", kPlasma), fighter("", ""));
  e2e::Program program(*fresh);
  ASSERT_TRUE(program.started());
  startFight(program, 6, 3, 1);

  program.moveTo(cellX(3), cellY(3, 1));
  program.settle();
  program.click(cellX(3), cellY(3, 1));
  inTimer(program, kFuseField);
  program.typeText("1\n");
  typeRoll(program, "20");
  ok(program);

  // Bob's turn ends the first round: the fuse runs down to 0 and nothing goes off yet.
  declare(program, 1);
  other(program);
  typeRoll(program, "14");
  typeRoll(program, "9");
  declare(program, 1);
  EXPECT_FALSE(isOpen(program, kMessageBox));
  other(program);  // Ann
  declare(program, 1);
  other(program);  // Bob: the second round advance
  ASSERT_TRUE(waitOpen(program, kMessageBox)) << "\"Kaboom\"";
  saveAndExpect(program, 0, 1, "Ann.chr",
                {"[Penalties]\nBruise|1|0|1|All\n", "[Inventory]\n[endInventory]\n"});
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
