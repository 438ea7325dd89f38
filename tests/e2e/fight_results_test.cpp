// A fight's results kept across a restart, in the real program: Ann's initiative typed as faces
// (a wild 6 and its next face) and changed by hand, the "Watch" faction (Bob and the NPC Guard)
// rolling once, Ann shooting Bob, "End Combat", "Save All" in "Save the fighters?". After a
// restart the wound and the spent shot are in the files, the faction is whole (its two members
// share one initiative roll again) and the figures stand on the cells they had.
//
// The offer is centred on the screen, 35 x 15 at (32.5, 42.5): its title bar from y 42.5 to
// 45.5, "Save All" at (36.5, 53.5), 11 x 3. "End Combat" is at (1, 46.25), 19 x 2.5.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

constexpr double kEndX = 10.5, kEndY = 47.5;
constexpr double kOfferTitleX = 60, kOfferTitleY = 44;
constexpr double kSaveAllX = 42, kSaveAllY = 55;

struct Figure {
  const char* name;
  int column;
  int row;
};
constexpr Figure kFigures[] = {{"Ann", 1, 1}, {"Bob", 4, 1}, {"Guard", 6, 3}};

// The pixels of a box around the middle of a cell.
e2e::Image cellBox(e2e::Program& program, const Figure& f) {
  return program.capture(e2e::pixelX(cellX(f.column)) - 12,
                         e2e::pixelY(cellY(f.column, f.row)) - 12, 24, 24);
}

