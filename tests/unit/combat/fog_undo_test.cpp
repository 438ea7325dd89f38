// The players' memory of the map in the combat tool: made with the map, following the figures,
// saved beside the map file, kept in the fight's snapshots, so that undoing a move hides again
// what only that move revealed while the game master's brush since the move stays.

#include <gtest/gtest.h>

#include <string>

#include "map/party_sight.h"
#include "map/sight_seen_file.h"
#include "records/atomic_file.h"
#include "walled_fight_fixture.h"

namespace fight_test {
namespace {

class FogUndoTest : public WalledFightTest {};

TEST_F(FogUndoTest, UndoOfAMoveHidesWhatOnlyItRevealedAndKeepsTheBrush) {
  ASSERT_TRUE(combat->sight);
  const FieldOfView before = sight().seenCells();
  hover(2, 3);
  clickHovered();
  ASSERT_EQ(cell(2, 3).occupant, ann);
  const FieldOfView moved = sight().seenCells();
  std::size_t revealed = 0;
  while (revealed < moved.cellCount() && !(moved.contains(revealed) && !before.contains(revealed)))
    ++revealed;
  ASSERT_LT(revealed, moved.cellCount()) << "the move into the gap shows cells beyond the wall";
  EXPECT_TRUE(before.isSubsetOf(moved));
  // The memory is saved beside the map as it grows.
  EXPECT_EQ(loadSeenCells(campaign().file("korvan.seen"), kColumns, kRows), moved);

  // The game master reveals by hand, after the move, a cell nobody has seen.
  std::size_t unseen = 0;
  while (unseen < moved.cellCount() && moved.contains(unseen)) ++unseen;
  ASSERT_LT(unseen, moved.cellCount());
  sight().brush(unseen, 0, true);
  sight().save();

  clickOn(combat->undoButton);
  EXPECT_EQ(cell(1, 3).occupant, ann);
  FieldOfView expected = before;
  expected.insert(unseen);
  EXPECT_EQ(sight().seenCells(), expected);
  EXPECT_EQ(sight().fogAt(revealed), Fog::Unseen);
  EXPECT_EQ(loadSeenCells(campaign().file("korvan.seen"), kColumns, kRows), expected);
}

TEST_F(FogUndoTest, TheMemoryComesBackWithTheMapAndGoesWithIt) {
  hover(2, 3);
  clickHovered();
  const FieldOfView moved = sight().seenCells();
  // A new combat tool reads the memory beside the same map.
  clickOn(combat->endButton);
  root.destroyChildren();
  combat = nullptr;
  build();
  ASSERT_TRUE(combat->sight);
  EXPECT_TRUE(moved.isSubsetOf(combat->sight->seenCells()));
  // Without a map there is nothing to remember.
  combat->installMap(nullptr);
  EXPECT_FALSE(combat->sight);
}

}  // namespace
}  // namespace fight_test
