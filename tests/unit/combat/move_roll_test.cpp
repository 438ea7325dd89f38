// The movement dialogue once it is open: its running account, the "Running" roll, the outcome of
// a made or failed roll (slips, falls, tumbles with their damage), the "PResist" roll against the
// damage, and "OK" closing the dialogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "move_fixture.h"
#include "ui/button.h"

namespace {

using move_test::MoveTest;
using ui_test::Handler;

struct PenaltyText {
  std::string reason;
  DiceCode dice;
  int duration;
  friend bool operator==(const PenaltyText&, const PenaltyText&) = default;
};
std::ostream& operator<<(std::ostream& out, const PenaltyText& p) {
  return out << p.reason << " " << toText(p.dice) << " for " << p.duration;
}
std::vector<PenaltyText> penaltiesOf(const Character& c) {
  std::vector<PenaltyText> list;
  for (const Penalty* p : c.penalties) list.push_back({p->reason, p->dice, p->duration});
  return list;
}

// Ground of difficulty 25 ("Very Difficult"): 35 to make at high speed, 45 full out.
constexpr int kRough = 25;
const std::string kHighAccount =
    "Runner is moving at high speed\nTerrain difficulty is 25\nTotal difficulty is 35\n";
const std::string kFullOutAccount =
    "Runner is moving at full out speed\nTerrain difficulty is 25\nTotal difficulty is 45\n";

class MoveRollTest : public MoveTest {
 protected:
  // 15 metres after a cautious move, with two actions left: high speed, 16 path steps.
  MoveAction* startHighMove() {
    runner->moveSpeed = Cautious;
    runner->actionsLeft = 2;
    previewDown(15, kRough);
    return open(startMove());
  }
  // 25 metres after a normal move, with the last action: full out, 26 path steps.
  MoveAction* startFullOutMove() {
    runner->moveSpeed = NormalSpeed;
    runner->actionsLeft = 1;
    previewDown(25, kRough);
    return open(startMove());
  }
  MoveAction* open(MoveAction* action) {
    EXPECT_TRUE(action->visible);
    action->onClose = closed.callback();
    return action;
  }
  // Back on the start cell, fresh for the round.
  void resetRunner() {
    runner->penalties.deleteAll();
    runner->unconsciousRounds = 0;
    runner->actionsTaken = 0;
    runner->hasMoved = false;
    runner->woundLevel = 0;
    runner->stunCount = 0;
    placeCharacter(*runner, *at(10, 2));
  }
  // "OK" closes the dialogue and raises its onClose once.
  void expectOkCloses(MoveAction* action) {
    ASSERT_NE(action->okButton, nullptr);
    EXPECT_EQ(action->okButton->caption, "OK");
    EXPECT_FLOAT_EQ(action->okButton->x, 12.5f);
    EXPECT_FLOAT_EQ(action->okButton->y, 26);
    EXPECT_FLOAT_EQ(action->okButton->width, 5);
    EXPECT_FLOAT_EQ(action->okButton->height, 3);
    const int before = closed.calls;
    clickOn(action->okButton);
    EXPECT_EQ(closed.calls, before + 1);
    EXPECT_EQ(closed.lastSender(), action);
    EXPECT_TRUE(childrenOf<MoveAction>().empty());
    EXPECT_TRUE(map->path.empty());
  }

