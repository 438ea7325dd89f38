// The wall rows of "Resolving Blast": a character whom every line from the blast's cell reaches
// through a wall is marked "behind a wall", and the dialogue waits for "Walls stop the blast"
// (which spares and logs those characters) or "Resolve all" (the bands alone decide) before it
// rolls anything; nobody behind a wall, no choice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/blast.h"
#include "rounds_fixture.h"
#include "ui/text.h"

namespace {

using rounds_test::childrenOf;
using rounds_test::RoundsTest;

// A grenade going off on cell (2, 1): Abe on (0, 1) 1.5 m away in the open, Bea on (4, 1) 1.5 m
// away on the other side but inside a cell walled all round, both in band 2 (3D).
class BlastWallsTest : public RoundsTest {
 public:
  void blast(bool walled = true) {
    build();
    abe = fighter("Abe");
    bea = fighter("Bea");
    placeCharacter(*abe, cell(0, 1));
    placeCharacter(*bea, cell(4, 1));
    for (int side = 0; side < 6; ++side) cell(4, 1).walls[side] = walled;
    auto* grenade = new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {0, 1, 2, 3},
                                DamageType::Physical, {5, 10, 15, 20});
    combat->fight.launch(std::unique_ptr<Grenade>(grenade),
                         FightSpot{cell(2, 1).centre.x, cell(2, 1).centre.y});
    combat->grenadeExploded(grenade);
    const auto boxes = childrenOf<KaboomBox>(*combat);
    ASSERT_EQ(boxes.size(), 1u);
    clickOn(boxes.front()->resolveButton);
    const auto open = childrenOf<BlastAction>(*combat);
    ASSERT_EQ(open.size(), 1u);
    dialogue = open.front();
  }
  Character* abe = nullptr;
  Character* bea = nullptr;
  BlastAction* dialogue = nullptr;
};

TEST_F(BlastWallsTest, OneBehindAWallIsMarkedAndEachChoiceTakesItsWay) {
  struct Case {
    const char* name;
    bool wallsStop;
    std::vector<const char*> rolled;  // whose damage is rolled, in order
    bool beaSpared;
  };
  const Case cases[] = {
      {"walls stop the blast", true, {"Abe"}, true},
      {"resolve all", false, {"Abe", "Bea"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    blast();
    ASSERT_NE(dialogue, nullptr);
    EXPECT_NE(dialogue->text->text.find("Bea at 1.5m is behind a wall\n"), std::string::npos)
        << dialogue->text->text;
    EXPECT_EQ(dialogue->text->text.find("Abe at 1.5m is behind"), std::string::npos);
    EXPECT_TRUE(rollers().empty()) << "nothing is rolled before the choice";
    EXPECT_TRUE(combat->stepOpen());
    ASSERT_NE(dialogue->wallsStopButton, nullptr);
    ASSERT_NE(dialogue->resolveAllButton, nullptr);
    EXPECT_EQ(dialogue->wallsStopButton->caption, "Walls stop the blast");
    clickOn(c.wallsStop ? dialogue->wallsStopButton : dialogue->resolveAllButton);
    EXPECT_EQ(dialogue->wallsStopButton, nullptr);
    for (const char* who : c.rolled) {
      SCOPED_TRACE(who);
      ASSERT_NE(roller(), nullptr);
      EXPECT_EQ(roller()->character.name, who);
      rollTyped(14);
      rollTyped(8);
    }
    EXPECT_TRUE(rollers().empty());
    EXPECT_EQ(abe->woundLevel, WoundLevel::Wounded);
    EXPECT_EQ(bea->woundLevel, c.beaSpared ? WoundLevel::Healthy : WoundLevel::Wounded);
    bool logged = false;
    for (const auto& entry : combat->log.entries()) {
      logged = logged || entry.line == "Frag blast is stopped by a wall before Bea";
    }
    EXPECT_EQ(logged, c.beaSpared);
    EXPECT_EQ(
        dialogue->text->text.find("Bea is spared: the wall stops the blast\n") != std::string::npos,
        c.beaSpared);
    EXPECT_NE(dialogue->okButton, nullptr);
    EXPECT_FALSE(combat->stepOpen());
    root.destroyChildren();
    playerCharacters.deleteAll();
  }
}

// Nobody behind a wall: no choice, the rolls start at once as they always did.
TEST_F(BlastWallsTest, WithoutWallsThereIsNoChoice) {
  blast(false);
  ASSERT_NE(dialogue, nullptr);
  EXPECT_EQ(dialogue->wallsStopButton, nullptr);
  EXPECT_EQ(dialogue->text->text.find("behind a wall"), std::string::npos);
  ASSERT_NE(roller(), nullptr);
  EXPECT_EQ(roller()->character.name, "Abe");
}

}  // namespace
