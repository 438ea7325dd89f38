// After "Resume Fight" the Log window shows the whole fight, read back from "combat.log" (the
// program that wrote its first part has stopped), and the log marks where the fight went on, so
// that the lines of a step the stop cut off are not taken for a step that happened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "fight_fixture.h"

namespace fight_test {
namespace {

std::vector<std::string> logLines(const fight_log::FightLog& log) {
  std::vector<std::string> lines;
  for (const auto& entry : log.entries()) lines.push_back(entry.line);
  return lines;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FightLogResumeTest : public FightTest {};

TEST_F(FightLogResumeTest, AResumedFightShowsItsEarlierLinesAndMarksWhereItGoesOn) {
  const auto logFile = campaign().file("combat.log");
  std::ofstream(logFile) << "--- Combat begins long ago ---\n--- Combat ends after round 3 ---\n";
  startFight();
  other();
  std::vector<std::string> shown = logLines(combat->log);
  // A roll of a step that the stop cut off: in the log's file, not in the saved fight.
  const std::string cutOff = "Round 1: Bob rolls Dodge (2D+0) for reaction: typed 7; total 7";
  std::ofstream(logFile, std::ios::app) << cutOff << "\n";
  const std::string fileBefore = fileText(logFile);

  // The program closes and starts again.
  root.destroyChildren();
  combat = nullptr;
  for (Character* c : {ann, bob, cid}) {
    c->resetForCombat();
    c->cell = nullptr;
  }
  build();
  EXPECT_TRUE(combat->log.entries().empty());
  clickOn(combat->undoButton);  // "Resume Fight"

  // The fight is read back from its begin line (the joins before it are not part of it), the
  // cut-off roll with it, and the new line follows.
  std::vector<std::string> expected;
  bool begun = false;
  for (const std::string& line : shown) {
    begun = begun || line.rfind("--- Combat begins", 0) == 0;
    if (begun) expected.push_back(line);
  }
  expected.push_back(cutOff);
  expected.push_back("--- Resumed after round 1, step 2 (Other) ---");
  EXPECT_EQ(logLines(combat->log), expected);
  EXPECT_EQ(fileText(logFile), fileBefore + expected.back() + "\n")
      << "nothing read back is written again";
}

}  // namespace
}  // namespace fight_test
