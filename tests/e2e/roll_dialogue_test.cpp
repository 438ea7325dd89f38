// The dice roller in the real program, opened from a character sheet's skill label: a typed
// result instead of dice, a character point spent on a typed extra die, "Done", and the spent
// point written with the character when the sheet is saved. In a fight: faces typed as the dice
// show (a refused entry first, a wild 6 asking for its next face), a total changed by hand and
// "Done" pressed without Enter, and the fight log telling the faces and the change.
//
// The campaign has one player character, "Roller", with Dexterity 3D+2, Strength 2D and one
// character point. Its sheet opens at e2e::kSheetOrigin; the roller is centred on the screen,
// 30 x 24 at (35, 38), so its windows lie at fixed places.

#include <gtest/gtest.h>

#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

constexpr e2e::Pixel kGrey{178, 178, 178};
constexpr e2e::Pixel kWhite{255, 255, 255};

// The roller's windows on screen (its rectangle plus the roller's origin 35, 38).
constexpr double kTypedX = 38, kTypedY = 60;        // typed-result field 36..42 x 59..61
constexpr double kMainX = 47, kMainY = 60;          // main button 44..50 x 59..61
constexpr double kSwitch1X = 45, kSwitch1Y = 55.5;  // point switch "1" 44..46 x 54.5..56.5
constexpr double kTitleX = 62, kTitleY = 39.5;      // the roller's title bar, right end

struct Count {
  int dark = 0;
  int blue = 0;
};

// Dark and clearly blue pixels of a unit rectangle.
Count inkIn(const e2e::Image& image, double x, double y, double width, double height) {
  Count count;
  for (int py = e2e::pixelY(y); py < e2e::pixelY(y + height); ++py) {
    for (int px = e2e::pixelX(x); px < e2e::pixelX(x + width); ++px) {
      const e2e::Pixel p = image.at(px, py);
      if (p.r <= 90 && p.g <= 90 && p.b <= 90) ++count.dark;
      if (p.b >= 120 && p.r + 60 < p.b && p.g + 60 < p.b) ++count.blue;
    }
  }
  return count;
}

TEST(RollDialogue, ATypedResultAndATypedPointDieAreRolledAndThePointIsSpent) {
  e2e::Campaign campaign;
  campaign.write("characters.idx", "Roller\n");
  campaign.write("npcs.idx", "");
  campaign.write("factions.dat", "");
  campaign.write("Roller.chr",
                 "[Stats]\nDexterity|3|2\nStrength|2|0\n[Health]\n0|0|0\n[Points]\n1|0|0\n"
                 "[Penalties]\n[Inventory]\n[endInventory]\n");
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  constexpr e2e::UnitPlace kSheet = e2e::kSheetOrigin;
  program.click(5, 1.5);                           // "Characters"
  program.rightClick(1.5, 7.5);                    // the row "Roller": its sheet
  program.click(kSheet.x + 1.5, kSheet.y + 7.25);  // the sheet's label "Dexterity": the roller
  ASSERT_TRUE(
      program.waitUntil([&] { return program.pixelAt(kTitleX, kTitleY).near(e2e::kBlack); }));
  ASSERT_EQ(program.pixelAt(kTypedX - 1.5, kTypedY), kWhite) << "the typed-result field";

  program.click(kTypedX, kTypedY);
  program.typeText("14\n");
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(kTypedX - 1.5, kTypedY) == kGrey; }))
      << "the typed-result field goes once rolled";
  program.settle();
  e2e::Image rolled = program.capture();
  EXPECT_GT(inkIn(rolled, 37.5, 45, 2, 2).dark, 8) << "the die label \"14\"";
  EXPECT_EQ(rolled.at(e2e::pixelX(42.8), e2e::pixelY(51.3)), kWhite) << "the result field";
  EXPECT_GT(inkIn(rolled, 42.5, 51, 4, 2).dark, 8) << "the total in it";
  EXPECT_GT(inkIn(rolled, 37.2, 54.75, 4, 1.5).dark, 8) << "\"Use CP:\"";
  EXPECT_GT(inkIn(rolled, 44.2, 54.7, 1.6, 1.6).dark, 2) << "switch \"1\"";
  EXPECT_EQ(inkIn(rolled, 47.2, 54.7, 1.6, 1.6).dark, 0) << "no switch \"2\" for one point";

  // One point, with a typed extra die of 3.
  program.click(kSwitch1X, kSwitch1Y);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(kTypedX - 1.5, kTypedY) == kWhite; }));
  program.click(kTypedX, kTypedY);
  program.typeText("3\n");
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(kTypedX - 1.5, kTypedY) == kGrey; }));
  program.settle();
  e2e::Image spent = program.capture();
  EXPECT_GT(inkIn(spent, 37.5, 48, 2, 2).blue, 4) << "the blue point die \"3\"";
  EXPECT_EQ(inkIn(spent, 37.2, 54.75, 4, 1.5).dark, 0) << "no points left to offer";
  EXPECT_EQ(inkIn(spent, 44.2, 54.7, 1.6, 1.6).dark, 0);

  // "Done" closes the roller.
  program.click(kMainX, kMainY);
  ASSERT_TRUE(
      program.waitUntil([&] { return !program.pixelAt(kTitleX, kTitleY).near(e2e::kBlack); }));

  // "Save" on the sheet (20.25, 45.5, 6 x 2.5 for a character without skills, items or
  // penalties) writes the point spent.
  program.click(kSheet.x + 23, kSheet.y + 46.75);
  ASSERT_TRUE(program.waitUntil([&] {
    const auto file = campaign.read("Roller.chr");
    return file && file->find("[Points]\n0|0|0\n") != std::string::npos;
  })) << campaign.read("Roller.chr").value_or("(no file)");
  EXPECT_EQ(program.closeAndWait(), 0);
}

