// The fight log in the real program: two fighters fight one round with typed dice, "End Combat"
// stops the second round's initiative, and "combat.log" in the campaign directory holds every
// roll, declaration, turn and round, one line each, written as they happened. The round line
// shows in the combat tool during the fight only, and the "Log" entry opens the log's window.
//
// Screen places (units): the fight's dialogues are found on screen (combat_campaign.h); "Other"
// at (13, 29, 6 x 3); "End Combat"
// at (1, 46.25, 19 x 2.5); the round line at (1, 7.25); "Log" at (36, 0, 4.5 x 3), its window
// below it with the title bar from y 3 to 6 and the lines from y 6.5.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <sstream>
#include <string>
#include <vector>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FightLog, OneRoundFoughtIsWrittenToCombatLogLineByLine) {
  e2e::Campaign campaign;
  writeFighters(campaign, {{"Ann", plainFighter("3")}, {"Bob", plainFighter("2")}}, flatMap());
  campaign.remove("combat.log");
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 7.5, unitX(1), unitY(1));
  program.drag(1.5, 9.5, unitX(3.5), unitY(1));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.settle();
  EXPECT_EQ(inkIn(program.capture(), 1.5, 7.4, 8, 1.2).dark, 0) << "no round line before the fight";

  program.click(kBeginX, kBeginY);  // "Begin Combat"
  ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); }));
  EXPECT_GT(inkIn(program.capture(), 1.5, 7.4, 8, 1.2).dark, 5) << "\"Round 1\"";
  typeRoll(program, "14");
  typeRoll(program, "9");
  declare(program, "1");
  program.click(16, 30.5);  // Ann: "Other"
  declare(program, "1");
  // Bob's "Other" is a new button where Ann's was: the pointer leaves and comes back, so that
  // the program sees the new one under it.
  program.moveTo(50, 20);
  program.settle();
  program.click(16, 30.5);  // Bob: "Other"; the round is over
  ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); })) << "round 2's initiative";
  // Already on disk while the program runs.
  ASSERT_TRUE(program.waitUntil([&] {
    const auto log = campaign.read("combat.log");
    return log && log->find("Round 2 begins\n") != std::string::npos;
  }));

  program.click(10.5, 47.5);  // "End Combat"
  ASSERT_TRUE(program.waitUntil([&] { return !rollerOpen(program); }));
  ASSERT_TRUE(program.waitUntil([&] {
    const auto log = campaign.read("combat.log");
    return log && log->find("--- Combat ends after round 2 ---\n") != std::string::npos;
  }));
  program.settle();
  EXPECT_EQ(inkIn(program.capture(), 1.5, 7.4, 8, 1.2).dark, 0) << "the round line is gone";

  std::vector<std::string> lines = linesOf(*campaign.read("combat.log"));
  ASSERT_EQ(lines.size(), 12u) << *campaign.read("combat.log");
  EXPECT_EQ(lines[0].rfind("Ann joins the fight at (", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Bob joins the fight at (", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("--- Combat begins 20", 0), 0u) << lines[2];
  const std::vector<std::string> rest(lines.begin() + 3, lines.end());
  EXPECT_EQ(rest, (std::vector<std::string>{
                      "Round 1 begins",
                      "Round 1: Ann rolls Perception (3D) for initiative: typed 14; total 14",
                      "Round 1: Bob rolls Perception (2D) for initiative: typed 9; total 9",
                      "Round 1: Ann's turn, actions not declared yet",
                      "Round 1: Ann declares 1 action",
                      "Round 1: Bob's turn, actions not declared yet",
                      "Round 1: Bob declares 1 action",
                      "Round 2 begins",
                      "--- Combat ends after round 2 ---",
                  }));

  // "Log" opens the log's window below itself, with the lines in it.
  program.click(38, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(90, 4.5).near(e2e::kBlack); }));
  program.settle();
  EXPECT_GT(inkIn(program.capture(), 37, 6.5, 40, 18).dark, 200) << "the log's lines";
  program.rightClick(90, 40);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(90, 4.5).near(e2e::kBlack); }));

  EXPECT_EQ(program.closeAndWait(), 0);
}

// A FIFO under the log's name must not freeze the program: the fight is told that its log cannot
// be written, runs to its end all the same with its lines in the Log window, and the program
// closes with status 0. Nothing is ever written into the FIFO.
TEST(FightLog, AFightWithAFifoForItsLogRunsToItsEndAndTheProgramCloses) {
  e2e::Campaign campaign;
  writeFighters(campaign, {{"Ann", plainFighter("3")}, {"Bob", plainFighter("2")}}, flatMap());
  campaign.remove("combat.log");
  const std::filesystem::path fifo = std::filesystem::path(campaign.dir()) / "combat.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never reads: were the log written into the FIFO, it would hold the bytes.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 7.5, unitX(1), unitY(1));
  // The first line fails and a box says so, grown by half a unit for its third line: "OK" at
  // (13, 11.5) in it, 7 x 3.
  const auto box = waitOpen(program, kMessageBox);
  ASSERT_TRUE(box) << "the box that says the log cannot be written";
  click(program, *box + e2e::UnitPlace{16.5, 13});
  ASSERT_TRUE(program.waitUntil([&] { return !isOpen(program, kMessageBox); }));
  program.drag(1.5, 9.5, unitX(3.5), unitY(1));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));

  program.click(kBeginX, kBeginY);  // "Begin Combat"
  ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); }));
  typeRoll(program, "14");
  typeRoll(program, "9");
  declare(program, "1");
  program.click(16, 30.5);  // Ann: "Other"
  declare(program, "1");
  program.moveTo(50, 20);
  program.settle();
  program.click(16, 30.5);  // Bob: "Other"; the round is over
  ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); })) << "round 2's initiative";
  program.click(10.5, 47.5);  // "End Combat"
  ASSERT_TRUE(program.waitUntil([&] { return !rollerOpen(program); }));
  program.settle();
  // The lines are in the Log window.
  program.click(38, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(90, 4.5).near(e2e::kBlack); }));
  program.settle();
  EXPECT_GT(inkIn(program.capture(), 37, 6.5, 40, 18).dark, 200) << "the log's lines";

  EXPECT_EQ(program.closeAndWait(), 0);
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the FIFO";
  ::close(reader);
}

}  // namespace
