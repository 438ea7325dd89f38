// A combat round in the real program: two characters dragged from the character list onto the
// map join the fight, "Begin Combat" opens one initiative roller after the other (the results
// typed in), the "Number of Actions" dialogue asks the first combatant, its name shows in the
// action window, and "End Turn" passes the turn to the second, who is asked in turn.
//
// The map is flat, 8 x 5, and the start camera shows the ground point (x, y) at pixel
// (619 + 50 x, 395.5 + 50 y); the dialogues are found on screen (combat_campaign.h). The action
// window lies at (1, 9) with its right edge at 20; the combatant's name at (11, 10).

#include <gtest/gtest.h>

#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

constexpr double kEndTurnX = 10.5, kEndTurnY = 37.5;

// The dark pixels of the name in the action window, as a pattern to compare.
std::string namePattern(e2e::Program& program) {
  const e2e::Image image = program.capture();
  std::string pattern;
  for (int py = e2e::pixelY(10); py < e2e::pixelY(12); ++py) {
    for (int px = e2e::pixelX(11); px < e2e::pixelX(19.5); ++px) {
      const e2e::Pixel p = image.at(px, py);
      pattern += (p.r <= 90 && p.g <= 90 && p.b <= 90) ? '#' : '.';
    }
  }
  return pattern;
}

TEST(CombatRounds, TwoFightersRollInitiativeDeclareActionsAndPassTheTurn) {
  e2e::Campaign campaign;
  writeFighters(campaign, {{"Ann", plainFighter("3")}, {"Bob", plainFighter("2")}}, flatMap());
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  // The character list below "Characters": rows "Ann" at y 7.5 and "Bob" at 9.5.
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 7.5, unitX(1), unitY(1));
  program.drag(1.5, 9.5, unitX(3.5), unitY(1));
  // A right click on the list closes it; it covered the top of the action window.
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  EXPECT_EQ(inkIn(program.capture(), 11, 10, 8.5, 2).dark, 0) << "no turn yet";

  program.click(kBeginX, kBeginY);
  ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); }))
      << "the first initiative roller";
  typeRoll(program, "14");
  typeRoll(program, "9");

  // Ann rolled higher and is asked first.
  ASSERT_TRUE(program.waitUntil([&] { return requestOpen(program); }));
  program.settle();
  const e2e::Image asked = program.capture();
  const auto at = find(asked, kNumberRequest);
  ASSERT_TRUE(at);
  auto pixel = [&](e2e::UnitPlace offset) {
    const e2e::UnitPlace p = *at + offset;
    return asked.at(e2e::pixelX(p.x), e2e::pixelY(p.y));
  };
  EXPECT_TRUE(pixel({1, 0.5}).near(e2e::kBlack))
      << "the black title bar of \"Number of Actions\" from its left end";
  EXPECT_EQ(pixel({10, -1}), kGrey) << "nothing above it";
  EXPECT_GT(inkIn(asked, at->x + 0.5, at->y, 14, 3).white, 20) << "its white title";
  EXPECT_GT(inkIn(asked, at->x + 1, at->y + 4, 10, 1.5).dark, 10) << "\"How many actions?\"";
  EXPECT_EQ(pixel({2, 7.5}), kWhite) << "the number field";
  EXPECT_GT(inkIn(asked, 11, 10, 8.5, 2).dark, 8) << "Ann's name in the action window";
  const std::string annsName = namePattern(program);

  program.typeText("2\n");
  ASSERT_TRUE(program.waitUntil([&] { return !requestOpen(program); }));

  program.click(kEndTurnX, kEndTurnY);
  ASSERT_TRUE(program.waitUntil([&] { return requestOpen(program); })) << "Bob is asked";
  program.settle();
  EXPECT_NE(namePattern(program), annsName) << "the action window shows Bob";
  EXPECT_GT(inkIn(program.capture(), 11, 10, 8.5, 2).dark, 8);
  program.typeText("1\n");
  ASSERT_TRUE(program.waitUntil([&] { return !requestOpen(program); }));

  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
