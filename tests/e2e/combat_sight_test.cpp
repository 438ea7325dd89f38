// Sight in a real fight: Ann (holding a pistol) and Bob stand on either side of a walled column of
// cells. With Ann to act, pointing at Bob draws a red line of sight on the map; clicking him asks
// "No line of sight. Attack anyway?", and "Cancel" leaves Ann's turn as it was: no roll opens, the
// log tells of the answer and not of an attack, and the line shows again at the next hover.
//
// The map is 8 x 5 and flat; every side of the cells of column 3 carries a wall. Ann stands on
// cell (1, 1) at (1.25, 2), Bob on (5, 1) at (4.25, 2); the line between them runs through cell
// (3, 1). The start camera looks straight down from 20 m onto ground point (0, 0) at pixel
// (619, 395.5), 50 pixels to the metre on the ground: the line, from Ann's eye 1.6 m up to Bob's
// middle 0.9 m up, lies a few pixels below the ground's y = 2 (pixel row 495.5) on screen.
//
// The question, "No Line of Sight", is found on screen (combat_campaign.h).

#include <gtest/gtest.h>

#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

// Column 3 walled all round (side fields 6 to 11 read "0"), the cells row after row.
std::string walledColumnMap() {
  std::string text = "6|8|5|0|0|back.dds\n";
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 8; ++column) {
      text += column == 3 ? "0|0|0|0|0|0|0|0|0|0|0|0\n" : "0|0|0|0|0|1|1|1|1|1|1|0\n";
    }
  }
  return text;
}

// The pixels of the line's red in the strip between the two fighters.
int redBetween(e2e::Program& program) {
  const int left = e2e::pixelX(unitX(1.7)), right = e2e::pixelX(unitX(3.8));
  const int top = e2e::pixelY(unitY(1.7)), bottom = e2e::pixelY(unitY(2.5));
  const e2e::Image image = program.capture(left, top, right - left, bottom - top);
  int red = 0;
  for (int py = top; py < bottom; ++py) {
    for (int px = left; px < right; ++px) {
      const e2e::Pixel p = image.at(px, py);
      if (p.r >= 180 && p.g <= 80 && p.b <= 80) ++red;
    }
  }
  return red;
}

TEST(CombatSight, AWallBetweenShowsRedAndCancelKeepsTheTurn) {
  e2e::Campaign campaign;
  writeFighters(campaign, {{"Ann", character(kPistol)}, {"Bob", plainFighter("2")}},
                walledColumnMap());
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  program.click(5, 1.5);  // "Characters"
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 7.5, cellX(1), cellY(1, 1));
  program.drag(1.5, 9.5, cellX(5), cellY(5, 1));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.click(kBeginX, kBeginY);
  typeRoll(program, "14");  // Ann first
  typeRoll(program, "9");
  declare(program, "2");

  EXPECT_EQ(redBetween(program), 0) << "no line before the pointer is on Bob";
  program.moveTo(cellX(5), cellY(5, 1));
  ASSERT_TRUE(program.waitUntil([&] { return redBetween(program) > 20; }))
      << "a red line of sight from Ann to Bob";

  program.click(cellX(5), cellY(5, 1));
  const auto question = waitOpen(program, kSightQuestion);
  ASSERT_TRUE(question) << "\"No line of sight. Attack anyway?\"";
  program.settle();
  click(program, *question + kCancel);
  ASSERT_TRUE(program.waitUntil([&] { return !isOpen(program, kSightQuestion); }));
  EXPECT_FALSE(rollerOpen(program)) << "no roll of an attack";

  // Still Ann's turn, with nothing open: the line shows again where the pointer points.
  program.moveTo(cellX(5), cellY(5, 1) + 0.5);
  EXPECT_TRUE(program.waitUntil([&] { return redBetween(program) > 20; }));
  const std::string log = campaign.read("combat.log").value_or("");
  EXPECT_NE(log.find("No line of sight from Ann to Bob: attack called off"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("attacks Bob"), std::string::npos) << log;
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
