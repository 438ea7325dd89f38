/*
 * Checks the farthest and the least distance a character may move, worked out from its move score,
 * chosen speed and action counts. Each case sets these fields on a fresh Character, so no case
 * depends on an earlier one.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "rules/character.h"
#include "rules/movement.h"
#include "rules_fixture.h"

namespace {

using MovementTest = RulesTest;

TEST_F(MovementTest, ReachAndMinimumFollowTheSpeedSoFar) {
  struct Case {
    int moveSpeed;
    int actionsLeft;
    int actionsTaken;
    double reach;
    int minimum;
  };
  // Move 10 throughout.
  const Case cases[] = {
      {NoSpeed, 1, 0, 10, 0},
      {Cautious, 1, 0, 20, 0},
      {NormalSpeed, 1, 0, 40, 0},
      {HighSpeed, 1, 0, 40, 1},
      {FullOut, 1, 0, 40, 5},
      // Four times only for the last action of a combatant that has not acted yet.
      {NormalSpeed, 2, 0, 20, 0},
      {HighSpeed, 1, 1, 20, 1},
      {FullOut, 1, -1, 20, 5},
      // A speed outside the table counts as the nearest one.
      {-3, 1, 0, 10, 0},
      {9, 1, 0, 40, 0},
  };
  for (const Case& c : cases) {
    Character ch(false);
    ch.move = 10;
    ch.moveSpeed = c.moveSpeed;
    ch.actionsLeft = c.actionsLeft;
    ch.actionsTaken = c.actionsTaken;
    // With move 10, normal speed gives 40 when one action is left and none was taken, but 20 with
    // two left.
    EXPECT_EQ(moveReach(ch), c.reach)
        << "speed " << c.moveSpeed << ", left " << c.actionsLeft << ", taken " << c.actionsTaken;
    EXPECT_EQ(minimumMove(ch), c.minimum) << "speed " << c.moveSpeed;
  }
}

TEST_F(MovementTest, AMoveAtTheEndsOfTheIntRangeIsExact) {
  Character ch(false);
  ch.moveSpeed = NormalSpeed;
  ch.actionsLeft = 1;
  ch.actionsTaken = 0;
  ch.move = INT32_MAX;
  // Four times the largest int does not fit an int, but a double holds it exactly, so plain
  // equality is right.
  EXPECT_EQ(moveReach(ch), 4.0 * INT32_MAX);
  ch.move = INT32_MIN;
  EXPECT_EQ(moveReach(ch), 4.0 * INT32_MIN);
  ch.moveSpeed = FullOut;
  // Full out demands half the move, as 10 gives 5 above; halving cannot overflow.
  EXPECT_EQ(minimumMove(ch), INT32_MIN / 2);
}

}  // namespace
