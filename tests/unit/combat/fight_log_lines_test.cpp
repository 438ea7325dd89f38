// The fight log's lines and file: the text of every kind of event (the format of "combat.log"),
// the round prefix, names that hold line breaks, appending to an earlier file with every line
// flushed at once, a file that cannot be written; and the dice roller telling its watcher of each
// finished roll, with every die, before the opener's onClose reads it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "roll_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace fight_log;

// Each event is built by hand and given to lineFor without any FightLog object or file, so only
// the text is under test. The comparison is exact: a change of wording, spacing or rounding in the
// log has to be made in this table as well.
TEST(FightLogLines, EveryKindOfEventHasItsLine) {
  // This roll is the pattern the next two are copied from. Its numbers add up as 3+5+1 on the
  // normal dice, 6+2 on the wild die and 2 pips: 19.
  Rolled rolled;
  rolled.who = "Ann";
  rolled.rollName = "Carbine";
  rolled.purpose = "attack";
  rolled.code = {4, 2};
  rolled.normalDice = {3, 5, 1};
  rolled.wildDice = {6, 2};
  rolled.diceTotal = rolled.total = 19;

  // Differs from the pattern in two ways that show in the text: the empty purpose leaves out the
  // "for ..." words, and the 1 among the wild dice brings the note on the cancelled die.
  Rolled wildOne = rolled;
  wildOne.purpose = "";
  wildOne.wildDice = {6, 1};
  wildOne.diceTotal = wildOne.total = 10;

  // With no pips the code reads "2D" and the pips part goes. Both dice count as normal ones here,
  // 4+4 = 8.
  Rolled noWild = rolled;
  noWild.code = {2, 0};
  noWild.wild = false;
  noWild.normalDice = {4, 4};
  noWild.wildDice = {};
  noWild.diceTotal = noWild.total = 8;

  // The dice give 9 typed, 6+2 for the first point step and 7 typed for the second: 24. The total
  // of 30 differs from that, which is what makes the line add "set by hand" with the dice's own
  // sum.
  Rolled typedWithPoints;
  typedWithPoints.who = "Bob";
  typedWithPoints.rollName = "Dodge";
  typedWithPoints.purpose = "reaction";
  typedWithPoints.code = {3, 0};
  typedWithPoints.typed = true;
  typedWithPoints.normalDice = {9};
  typedWithPoints.pointSteps = {{1, false, {6, 2}}, {2, true, {7}}};
  typedWithPoints.diceTotal = 24;
  typedWithPoints.total = 30;

  // The round is handed over beside the event. Round 0 gives a line without the "Round N:" prefix,
  // and the lines for a fight's begin and end and for a new round go without it at any round used
  // here.
  struct Case {
    Event event;
    int round;
    const char* line;
  };
  // Several kinds stand here more than once to pin down where the wording turns: 2 actions but 1
  // action, a penalty of 2 as -2D but one of -1 as +1D, a margin of -4 as "miss by 4", a timer of
  // -1 as an impact fuse, and an absent landing spot as "off the map".
  const Case cases[] = {
      {FightBegan{"2026-12-18 20:01:02"}, 0, "--- Combat begins 2026-12-18 20:01:02 ---"},
      {FightEnded{3}, 3, "--- Combat ends after round 3 ---"},
      {RoundBegan{2}, 2, "Round 2 begins"},
      {rolled, 1,
       "Round 1: Ann rolls Carbine (4D+2) for attack: dice 3 5 1, wild 6 2, pips 2; total 19"},
      {wildOne, 1,
       "Round 1: Ann rolls Carbine (4D+2): dice 3 5 1, wild 6 1 (a 1 cancels the best die), "
       "pips 2; total 10"},
      {noWild, 1, "Round 1: Ann rolls Carbine (2D) for attack: dice 4 4, no wild die; total 8"},
      {typedWithPoints, 4,
       "Round 4: Bob rolls Dodge (3D) for reaction: typed 9; 1 CP rolled 6 2; 2 CP typed 7; "
       "total 30 (set by hand, dice gave 24)"},
      {TurnPassed{"Ann", 2}, 1, "Round 1: Ann's turn, 2 actions left"},
      {TurnPassed{"Ann", 1}, 1, "Round 1: Ann's turn, 1 action left"},
      {TurnPassed{"Ann", kNoValue}, 1, "Round 1: Ann's turn, actions not declared yet"},
      {ActionsDeclared{"Ann", 3, 2}, 1,
       "Round 1: Ann declares 3 actions, -2D on everything this round"},
      {ActionsDeclared{"Ann", 0, -1}, 1,
       "Round 1: Ann declares 0 actions, +1D on everything this round"},
      {CombatantAdded{"Ann", {1.5f, 2.25f}}, 0, "Ann joins the fight at (1.50,2.25)"},
      {CombatantRemoved{"Bob"}, 2, "Round 2: Bob is taken out of the fight"},
      {Moved{"Ann", {0.5f, 0.5f}, {3.5f, 1}, "high", ""}, 1,
       "Round 1: Ann moves from (0.50,0.50) to (3.50,1.00) at high speed"},
      {Moved{"Ann", {0.5f, 0.5f}, {2, 1.5f}, "full out", "Slip, -3D for remaining round"}, 1,
       "Round 1: Ann moves from (0.50,0.50) to (2.00,1.50) at full out speed: Slip, -3D for "
       "remaining round"},
      {Attacked{"Ann", "Bob", "Carbine", true, 3, 14, 9, "Healthy", "Wounded"}, 1,
       "Round 1: Ann attacks Bob with Carbine: hit by 3, damage 14 against resist 9, Bob Healthy "
       "-> Wounded"},
      {Attacked{"Ann", "Bob", "Carbine", true, 0, 5, 9, "Healthy", "Healthy"}, 1,
       "Round 1: Ann attacks Bob with Carbine: hit by 0, damage 5 against resist 9, Bob still "
       "Healthy"},
      {Attacked{"Ann", "Bob", "Carbine", false, -4, std::nullopt, std::nullopt, "Wounded",
                "Wounded"},
       1, "Round 1: Ann attacks Bob with Carbine: miss by 4, Bob still Wounded"},
      {Tumbled{"Ann", 5, 3, "Healthy", "Stunned"}, 2,
       "Round 2: Ann takes tumble damage 5 against resist 3, Healthy -> Stunned"},
      {Thrown{"Ann", "Frag", {2, 1.5f}, Spot{3.5f, 1}, 2}, 1,
       "Round 1: Ann throws Frag at (2.00,1.50), lands at (3.50,1.00), timer 2 rounds"},
      {Thrown{"Ann", "Frag", {2, 1.5f}, std::nullopt, -1}, 1,
       "Round 1: Ann throws Frag at (2.00,1.50), lands off the map, impact fuse"},
      {Detonated{"Frag", Spot{3.5f, 1}}, 2, "Round 2: Frag goes off at (3.50,1.00)"},
      {Detonated{"Frag", std::nullopt}, 2, "Round 2: Frag goes off off the map"},
      {BlastHit{"Frag", "Bob", 1, 1, 4, 14, 9, "Healthy", "Wounded"}, 2,
       "Round 2: Frag blast catches Bob at 1.0m, band 1 (4D): damage 14 against resist 9, "
       "Healthy -> Wounded"},
      {BlastEmpty{"Frag", false}, 2, "Round 2: Frag blast catches nobody"},
      {BlastEmpty{"Frag", true}, 2, "Round 2: Frag blast left unresolved"},
      {GrenadeDiscarded{"Frag"}, 3, "Round 3: Frag is discarded unexploded as the fight ends"},
      // A name with a line break would split the file's line: it is flattened.
      {CombatantRemoved{"Two\nLines\r"}, 0, "Two Lines  is taken out of the fight"},
  };
  for (const Case& c : cases) {
    // The expected line doubles as the label, since the cases have no names; a mismatch does not
    // stop the loop, so one run shows all that differ.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FightLog::lineFor(c.event, c.round), c.line);
  }
}

