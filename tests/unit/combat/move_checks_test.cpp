// The movement dialogue's checks before any roll: the refusals and their message boxes, the speed
// a move reaches and what it costs, and the moves that need no roll and are made at once.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "move_fixture.h"

namespace {

using move_test::MoveTest;

// The fields of the runner that a move may change.
struct Runner {
  int moveSpeed, actionsLeft, actionsTaken;
  bool hasMoved;
  friend bool operator==(const Runner&, const Runner&) = default;
};
std::ostream& operator<<(std::ostream& out, const Runner& r) {
  return out << "{speed " << r.moveSpeed << ", left " << r.actionsLeft << ", taken "
             << r.actionsTaken << (r.hasMoved ? ", moved}" : "}");
}
Runner fieldsOf(const Character& c) {
  return {c.moveSpeed, c.actionsLeft, c.actionsTaken, c.hasMoved};
}

class MoveChecksTest : public MoveTest {
 protected:
  // The one message box the refusal showed, with its title and text.
  void expectRefusedWith(MoveAction* action, const std::string& title, const std::string& text) {
    EXPECT_FALSE(action->visible);
    auto boxes = childrenOf<MessageBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, title);
    EXPECT_EQ(boxes[0]->messageText->text, text);
    EXPECT_EQ(openRoller(), nullptr);
  }
};

TEST_F(MoveChecksTest, RefusalsBeforeThePathIsCommittedChangeNothing) {
  struct Case {
    const char* what;
    int actionsLeft;
    bool hasMoved;
    DiceCode running;
    DiceCode penalty;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"no actions", 0, false, {3, 0}, {0, 0}, "Nope", "No more actions this round"},
      // Checked before the moving: a character with no actions that moved hears of the actions.
      {"no actions, moved", 0, true, {3, 0}, {0, 0}, "Nope", "No more actions this round"},
      {"moved", 2, true, {3, 0}, {0, 0}, "Nope", "You already moved this round"},
      {"no skill",
       2,
       false,
       {0, 0},
       {0, 0},
       "No dice",
       "With your penalties you're at 0D.\nForget it."},
      {"penalties eat the skill",
       2,
       false,
       {2, 1},
       {2, 1},
       "No dice",
       "With your penalties you're at 0D.\nForget it."},
      // Dice plus pips of 0 counts as nothing left.
      {"one die less a pip",
       2,
       false,
       {1, 0},
       {0, 1},
       "No dice",
       "With your penalties you're at 1D-1.\nForget it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runner->actionsLeft = c.actionsLeft;
    runner->hasMoved = c.hasMoved;
    runner->skills.front()->code = c.running;
    runner->penalties.deleteAll();
    if (c.penalty != DiceCode()) runner->addPenalty(new Penalty("Slip", c.penalty, 1, "All"));
    runner->moveSpeed = 1;
    previewDown(15);  // high speed: a roll is needed
    ASSERT_EQ(map->moveDifficulty, 0);
    const Runner before = fieldsOf(*runner);

    MoveAction* action = startMove();
    expectRefusedWith(action, c.title, c.text);
    EXPECT_EQ(fieldsOf(*runner), before);
    EXPECT_EQ(runner->cell, at(10, 2));
    EXPECT_TRUE(map->path.empty());
    EXPECT_EQ(map->preview.size(), 16u);

    delete action;
    EXPECT_TRUE(map->preview.empty());
    EXPECT_EQ(map->moveDifficulty, 0);
    for (MessageBox* box : childrenOf<MessageBox>()) delete box;
  }
}

TEST_F(MoveChecksTest, NoRunningDiceStillAllowAMoveThatNeedsNoRoll) {
  runner->skills.front()->code = {0, 0};
  previewDown(8, 10);  // normal speed over "Easy" ground
  MoveAction* action = startMove();
  EXPECT_FALSE(action->visible);
  EXPECT_TRUE(childrenOf<MessageBox>().empty());
  EXPECT_EQ(runner->cell, at(10, 10));
  delete action;
}

