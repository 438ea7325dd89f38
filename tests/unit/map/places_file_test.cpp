// Where the figures stand, kept beside the map: the file read without trusting it, the figures put
// back on their cells, and the keeper writing the file whenever they move, atomically.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "map/cell.h"
#include "map/map.h"
#include "map/places_file.h"
#include "records/atomic_file.h"
#include "rules/character.h"
#include "scratch_campaign.h"

namespace {

using test_support::ScratchCampaign;

class PlacesTest : public ::testing::Test {
 protected:
  PlacesTest() : map(nullptr) { map.layOutSquares(4, 3); }
  ~PlacesTest() override {
    setAtomicWriteFault(std::nullopt);
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
  }
  Character* character(const std::string& name, bool npc = false) {
    auto* c = new Character(npc);
    c->name = name;
    return c;
  }
  void put(Character* c, int column, int row) { placeCharacter(*c, *map.cellAtIndex(column, row)); }
  // "column,row" of the character's cell, or "off".
  std::string whereIs(const Character* c) const {
    for (int row = 0; row < map.rows; ++row) {
      for (int column = 0; column < map.columns; ++column) {
        const Cell* cell = map.cellAtIndex(column, row);
        if (c->cell == cell && cell->occupant == c) {
          return std::to_string(column) + "," + std::to_string(row);
        }
      }
    }
    return c->cell == nullptr ? "off" : "elsewhere";
  }