class FightLogFile : public ::testing::Test {
 protected:
  FightLogFile() {
    // The process id keeps test processes running side by side out of each other's directory.
    dir = fs::temp_directory_path() / ("tavrel-fightlog-" + std::to_string(getpid()));
    // A directory left by an earlier process with the same id would bring its combat.log into the
    // test.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // A log made in a test body is a local of that body, so it is destroyed before its directory is
  // removed here.
  ~FightLogFile() override { fs::remove_all(dir); }

  // Opens the file anew at each call and so sees only what has really reached it, not what a
  // writer still buffers. A file that cannot be opened reads as an empty string.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir;
};

TEST_F(FightLogFile, LinesAreAppendedToAnEarlierFileAndFlushedOneByOne) {
  const fs::path path = dir / "combat.log";
  // The temporary stream is closed at the end of this statement, so the old line is in the file
  // before the log is made.
  std::ofstream(path) << "an earlier fight\n";
  FightLog log(path.string());
  EXPECT_EQ(contents(path), "an earlier fight\n") << "nothing is written before the first event";
  log.add(RoundBegan{1}, 1);
  // Read while the log still holds the file open: the line is there already.
  EXPECT_EQ(contents(path), "an earlier fight\nRound 1 begins\n");
  log.add(TurnPassed{"Ann", 1}, 1);
  EXPECT_EQ(contents(path),
            "an earlier fight\nRound 1 begins\nRound 1: Ann's turn, 1 action left\n");
  // The file has three lines by now but the log two entries: the earlier fight's line is not taken
  // into memory by opening the log.
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[1].round, 1);
  EXPECT_TRUE(std::holds_alternative<TurnPassed>(log.entries()[1].event));
}