TEST_F(MoveChecksTest, AMoveTooShortForTheSpeedIsTooFastAndKeepsThePathUntilDestroyed) {
  // After a full-out move with Move 10 the next move must cover at least 5 metres.
  runner->moveSpeed = FullOut;
  runner->actionsLeft = 1;
  previewDown(4);
  const Runner before = fieldsOf(*runner);
  MoveAction* action = startMove();
  expectRefusedWith(action, "Too fast", "Sorry, gotta move further.");
  EXPECT_EQ(fieldsOf(*runner), before);
  EXPECT_EQ(runner->cell, at(10, 2));
  EXPECT_EQ(map->path.size(), 5u);
  EXPECT_TRUE(map->preview.empty());
  delete action;
  EXPECT_TRUE(map->path.empty());
  EXPECT_EQ(map->pathLength, 0);
}

TEST_F(MoveChecksTest, AMoveBeyondTheAllowedMaximumIsRefusedSilently) {
  // A preview the search would not give: 11 metres from a standstill with Move 10.
  runner->moveSpeed = NoSpeed;
  previewDown(10);
  map->preview.push_back({at(10, 13), 0, 0, 0});
  map->previewLength = 11;
  map->moveDifficulty = 0;
  const Runner before = fieldsOf(*runner);
  MoveAction* action = startMove();
  EXPECT_FALSE(action->visible);
  EXPECT_TRUE(childrenOf<MessageBox>().empty());
  EXPECT_EQ(openRoller(), nullptr);
  EXPECT_EQ(fieldsOf(*runner), before);
  EXPECT_EQ(runner->cell, at(10, 2));
  delete action;
  EXPECT_TRUE(map->path.empty());
}

