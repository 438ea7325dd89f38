// The program as a whole: it starts, shows its screen, and ends with status 0 when its window is
// closed (start_up_test.cpp: where it cannot start).
#include <gtest/gtest.h>

#include <utility>

#include "e2e_helper.h"

namespace {

// Points of the screen that no window covers: the strip right of the menu bar (whose last entry,
// "Players", ends at x 53.75) and above the combat tool (which starts at y 3 and spans the width).
constexpr std::pair<double, double> kUncovered[] = {
    {54.5, 1.5}, {57, 0.2}, {70, 2.8}, {99.8, 0.2}, {99.8, 2.8}};

TEST(Program, ShowsTheClearColourWhereNoWindowLiesAndExitsZeroWhenClosed) {
  e2e::Campaign campaign("");  // the generated data only: no map to draw, so frames are quick
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  const e2e::Image screen = program.capture();
  for (auto [ux, uy] : kUncovered)
    EXPECT_EQ(screen.at(e2e::pixelX(ux), e2e::pixelY(uy)), e2e::kBlack) << ux << ", " << uy;

  // Input over the bare screen changes nothing, and the program keeps drawing frames.
  program.click(60, 1.5);
  program.rightClick(60, 1.5);
  program.wheel(2);
  program.typeText("ab1");
  EXPECT_TRUE(program.waitFrames(3));
  EXPECT_EQ(program.pixelAt(60, 1.5), e2e::kBlack);
  EXPECT_TRUE(program.running());

  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(Program, StartsWithTheDemoCampaignAndExitsZeroWhenClosed) {
  // Everything loaded and built at start-up, and all of it destroyed again at the end.
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(program.waitFrames(3));
  EXPECT_TRUE(program.running());
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(Program, RunsWithoutAnyDataFiles) {
  // No font, no record files, no map: text is not drawn and the lists stay empty, but the
  // program runs and ends normally.
  e2e::Campaign empty("", false);
  e2e::Program program(empty);
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.pixelAt(60, 1.5), e2e::kBlack);
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
