// A five-fighter fight in the real program, every die typed in, with the map looked at after each
// step: a shot that wounds puts a yellow ring round the target, a blow that stuns a cyan one, a
// grenade in hand shows its throw under the pointer, and the thrown grenade lies marked where it
// fell; the current combatant's figure is outlined in white all the while, and Shift with a drag
// lays a ruler without starting an attack. The "Combatants" list follows the turn: the row of
// whoever has it is lit, and Bob, whose wound ends his round, is passed over with a line in the
// log saying so.
//
// The map is the shared flat 8 x 5 one at the start view (combat_campaign.h): Ann (pistol) on
// (1, 1), Bob on (5, 1), Cas (knife) on (2, 3) beside Eve on (2, 4), Dee (grenade) on (6, 3).
// Initiative is typed 20, 16, 12, 8, 4, so they act in that order. A figure's ring lies 0.36 to
// 0.47 m round its cell's middle: 18 to 24 pixels at this view.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

const char* const kKnife = "[Melee Weapon]\nCombat Knife|Melee Combat|1|0|1|3|0|0|1|25\n1\n";
const char* const kPlasma =
    "[Grenade]\nPlasma Grenade|Thrown Weapons|6|4|2|1|1|2|4|6|1|3|7|15|25|350\n1\n";

constexpr e2e::Pixel kWoundedRing{255, 230, 25};
constexpr e2e::Pixel kStunnedRing{25, 217, 255};
constexpr e2e::Pixel kGrenadeRim{255, 38, 25};
// The throw's line at point-blank range.
constexpr e2e::Pixel kPointBlank{77, 255, 77};

struct Place {
  int column, row;
};

// The pixels within `radius` pixels of the middle of a cell that pass `test`.
int countAround(const e2e::Image& image, Place cell, int radius,
                const std::function<bool(const e2e::Pixel&)>& test) {
  const int cx = e2e::pixelX(cellX(cell.column)), cy = e2e::pixelY(cellY(cell.column, cell.row));
  int count = 0;
  for (int py = cy - radius; py <= cy + radius; ++py) {
    for (int px = cx - radius; px <= cx + radius; ++px) count += test(image.at(px, py)) ? 1 : 0;
  }
  return count;
}

int colourAround(const e2e::Image& image, Place cell, e2e::Pixel colour, int tolerance = 30) {
  return countAround(image, cell, 28,
                     [&](const e2e::Pixel& p) { return p.near(colour, tolerance); });
}

// Up to 22 pixels out: the turn's outline, and not the name beside the figure (from 23 pixels).
int whiteAround(const e2e::Image& image, Place cell) {
  return countAround(image, cell, 22, [](const e2e::Pixel& p) { return p.near(kWhite, 20); });
}

// The "Combatants" list at (1, 51): row k spans y 51.5 + 2k to 53 + 2k, its lit box reaching
// from the name to the list's right frame. The rows are in the order the fighters were dropped.
constexpr e2e::Pixel kCurrentRow{245, 214, 107};
int litInRow(const e2e::Image& image, int k) {
  const double top = 51.5 + 2 * k;
  int count = 0;
  for (int py = e2e::pixelY(top); py < e2e::pixelY(top + 1.5); ++py) {
    for (int px = e2e::pixelX(3); px < e2e::pixelX(19); ++px) {
      count += image.at(px, py).near(kCurrentRow, 25) ? 1 : 0;
    }
  }
  return count;
}
enum Row { kAnnRow, kBobRow, kCasRow, kDeeRow, kEveRow };

constexpr Place kAnn{1, 1}, kBob{5, 1}, kCas{2, 3}, kDee{6, 3}, kEve{2, 4};
// Where Dee throws: 1.5 m from her, point blank for a grenade whose first bound is 3 m.
constexpr Place kTarget{4, 3};

// Nobody reacts: "Don't react" in the reaction request.
void noReaction(e2e::Program& program) {
  react(program, kDontReact);
}

