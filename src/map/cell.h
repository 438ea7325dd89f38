#pragma once
// One cell of the tactical map: a prism standing on the ground plane z = 0 whose flat top lies at
// `height`, with its terrain values, the walls on its sides and the character standing on it.
//
// Ownership: a map owns its cells (one block per map) and a cell owns its three side arrays, which
// are fixed-size members. `occupant`, `neighbours` and `cameFrom` are not owned. A character's
// `cell` and the `occupant` of that cell are kept consistent by placeCharacter only.
//
// Geometry (centre, corners, neighbours) is fixed when the map is laid out; only the terrain
// values, the walls and the occupant change afterwards.

#include <cstdint>

#include "map/camera.h"
#include "rules/dice_code.h"
#include "rules/observed.h"

class Character;

class Cell : public Observed {
 public:
  // The most sides a cell can have; hexagonal cells use all of them.
  static constexpr int kMaxSides = 6;

  // Path search state of the last search (see map/path_search.h).
  enum SearchState : uint8_t { Unvisited = 0, Open = 1, Closed = 2 };

  // All numbers 0, all corners (0, 0, 0), six empty neighbour links, no walls, no occupant.
  Cell() = default;
  // Cells belong to their map's layout; copying one would duplicate its links.
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  // Closes the cell's editors while the whole cell still exists: their widgets are bound to its
  // fields.
  ~Cell() override;

  Character* occupant = nullptr;
  // Of the four codes only the dice are set by the map file and the cell editor.
  DiceCode light;
  DiceCode cover;
  DiceCode protection;
  DiceCode hardness;
  // Terrain difficulty number (a DifficultyLevel number); drives the movement difficulty.
  int32_t difficulty = 0;
  int32_t sideCount = kMaxSides;
  // The cell across each side, or none at the map's edge.
  Cell* neighbours[kMaxSides] = {};
  // Corners of the top face; side i runs from corner i to corner (i + 1) mod sideCount. Every
  // corner's z is `height` (setCellHeight keeps it so).
  Vec3 corners[kMaxSides] = {};
  // True: a wall stands on that side and nothing may cross it.
  bool walls[kMaxSides] = {};
  // Path search scratch: meaningful only inside the last search.
  Cell* cameFrom = nullptr;
  // The middle of the cell in map units.
  struct Centre {
    float x = 0;
    float y = 0;
  } centre;
  float height = 0;
  float costSoFar = 0;
  float estimate = 0;
  SearchState searchState = Unvisited;
  // The number of the search that last wrote searchState, costSoFar, estimate and cameFrom. The
  // map counts its searches, so a new search sees every cell as unvisited without a pass over all
  // of them: a state written by an earlier search counts as Unvisited.
  uint32_t searchGeneration = 0;
};

// Sets the cell's height and the z of all its corners.
void setCellHeight(Cell& cell, float height);

// Straight-line distance between the two cells' middles at their heights, in 32-bit floats.
// 0 when either cell is none.
float distance(const Cell* a, const Cell* b);

// Puts c on target: empties c's old cell if that cell still names c as its occupant, then links c
// and target both ways. An earlier occupant of target is replaced on the cell but keeps its own
// `cell` link.
void placeCharacter(Character& c, Cell& target);

// Where the ray origin + t * d crosses the vertical plane of the side from corner p to corner q,
// working in the ground plane (z ignored): the ray parameter t (d is not normalised), 0 when the
// origin lies on the side's line, -1 when both corners lie strictly on the same side of the ray's
// line, when the ray runs parallel to the side, or when the side has no length.
float crossEdge(Vec3 origin, Vec3 d, Vec3 p, Vec3 q);
