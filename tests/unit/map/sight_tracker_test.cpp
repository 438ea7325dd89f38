// The party's sight kept up to date through moves, drops, terrain changes and characters that stop
// seeing, the memory of the cells seen with its undo seam, and the file that keeps that memory
// beside the map.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "map/field_of_view.h"
#include "map/map.h"
#include "map/sight.h"
#include "map/sight_seen_file.h"
#include "map/sight_terrain.h"
#include "map/sight_tracker.h"
#include "records/atomic_file.h"
#include "rules/character.h"

namespace fs = std::filesystem;

namespace {

// A 14 x 10 map split by a wall down between columns 6 and 7 (the sides 1 and 2 of the cells of
// column 6, which face column 7), with a gap at row 9, the bottom row.
class SightTrackerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(map.layOutHexagons(14, 10));
    for (int row = 0; row < 9; ++row) {
      at(6, row)->walls[1] = true;
      at(6, row)->walls[2] = true;
    }
    placeCharacter(scout, *at(2, 4));
  }
  Cell* at(int column, int row) { return map.cellAtIndex(column, row); }
  FieldOfView fresh(const Character& c) {
    SightTerrain terrain;
    terrain.sync(map);
    return fieldOfView(terrain, static_cast<int32_t>(c.cell - map.cells.front()));
  }

  HexMap map{nullptr};
  Character scout{false};
  Character guard{false};
  Character stranger{true};
};

TEST_F(SightTrackerTest, FieldsFollowMovesDropsAndTerrain) {
  SightTracker tracker(map);
  EXPECT_TRUE(tracker.update());
  ASSERT_NE(tracker.fieldOf(scout), nullptr);
  EXPECT_EQ(*tracker.fieldOf(scout), fresh(scout));
  EXPECT_FALSE(tracker.fieldOf(scout)->contains(10, 4)) << "behind the wall";
  // Guard is on no cell yet; the NPC does not see with the party.
  EXPECT_EQ(tracker.fieldOf(guard), nullptr);
  EXPECT_FALSE(tracker.update()) << "nothing changed";

  // A drop puts the guard beyond the wall.
  placeCharacter(guard, *at(10, 4));
  placeCharacter(stranger, *at(11, 5));
  EXPECT_TRUE(tracker.update());
  ASSERT_NE(tracker.fieldOf(guard), nullptr);
  EXPECT_EQ(tracker.fieldOf(stranger), nullptr);
  FieldOfView both = fresh(scout);
  both.unite(fresh(guard));
  EXPECT_EQ(tracker.partyView(), both);

  // A move changes the mover's field only.
  placeCharacter(scout, *at(3, 8));
  tracker.update();
  EXPECT_EQ(*tracker.fieldOf(scout), fresh(scout));
  EXPECT_EQ(*tracker.fieldOf(guard), fresh(guard));

  // A wall set and a height raised reach every field.
  at(3, 7)->walls[0] = true;
  setCellHeight(*at(9, 4), 4.0f);
  tracker.update();
  EXPECT_EQ(*tracker.fieldOf(scout), fresh(scout));
  EXPECT_EQ(*tracker.fieldOf(guard), fresh(guard));
  EXPECT_FALSE(tracker.fieldOf(scout)->contains(3, 6));

  // Knocked out, the scout sees nothing; killed, the guard neither.
  scout.unconsciousRounds = 2;
  guard.woundLevel = WoundLevel::Killed;
  EXPECT_TRUE(tracker.update());
  EXPECT_EQ(tracker.fieldOf(scout), nullptr);
  EXPECT_EQ(tracker.fieldOf(guard), nullptr);
  EXPECT_TRUE(tracker.partyView().empty());
}

// The seen cells grow with every view and keep what was seen; set back to an earlier memory (as
// an undo of the move does), what only the undone move revealed is hidden again.
TEST_F(SightTrackerTest, SeenCellsRememberAndTakeBack) {
  SightTracker tracker(map);
  tracker.update();
  const FieldOfView beforeMove = tracker.seenCells();
  EXPECT_EQ(beforeMove, tracker.partyView());
  EXPECT_FALSE(beforeMove.contains(10, 4));

  // Through the gap at the bottom row and back.
  placeCharacter(scout, *at(7, 9));
  tracker.update();
  EXPECT_TRUE(tracker.seenCells().contains(10, 4));
  EXPECT_TRUE(beforeMove.isSubsetOf(tracker.seenCells()));
  placeCharacter(scout, *at(2, 4));
  tracker.update();
  EXPECT_TRUE(tracker.seenCells().contains(10, 4)) << "seen once, remembered";

  tracker.setSeenCells(beforeMove);
  tracker.update();
  EXPECT_EQ(tracker.seenCells(), beforeMove);

  // A memory of another map's size is no memory of this one.
  tracker.setSeenCells(FieldOfView(3, 3));
  EXPECT_TRUE(tracker.seenCells().empty());
  EXPECT_EQ(tracker.seenCells().columns(), 14);
}

class SeenFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sight_seen_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    setAtomicWriteFault(std::nullopt);
    fs::remove_all(directory);
  }
  fs::path directory;
};

TEST_F(SeenFileTest, SavesAndReadsBackBesideTheMap) {
  FieldOfView seen(5, 3);
  for (const std::size_t i : {0u, 4u, 6u, 14u}) seen.insert(i);
  const fs::path file = directory / kSeenFileName;
  ASSERT_TRUE(saveSeenCells(file, seen));
  std::string text;
  ASSERT_EQ(readWholeFile(file, text), FileReadResult::Read);
  EXPECT_EQ(text, "seen|5|3\n10001\n01000\n00001\n");
  EXPECT_EQ(loadSeenCells(file, 5, 3), seen);

  // A failed save leaves the file as it was.
  FieldOfView more = seen;
  more.insert(1);
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Rename));
  EXPECT_FALSE(saveSeenCells(file, more));
  setAtomicWriteFault(std::nullopt);
  EXPECT_EQ(loadSeenCells(file, 5, 3), seen);
  // No file: nothing seen.
  EXPECT_TRUE(loadSeenCells(directory / "none.seen", 5, 3).empty());
}

TEST(SeenFileText, DamagedFilesReadAsFarAsTheyGo) {
  struct Case {
    const char* text;
    const char* rows;  // the cells read, row after row, as the file would give them
  } cases[] = {
      {"seen|4|2\n1001\n0110\n", "1001|0110"},
      {"seen|4|2\r\n1001\r\n0110\r\n", "1001|0110"},
      {"seen|4|2\n1x0?1111\n", "1000|0000"},
      {"seen|4|2\n11\n", "1100|0000"},
      {"seen|4|2", "0000|0000"},
      {"seen|5|2\n11111\n11111\n", "0000|0000"},
      {"seen|4\n1111\n", "0000|0000"},
      {"sight|4|2\n1111\n1111\n", "0000|0000"},
      {"", "0000|0000"},
  };
  for (const Case& c : cases) {
    const FieldOfView seen = readSeenFile(c.text, 4, 2);
    std::string rows;
    for (int row = 0; row < 2; ++row) {
      if (row > 0) rows += '|';
      for (int column = 0; column < 4; ++column) rows += seen.contains(column, row) ? '1' : '0';
    }
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

}  // namespace
