// The path search, the movement speeds and difficulties, and the move along the committed path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "map/map.h"
#include "map/path_search.h"
#include "reference_path_search.h"
#include "rules/character.h"
#include "rules/difficulty_level.h"
#include "rules/observed.h"

namespace {

// The colours of a path as letters: K black, B blue, G green, Y yellow, R red.
std::string colours(const std::vector<PathStep>& steps) {
  std::string text;
  for (const PathStep& s : steps) {
    if (s.red == 0 && s.green == 0 && s.blue == 0) {
      text += 'K';
    } else if (s.red == 0 && s.green == 0 && s.blue == 1) {
      text += 'B';
    } else if (s.red == 0 && s.green == 1 && s.blue == 0) {
      text += 'G';
    } else if (s.red == 1 && s.green == 1 && s.blue == 0) {
      text += 'Y';
    } else if (s.red == 1 && s.green == 0 && s.blue == 0) {
      text += 'R';
    } else {
      text += '?';
    }
  }
  return text;
}

class PathSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(map.layOutHexagons(21, 50));
    placeCharacter(walker, *at(10, 2));
  }
  Cell* at(int c, int r) { return map.cellAtIndex(c, r); }
  // Searches from the walker (or the end of the path) to the cell `rows` below (10, 2).
  void searchDown(int rows) {
    map.hoveredCell = at(10, 2 + rows);
    map.computePreview(walker);
  }

  HexMap map{nullptr};
  Character walker{false};
};

// Straight down a column every step is 1.0 long, so the step at index i lies i metres from the
// start. Move is 10 throughout.
TEST_F(PathSearchTest, ReachAndColoursFollowTheSpeedOfTheLastMove) {
  struct Case {
    const char* what;
    int moveSpeed, actionsLeft, actionsTaken, rows;
    const char* colours;  // empty: no way
  };
  const Case cases[] = {
      {"standstill: up to Move, blue to 5, green to 10", 0, 1, 0, 10, "BBBBBBGGGGG"},
      {"standstill: nothing beyond Move", 0, 1, 0, 11, ""},
      {"after a cautious move: reach 20, yellow beyond 10", 1, 1, 0, 15, "BBBBBBGGGGGYYYYY"},
      {"after a cautious move: nothing beyond 20", 1, 1, 0, 21, ""},
      {"after a normal move with one action left: reach 40", 2, 1, 0, 40,
       "BBBBBBGGGGGYYYYYYYYYYRRRRRRRRRRRRRRRRRRRR"},
      {"after a normal move with two actions left: reach 20", 2, 2, 0, 20, "BBBBBBGGGGGYYYYYYYYYY"},
      {"after a normal move with two actions left: not 40", 2, 2, 0, 25, ""},
      {"after a normal move having acted: reach 20", 2, 1, 1, 21, ""},
      {"after a full out move: black closer than 5", 4, 1, 0, 25, "KKKKKBGGGGGYYYYYYYYYYRRRRR"},
      {"after a high move: black closer than 1", 3, 1, 0, 6, "KBBBBBG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    walker.moveSpeed = c.moveSpeed;
    walker.actionsLeft = c.actionsLeft;
    walker.actionsTaken = c.actionsTaken;
    map.moveDifficulty = 77;
    searchDown(c.rows);
    EXPECT_EQ(colours(map.preview), c.colours);
    if (*c.colours == '\0') {
      EXPECT_EQ(map.previewLength, 0);
      EXPECT_EQ(map.moveDifficulty, 77);  // a search without a way leaves it alone
    } else {
      EXPECT_EQ(map.previewLength, static_cast<float>(c.rows));
      EXPECT_EQ(map.preview.front().cell, walker.cell);
      EXPECT_EQ(map.preview.back().cell, map.hoveredCell);
      EXPECT_NE(map.moveDifficulty, 77);
    }
  }
}

TEST_F(PathSearchTest, MoveDifficultyComesFromSpeedAndTerrain) {
  struct Case {
    int rows, moveSpeed, difficultyOnWay;
    int32_t moveDifficulty, previewTerrain;
  };
  const Case cases[] = {
      {10, 0, 0, -100, 0},          // normal speed, "Very Easy"
      {5, 0, 0, kMoveTableMin, 0},  // cautious
      {5, 0, 16, -5, 16},           // cautious, "Difficult"
      {15, 1, 12, 0, 12},           // high, "Medium"
      {15, 1, 31, 10, 31},          // high, "Heroic"
      {30, 2, 25, 20, 25},          // full out, "Very Difficult"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows at speed " << c.moveSpeed);
    for (Cell* cell : map.cells) cell->difficulty = 0;
    at(10, 2 + c.rows / 2)->difficulty = c.difficultyOnWay;
    walker.moveSpeed = c.moveSpeed;
    walker.actionsLeft = 1;
    searchDown(c.rows);
    ASSERT_FALSE(map.preview.empty());
    EXPECT_EQ(map.previewTerrain, c.previewTerrain);
    EXPECT_EQ(map.moveDifficulty, c.moveDifficulty);
  }
}

TEST_F(PathSearchTest, AStartOrGoalMissingGivesNoPreview) {
  map.hoveredCell = nullptr;
  map.computePreview(walker);
  EXPECT_TRUE(map.preview.empty());

  Character nowhere(false);
  map.hoveredCell = at(10, 4);
  map.computePreview(nowhere);
  EXPECT_TRUE(map.preview.empty());

  // A character standing on another map's cell is not searched from on this one.
  HexMap other(nullptr);
  ASSERT_TRUE(other.layOutHexagons(21, 50));
  placeCharacter(nowhere, *other.cellAtIndex(10, 3));
  map.computePreview(nowhere);
  EXPECT_TRUE(map.preview.empty());
  EXPECT_EQ(map.previewLength, 0);
  nowhere.cell = nullptr;
}

TEST_F(PathSearchTest, AWallForcesTheWayAroundIt) {
  // One-sided, as the cell editor sets it, and on both cells, as map files hold it: either way
  // the side between the two cells cannot be crossed in either direction.
  struct Case {
    bool onStart, onGoal;
  };
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    for (Cell* cell : map.cells) std::fill(std::begin(cell->walls), std::end(cell->walls), false);
    at(10, 2)->walls[3] = c.onStart;
    at(10, 3)->walls[0] = c.onGoal;
    searchDown(1);
    ASSERT_EQ(map.preview.size(), 3u);
    EXPECT_NEAR(map.previewLength, 2 * 0.901388f, 1e-5f);
  }
}