TEST_F(MoveChecksTest, MovesThatNeedNoRollAreMadeAtOnce) {
  struct Case {
    const char* what;
    int moveSpeed, actionsLeft, rows, difficulty;
    int32_t moveDifficulty;
    Runner after;
  };
  const Case cases[] = {
      {"normal over Easy", NoSpeed, 2, 8, 10, -100, {NormalSpeed, 1, 1, true}},
      {"normal, the last action", NoSpeed, 1, 10, 0, -100, {NormalSpeed, 0, 1, true}},
      // Careful steps over "Medium" ground are free, so the same combatant may go on.
      {"cautious over Medium", NoSpeed, 2, 4, 15, kMoveTableMin, {Cautious, 2, 0, true}},
      {"cautious after a high move", HighSpeed, 1, 3, 0, kMoveTableMin, {Cautious, 1, 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    placeCharacter(*runner, *at(10, 2));
    runner->moveSpeed = c.moveSpeed;
    runner->actionsLeft = c.actionsLeft;
    runner->actionsTaken = 0;
    runner->hasMoved = false;
    previewDown(c.rows, c.difficulty);

    MoveAction* action = startMove();
    EXPECT_FALSE(action->visible);
    EXPECT_TRUE(childrenOf<MessageBox>().empty());
    EXPECT_EQ(openRoller(), nullptr);
    EXPECT_EQ(fieldsOf(*runner), c.after);
    EXPECT_EQ(runner->cell, at(10, 2 + c.rows));
    EXPECT_EQ(at(10, 2 + c.rows)->occupant, runner);
    EXPECT_EQ(at(10, 2)->occupant, nullptr);
    EXPECT_TRUE(runner->penalties.empty());
    // The combat tool reads it before destroying the refused dialogue, to decide on the turn.
    EXPECT_EQ(map->moveDifficulty, c.moveDifficulty);
    delete action;
    EXPECT_TRUE(map->path.empty());
    EXPECT_EQ(map->moveDifficulty, 0);
  }
}

TEST_F(MoveChecksTest, AMoveOfNoLengthIsRefusedSilentlyAndStopsTheRunner) {
  // A way to the cell the runner stands on (the combat tool never searches one).
  runner->moveSpeed = HighSpeed;
  map->preview.push_back({at(10, 2), 0, 0, 1});
  map->previewLength = 0;
  map->moveDifficulty = 0;
  MoveAction* action = startMove();
  EXPECT_FALSE(action->visible);
  EXPECT_TRUE(childrenOf<MessageBox>().empty());
  EXPECT_EQ(fieldsOf(*runner), (Runner{NoSpeed, 2, 0, false}));
  delete action;
}

// chooseSpeed alone, for lengths a hexagonal way cannot measure exactly.
TEST(MoveSpeedChoice, MaximumMinimumSpeedAndCost) {
  struct Case {
    const char* what;
    int move;
    Runner before;
    float length;
    int level;
    int answer;
    Runner after;
  };
  const Case cases[] = {
      // From a standstill at most Move (k = 0).
      {"standstill, Move", 10, {0, 1, 0, false}, 10, 0, 2, {2, 0, 1, true}},
      {"standstill, beyond Move", 10, {0, 1, 0, false}, 10.01f, 0, -2, {0, 1, 0, false}},
      {"after cautious, 2 x Move", 10, {1, 2, 0, false}, 20, 0, 3, {3, 1, 1, true}},
      {"after cautious, beyond", 10, {1, 2, 0, false}, 20.5f, 0, -2, {1, 2, 0, false}},
      {"after normal, last action: full out", 10, {2, 1, 0, false}, 40, 0, 4, {4, 0, -1, true}},
      {"after normal, two actions left", 10, {2, 2, 0, false}, 21, 0, -2, {2, 2, 0, false}},
      {"after normal, already acted", 10, {2, 1, 1, false}, 21, 0, -2, {2, 1, 1, false}},
      {"after full out, k stays 2", 10, {4, 1, 0, false}, 40, 0, 4, {4, 0, -1, true}},
      {"already moved", 10, {0, 2, 0, true}, 3, 0, -2, {0, 2, 0, true}},
      // The minimum after a high move is 1, after a full-out move Move / 2 (integer division).
      {"after high, below 1", 10, {3, 1, 0, false}, 0.5f, 0, -1, {3, 1, 0, false}},
      {"after high, 1", 10, {3, 1, 0, false}, 1, 0, 1, {1, 1, 0, true}},
      {"after full out, below 5", 10, {4, 1, 0, false}, 4.9f, 3, -1, {4, 1, 0, false}},
      {"after full out, 5 over Difficult", 10, {4, 1, 0, false}, 5, 3, 1, {1, 0, 1, true}},
      {"after full out, Move 11 needs 5", 11, {4, 1, 0, false}, 5.2f, 0, 1, {1, 1, 0, true}},
      // Cautious costs an action only above "Medium".
      {"cautious, Medium", 10, {0, 2, 0, false}, 5, 2, 1, {1, 2, 0, true}},
      {"cautious, Difficult", 10, {0, 2, 0, false}, 5, 3, 1, {1, 1, 1, true}},
      {"cautious, Heroic", 10, {0, 2, 0, false}, 5, 5, 1, {1, 1, 1, true}},
      {"high costs one", 10, {1, 3, 0, false}, 12, 0, 3, {3, 2, 1, true}},
      // No length: speed "no", no cost, not moved; no minimum applies.
      {"no length after full out", 10, {4, 1, 0, false}, 0, 0, 0, {0, 1, 0, false}},
      {"Move 0", 0, {0, 2, 0, false}, 1, 0, -2, {0, 2, 0, false}},
      {"negative Move", -4, {2, 1, 0, false}, 1, 0, -2, {2, 1, 0, false}},
      {"largest Move", INT_MAX, {2, 1, 0, false}, 100, 0, 1, {1, 1, 0, true}},
      // Counts typed on the sheet at the ends of the range stay there.
      {"counts at the ends",
       10,
       {0, INT_MIN, INT_MAX, false},
       8,
       0,
       2,
       {2, INT_MIN, INT_MAX, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Character walker(false);
    walker.move = c.move;
    walker.moveSpeed = c.before.moveSpeed;
    walker.actionsLeft = c.before.actionsLeft;
    walker.actionsTaken = c.before.actionsTaken;
    walker.hasMoved = c.before.hasMoved;
    EXPECT_EQ(MoveAction::chooseSpeed(walker, c.length, c.level), c.answer);
    EXPECT_EQ(fieldsOf(walker), c.after);
  }
}

}  // namespace
