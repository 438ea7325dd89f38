// "End Combat": the rounds stop in the middle of anything, no round state is left on the
// combatants or their factions, the fight's dialogues and armed grenades go, the figures stay on
// the map, and "Begin Combat" starts a new fight from round 1.

#include <gtest/gtest.h>

#include <string>

#include "rounds_fixture.h"
#include "ui/dialogue.h"

namespace {

using rounds_test::childrenOf;
using rounds_test::RoundsTest;

bool hasPenalty(const Character& c, const std::string& reason) {
  for (const Penalty* p : c.penalties) {
    if (p->reason == reason) return true;
  }
  return false;
}

TEST_F(RoundsTest, EndCombatLeavesNoRoundStateBehind) {
  build();
  EXPECT_FALSE(combat->endButton->visible) << "no fight, nothing to end";
  Character* ann = fighter("Ann", {3, 0});
  Character* bob = fighter("Bob", {2, 0});
  auto* red = new Faction("Red", 1, 0, 0);
  addMember(*red, ann);
  join(ann, 0, 0);
  join(bob, 3, 2);

  pressBegin();
  EXPECT_TRUE(combat->endButton->visible);
  EXPECT_FALSE(combat->beginButton->visible);
  rollTyped(12);
  rollTyped(7);
  declare(3);  // Ann: an "Actions" penalty of 2D for the round
  ASSERT_TRUE(hasPenalty(*ann, "Actions"));
  // What a round leaves on a fighter: a dodge, a move at speed, a slip, a reaction's die; and
  // what stays after the fight: a wound.
  ann->dodgeRoll = 14;
  ann->parryRoll = 9;
  ann->hasMoved = true;
  ann->moveSpeed = 2;
  ann->actionsTaken = 1;
  ann->addPenalty(new Penalty("Slip", DiceCode(2, 0), 1, "All"));
  bob->addPenalty(new Penalty("Reaction", DiceCode(1, 0), 1, "All"));
  bob->addPenalty(new Penalty("Wound", DiceCode(1, 0), -1, "All"));
  // A grenade still counting down, thrown by nobody in particular.
  auto* grenade = new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                              {5, 10, 15, 20});
  grenade->timer = 2;
  combat->grenadeThrown(*grenade, std::nullopt);
  other();  // Bob's turn: his action count is being asked for
  ASSERT_EQ(requests().size(), 1u);
  ASSERT_EQ(combat->map->turnCharacter(), bob);

  const int stepsBefore = completedSteps();
  clickOn(combat->endButton);

  EXPECT_EQ(completedSteps(), stepsBefore + 1);
  EXPECT_EQ(lastStep(), CombatStep::EndCombat);
  EXPECT_FALSE(combat->stepOpen());
  EXPECT_TRUE(combat->fight.combatants().empty());
  EXPECT_TRUE(combat->listWindow->children.empty());
  EXPECT_EQ(combat->fight.current(), nullptr);
  EXPECT_EQ(combat->map->turnCharacter(), nullptr) << "no marker outlined";
  EXPECT_TRUE(combat->busy()) << "no turn: the map's combat handlers rest as before a fight";
  EXPECT_FALSE(combat->fight.fighting());
  EXPECT_EQ(combat->fight.round(), 0);
  EXPECT_TRUE(combat->beginButton->visible);
  EXPECT_FALSE(combat->nextRoundButton->visible);
  EXPECT_FALSE(combat->endButton->visible);
  EXPECT_TRUE(combat->actionWindow->children.empty());
  EXPECT_TRUE(childrenOf<Dialogue>(*combat).empty());
  for (const Updatable* object : updatableRegistry) {
    EXPECT_EQ(dynamic_cast<const Grenade*>(object), nullptr) << "the armed grenade is gone";
  }
  for (const Character* c : {ann, bob}) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(c->initiative, -1);
    EXPECT_EQ(c->getInitiative(), -1);
    EXPECT_EQ(c->actionsLeft, 0);
    EXPECT_EQ(c->actionsTaken, 0);
    EXPECT_EQ(c->dodgeRoll, kNoValue);
    EXPECT_EQ(c->parryRoll, kNoValue);
    EXPECT_FALSE(c->hasMoved);
    EXPECT_EQ(c->moveSpeed, 0);
    EXPECT_FALSE(hasPenalty(*c, "Actions"));
    EXPECT_FALSE(hasPenalty(*c, "Slip"));
    EXPECT_FALSE(hasPenalty(*c, "Reaction"));
  }
  EXPECT_EQ(red->initiative, -1);
  EXPECT_TRUE(hasPenalty(*bob, "Wound")) << "wounds outlast the fight";
  // The figures stay where they stood.
  EXPECT_EQ(ann->cell, &cell(0, 0));
  EXPECT_EQ(cell(0, 0).occupant, ann);
  EXPECT_EQ(cell(3, 2).occupant, bob);
  const auto& entries = combat->log.entries();
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2].line,
            "Round 1: Frag is discarded unexploded as the fight ends");
  EXPECT_EQ(entries.back().line, "--- Combat ends after round 1 ---");

  // Round updates no longer belong to a fight: nothing is left to go off.
  updateAll();
  EXPECT_TRUE(messageBoxes().empty());

  // "Begin Combat" with nobody in the list does nothing; a new fight starts at round 1.
  pressBegin();
  EXPECT_TRUE(combat->beginButton->visible);
  EXPECT_FALSE(combat->fight.fighting());
  join(bob, 3, 2);
  pressBegin();
  EXPECT_TRUE(combat->fight.fighting());
  EXPECT_EQ(combat->fight.round(), 1);
  EXPECT_EQ(combat->roundText(), "Round 1");
  rollTyped(5);
  declare(1);
  EXPECT_EQ(combat->fight.current(), bob);
  EXPECT_EQ(bob->actionsLeft, 1);
}