TEST_F(PathSearchTest, AGoalWalledInOnAllSidesCannotBeReached) {
  Cell* goal = at(10, 5);
  for (bool& wall : goal->walls) wall = true;
  searchDown(3);
  EXPECT_TRUE(map.preview.empty());
  // Walled from outside instead: the same.
  for (bool& wall : goal->walls) wall = false;
  for (int i = 0; i < 6; ++i) goal->neighbours[i]->walls[(i + 3) % 6] = true;
  searchDown(3);
  EXPECT_TRUE(map.preview.empty());
}

TEST_F(PathSearchTest, HeightLengthensAStep) {
  setCellHeight(*at(10, 1), 1);  // across side 0 of the walker's cell
  map.hoveredCell = at(10, 1);
  map.computePreview(walker);
  ASSERT_EQ(map.preview.size(), 2u);
  EXPECT_FLOAT_EQ(map.previewLength, std::sqrt(2.0f));
}

TEST_F(PathSearchTest, LegsAreCommittedOneAfterTheOther) {
  at(10, 3)->difficulty = 9;
  searchDown(2);
  ASSERT_EQ(map.preview.size(), 3u);
  map.commitPreview();
  EXPECT_TRUE(map.preview.empty());
  EXPECT_EQ(map.path.size(), 3u);
  EXPECT_EQ(map.pathLength, 2);
  EXPECT_EQ(map.pathTerrain, 9);

  // The second leg starts where the first ends and counts its lengths from the first's total.
  searchDown(5);
  ASSERT_EQ(map.preview.size(), 4u);
  EXPECT_EQ(map.preview.front().cell, at(10, 4));
  EXPECT_EQ(map.previewLength, 5);
  EXPECT_EQ(colours(map.preview), "BBBB");
  map.commitPreview();
  ASSERT_EQ(map.path.size(), 7u);
  EXPECT_EQ(map.path[3].cell, map.path[2].cell);  // the joint stands twice
  EXPECT_EQ(map.path[6].cell, at(10, 7));
  EXPECT_EQ(map.pathLength, 5);

  // The reach left for a third leg is what the first two did not use.
  searchDown(11);
  EXPECT_TRUE(map.preview.empty());
  searchDown(10);
  EXPECT_EQ(colours(map.preview), "BGGGGG");
  EXPECT_EQ(map.previewLength, 10);

  // A commit of an empty preview (a click on a cell the search did not reach) keeps the totals.
  map.clearPreview();
  map.commitPreview();
  EXPECT_EQ(map.path.size(), 7u);
  EXPECT_EQ(map.pathLength, 5);
  EXPECT_EQ(map.pathTerrain, 9);

  map.moveDifficulty = 3;
  map.clearPath();
  EXPECT_TRUE(map.path.empty());
  EXPECT_EQ(map.pathLength, 0);
  EXPECT_EQ(map.pathTerrain, 0);
  EXPECT_EQ(map.moveDifficulty, 0);
}

