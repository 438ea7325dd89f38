// The fight log over one whole round played with typed dice: every roll, the faction's roll made
// by a member who does not fight, the declarations, every turn, the next round's start and the end
// of the fight, line for line, in memory and in "combat.log"; and the panel's round and turn lines
// along the way.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "rounds_fixture.h"

namespace {

using rounds_test::RoundsTest;

std::vector<std::string> linesOf(const fight_log::FightLog& log) {
  std::vector<std::string> lines;
  for (const auto& entry : log.entries()) lines.push_back(entry.line);
  return lines;
}

std::vector<std::string> fileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(RoundsTest, OneRoundIsLoggedLineForLineAndAppendedToTheFile) {
  build();
  Character* teo = fighter("Teo", {4, 0});
  Character* ann = fighter("Ann", {2, 0});
  Character* bob = fighter("Bob", {3, 1});
  Character* cyd = fighter("Cyd", {1, 0});
  auto* blue = new Faction("Blue Hand", 0, 0, 1);
  addMember(*blue, ann);
  addMember(*blue, teo);
  addMember(*blue, cyd);
  join(ann, 0, 0);
  join(bob, 2, 1);
  join(cyd, 4, 2);
  EXPECT_EQ(combat->roundText(), "");
  EXPECT_EQ(combat->turnText(), "");

  pressBegin();
  EXPECT_EQ(combat->roundText(), "Round 1");
  EXPECT_EQ(combat->turnText(), "Initiative: Blue Hand (Teo rolls)");
  rollTyped(11);
  EXPECT_EQ(combat->turnText(), "Initiative: Bob");
  rollTyped(8);
  // Ann's faction goes first; she has not declared yet.
  EXPECT_EQ(combat->turnText(), "Ann: actions not declared");
  declare(2);
  EXPECT_EQ(combat->turnText(), "Ann: 2 actions left");
  other();
  EXPECT_EQ(combat->turnText(), "Cyd: actions not declared");
  declare(1);
  other();
  EXPECT_EQ(combat->turnText(), "Bob: actions not declared");
  declare(1);
  EXPECT_EQ(combat->turnText(), "Bob: 1 action left");
  other();
  EXPECT_EQ(combat->turnText(), "Ann: 1 action left");
  other();
  // Nobody has actions left: the round advances and the next one's initiative starts.
  EXPECT_EQ(combat->roundText(), "Round 2");
  EXPECT_EQ(combat->turnText(), "Initiative: Blue Hand (Teo rolls)");
  clickOn(combat->endButton);
  EXPECT_EQ(combat->roundText(), "");
  EXPECT_EQ(combat->turnText(), "");

  std::vector<std::string> lines = linesOf(combat->log);
  ASSERT_GE(lines.size(), 2u);
  // The first line carries the local time: only its frame is fixed.
  EXPECT_EQ(lines[3].rfind("--- Combat begins ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[3].substr(lines[3].size() - 4), " ---");
  lines[3] = "--- Combat begins ---";
  const std::vector<std::string> expected = {
      "Ann joins the fight at (0.50,0.50)",
      "Bob joins the fight at (2.00,1.50)",
      "Cyd joins the fight at (3.50,2.50)",
      "--- Combat begins ---",
      "Round 1 begins",
      "Round 1: Teo rolls Perception (4D) for initiative of Blue Hand (Ann, Cyd): typed 11; "
      "total 11",
      "Round 1: Bob rolls Perception (3D+1) for initiative: typed 8; total 8",
      "Round 1: Ann's turn, actions not declared yet",
      "Round 1: Ann declares 2 actions, -1D on everything this round",
      "Round 1: Cyd's turn, actions not declared yet",
      "Round 1: Cyd declares 1 action",
      "Round 1: Bob's turn, actions not declared yet",
      "Round 1: Bob declares 1 action",
      "Round 1: Ann's turn, 1 action left",
      "Round 2 begins",
      "--- Combat ends after round 2 ---",
  };
  EXPECT_EQ(lines, expected);

  // The file holds the same lines, the first one with its time.
  std::vector<std::string> file = fileLines(campaign().file("combat.log").string());
  ASSERT_EQ(file.size(), expected.size());
  EXPECT_EQ(file[3], combat->log.entries()[3].line);
  file[3] = "--- Combat begins ---";
  EXPECT_EQ(file, expected);
}

}  // namespace

namespace {

// A skill rolled from a character sheet (a roller outside the combat tool) is part of the log
// while a fight runs, and only then.
TEST_F(RoundsTest, ASheetRollIsLoggedDuringAFightOnly) {
  build();
  Character* ann = fighter("Ann", {2, 0});
  const auto sheetRoll = [&](int total) {
    auto* roll = new Roll(*ann, &root, "Perception", 2, -1, -1);
    clickOn(roll->typedField);
    typeNumber(total);
    pressEnter();
    clickOn(roll->mainButton);
  };
  sheetRoll(5);
  EXPECT_TRUE(combat->log.entries().empty());
  join(ann, 0, 0);
  pressBegin();
  rollTyped(9);  // initiative
  declare(1);
  sheetRoll(6);
  EXPECT_EQ(combat->log.entries().back().line,
            "Round 1: Ann rolls Perception (2D): typed 6; total 6");
  clickOn(combat->endButton);
  const std::size_t ended = combat->log.entries().size();
  sheetRoll(7);
  EXPECT_EQ(combat->log.entries().size(), ended);
}

}  // namespace