// Red ink of a unit rectangle: the typed entry's refusal.
int redIn(const e2e::Image& image, double x, double y, double width, double height) {
  int red = 0;
  for (int py = e2e::pixelY(y); py < e2e::pixelY(y + height); ++py) {
    for (int px = e2e::pixelX(x); px < e2e::pixelX(x + width); ++px) {
      const e2e::Pixel p = image.at(px, py);
      if (p.r >= 140 && p.g <= 90 && p.b <= 90) ++red;
    }
  }
  return red;
}

TEST(RollDialogue, InAFightTypedFacesAndATotalChangedWithoutEnterAreWhatTheLogTells) {
  using namespace e2e_combat;
  // The combat tool's rollers are found on screen: places in them are offsets from the corner.
  const std::string stats =
      "Strength|3|0\n[Health]\n0|0|0\n[Points]\n0|0|0\n"
      "[Penalties]\n[Inventory]\n[endInventory]\n";
  e2e::Campaign campaign;
  writeFighters(
      campaign,
      {{"Ann", "[Stats]\nPerception|3|0\n" + stats}, {"Bob", "[Stats]\nPerception|2|0\n" + stats}},
      flatMap());
  campaign.remove("combat.log");
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 7.5, unitX(1), unitY(1));
  program.drag(1.5, 9.5, unitX(3.5), unitY(1));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.click(kBeginX, kBeginY);  // "Begin Combat": Ann's initiative
  const auto ann = waitOpen(program, kRoller, typedFieldShown);
  ASSERT_TRUE(ann);
  const auto typedShown = [&](e2e::UnitPlace at) {
    return pixelAt(program, at + kTypedProbe) == e2e_combat::kWhite;
  };
  const auto reason = [&](e2e::UnitPlace at) {
    const e2e::UnitPlace line = at + kTypedReason;
    return redIn(program.capture(), line.x, line.y, 24, 1.5);
  };

  // A 9 is no face: refused in red on the line above the field, and nothing is rolled.
  click(program, *ann + kTypedField);
  program.typeText("3 9\n");
  program.settle();
  EXPECT_GT(reason(*ann), 20) << "the reason";
  EXPECT_TRUE(typedShown(*ann)) << "still ready to roll";

  // Put right in the same field; the wild 6 asks for the next wild face, then 4 ends it.
  program.key(XK_BackSpace);
  program.typeText("5 6\n");
  program.settle();
  EXPECT_EQ(reason(*ann), 0) << "the reason went";
  EXPECT_TRUE(typedShown(*ann)) << "waiting for the wild die's next face";
  program.typeText("4\n");
  ASSERT_TRUE(program.waitUntil([&] { return !typedShown(*ann); })) << "rolled";

  // The dice gave 3 + 5 + 6 + 4 = 18; the game master makes it 20 and presses "Done" at once.
  click(program, *ann + kResultField);
  program.key(XK_BackSpace);
  program.key(XK_BackSpace);
  program.typeText("20");
  click(program, *ann + kMainButton);
  const auto bob = waitOpen(program, kRoller, typedFieldShown);
  ASSERT_TRUE(bob) << "Bob's initiative";
  click(program, *bob + kTypedField);
  program.typeText("9\n");
  ASSERT_TRUE(program.waitUntil([&] { return !typedShown(*bob); }));
  click(program, *bob + kMainButton);

  ASSERT_TRUE(program.waitUntil([&] {
    const auto log = campaign.read("combat.log");
    return log && log->find("Bob rolls") != std::string::npos;
  }));
  const std::string log = *campaign.read("combat.log");
  EXPECT_NE(log.find("Round 1: Ann rolls Perception (3D) for initiative: dice 3 5, wild 6 4; "
                     "total 20 (set by hand, dice gave 18)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Round 1: Bob rolls Perception (2D) for initiative: typed 9; total 9\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