// A seven-step path of two legs (3 + 4 steps) down the column, over terrain of difficulty 12.
class ExecuteMoveTest : public PathSearchTest {
 protected:
  void SetUp() override {
    PathSearchTest::SetUp();
    at(10, 5)->difficulty = 12;
    buildPath();
  }
  void buildPath() {
    map.clearPath();
    placeCharacter(walker, *at(10, 2));
    walker.moveSpeed = 1;
    searchDown(2);
    map.commitPreview();
    searchDown(5);
    map.commitPreview();
    ASSERT_EQ(map.path.size(), 7u);
    ASSERT_EQ(map.pathTerrain, 12);
    cells.clear();
    for (const PathStep& step : map.path) cells.push_back(step.cell);
  }
  std::vector<Cell*> cells;
};

TEST_F(ExecuteMoveTest, ASuccessfulRollReachesTheEnd) {
  walker.moveSpeed = 2;
  EXPECT_EQ(map.executeMove(walker, 3), 0);  // -100 + 12 = -88
  EXPECT_EQ(walker.cell, cells[6]);
  EXPECT_EQ(cells[6]->occupant, &walker);
  EXPECT_EQ(cells[0]->occupant, nullptr);
  EXPECT_TRUE(map.path.empty());
  EXPECT_EQ(map.pathLength, 0);
  EXPECT_TRUE(walker.penalties.empty());
}

TEST_F(ExecuteMoveTest, AFailedRollGetsPartOfTheWay) {
  struct Case {
    int moveSpeed, roll, margin;
    std::size_t reachedStep;
  };
  const Case cases[] = {
      {4, 10, 7, 3},  // 5 + 12 = 17: a fall, trunc(6.5 / 2) = 3 steps on
      {4, 15, 2, 6},  // a slight slip still arrives
      {3, 7, 5, 3},   // 0 + 12 = 12: a slip
      {4, 5, 12, 1},  // a tumble: trunc(6.5 / 4) = 1
      {4, -1000, 1017, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.moveSpeed << ", roll " << c.roll);
    buildPath();
    walker.moveSpeed = c.moveSpeed;
    EXPECT_EQ(map.executeMove(walker, c.roll), c.margin);
    EXPECT_EQ(walker.cell, cells[c.reachedStep]);
    EXPECT_EQ(cells[c.reachedStep]->occupant, &walker);
    EXPECT_TRUE(map.path.empty());
    walker.penalties.deleteAll();
  }
}

