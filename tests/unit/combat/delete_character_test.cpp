// A character deleted from its sheet leaves the map with it: its cell is free again whether it
// fought or only stood there, and a fighter leaves the fight as if taken out.

#include <gtest/gtest.h>

#include "editors/delete_question.h"
#include "editors/record_delete.h"
#include "rounds_fixture.h"
#include "rules/faction.h"

namespace {

using rounds_test::namesOf;
using rounds_test::RoundsTest;

TEST_F(RoundsTest, ADeletedCharacterLeavesItsCellAndTheFight) {
  build();
  Character* ann = fighter("Ann");
  Character* bob = fighter("Bob");
  Character* cyd = fighter("Cyd");
  join(ann, 0, 0);
  join(bob, 2, 1);
  placeCharacter(*cyd, cell(4, 2));  // on the map, not in the fight
  pressBegin();

  ASSERT_TRUE(deleteCharacter(*cyd, &root));
  EXPECT_EQ(cell(4, 2).occupant, nullptr);
  ASSERT_TRUE(deleteCharacter(*bob, &root));
  EXPECT_EQ(cell(2, 1).occupant, nullptr);
  EXPECT_EQ(namesOf(combat->fight.combatants()), "Ann");
  EXPECT_EQ(cell(0, 0).occupant, ann);

  // Clicking where they stood finds nobody there.
  hover(2, 1);
  clickHovered();
  hover(4, 2);
  clickHovered();
  EXPECT_EQ(playerCharacters.size(), 1u);
}

// A faction with a member in the running fight stays until the fight ends; one whose members only
// stand on the map goes, and they with it leave it.
TEST_F(RoundsTest, AFactionFightingIsNotDeletedUntilTheFightEnds) {
  build();
  Character* ann = fighter("Ann");
  Character* bob = fighter("Bob");
  Character* cyd = fighter("Cyd");
  auto* red = new Faction("Red", 1, 0, 0);
  auto* blue = new Faction("Blue", 0, 0, 1);
  addMember(*red, ann);
  addMember(*blue, cyd);
  join(ann, 0, 0);
  join(bob, 2, 1);
  placeCharacter(*cyd, cell(4, 2));
  pressBegin();

  EXPECT_EQ(deleteRefusal(*red),
            "Ann of Red is in the running fight: end the fight before "
            "deleting Red.");
  EXPECT_FALSE(deleteRecord(*red));
  EXPECT_EQ(ann->faction, red);
  EXPECT_TRUE(deleteRecord(*blue));
  EXPECT_EQ(cyd->faction, nullptr);
  EXPECT_EQ(cell(4, 2).occupant, cyd);

  combat->endCombat(nullptr);
  EXPECT_TRUE(deleteRecord(*red));
  EXPECT_EQ(ann->faction, nullptr);
  EXPECT_TRUE(factionList.empty());
}

}  // namespace
