// The fog of war a cell is in (never seen, seen before, seen now, revealed or hidden by the game
// master's brush, no fog on the map), the memory saved beside the map with the fog setting, and
// the merge that lets an undo hide again what only the undone step revealed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/field_of_view.h"
#include "map/map.h"
#include "map/party_sight.h"
#include "map/sight_seen_file.h"
#include "records/atomic_file.h"
#include "rules/character.h"
#include "scratch_campaign.h"

namespace {

// A 14 x 10 map with a wall down between columns 6 and 7, open at the bottom row.
class PartySightTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(map.layOutHexagons(14, 10));
    for (int row = 0; row < 9; ++row) {
      at(6, row)->walls[1] = true;
      at(6, row)->walls[2] = true;
    }
  }
  Cell* at(int column, int row) { return map.cellAtIndex(column, row); }
  std::size_t index(int column, int row) { return static_cast<std::size_t>(row) * 14 + column; }

  test_support::ScratchCampaign scratch;
  HexMap map{nullptr};
  Character scout{false};
  Character stranger{true};
};

TEST_F(PartySightTest, EveryFogStateAsTheGameMasterMakesIt) {
  struct Case {
    const char* what;
    int column, row;
    Fog expected;
  };
  placeCharacter(scout, *at(2, 4));
  placeCharacter(stranger, *at(10, 4));
  PartySight sight(map, scratch.file("korvan.seen"));
  // Seen from the first place, then the scout walks to the far corner, out of sight of it.
  placeCharacter(scout, *at(2, 0));
  sight.update();
  const FieldOfView& now = sight.partyView();
  ASSERT_TRUE(sight.seenCells().contains(index(3, 7)));
  ASSERT_FALSE(now.contains(index(10, 4)));
  // The game master reveals round (11, 2) and hides (2, 8), both out of sight now; hiding the
  // scout's own cell leaves it clear: it is looked at.
  sight.brush(index(11, 2), 1, true);
  sight.brush(index(2, 0), 0, false);
  const Case cases[] = {
      {"never seen, behind the wall", 10, 6, Fog::Unseen},
      {"seen now", 2, 1, Fog::InView},
      {"the viewer's own cell, hidden by hand", 2, 0, Fog::InView},
      {"revealed by the brush", 11, 2, Fog::Remembered},
      {"revealed by the brush, radius 1", 11, 3, Fog::Remembered},
      {"beyond the brush's radius", 11, 5, Fog::Unseen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sight.fogAt(index(c.column, c.row)), c.expected) << c.what;
  }
  // A cell seen before and not now, then hidden by hand.
  std::size_t remembered = 0;
  for (std::size_t i = 0; i < map.cells.size(); ++i) {
    if (sight.seenCells().contains(i) && !now.contains(i)) {
      remembered = i;
      break;
    }
  }
  ASSERT_NE(remembered, 0u) << "the walk left cells behind";
  EXPECT_EQ(sight.fogAt(remembered), Fog::Remembered) << "seen before";
  sight.brush(remembered, 0, false);
  EXPECT_EQ(sight.fogAt(remembered), Fog::Unseen) << "hidden by the brush";
  // Without fog the players see the whole map.
  sight.setFogOn(false);
  for (const Case& c : cases) {
    EXPECT_EQ(sight.fogAt(index(c.column, c.row)), Fog::InView) << "fog off: " << c.what;
  }
}

TEST_F(PartySightTest, TheMemoryAndTheFogSettingLiveBesideTheMap) {
  placeCharacter(scout, *at(2, 4));
  const std::filesystem::path file = scratch.file("warehouse.seen");
  EXPECT_EQ(seenFileNameFor("warehouse.map6"), "warehouse.seen");
  uint64_t version = 0;
  {
    PartySight sight(map, file);
    version = sight.version();
    // The first view is saved when it next grows: a move.
    placeCharacter(scout, *at(3, 8));
    EXPECT_TRUE(sight.update());
    EXPECT_GT(sight.version(), version);
    EXPECT_FALSE(sight.update()) << "nothing changed";
    sight.brush(index(12, 1), 0, true);
    sight.setFogOn(false);  // saves, the brush with it
  }
  std::string text;
  ASSERT_EQ(readWholeFile(file, text), FileReadResult::Read);
  EXPECT_NE(text.find("\nfog|off\n"), std::string::npos);
  // The older reader of the memory reads the file as it always did.
  const FieldOfView read = readSeenFile(text, 14, 10);
  EXPECT_TRUE(read.contains(index(12, 1)));
  EXPECT_TRUE(read.contains(index(3, 8)));

  // Read again with the map: fog off, the memory back; fog on again drops the line.
  PartySight again(map, file);
  EXPECT_FALSE(again.fogOn());
  EXPECT_EQ(again.seenCells(), read);
  again.setFogOn(true);
  ASSERT_EQ(readWholeFile(file, text), FileReadResult::Read);
  EXPECT_EQ(text.find("fog|off"), std::string::npos);
  EXPECT_EQ(readSeenFile(text, 14, 10), read);
}

TEST(MergeSeen, AnUndoTakesBackTheStepButKeepsTheBrushSince) {
  // Cells 0..4: seen before the step / after it / now.
  struct Cell3 {
    bool target, after, now, merged;
    const char* what;
  };
  const Cell3 cells[] = {
      {true, true, true, true, "seen all along"},
      {false, true, true, false, "revealed by the step alone: hidden again"},
      {false, true, false, false, "revealed by the step, hidden by hand since"},
      {false, false, true, true, "revealed by hand since the step: kept"},
      {true, true, false, false, "hidden by hand since the step: stays hidden"},
  };
  FieldOfView target(5, 1), after(5, 1), now(5, 1);
  for (std::size_t i = 0; i < 5; ++i) {
    if (cells[i].target) target.insert(i);
    if (cells[i].after) after.insert(i);
    if (cells[i].now) now.insert(i);
  }
  const FieldOfView merged = mergeSeen(target, after, now);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(merged.contains(i), cells[i].merged) << cells[i].what;
  // A set of another map leaves the memory as it is.
  EXPECT_EQ(mergeSeen(FieldOfView(), after, now), now);
}

}  // namespace