TEST_F(ExecuteMoveTest, ExtremeTerrainDoesNotOverflow) {
  walker.moveSpeed = 4;
  map.pathTerrain = INT32_MAX;
  EXPECT_EQ(map.executeMove(walker, INT32_MIN), INT32_MAX);
  EXPECT_EQ(walker.unconsciousRounds, 2);
}

TEST_F(ExecuteMoveTest, WithoutAPathNothingHappens) {
  map.clearPath();
  Cell* before = walker.cell;
  EXPECT_EQ(map.executeMove(walker, -50), 0);
  EXPECT_EQ(walker.cell, before);
  EXPECT_TRUE(walker.penalties.empty());
}

TEST_F(ExecuteMoveTest, OneStepPathStaysWhereItIs) {
  map.clearPath();
  map.path.push_back({at(10, 9), 0, 0, 1});
  walker.moveSpeed = 4;
  EXPECT_EQ(map.executeMove(walker, 0), 5);  // 5 + 0, a slip
  EXPECT_EQ(walker.cell, at(10, 9));
}

TEST(SpeedFor, EachBoundBelongsToTheLowerBand) {
  Character c(false);
  c.move = 10;
  const std::pair<float, int> cases[] = {
      {-1, 0},    {0, 0},  {0.01f, 1}, {5, 1},  {5.01f, 2},   {10, 2},
      {10.5f, 3}, {20, 3}, {20.1f, 4}, {40, 4}, {40.01f, -1}, {1e30f, -1},
  };
  for (auto [length, speed] : cases) EXPECT_EQ(speedFor(c, length), speed) << length;
  c.move = 7;  // half of an odd Move is not rounded
  EXPECT_EQ(speedFor(c, 3.5f), 1);
  EXPECT_EQ(speedFor(c, 3.6f), 2);
}

