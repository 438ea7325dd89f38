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

struct EarlierFile {
  const char* name;
  // What combat.log holds before the fight.
  const char* before;
};

TEST_F(FightLogResumeTest, AResumedFightShowsItsEarlierLinesAndMarksWhereItGoesOn) {
  const EarlierFile cases[] = {
      {"an ended fight", "--- Combat begins long ago ---\n--- Combat ends after round 3 ---\n"},
      {"a fight never ended",
       "--- Combat begins long ago ---\nRound 1 begins\nRound 1: Zed leaves the fight\n"},
      {"a fight resumed and never ended",
       "--- Combat begins long ago ---\n--- Resumed after round 4, step 9 (Other) ---\n"},
  };
  for (const EarlierFile& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const auto logFile = campaign().file("combat.log");
    std::ofstream(logFile, std::ios::trunc) << c.before;
    startFight();
    other();
    std::vector<std::string> shown = logLines(combat->log);
    ASSERT_NE(shown.front().find("joins the fight"), std::string::npos) << shown.front();
    // A roll of a step that the stop cut off: in the log's file, not in the saved fight.
    const std::string cutOff = "Round 1: Bob rolls Dodge (2D+0) for reaction: typed 7; total 7";
    std::ofstream(logFile, std::ios::app) << cutOff << "\n";
    const std::string fileBefore = fileText(logFile);

    // The program closes and starts again.
    restart();
    EXPECT_TRUE(combat->log.entries().empty());
    clickOn(combat->undoButton);  // "Resume Fight"

    // The whole fight is read back, the fighters joining before "Begin Combat" too but nothing
    // of the fight before, then the cut-off roll, and the new line follows.
    std::vector<std::string> expected = shown;
    expected.push_back(cutOff);
    expected.push_back("--- Resumed after round 1, step 2 (Other) ---");
    EXPECT_EQ(logLines(combat->log), expected);
    EXPECT_EQ(fileText(logFile), fileBefore + expected.back() + "\n")
        << "nothing read back is written again";
  }
}

}  // namespace
}  // namespace fight_test