// How far two boxes of one cell differ: the sum over their pixels of the channels' differences.
long difference(const e2e::Image& a, const e2e::Image& b, const Figure& f) {
  const int x0 = e2e::pixelX(cellX(f.column)) - 12;
  const int y0 = e2e::pixelY(cellY(f.column, f.row)) - 12;
  long sum = 0;
  for (int py = y0; py < y0 + 24; ++py) {
    for (int px = x0; px < x0 + 24; ++px) {
      const e2e::Pixel p = a.at(px, py);
      const e2e::Pixel q = b.at(px, py);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  }
  return sum;
}

bool offerOpen(e2e::Program& program) {
  return program.pixelAt(kOfferTitleX, kOfferTitleY).near(e2e::kBlack);
}

TEST(FightResults, WoundsFactionAndFiguresOutliveEndCombatAndARestart) {
  e2e::Campaign campaign;
  writeFighters(campaign, {{"Ann", character(kPistol)}, {"Bob", character("")}}, flatMap());
  campaign.write("npcs.idx", "Guard\n");
  campaign.write("Guard.npc", plainFighter("2"));
  const std::string factions = "[Faction]\nWatch|0.9|0.15|0.1|0\nBob\nnpc:Guard\n";
  campaign.write("factions.dat", factions);
  campaign.remove("combat.log");

  std::vector<e2e::Image> empty, occupied;
  {
    e2e::Program program(campaign);
    ASSERT_TRUE(program.started());
    program.moveTo(10, 70);
    program.settle();
    for (const Figure& f : kFigures) empty.push_back(cellBox(program, f));

    // Ann and Bob from the character list, Guard from the NPC list, onto their cells.
    program.click(5, 1.5);
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
    program.drag(1.5, 7.5, cellX(1), cellY(1, 1));
    program.drag(1.5, 9.5, cellX(4), cellY(4, 1));
    program.rightClick(15, 8);
    program.click(13, 1.5);
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(29, 4.5).near(e2e::kBlack); }));
    program.drag(11.5, 7.5, cellX(6), cellY(6, 3));
    program.rightClick(25, 8);
    ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(29, 4.5).near(e2e::kBlack); }));

    // Ann's initiative: faces 3 5, the wild die 6 then 4 (18), made 20 by hand, "Done" at once.
    program.click(kBeginX, kBeginY);
    const auto roller = waitOpen(program, kRoller, typedFieldShown);
    ASSERT_TRUE(roller) << "Ann's initiative";
    click(program, *roller + kTypedField);
    program.typeText("3 5 6\n");
    program.typeText("4\n");
    ASSERT_TRUE(
        program.waitUntil([&] { return pixelAt(program, *roller + kTypedProbe) == kGrey; }));
    click(program, *roller + kResultField);
    program.key(XK_BackSpace);
    program.key(XK_BackSpace);
    program.typeText("20");
    click(program, *roller + kMainButton);
    // The Watch rolls once, for Bob and Guard.
    typeRoll(program, "9");
    declare(program, "1");  // Ann

    // Ann shoots Bob, who does not react: hit, 10 damage against 5, wounded.
    program.click(cellX(4), cellY(4, 1));
    react(program, kDontReact);
    typeRoll(program, "15");
    typeRoll(program, "10");
    typeRoll(program, "5");
    ok(program);
    // Bob is out of this round: Guard is asked next, and the game master ends the fight.
    ASSERT_TRUE(program.waitUntil([&] { return requestOpen(program); }));
    program.click(kEndX, kEndY);
    ASSERT_TRUE(program.waitUntil([&] { return offerOpen(program); })) << "Save the fighters?";
    EXPECT_NE(campaign.read("Bob.chr").value_or("").find("[Health]\n0|"), std::string::npos)
        << "nothing saved before the answer";
    program.click(kSaveAllX, kSaveAllY);
    ASSERT_TRUE(program.waitUntil([&] {
      return campaign.read("Bob.chr").value_or("").find("[Health]\n0|") == std::string::npos;
    })) << campaign.read("Bob.chr").value_or("(no file)");

    program.moveTo(10, 70);
    program.settle();
    for (const Figure& f : kFigures) occupied.push_back(cellBox(program, f));
    EXPECT_EQ(program.closeAndWait(), 0);
  }

  const std::string log = campaign.read("combat.log").value_or("");
  EXPECT_NE(log.find("Ann rolls Perception (3D) for initiative: dice 3 5, wild 6 4; total 20 (set "
                     "by hand, dice gave 18)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Bob Healthy -> Wounded"), std::string::npos) << log;
  const std::string bob = campaign.read("Bob.chr").value_or("");
  EXPECT_EQ(bob.find("[Health]\n0|"), std::string::npos) << "Bob's wound is in his file\n" << bob;
  EXPECT_NE(campaign.read("Ann.chr").value_or("").find("Pistol|Pistols|3|0|0|5|6|"),
            std::string::npos)
      << "Ann's spent shot\n"
      << campaign.read("Ann.chr").value_or("");
  EXPECT_EQ(campaign.read("Guard.npc"), plainFighter("2")) << "unchanged, not written";
  EXPECT_EQ(campaign.read("factions.dat"), factions);

  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  program.moveTo(10, 70);
  program.settle();
  for (size_t i = 0; i < std::size(kFigures); ++i) {
    SCOPED_TRACE(kFigures[i].name);
    const e2e::Image now = cellBox(program, kFigures[i]);
    EXPECT_GT(difference(empty[i], occupied[i], kFigures[i]), 20000)
        << "a figure shows on its cell";
    EXPECT_LT(difference(now, occupied[i], kFigures[i]), 2000) << "back on its cell";
  }

  // Bob and Guard join a new fight where they stand: the Watch rolls once for both.
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 9.5, cellX(4), cellY(4, 1));
  program.rightClick(15, 8);
  program.click(13, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(29, 4.5).near(e2e::kBlack); }));
  program.drag(11.5, 7.5, cellX(6), cellY(6, 3));
  program.rightClick(25, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(29, 4.5).near(e2e::kBlack); }));
  program.click(kBeginX, kBeginY);
  typeRoll(program, "7");
  ASSERT_TRUE(program.waitUntil([&] { return requestOpen(program); }))
      << "no second roll: Guard shares the Watch's";
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