TEST(MoveTable, RowsOfTheSpeedsAndTheirNames) {
  EXPECT_EQ(moveModifier(1, 2), kMoveTableMin);
  EXPECT_EQ(moveModifier(1, 3), -5);
  EXPECT_EQ(moveModifier(1, 5), -10);
  EXPECT_EQ(moveModifier(2, 0), -100);
  EXPECT_EQ(moveModifier(2, 3), 0);
  EXPECT_EQ(moveModifier(3, 4), 10);
  EXPECT_EQ(moveModifier(4, 0), 5);
  EXPECT_EQ(moveModifier(4, 3), 15);
  EXPECT_EQ(moveModifier(4, 5), 20);
  // Outside the table: no speed needs no roll, beyond full out counts as full out.
  EXPECT_EQ(moveModifier(0, 5), kMoveTableMin);
  EXPECT_EQ(moveModifier(-1, 0), kMoveTableMin);
  EXPECT_EQ(moveModifier(9, 4), 20);
  EXPECT_EQ(moveModifier(2, -3), -100);
  EXPECT_EQ(moveModifier(3, 17), 10);
  const char* names[] = {"no", "cautious", "normal", "high", "full out"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(moveSpeedName(i), names[i]);
  EXPECT_STREQ(moveSpeedName(-1), "");
  EXPECT_STREQ(moveSpeedName(5), "");
}

class CountingObserver : public Observer {
 public:
  void refresh() override { ++refreshes; }
  int refreshes = 0;
};

TEST(MoveFailure, ConsequencesByMargin) {
  struct Case {
    int margin, divisor;
    const char* penalties;  // reason dice duration, each
    int moveSpeedAfter, actionsLeft, actionsTaken, unconsciousRounds;
  };
  // The character starts at speed 3 with 2 actions left and 1 taken.
  const Case cases[] = {
      {0, 1, "", 3, 2, 1, 0},
      {1, 1, "Slight Slip 1 1;", 3, 2, 1, 0},
      {3, 1, "Slight Slip 1 1;", 3, 2, 1, 0},
      {4, 2, "Slip 2 1;Slip 1 2;", 2, 2, 1, 0},
      {6, 2, "Slip 2 1;Slip 1 2;", 2, 2, 1, 0},
      {7, 2, "Fall 2 2;", 0, 0, -1, 0},
      {10, 2, "Fall 2 2;", 0, 0, -1, 0},
      {11, 4, "", 0, 0, -1, 2},
      {INT32_MAX, 4, "", 0, 0, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "margin " << c.margin);
    Character mover(false);
    mover.moveSpeed = 3;
    mover.actionsLeft = 2;
    mover.actionsTaken = 1;
    auto* observer = new CountingObserver;
    observer->observe(mover);
    EXPECT_EQ(moveFailure(c.margin, mover), c.divisor);
    std::string penalties;
    for (const Penalty* p : mover.penalties) {
      EXPECT_EQ(p->applyTo, "All");
      EXPECT_EQ(p->dice.pips, 0);
      penalties +=
          p->reason + " " + std::to_string(p->dice.dice) + " " + std::to_string(p->duration) + ";";
    }
    EXPECT_EQ(penalties, c.penalties);
    EXPECT_EQ(mover.moveSpeed, c.moveSpeedAfter);
    EXPECT_EQ(mover.actionsLeft, c.actionsLeft);
    EXPECT_EQ(mover.actionsTaken, c.actionsTaken);
    EXPECT_EQ(mover.unconsciousRounds, c.unconsciousRounds);
    if (c.margin > 0) {
      EXPECT_GE(observer->refreshes, 1);
    } else {
      EXPECT_EQ(observer->refreshes, 0);
    }
    delete observer;
  }
  // A slip at speed "no" stays at "no".
  Character still(false);
  moveFailure(5, still);
  EXPECT_EQ(still.moveSpeed, 0);
}

// Random terrain: heights in steps (many equal lengths and so many ties among the estimates),
// difficulties, and walls set on both cells of a side as map files keep them.
void randomise(HexMap& map, std::mt19937& rng, double wallChance, int heightSteps, float step) {
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<int> height(0, heightSteps);
  std::uniform_int_distribution<int> difficulty(0, 35);
  for (Cell* cell : map.cells) {
    setCellHeight(*cell, step * static_cast<float>(height(rng)));
    cell->difficulty = difficulty(rng);
    std::fill(std::begin(cell->walls), std::end(cell->walls), false);
  }
  for (Cell* cell : map.cells) {
    for (int side = 0; side < 3; ++side) {
      Cell* n = cell->neighbours[side];
      if (n != nullptr && chance(rng) < wallChance) {
        cell->walls[side] = true;
        n->walls[side + 3] = true;
      }
    }
  }
}

// The colour of a step that lies d metres along the whole move of c within reach.
std::string colourAt(float d, const Character& c, float reach) {
  const float m = static_cast<float>(c.move);
  const int minimum = c.moveSpeed == 4 ? c.move / 2 : c.moveSpeed == 3 ? 1 : 0;
  if (d < static_cast<float>(minimum) || d > reach) return "K";
  if (d > 2 * m) return "R";
  if (d > m) return "Y";
  if (d > m / 2) return "G";
  return "B";
}

float reachOf(const Character& c) {
  int k = std::clamp(c.moveSpeed, 0, 2);
  if (k == 2 && (c.actionsLeft > 1 || c.actionsTaken != 0)) k = 1;
  return static_cast<float>(c.move) * static_cast<float>(1 << k);
}

// Checks one search against a plain Dijkstra over the same cells: a way is shown exactly when a
// shortest way fits into the reach left (up to float rounding at the bound), it is as long as the
// shortest way, and it is a walk a figure can make: from the start to the goal, one open side at a
// time, with its length, colours, terrain and difficulty as the steps give them. Answers whether
// a way was shown.
bool checkSearch(const Map& map, const Character& c, const Cell* start, float pathLength,
                 int32_t pathTerrain, int32_t moveDifficultyBefore) {
  constexpr float kRounding = 1e-3f;
  const float reach = reachOf(c);
  const float remaining = reach - pathLength;
  const float shortest = referenceShortestLength(map, start, map.hoveredCell);
  if (map.preview.empty()) {
    EXPECT_GE(shortest, remaining - kRounding) << "a way of " << shortest << " m was not shown";
    EXPECT_EQ(map.previewLength, 0);
    EXPECT_EQ(map.moveDifficulty, moveDifficultyBefore);
    return false;
  }
  EXPECT_LE(shortest, remaining + kRounding);
  EXPECT_NEAR(map.previewLength - pathLength, shortest, kRounding) << "not a shortest way";
  EXPECT_EQ(map.preview.front().cell, start);
  EXPECT_EQ(map.preview.back().cell, map.hoveredCell);
  // Summed from the start of the leg, and added to the committed length at each step, as the
  // lengths of a leg are counted.
  float cost = 0;
  int32_t terrain = pathTerrain;
  std::string expectedColours;
  for (std::size_t i = 0; i < map.preview.size(); ++i) {
    const Cell* cell = map.preview[i].cell;
    if (i > 0) {
      const Cell* from = map.preview[i - 1].cell;
      int side = -1;
      for (int j = 0; j < from->sideCount; ++j) {
        if (from->neighbours[j] == cell) side = j;
      }
      EXPECT_NE(side, -1) << "step " << i << " jumps to a cell that is no neighbour";
      if (side < 0) return true;
      EXPECT_FALSE(referenceSideClosed(*from, side, *cell)) << "step " << i << " crosses a wall";
      cost += distance(from, cell);
    }
    terrain = std::max(terrain, cell->difficulty);
    expectedColours += colourAt(pathLength + cost, c, reach);
  }
  EXPECT_EQ(map.previewLength, pathLength + cost);
  EXPECT_EQ(colours(map.preview), expectedColours);
  EXPECT_EQ(map.previewTerrain, terrain);
  EXPECT_EQ(map.moveDifficulty, moveModifier(speedFor(c, map.previewLength), levelOf(terrain)));
  return true;
}

// Every shown way is a shortest way within reach, on many random maps, characters, goals and
// committed first legs, over ground of heights and walls where a way by the straightest cells is
// often not the shortest one.
TEST(PathSearchOptimality, EveryShownWayIsAShortestWayWithinReach) {
  struct Terrain {
    int columns, rows;
    double walls;
    int heightSteps;
    float step;
  };
  const Terrain terrains[] = {
      {30, 20, 0.0, 0, 0},      {30, 20, 0.15, 0, 0},      {30, 20, 0.1, 1, 1.0f},
      {17, 23, 0.2, 12, 0.25f}, {25, 25, 0.05, 3, 0.5f},   {30, 20, 0.3, 2, 0.75f},
      {60, 60, 0.1, 8, 0.25f},  {40, 40, 0.1, 200, 0.01f},
  };
  std::mt19937 rng(20240611);
  int searches = 0;
  int found = 0;
  for (const Terrain& terrain : terrains) {
    HexMap map(nullptr);
    ASSERT_TRUE(map.layOutHexagons(terrain.columns, terrain.rows));
    for (int round = 0; round < 4; ++round) {
      randomise(map, rng, terrain.walls, terrain.heightSteps, terrain.step);
      std::uniform_int_distribution<std::size_t> anyCell(0, map.cells.size() - 1);
      for (int trial = 0; trial < 60; ++trial) {
        Character c(false);
        c.move = std::uniform_int_distribution<int>(1, 12)(rng);
        c.moveSpeed = std::uniform_int_distribution<int>(0, 4)(rng);
        c.actionsLeft = std::uniform_int_distribution<int>(0, 3)(rng);
        c.actionsTaken = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 1 : 0;
        placeCharacter(c, *map.cells[anyCell(rng)]);
        map.clearPath();
        map.clearPreview();
        int legs = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int leg = 0; leg < legs; ++leg) {
          // Goals near the start as often as anywhere, so that most searches find a way.
          Cell* from = map.path.empty() ? c.cell : map.path.back().cell;
          Cell* goal = map.cells[anyCell(rng)];
          if (trial % 2 == 0) {
            int column = static_cast<int>((from - map.cells.front()) % terrain.columns);
            int row = static_cast<int>((from - map.cells.front()) / terrain.columns);
            std::uniform_int_distribution<int> near(-12, 12);
            goal = map.cellAtIndex(std::clamp(column + near(rng), 0, terrain.columns - 1),
                                   std::clamp(row + near(rng), 0, terrain.rows - 1));
          }
          map.hoveredCell = goal;
          map.moveDifficulty = -7;
          map.computePreview(c);
          ++searches;
          SCOPED_TRACE(testing::Message() << "search " << searches);
          if (checkSearch(map, c, from, map.pathLength, map.pathTerrain, -7)) ++found;
          if (testing::Test::HasFailure()) return;
          map.commitPreview();
        }
        c.cell->occupant = nullptr;
        c.cell = nullptr;
      }
    }
  }
  EXPECT_GT(found, searches / 3);
}