TEST_F(FightLogFile, AFileThatCannotBeOpenedLeavesTheLogInMemory) {
  // A directory stands where the file should be.
  const fs::path path = dir / "combat.log";
  fs::create_directories(path);
  FightLog log(path.string());
  // Both events are added while the directory is in the way, so the second also shows that a
  // failed write does not stop later lines from being kept.
  log.add(RoundBegan{1}, 1);
  log.add(RoundBegan{2}, 2);
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[1].line, "Round 2 begins");
  EXPECT_TRUE(fs::is_directory(path));
}

class RollWatcherTest : public roll_test::RollTest {
 public:
  // The watcher points at this fixture. It is emptied here because a roll finished later would
  // otherwise call into a destroyed object.
  ~RollWatcherTest() override { rollWatcher = Callback(); }

  // Called by the roller: what the finished roll holds, and whether the opener had heard of it.
  int watched(Window* sender) {
    // A sender that is no Roll records nothing, and the tests then fail on the number of rolls
    // seen.
    const auto* roll = dynamic_cast<const Roll*>(sender);
    if (roll == nullptr) return 0;
    Rolled seen;
    // Only the first roll decides this flag; whether a point step was typed is kept with that
    // step.
    seen.typed = roll->typedFirst;
    seen.wild = roll->rolledWild;
    seen.normalDice = roll->normalDice;
    seen.wildDice = roll->wildDice;
    for (const Roll::PointStep& step : roll->pointSteps) {
      seen.pointSteps.push_back({step.points, step.typed, step.dice});
    }
    seen.diceTotal = roll->diceTotal;
    seen.total = roll->total;
    seenRolls.push_back(seen);
    // The opener's handler counts its calls, so a count above zero at this moment means that
    // onClose ran first.
    closedBeforeWatcher = closed.calls > 0;
    return 0;
  }

  std::vector<Rolled> seenRolls;
  // Also false when the watcher was never called, so it proves the order only together with a
  // check that a roll was seen.
  bool closedBeforeWatcher = false;
  ui_test::Handler closed;
};