TEST(FigureMarks, AFightOfFiveShowsWoundsStunsAndAGrenade) {
  e2e::Campaign campaign;
  writeFighters(campaign,
                {{"Ann", character(kPistol)},
                 {"Bob", character("")},
                 {"Cas", character(kKnife)},
                 {"Dee", character(kPlasma)},
                 {"Eve", character("")}},
                flatMap());
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  program.click(5, 1.5);  // "Characters"
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  const Place places[] = {kAnn, kBob, kCas, kDee, kEve};
  for (int i = 0; i < 5; ++i) {
    program.drag(1.5, 7.5 + 2 * i, cellX(places[i].column), cellY(places[i].column, places[i].row));
  }
  program.rightClick(15, 8);  // the list closes
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));

  e2e::Image image = program.capture();
  for (const Place& place : places) {
    EXPECT_EQ(colourAround(image, place, kWoundedRing), 0) << "nobody is hurt yet";
    EXPECT_EQ(colourAround(image, place, kStunnedRing), 0);
  }

  program.click(kBeginX, kBeginY);
  for (const char* total : {"20", "16", "12", "8", "4"}) typeRoll(program, total);
  declare(program, "1");
  program.settle();
  image = program.capture();
  EXPECT_GT(whiteAround(image, kAnn), 60) << "Ann's turn: her figure is outlined";
  EXPECT_LT(whiteAround(image, kBob), 10);
  EXPECT_GT(litInRow(image, kAnnRow), 400) << "Ann's row is lit";
  for (int k : {kBobRow, kCasRow, kDeeRow, kEveRow}) EXPECT_LT(litInRow(image, k), 20) << k;

  // Ann shoots Bob, who does not react: 30 hits, 12 damage against 5 wounds him.
  program.moveTo(cellX(kBob.column), cellY(kBob.column, kBob.row));
  program.settle();
  program.click(cellX(kBob.column), cellY(kBob.column, kBob.row));
  noReaction(program);
  typeRoll(program, "30");
  typeRoll(program, "12");
  typeRoll(program, "5");
  ok(program);
  // The wound costs Bob the rest of the round: Cas is next.
  declare(program, "1");
  program.settle();
  image = program.capture();
  EXPECT_GT(colourAround(image, kBob, kWoundedRing), 80) << "Bob wears the wounded ring";
  EXPECT_EQ(colourAround(image, kAnn, kWoundedRing), 0);
  EXPECT_GT(whiteAround(image, kCas), 60) << "the outline went on to Cas";
  EXPECT_LT(whiteAround(image, kAnn), 10);
  EXPECT_GT(litInRow(image, kCasRow), 400) << "Cas's row is lit";
  EXPECT_LT(litInRow(image, kAnnRow), 20);
  EXPECT_LT(litInRow(image, kBobRow), 20) << "Bob's row is passed over";
  EXPECT_TRUE(program.waitUntil([&] {
    const auto log = campaign.read("combat.log");
    return log && log->find("Bob loses the rest of the round: Wounded\n") != std::string::npos;
  })) << "the log says why Bob is passed over";

  // Cas strikes Eve beside him: 50 gets through, 5 damage against 3 stuns her.
  program.moveTo(cellX(kEve.column), cellY(kEve.column, kEve.row));
  program.settle();
  program.click(cellX(kEve.column), cellY(kEve.column, kEve.row));
  noReaction(program);
  typeRoll(program, "50");
  typeRoll(program, "5");
  typeRoll(program, "3");
  ok(program);

  // Dee holds a grenade: hovering an empty cell shows the throw, not a way.
  declare(program, "1");
  program.moveTo(cellX(kTarget.column), cellY(kTarget.column, kTarget.row) - 1);
  program.settle();
  program.moveTo(cellX(kTarget.column), cellY(kTarget.column, kTarget.row));
  program.settle();
  image = program.capture();
  EXPECT_GT(colourAround(image, kEve, kStunnedRing), 80) << "Eve wears the stunned ring";
  EXPECT_EQ(colourAround(image, kEve, kWoundedRing), 0) << "and not the wounded one";
  EXPECT_GT(colourAround(image, kTarget, kPointBlank, 40), 20)
      << "the throw's line reaches the cell";
  // Thrown with a one-round fuse; 20 hits.
  program.click(cellX(kTarget.column), cellY(kTarget.column, kTarget.row));
  const auto timer = waitOpen(program, kTimer);
  ASSERT_TRUE(timer) << "\"Set Timer\"";
  program.settle();
  click(program, *timer + kFuseField);
  program.typeText("1\n");
  typeRoll(program, "20");
  ok(program);
  declare(program, "1");  // Eve, stunned but still in the round
  program.moveTo(cellX(0), cellY(0, 4));
  program.settle();
  image = program.capture();
  EXPECT_GT(colourAround(image, kTarget, kGrenadeRim, 40), 30) << "the grenade lies marked";
  EXPECT_GT(whiteAround(image, kEve), 60) << "Eve's turn";
  EXPECT_GT(litInRow(image, kEveRow), 400) << "and her row is lit";
  EXPECT_LT(litInRow(image, kDeeRow), 20);
  EXPECT_GT(colourAround(image, kEve, kStunnedRing), 80) << "and she still wears the stunned ring";
  EXPECT_GT(colourAround(image, kBob, kWoundedRing), 80) << "Bob is still wounded";

  // Shift and a drag from Ann to Bob lay the ruler along the row between them; letting go starts
  // no attack, and the ruler goes once Shift is up.
  constexpr Place kBetween{3, 1};
  const int whiteBefore = whiteAround(image, kBetween);
  program.pressKey(XK_Shift_L);
  program.drag(cellX(kAnn.column), cellY(kAnn.column, kAnn.row), cellX(kBob.column),
               cellY(kBob.column, kBob.row));
  image = program.capture();
  EXPECT_GT(whiteAround(image, kBetween), whiteBefore + 20) << "the ruler's line";
  program.releaseKey(XK_Shift_L);
  program.settle();
  EXPECT_FALSE(isOpen(program, kReactionRequest)) << "no attack on Bob";
  EXPECT_FALSE(isOpen(program, kMessageBox));
  EXPECT_LE(whiteAround(program.capture(), kBetween), whiteBefore + 5) << "the ruler is gone";
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