// Between two ways of the same length on flat open ground the search takes the one through the
// cell it queued first (sides are tried in their order 0 to 5), so the shown way is fixed.
TEST_F(PathSearchTest, EquallyShortWaysGoThroughTheCellQueuedFirst) {
  // From the even column 10 to (12, 2): through (11, 1), across side 1, or through (11, 2),
  // across side 2; both ways are two diagonal steps, and both middle cells lie equally far from
  // the goal.
  map.hoveredCell = at(12, 2);
  map.computePreview(walker);
  ASSERT_EQ(map.preview.size(), 3u);
  EXPECT_EQ(map.preview[1].cell, at(11, 1));
  EXPECT_NEAR(map.previewLength, 2 * 0.901388f, 1e-5f);
  // With the side towards (11, 1) walled, the other way of the same length is shown.
  walker.cell->walls[1] = true;
  map.computePreview(walker);
  ASSERT_EQ(map.preview.size(), 3u);
  EXPECT_EQ(map.preview[1].cell, at(11, 2));
  EXPECT_NEAR(map.previewLength, 2 * 0.901388f, 1e-5f);
}

// A search writes only cells within its reach, and does not reset the others.
class GenerationMap : public HexMap {
 public:
  using HexMap::HexMap;
  using HexMap::searchGeneration_;
};