TEST_F(RollWatcherTest, AFinishedRollIsToldWithEveryDieBeforeItsOpenerReadsIt) {
  rollWatcher = Callback(this, &RollWatcherTest::watched);
  // 3D+1: two normal dice, the wild die and one pip, which is the 1 that brings 3+5+4 to 13.
  Character* ann = character("Ann", {{"Dexterity", {3, 1}}});
  ann->characterPoints = 3;
  // Normal dice 3 and 5, the wild die 4: 13. One point: 6 explodes into 2.
  Roll* roll = roller(ann, "Dexterity", 2, {3, 5, 4, 6, 2});
  roll->onClose = closed.callback();
  // The same button moves the roll along: this click rolls the dice, the next one the chosen
  // point, and the last one finishes.
  clickOn(roll->mainButton);
  clickOn(roll->pointSwitches[0]);
  clickOn(roll->mainButton);
  // A second point, typed in.
  clickOn(roll->pointSwitches[0]);
  clickOn(roll->typedField);
  typeNumber(4);
  pressEnter();
  // 13 from the dice, 8 from the exploded point die and 4 typed make 25, the two digits that the
  // backspaces below delete.
  ASSERT_EQ(roll->total, 13 + 8 + 4);
  // The total set by hand.
  clickOn(roll->resultField);
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace});
  typeNumber(30);
  pressEnter();
  EXPECT_TRUE(seenRolls.empty()) << "nothing is told before Done";
  clickOn(roll->mainButton);  // "Done"

  // Stops the test if the watcher was not called, since front() on an empty vector is undefined.
  // Exactly one entry also shows that the point steps were not reported as rolls of their own.
  ASSERT_EQ(seenRolls.size(), 1u);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(closedBeforeWatcher);
  const Rolled& seen = seenRolls.front();
  EXPECT_FALSE(seen.typed);
  EXPECT_TRUE(seen.wild);
  EXPECT_EQ(seen.normalDice, (std::vector<int>{3, 5}));
  EXPECT_EQ(seen.wildDice, (std::vector<int>{4}));
  ASSERT_EQ(seen.pointSteps.size(), 2u);
  EXPECT_EQ(seen.pointSteps[0].points, 1);
  EXPECT_FALSE(seen.pointSteps[0].typed);
  EXPECT_EQ(seen.pointSteps[0].dice, (std::vector<int>{6, 2}));
  EXPECT_TRUE(seen.pointSteps[1].typed);
  EXPECT_EQ(seen.pointSteps[1].dice, (std::vector<int>{4}));
  // Setting the total by hand leaves the sum of the dice alone: 25 stays beside the 30.
  EXPECT_EQ(seen.diceTotal, 25);
  EXPECT_EQ(seen.total, 30);
}

TEST_F(RollWatcherTest, APointRollAfterAHandSetTotalAddsToItAndKeepsTheDiceApart) {
  rollWatcher = Callback(this, &RollWatcherTest::watched);
  Character* ann = character("Ann", {{"Dexterity", {2, 0}}});
  ann->characterPoints = 1;
  // The first result is typed and uses up none of these numbers, so the 2 is still there for the
  // point die.
  Roll* roll = roller(ann, "Dexterity", 1, {2, 3, 5});
  clickOn(roll->typedField);
  typeNumber(7);
  pressEnter();
  clickOn(roll->resultField);
  typeKeys({glfw2::kKeyBackspace});  // the field held 7
  typeNumber(10);
  pressEnter();
  ASSERT_EQ(roll->total, 10);
  clickOn(roll->pointSwitches[0]);
  clickOn(roll->mainButton);  // the point die: 2
  // The point die is added to the total set by hand, 10+2, and not to the typed 7.
  EXPECT_EQ(roll->total, 12);
  clickOn(roll->mainButton);
  ASSERT_EQ(seenRolls.size(), 1u);
  EXPECT_TRUE(seenRolls[0].typed);
  // A typed result is stored as if it were a single normal die.
  EXPECT_EQ(seenRolls[0].normalDice, (std::vector<int>{7}));
  // The dice's own sum passes over the hand-set 10: typed 7 and point die 2 give 9, while the
  // total is 12.
  EXPECT_EQ(seenRolls[0].diceTotal, 9);
  EXPECT_EQ(seenRolls[0].total, 12);
}

}  // namespace
