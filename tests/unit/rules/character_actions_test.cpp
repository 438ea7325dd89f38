/*
 * Runs Character::spendAction over a table of starting counts and checks what is left, what was
 * taken and that observers hear of it. Each row sets both counts directly on a new character and
 * spends one action.
 */
#include <gtest/gtest.h>

#include <climits>

#include "rules/character.h"
#include "rules_fixture.h"

namespace {

struct SpendCase {
  const char* what;
  Character::ActionUse use;
  int left;
  int taken;
  int leftAfter;
  int takenAfter;
};

}  // namespace

using CharacterActionsTest = RulesTest;

// The one rule for spending an action, for every caller (moves, attacks, throws, reactions and the
// action window's controls).
TEST_F(CharacterActionsTest, SpendingAnActionMovesTheCountsOnlyWhileTheyMeanMayAct) {
  using Use = Character::ActionUse;
  // INT_MIN left means undeclared and -1 taken means barred, so neither value may be counted on
  // from.
  const SpendCase cases[] = {
      {"first of two declared", Use::Declared, 2, 0, 1, 1},
      {"last declared action", Use::Declared, 1, 1, 0, 2},
      {"none left stays none, not undeclared", Use::Declared, 0, 2, 0, 3},
      {"undeclared count stays undeclared", Use::Declared, INT_MIN, 0, INT_MIN, 1},
      {"barred from acting stays barred", Use::Declared, 1, -1, 0, -1},
      {"taken count stops at the top", Use::Declared, 3, INT_MAX, 2, INT_MAX},
      {"extra action leaves the declared count", Use::Extra, 2, 0, 2, 1},
      {"extra action before declaring", Use::Extra, INT_MIN, 0, INT_MIN, 1},
      {"extra action when barred", Use::Extra, 0, -1, 0, -1},
  };
  for (const SpendCase& c : cases) {
    SCOPED_TRACE(c.what);
    Character character(false);
    character.actionsLeft = c.left;
    character.actionsTaken = c.taken;
    // Declared after the character and so destroyed before it; a dying character deletes the
    // observers still attached to it.
    CountingObserver watch;
    watch.observe(character);
    character.spendAction(c.use);
    EXPECT_EQ(character.actionsLeft, c.leftAfter);
    EXPECT_EQ(character.actionsTaken, c.takenAfter);
    // Even a call that changes neither count, as in the last row, refreshes once.
    EXPECT_EQ(watch.refreshes, 1);
  }
}