  Handler closed;
};

TEST_F(MoveRollTest, OpensWithTheAccountAndARunningRoller) {
  runner->characterPoints = 9;
  MoveAction* action = startHighMove();
  EXPECT_EQ(action->title, "Resolving Movement");
  EXPECT_FLOAT_EQ(action->width, 30);
  EXPECT_FLOAT_EQ(action->height, 30);
  // Centred in the combat tool (100 x 97).
  EXPECT_FLOAT_EQ(action->x, 35);
  EXPECT_FLOAT_EQ(action->y, 33.5f);
  EXPECT_FLOAT_EQ(action->textSize, 1.5f);
  ASSERT_NE(action->text, nullptr);
  EXPECT_FLOAT_EQ(action->text->x, 1);
  EXPECT_FLOAT_EQ(action->text->y, 4);
  EXPECT_FLOAT_EQ(action->text->width, 28);
  EXPECT_FLOAT_EQ(action->text->height, 21);
  EXPECT_EQ(action->text->text, kHighAccount);
  EXPECT_EQ(action->totalDifficulty, 35);
  EXPECT_EQ(action->okButton, nullptr);

  // The speed is set and paid for before the roll; the figure has not moved yet.
  EXPECT_EQ(runner->moveSpeed, HighSpeed);
  EXPECT_EQ(runner->actionsLeft, 1);
  EXPECT_EQ(runner->actionsTaken, 1);
  EXPECT_TRUE(runner->hasMoved);
  EXPECT_EQ(runner->cell, at(10, 2));
  EXPECT_EQ(map->path.size(), 16u);
  EXPECT_TRUE(map->preview.empty());

  Roll* roll = openRoller();
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->parent, combat);
  EXPECT_EQ(roll->rollName, "Running");
  EXPECT_EQ(roll->code, DiceCode(3, 0));
  EXPECT_EQ(roll->pointLimit, 2);
  EXPECT_FLOAT_EQ(roll->x, 35);
  EXPECT_FLOAT_EQ(roll->y, 36.5f);
  EXPECT_EQ(roll->onClose, Callback(action, &MoveAction::rollClosed));
}