TEST(PathSearchScratch, CellsOutOfReachAreNotTouched) {
  GenerationMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(200, 200));
  Character c(false);
  placeCharacter(c, *map.cellAtIndex(100, 100));
  Cell* far = map.cellAtIndex(3, 4);
  far->searchState = Cell::Closed;
  far->costSoFar = -5;
  map.hoveredCell = map.cellAtIndex(100, 108);
  map.computePreview(c);
  ASSERT_EQ(map.preview.size(), 9u);
  EXPECT_EQ(far->searchState, Cell::Closed);
  EXPECT_EQ(far->costSoFar, -5);
  int touched = 0;
  for (const Cell* cell : map.cells) {
    if (cell->searchGeneration == 0) continue;
    ++touched;
    EXPECT_LE(distance(cell, c.cell), 10.0f);
  }
  EXPECT_GT(touched, 8);
  EXPECT_LT(touched, 600);
  c.cell->occupant = nullptr;
  c.cell = nullptr;
}

TEST(PathSearchScratch, TheGenerationCounterGoingRoundForgetsOldStamps) {
  GenerationMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(10, 10));
  Character c(false);
  placeCharacter(c, *map.cellAtIndex(4, 2));
  // A cell on the straight way, closed at cost 0 by search number 1 long ago: were that stamp
  // taken for the current search after the counter went round, the way would be blocked.
  Cell* onTheWay = map.cellAtIndex(4, 4);
  onTheWay->searchGeneration = 1;
  onTheWay->searchState = Cell::Closed;
  onTheWay->costSoFar = 0;
  map.searchGeneration_ = UINT32_MAX;
  map.hoveredCell = map.cellAtIndex(4, 6);
  map.computePreview(c);
  EXPECT_EQ(map.previewLength, 4);
  EXPECT_EQ(map.preview.size(), 5u);
  EXPECT_EQ(map.searchGeneration_, 1u);
  c.cell->occupant = nullptr;
  c.cell = nullptr;
}

}  // namespace
