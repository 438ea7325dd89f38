// The outcomes in the fight log: a move (from and to, speed, mishap) and its tumble, an attack
// (weapon, hit or miss, margin, wound levels before and after), a throw (target, landing, fuse)
// and the detonation where the grenade lies, each after the rolls that decided it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attack_fixture.h"
#include "move_fixture.h"
#include "throw_fixture.h"
#include "ui/button.h"

namespace {

std::vector<std::string> lastLines(const Combat& combat, std::size_t n) {
  const auto& entries = combat.log.entries();
  std::vector<std::string> lines;
  for (std::size_t i = entries.size() > n ? entries.size() - n : 0; i < entries.size(); ++i) {
    lines.push_back(entries[i].line);
  }
  return lines;
}

std::string placeOf(const Cell* cell) {
  return fight_log::spotText(Combat::spotOf(cell));
}

class MoveLogTest : public move_test::MoveTest {};

TEST_F(MoveLogTest, AFailedRunIsLoggedWithItsWayAndMishapAndATumbleWithItsDamage) {
  // 15 metres after a cautious move over ground of 25: high speed, 35 to make.
  runner->moveSpeed = Cautious;
  previewDown(15, 25);
  MoveAction* action = startMove();
  ASSERT_TRUE(action->visible);
  rollTyped(31);  // short by 4: a slip, and half of the way
  EXPECT_EQ(lastLines(*combat, 2),
            (std::vector<std::string>{
                "Runner rolls Running (3D) for running: typed 31; total 31",
                "Runner moves from " + placeOf(at(10, 2)) + " to " + placeOf(at(10, 9)) +
                    " at high speed: Slip, -3D for remaining round, -1D next round"}));
  delete action;

  // Short by 16 at high speed: a tumble of 3D (2 + 3 + 4), resisted with 4.
  runner->penalties.deleteAll();
  runner->hasMoved = false;
  runner->actionsLeft = 2;
  runner->actionsTaken = 0;
  runner->moveSpeed = Cautious;
  placeCharacter(*runner, *at(10, 2));
  previewDown(15, 25);
  damageDice({2, 3, 4});
  action = startMove();
  rollTyped(19);
  rollTyped(4);
  EXPECT_EQ(lastLines(*combat, 3),
            (std::vector<std::string>{
                "Runner moves from " + placeOf(at(10, 2)) + " to " + placeOf(at(10, 5)) +
                    " at high speed: Tumble and 3D damage (9)",
                "Runner rolls PResist (3D) for resistance: typed 4; total 4",
                "Runner takes tumble damage 9 against resist 4, Healthy -> Wounded"}));
}

class AttackLogTest : public attack_test::AttackTest {};

TEST_F(AttackLogTest, AHitIsLoggedWithItsMarginDamageAndWoundsAndAMissWithItsShortfall) {
  carbine(ann);
  // At 1 metre the carbine's difficulty is 1; no cover.
  attack();
  clickOn(action->dontReactButton);
  rollTyped(15);
  rollTyped(14);
  rollTyped(8);
  EXPECT_EQ(lastLines(*combat, 4),
            (std::vector<std::string>{
                "Ann rolls Carbine (4D) for attack: typed 15; total 15",
                "Ann rolls Damage (4D) for damage: typed 14; total 14",
                "Bea rolls EResist (3D) for resistance: typed 8; total 8",
                "Ann attacks Bea with Carbine: hit by 14, damage 14 against resist 8, Bea "
                "Healthy -> Wounded"}));
  clickOn(action->okButton);

  attack();
  rollTyped(0);  // wounded, Bea may not react any more this round: straight to the attack roll
  EXPECT_EQ(lastLines(*combat, 1).front().rfind("Ann attacks Bea with Carbine: miss by ", 0), 0u)
      << lastLines(*combat, 1).front();
  EXPECT_NE(lastLines(*combat, 1).front().find("Bea still Wounded"), std::string::npos);
}

class ThrowLogTest : public throw_test::ThrowTest {};

TEST_F(ThrowLogTest, AThrowIsLoggedWhereItLandsAndItsDetonationWhereItLies) {
  ThrowAction* action = startThrow();
  clickOn(action->timerWindow->impactButton);
  rollTyped(9);
  const std::string target = placeOf(&cell(4, 5));
  EXPECT_EQ(lastLines(*combat, 3),
            (std::vector<std::string>{
                "Ann rolls Throwing (4D) for throw: typed 9; total 9",
                "Ann throws Frag at " + target + ", lands at " + target + ", impact fuse",
                "Frag goes off at " + target}));
  clickOn(action->okButton);

  // A miss by 3 to the right, on a timer: it goes off where it landed, two round advances on.
  arm();
  scriptScatter({3, 3});
  action = startThrow();
  setTimer(action, 1);
  rollTyped(8);
  EXPECT_EQ(lastLines(*combat, 1).front(),
            "Ann throws Frag at " + target + ", lands at (1.25,8.00), timer 1 round");
  clickOn(action->okButton);
  updateAll();
  EXPECT_EQ(lastLines(*combat, 1).front().find("goes off"), std::string::npos);
  updateAll();
  EXPECT_EQ(lastLines(*combat, 1).front(), "Frag goes off at (1.25,8.00)");
}

}  // namespace