TEST_F(MoveRollTest, CautiousOverDifficultGroundAndFullOutAreRolled) {
  struct Case {
    const char* what;
    int moveSpeed, actionsLeft, rows, difficulty;
    std::string account;
    int totalDifficulty, actionsLeftAfter, actionsTakenAfter;
  };
  const Case cases[] = {
      {"cautious over 16", NoSpeed, 2, 4, 16,
       "Runner is moving at cautious speed\nTerrain difficulty is 16\nTotal difficulty is 11\n", 11,
       1, 1},
      // Over flat "Very Easy" ground a full-out move still has a modifier of 5.
      {"full out over 0", NormalSpeed, 1, 25, 0,
       "Runner is moving at full out speed\nTerrain difficulty is 0\nTotal difficulty is 5\n", 5, 0,
       -1},
      {"normal over Difficult", NoSpeed, 2, 9, 16,
       "Runner is moving at normal speed\nTerrain difficulty is 16\nTotal difficulty is 16\n", 16,
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetRunner();
    runner->moveSpeed = c.moveSpeed;
    runner->actionsLeft = c.actionsLeft;
    previewDown(c.rows, c.difficulty);
    MoveAction* action = open(startMove());
    EXPECT_EQ(action->text->text, c.account);
    EXPECT_EQ(action->totalDifficulty, c.totalDifficulty);
    EXPECT_EQ(runner->actionsLeft, c.actionsLeftAfter);
    EXPECT_EQ(runner->actionsTaken, c.actionsTakenAfter);
    rollTyped(c.totalDifficulty);
    EXPECT_EQ(runner->cell, at(10, 2 + c.rows));
    expectOkCloses(action);
  }
}

TEST_F(MoveRollTest, AMadeRollReachesTheEndAndAddsNothing) {
  MoveAction* action = startHighMove();
  rollTyped(35);
  EXPECT_EQ(action->text->text, kHighAccount);
  EXPECT_EQ(runner->cell, at(10, 17));
  EXPECT_EQ(at(10, 17)->occupant, runner);
  EXPECT_EQ(at(10, 2)->occupant, nullptr);
  EXPECT_TRUE(runner->penalties.empty());
  EXPECT_EQ(runner->moveSpeed, HighSpeed);
  EXPECT_EQ(runner->actionsLeft, 1);
  EXPECT_EQ(runner->actionsTaken, 1);
  EXPECT_EQ(runner->unconsciousRounds, 0);
  EXPECT_EQ(action->tumbleDamage, 0);
  EXPECT_EQ(openRoller(), nullptr);
  EXPECT_TRUE(map->path.empty());
  expectOkCloses(action);
}

TEST_F(MoveRollTest, FailuresWithoutDamage) {
  struct Case {
    int margin;
    std::string line;
    int reachedRow;  // of the 16 steps: all, trunc(15.5 / 2) = 7 or trunc(15.5 / 4) = 3
    std::vector<PenaltyText> penalties;
    int moveSpeed, actionsLeft, actionsTaken, unconsciousRounds;
  };
  const Case cases[] = {
      {1, "Slight slip, -1D for remaining round\n", 17, {{"Slight Slip", {1, 0}, 1}}, 3, 1, 1, 0},
      {3, "Slight slip, -1D for remaining round\n", 17, {{"Slight Slip", {1, 0}, 1}}, 3, 1, 1, 0},
      {4,
       "Slip, -3D for remaining round, -1D next round\n",
       9,
       {{"Slip", {2, 0}, 1}, {"Slip", {1, 0}, 2}},
       2,
       1,
       1,
       0},
      {6,
       "Slip, -3D for remaining round, -1D next round\n",
       9,
       {{"Slip", {2, 0}, 1}, {"Slip", {1, 0}, 2}},
       2,
       1,
       1,
       0},
      {7, "Fall, no more actions, -2D next round\n", 9, {{"Fall", {2, 0}, 2}}, 0, 0, -1, 0},
      {10, "Fall, no more actions, -2D next round\n", 9, {{"Fall", {2, 0}, 2}}, 0, 0, -1, 0},
      // Below full out a minor tumble does no damage, and its line has no newline.
      {11, "Minor tumble, no damage", 5, {}, 0, 0, -1, 2},
      {15, "Minor tumble, no damage", 5, {}, 0, 0, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "margin " << c.margin);
    resetRunner();
    MoveAction* action = startHighMove();
    rollTyped(35 - c.margin);
    EXPECT_EQ(action->text->text, kHighAccount + c.line);
    EXPECT_EQ(action->tumbleDamage, 0);
    EXPECT_EQ(runner->cell, at(10, c.reachedRow));
    EXPECT_EQ(at(10, c.reachedRow)->occupant, runner);
    EXPECT_EQ(penaltiesOf(*runner), c.penalties);
    EXPECT_EQ(runner->moveSpeed, c.moveSpeed);
    EXPECT_EQ(runner->actionsLeft, c.actionsLeft);
    EXPECT_EQ(runner->actionsTaken, c.actionsTaken);
    EXPECT_EQ(runner->unconsciousRounds, c.unconsciousRounds);
    EXPECT_TRUE(runner->hasMoved);
    EXPECT_EQ(runner->woundLevel, WoundLevel::Healthy);
    // No damage: no "PResist" roll, straight to "OK".
    EXPECT_EQ(openRoller(), nullptr);
    expectOkCloses(action);
  }
}

TEST_F(MoveRollTest, TumblesRollDamageByTheSpeedAndAskForPResist) {
  struct Case {
    const char* what;
    bool fullOut;
    int margin;
    std::vector<int> faces;
    std::string line;
    int damage;
  };
  const Case cases[] = {
      {"minor at full out", true, 12, {4}, "Minor tumble and 1D damage (4)\n", 4},
      {"minor at full out, 15", true, 15, {6}, "Minor tumble and 1D damage (6)\n", 6},
      {"tumble at high", false, 16, {1, 2, 3}, "Tumble and 3D damage (6)\n", 6},
      {"tumble at full out", true, 20, {6, 6, 6, 6}, "Tumble and 4D damage (24)\n", 24},
      {"major at high", false, 21, {1, 2, 3, 4, 5}, "Major tumble and 5D damage (15)\n", 15},
      {"major at full out", true, 40, {1, 1, 1, 1, 1, 1}, "Major tumble and 6D damage (6)\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetRunner();
    runner->characterPoints = 9;
    MoveAction* action = c.fullOut ? startFullOutMove() : startHighMove();
    const std::string account = c.fullOut ? kFullOutAccount : kHighAccount;
    damageDice(c.faces);
    rollTyped(action->totalDifficulty - c.margin);
    EXPECT_EQ(action->text->text, account + c.line);
    EXPECT_EQ(action->tumbleDamage, c.damage);
    EXPECT_EQ(action->okButton, nullptr);
    // Knocked out for two rounds, whatever the damage does; a quarter of the way.
    EXPECT_EQ(runner->unconsciousRounds, 2);
    EXPECT_EQ(runner->moveSpeed, NoSpeed);
    EXPECT_EQ(runner->actionsLeft, 0);
    EXPECT_EQ(runner->actionsTaken, -1);
    EXPECT_EQ(runner->cell, at(10, c.fullOut ? 8 : 5));

    Roll* resist = openRoller();
    ASSERT_NE(resist, nullptr);
    EXPECT_EQ(resist->rollName, "PResist");
    EXPECT_EQ(resist->code, DiceCode(3, 0));  // "Strength", no armour
    EXPECT_EQ(resist->pointLimit, 5);
    EXPECT_EQ(resist->parent, combat);
    EXPECT_FLOAT_EQ(resist->x, 35);
    EXPECT_FLOAT_EQ(resist->y, 36.5f);

    // Resisted: no damage, still unconscious.
    rollTyped(c.damage + 1);
    EXPECT_EQ(action->text->text, account + c.line + "No damage\n");
    EXPECT_EQ(runner->woundLevel, WoundLevel::Healthy);
    EXPECT_EQ(runner->unconsciousRounds, 2);
    EXPECT_TRUE(runner->penalties.empty());
    EXPECT_EQ(openRoller(), nullptr);
    expectOkCloses(action);
  }
}

TEST_F(MoveRollTest, DamageThatGetsThroughIsAppliedAndReported) {
  struct Case {
    const char* what;
    int woundBefore;
    int resist;  // against 15 damage of a major tumble at high speed
    std::string line;
    int woundAfter;
  };
  const Case cases[] = {
      // A margin of 0 still counts: a stun (3D "Strength" is not knocked out by one).
      {"equal", WoundLevel::Healthy, 15, "You were Stunned, all in all you're now Stunned\n",
       WoundLevel::Stunned},
      {"wound", WoundLevel::Healthy, 11, "You were Wounded, all in all you're now Wounded\n",
       WoundLevel::Wounded},
      {"second wound", WoundLevel::Wounded, 10,
       "You were Wounded, all in all you're now Wounded Twice\n", WoundLevel::WoundedTwice},
      {"incapacitated", WoundLevel::Healthy, 6,
       "You were Incapacitated, all in all you're now Incapacitated\n", WoundLevel::Incapacitated},
      {"mortal", WoundLevel::Healthy, 0,
       "You were Mortally Wounded, all in all you're now Mortally Wounded\n",
       WoundLevel::MortallyWounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetRunner();
    runner->setWoundLevel(c.woundBefore);
    MoveAction* action = startHighMove();
    damageDice({1, 2, 3, 4, 5});
    rollTyped(35 - 21);
    ASSERT_EQ(action->tumbleDamage, 15);
    rollTyped(c.resist);
    EXPECT_EQ(action->text->text, kHighAccount + "Major tumble and 5D damage (15)\n" + c.line);
    EXPECT_EQ(runner->woundLevel, c.woundAfter);
    expectOkCloses(action);
  }
}

TEST_F(MoveRollTest, OtherSendersThanADiceRoller) {
  // The "Running" handler reads a roll of 0: 35 short at high speed, a major tumble.
  MoveAction* action = startHighMove();
  Roll* running = openRoller();
  damageDice({2, 2, 2, 2, 2});
  action->rollClosed(action);
  EXPECT_EQ(action->text->text, kHighAccount + "Major tumble and 5D damage (10)\n");
  Roll* resist = openRoller();
  ASSERT_NE(resist, running);
  EXPECT_EQ(resist->rollName, "PResist");
  // The "Running" roller left open no longer answers to the dialogue.
  EXPECT_FALSE(running->onClose.isSet());

  // The "PResist" handler without a resist total applies nothing but still offers "OK".
  action->resistClosed(nullptr);
  EXPECT_EQ(action->text->text, kHighAccount + "Major tumble and 5D damage (10)\n");
  EXPECT_EQ(runner->woundLevel, WoundLevel::Healthy);
  EXPECT_FALSE(resist->onClose.isSet());
  expectOkCloses(action);

  // Both rollers can still be closed without reaching the dialogue that is gone.
  rollTyped(3);
  rollTyped(3);
  EXPECT_EQ(openRoller(), nullptr);
}

TEST_F(MoveRollTest, DestroyedWhileItsRollerIsOpen) {
  MoveAction* action = startHighMove();
  delete action;
  EXPECT_TRUE(map->path.empty());
  // Closing the roller afterwards resolves nothing.
  rollTyped(35);
  EXPECT_EQ(runner->cell, at(10, 2));
  EXPECT_EQ(closed.calls, 0);
}

TEST_F(MoveRollTest, TheCombatToolGoingAwayDestroysTheMapFirst) {
  startHighMove();
  // The tool destroys its children in order: the map before the dialogue and its roller.
  delete combat;
  combat = nullptr;
  map = nullptr;
  EXPECT_EQ(runner->cell, nullptr);
}

}  // namespace
