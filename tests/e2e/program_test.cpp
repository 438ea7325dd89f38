// The program as a whole: it starts, shows its screen, and ends with status 0 when its window is
// closed or when there is no display at all.
#include <gtest/gtest.h>

#include "e2e_helper.h"

namespace {

TEST(Program, ShowsABlackScreenAndExitsZeroWhenClosed) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  // Probe the corners, the middle and a few points between: no window lies there yet, so the
  // clear colour shows.
  const e2e::Image screen = program.capture();
  for (auto [ux, uy] : {std::pair{0.5, 0.5},
                        {99.5, 0.5},
                        {0.5, 99.5},
                        {99.5, 99.5},
                        {50.0, 50.0},
                        {25.0, 75.0},
                        {75.0, 25.0}})
    EXPECT_EQ(screen.at(e2e::pixelX(ux), e2e::pixelY(uy)), e2e::kBlack) << ux << ", " << uy;

  // Input does not disturb an empty screen, and the program keeps drawing frames.
  program.click(50, 50);
  program.wheel(2);
  program.typeText("ab1");
  EXPECT_TRUE(program.waitFrames(3));
  EXPECT_EQ(program.pixelAt(50, 50), e2e::kBlack);
  EXPECT_TRUE(program.running());

  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(Program, ExitsZeroAtOnceWithoutADisplay) {
  e2e::Campaign campaign;
  EXPECT_EQ(e2e::runWithoutWindow(campaign, nullptr), 0) << "DISPLAY unset";
  // A display name no server answers to: the library cannot connect.
  EXPECT_EQ(e2e::runWithoutWindow(campaign, ":31999"), 0) << "DISPLAY without a server";
  EXPECT_EQ(e2e::runWithoutWindow(campaign, "not a display"), 0) << "DISPLAY malformed";
}

TEST(Program, RunsWithoutItsDataFiles) {
  // No font and no record files: text is not drawn and the lists stay empty, but the program
  // runs and ends normally.
  e2e::Campaign empty("", false);
  e2e::Program program(empty);
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.pixelAt(50, 50), e2e::kBlack);
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