  Map map;
  ScratchCampaign scratch;
};

TEST_F(PlacesTest, TheFileNamesTheMapItBelongsTo) {
  EXPECT_EQ(placesFileName("korvan.map6"), "korvan.places");
  EXPECT_EQ(placesFileName("warehouse.map6"), "warehouse.places");
  EXPECT_EQ(placesFileName("old.docks.map6"), "old.docks.places");
}

// Written and read back the same; a player character and an NPC of one name are two figures.
TEST_F(PlacesTest, PlacesComeBackAsTheyWereWritten) {
  Character* mira = character("Mira Tessel");
  Character* guard = character("Guard|East", true);
  Character* twin = character("Mira Tessel", true);
  character("Nobody on the map");
  put(mira, 3, 2);
  put(guard, 0, 0);
  put(twin, 1, 2);

  const FigurePlaces places = placesOnMap(map);
  const std::string text = placesFileText(places);
  EXPECT_EQ(text, "places\npc|3|2|Mira Tessel\nnpc|0|0|Guard|East\nnpc|1|2|Mira Tessel\n");
  EXPECT_EQ(readPlacesFile(text), places);

  for (Character* c : {mira, guard, twin}) {
    c->cell->occupant = nullptr;
    c->cell = nullptr;
  }
  putFigures(map, readPlacesFile(text));
  EXPECT_EQ(whereIs(mira), "3,2");
  EXPECT_EQ(whereIs(guard), "0,0");
  EXPECT_EQ(whereIs(twin), "1,2");
}

// Names the reader could not give back whole are not written.
TEST_F(PlacesTest, NamesThatCannotBeReadBackAreLeftOut) {
  const FigurePlaces places = {
      {false, 0, 0, "Two\nLines"}, {false, 1, 0, "Ends\r"}, {false, 2, 0, "Ann"}};
  EXPECT_EQ(placesFileText(places), "places\npc|2|0|Ann\n");
}

// Every line that does not name a free cell of the map and a character of that roster is
// skipped; the rest still count.
TEST_F(PlacesTest, WhatTheFileCannotMeanIsSkipped) {
  Character* ann = character("Ann");
  Character* bob = character("Bob");
  Character* cyd = character("Cyd", true);
  Character* dan = character("Dan");
  Character* eve = character("Eve");
  put(eve, 2, 2);  // already on the map: stays

  struct Case {
    const char* text;
    const char* ann;
    const char* bob;
    const char* cyd;
    const char* dan;
  };
  const Case cases[] = {
      {"places\npc|1|1|Ann\n", "1,1", "off", "off", "off"},
      // Windows line ends.
      {"places\r\npc|1|1|Ann\r\nnpc|0|1|Cyd\r\n", "1,1", "off", "0,1", "off"},
      // No header, or another one: nobody.
      {"pc|1|1|Ann\n", "off", "off", "off", "off"},
      {"seen|4|3\npc|1|1|Ann\n", "off", "off", "off", "off"},
      // Unknown kinds, names of the other roster, names nobody has.
      {"places\nPC|1|1|Ann\nnpc|1|1|Ann\npc|0|1|Cyd\npc|0|0|Zed\npc|2|1|ann\n", "off", "off", "off",
       "off"},
      // Numbers that are not plain, or outside the map.
      {"places\npc|-1|0|Ann\npc|1x|0|Bob\npc| 1|0|Dan\n", "off", "off", "off", "off"},
      {"places\npc|4|0|Ann\npc|0|3|Bob\npc|99999999999|0|Dan\npc||0|Ann\n", "off", "off", "off",
       "off"},
      // A cell taken already (by another line, or by a figure standing there), a second line for
      // one character: the first counts.
      {"places\npc|1|1|Ann\npc|1|1|Bob\npc|2|2|Dan\npc|0|0|Ann\n", "1,1", "off", "off", "off"},
      // Too few fields, an empty name, a line of nothing.
      {"places\npc|1|1\npc|1\n\npc|0|0|\npc|3|0|Bob\n", "off", "3,0", "off", "off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (Character* who : {ann, bob, cyd, dan}) {
      if (who->cell != nullptr) who->cell->occupant = nullptr;
      who->cell = nullptr;
    }
    putFigures(map, readPlacesFile(c.text));
    EXPECT_EQ(whereIs(ann), c.ann);
    EXPECT_EQ(whereIs(bob), c.bob);
    EXPECT_EQ(whereIs(cyd), c.cyd);
    EXPECT_EQ(whereIs(dan), c.dan);
    EXPECT_EQ(whereIs(eve), "2,2");
  }
}

// The keeper: figures put when the map comes, the file written when they move and only then,
// a failed write left whole, reported once and tried again at the next move.
TEST_F(PlacesTest, TheKeeperWritesWhenFiguresMoveAndSaysWhenItCannot) {
  Character* ann = character("Ann");
  Character* bob = character("Bob", true);
  scratch.write("korvan.places", "places\npc|1|0|Ann\npc|0|0|Gone\n");
  PlacesKeeper keeper;
  keeper.mapInstalled(&map, scratch.file("korvan.places"));
  EXPECT_EQ(whereIs(ann), "1,0");

  // Nothing moved: the file is left as it is, lines for absent characters and all.
  EXPECT_TRUE(keeper.keep(&map));
  EXPECT_EQ(scratch.read("korvan.places"), "places\npc|1|0|Ann\npc|0|0|Gone\n");

  put(bob, 3, 1);
  EXPECT_TRUE(keeper.keep(&map));
  EXPECT_EQ(scratch.read("korvan.places"), "places\npc|1|0|Ann\nnpc|3|1|Bob\n");

  put(ann, 2, 2);
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 3));
  const WriteResult failed = keeper.keep(&map);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error, ENOSPC);
  EXPECT_EQ(failed.file.filename(), "korvan.places");
  EXPECT_EQ(scratch.read("korvan.places"), "places\npc|1|0|Ann\nnpc|3|1|Bob\n") << "left whole";
  EXPECT_TRUE(keeper.keep(&map)) << "reported once, not at every frame";
  setAtomicWriteFault(std::nullopt);

  // The next move is written, the one that failed with it.
  put(bob, 0, 2);
  EXPECT_TRUE(keeper.keep(&map));
  EXPECT_EQ(scratch.read("korvan.places"), "places\npc|2|2|Ann\nnpc|0|2|Bob\n");

  // Off the map: the file says so.
  ann->cell->occupant = nullptr;
  ann->cell = nullptr;
  EXPECT_TRUE(keeper.keep(&map));
  EXPECT_EQ(scratch.read("korvan.places"), "places\nnpc|0|2|Bob\n");
  EXPECT_EQ(scratch.listing(), std::vector<std::string>{"korvan.places"}) << "no temporary left";
}

// Without a file, or with something that is no regular file under its name, nobody is put and
// nothing is written until a figure stands on the map.
TEST_F(PlacesTest, NoFileMeansNoFiguresAndNothingWritten) {
  Character* ann = character("Ann");
  PlacesKeeper keeper;
  keeper.mapInstalled(&map, scratch.file("korvan.places"));
  EXPECT_TRUE(keeper.keep(&map));
  EXPECT_FALSE(scratch.exists("korvan.places"));
  EXPECT_EQ(whereIs(ann), "off");

  std::filesystem::create_directory(scratch.file("docks.places"));
  PlacesKeeper other;
  other.mapInstalled(&map, scratch.file("docks.places"));
  put(ann, 1, 1);
  const WriteResult refused = other.keep(&map);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, EISDIR);
}

}  // namespace
