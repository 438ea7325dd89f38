// "Reveal name" on an NPC's sheet: the players' window shows the NPC's name from then on, the
// campaign keeps it in revealed.dat, and a player character's sheet has no such switch.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/revealed_names.h"
#include "scratch_campaign.h"
#include "sheet_fixture.h"
#include "ui/switch.h"

namespace {

using sheet_test::Sheet;

class SheetRevealTest : public sheet_test::SheetTest {
 protected:
  SheetRevealTest() { revealedNames.load(scratch.dir()); }
  ~SheetRevealTest() override { revealedNames.clear(); }
  static Switch* revealSwitchOf(const Window* sheet) {
    for (Switch* s : sheet_test::childrenOf<Switch>(sheet)) {
      if (s->caption == "Reveal name") return s;
    }
    return nullptr;
  }
  test_support::ScratchCampaign scratch;
};

TEST_F(SheetRevealTest, TheSwitchRevealsAndHidesTheNameAndTheCampaignKeepsIt) {
  Character* varn = character("Varn Oszek", true);
  Character* ada = character("Ada");
  EXPECT_EQ(revealSwitchOf(openSheet(ada)), nullptr) << "players know their own names";
  Sheet* sheet = openSheet(varn, 45, 0);
  Switch* reveal = revealSwitchOf(sheet);
  ASSERT_NE(reveal, nullptr);
  EXPECT_FALSE(reveal->state);

  clickOn(reveal);
  EXPECT_TRUE(revealedNames.contains("Varn Oszek"));
  EXPECT_EQ(scratch.read("revealed.dat").value_or(""), "Varn Oszek\n");
  // A sheet opened later shows it revealed; the names come back with the campaign.
  EXPECT_TRUE(revealSwitchOf(openSheet(varn, 0, 50))->state);
  revealedNames.load(scratch.dir());
  EXPECT_TRUE(revealedNames.contains("Varn Oszek"));

  clickOn(reveal);
  EXPECT_FALSE(revealedNames.contains("Varn Oszek"));
  EXPECT_EQ(scratch.read("revealed.dat").value_or("?"), "");
}

TEST(RevealedNamesFile, ReadsLinesAsNamesAndWritesOnlyNamesItCanReadBack) {
  test_support::ScratchCampaign scratch;
  scratch.write("revealed.dat", "Varn Oszek\r\n\nCutter\nCutter\n");
  RevealedNames names;
  names.load(scratch.dir());
  EXPECT_EQ(names.names(), (std::set<std::string>{"Cutter", "Varn Oszek"}));
  const unsigned long version = names.version();
  EXPECT_FALSE(names.set("Cutter", true)) << "already revealed";
  EXPECT_EQ(names.version(), version);
  EXPECT_TRUE(names.set("Two\nLines", true));
  EXPECT_GT(names.version(), version);
  ASSERT_TRUE(names.save());
  EXPECT_EQ(scratch.read("revealed.dat").value_or(""), "Cutter\nVarn Oszek\n");
  RevealedNames none;
  none.load(scratch.dir() / "nowhere");
  EXPECT_TRUE(none.names().empty());
}

}  // namespace