// A fighter taken out with its row's "X" in the middle of a round still carries that round's
// state; "End Combat" puts it back as for those still fighting, so that nothing of the fight is
// saved with its sheet later.
TEST_F(RoundsTest, EndCombatAlsoClearsThoseTakenOutEarlier) {
  build();
  Character* ann = fighter("Ann", {3, 0});
  Character* bob = fighter("Bob", {2, 0});
  join(ann, 0, 0);
  join(bob, 3, 2);
  pressBegin();
  rollTyped(12);
  rollTyped(7);
  declare(3);  // Ann: an "Actions" penalty for the round
  ann->addPenalty(new Penalty("Reaction", DiceCode(1, 0), 1, "All"));
  ann->addPenalty(new Penalty("Slip", DiceCode(3, 0), 2, "All"));
  ann->addPenalty(new Penalty("Wound", DiceCode(1, 0), -1, "All"));
  ann->dodgeRoll = 11;
  other();  // Bob's turn
  declare(1);
  ASSERT_EQ(combat->fight.current(), bob);
  ASSERT_TRUE(combat->removeCombatant(ann));

  clickOn(combat->endButton);
  for (const char* reason : {"Actions", "Reaction", "Slip"}) {
    EXPECT_FALSE(hasPenalty(*ann, reason)) << reason;
  }
  EXPECT_TRUE(hasPenalty(*ann, "Wound")) << "wounds outlast the fight";
  EXPECT_EQ(ann->actionsLeft, 0);
  EXPECT_EQ(ann->initiative, -1);
  EXPECT_EQ(ann->dodgeRoll, kNoValue);
  // A new fight starts with nobody taken out.
  join(bob, 3, 2);
  pressBegin();
  EXPECT_TRUE(combat->fight.takenOut().empty());
}

TEST_F(RoundsTest, EndCombatDuringTheInitiativeRollsStopsThemUnheard) {
  build();
  Character* ann = fighter("Ann");
  join(ann, 0, 0);
  pressBegin();
  ASSERT_EQ(rollers().size(), 1u);
  ASSERT_TRUE(combat->stepOpen());
  clickOn(combat->endButton);
  EXPECT_TRUE(rollers().empty());
  EXPECT_FALSE(combat->stepOpen());
  EXPECT_EQ(lastStep(), CombatStep::EndCombat) << "not the begin step cut short";
  EXPECT_EQ(combat->turnText(), "");
  EXPECT_EQ(ann->initiative, -1);
  EXPECT_EQ(ann->actionsLeft, 0);
  // Nothing of the ended fight runs on: no round advance, no new roller.
  EXPECT_EQ(combat->log.entries().back().line, "--- Combat ends after round 1 ---");
}

}  // namespace
