// Makes the demo battlefield "Korvan": the background image of the map and, on request, the map
// file itself, both from one description of the ground, so that every wall, river cell, hedge and
// crate the rules know of is also where the picture shows it.
//
//   make_background OUT.dds          the background image (1024 x 1024, 32-bit, uncompressed)
//   make_background --map OUT.map6   the map file (committed as data/demo/korvan.map6)
//
// The scene: a walled waystation with its hall and watchtower in the north-west, a road from its
// gate over a stone bridge across a river, a wooded hill with rocky outcrops beyond it, fields,
// hedges and a ruined farmstead in the south-west, a reed marsh on the near bank and a low hill
// with a copse in the south-east.
//
// The image covers the ground square x 0 .. 26.5, y 0.5 .. 27 metres, which is how the map
// drawing stretches its background over the cells. The image library uploads the file's first
// row as the texture's last, so the rows are written from the south (large y) to the north.
//
// Everything is computed from hash-based noise with fixed seeds: every run writes the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "map/hex_grid.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Small maths.

struct V2 {
  double x = 0, y = 0;
};

double clamp01(double v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}
double mix(double a, double b, double t) {
  return a + (b - a) * t;
}
double smooth(double edge0, double edge1, double v) {
  double t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb mix(Rgb a, Rgb b, double t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
}
Rgb scale(Rgb a, double s) {
  return {a.r * s, a.g * s, a.b * s};
}

double segmentDistance(V2 p, V2 a, V2 b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2) : 0;
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

double polylineDistance(V2 p, const std::vector<V2>& line) {
  double best = 1e9;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Noise.

uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
               seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

double hash01(int32_t x, int32_t y, uint32_t seed) {
  return hash(x, y, seed) / 4294967296.0;
}

double valueNoise(double x, double y, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

// Fractal noise in 0..1.
double fbm(double x, double y, uint32_t seed, int octaves = 4) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * valueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    total += amplitude;
    x = x * 2.03 + 17.1;
    y = y * 2.03 - 9.7;
    amplitude *= 0.5;
  }
  return sum / total;
}

// Cellular noise: distances to the nearest and second nearest feature point, and the nearest one's
// identity. Cobbles, flagstones and tree crowns are made of it.
struct Worley {
  double f1, f2;
  uint32_t id;
  V2 centre;
};

Worley worley(double x, double y, uint32_t seed, double jitter = 0.8) {
  double fx = std::floor(x), fy = std::floor(y);
  auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  Worley w{1e9, 1e9, 0, {}};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int32_t cx = ix + dx, cy = iy + dy;
      double px = cx + 0.5 + (hash01(cx, cy, seed) - 0.5) * jitter;
      double py = cy + 0.5 + (hash01(cx, cy, seed + 7) - 0.5) * jitter;
      double d = std::hypot(px - x, py - y);
      if (d < w.f1) {
        w.f2 = w.f1;
        w.f1 = d;
        w.id = hash(cx, cy, seed + 13);
        w.centre = {px, py};
      } else if (d < w.f2) {
        w.f2 = d;
      }
    }
  }
  return w;
}

// ---------------------------------------------------------------------------------------------
// The hexagonal grid, as the map lays it out: columns of flat-topped hexagons one metre wide and
// high, odd columns half a row lower.

constexpr int kColumns = 35;
constexpr int kRows = 26;

V2 centreOf(int c, int r) {
  return {hexCentreX<double>(c), hexCentreY<double>(c, r)};
}

V2 cornerOf(V2 centre, int corner) {
  return {centre.x + kHexCorners[corner % 6].x, centre.y + kHexCorners[corner % 6].y};
}

bool neighbourOf(int c, int r, int side, int& nc, int& nr) {
  const HexGridPosition n = hexNeighbour(c, r, side);
  nc = n.column;
  nr = n.row;
  return nc >= 0 && nc < kColumns && nr >= 0 && nr < kRows;
}

// The cell containing a ground point (the map's own lookup), or -1.
int cellIndexAt(double x, double y) {
  if (!(x >= 0.25 && x <= 0.75 * kColumns && y >= 0.5 && y <= kRows)) return -1;
  const auto [column, row] = hexGridPositionAt(x, y);
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return -1;
  return row * kColumns + column;
}

// ---------------------------------------------------------------------------------------------
// The ground, as continuous fields.

double riverCentre(double y) {
  return 18.6 + 1.5 * std::sin(0.28 * y + 0.4) + 0.6 * std::sin(0.71 * y + 2.0);
}
double riverHalfWidth(double y) {
  return 1.15 + 0.25 * std::sin(0.45 * y + 1.0);
}
// How far inside the water a point lies (positive in the water, negative on land), in metres.
double riverDepth(V2 p) {
  return riverHalfWidth(p.y) - std::abs(p.x - riverCentre(p.y));
}

const std::vector<V2> kRoad = {{12.0, 8.6},  {14.4, 10.0}, {15.9, 12.4}, {17.0, 13.1},
                               {21.6, 13.1}, {23.4, 14.0}, {24.9, 17.4}, {26.6, 21.2}};
const std::vector<V2> kTrack = {{0.0, 17.0}, {4.0, 16.3}, {8.5, 14.9}, {12.6, 13.7}, {17.0, 13.1}};
const std::vector<V2> kFarmLane = {{5.2, 16.5}, {6.1, 18.2}, {6.5, 19.4}};
const std::vector<V2> kHillTrail = {{21.6, 13.1}, {22.6, 10.4}, {23.3, 7.6}, {23.9, 5.8}};
const std::vector<V2> kHedgeEast = {{10.9, 15.6}, {11.3, 20.0}, {11.1, 26.2}};
const std::vector<V2> kHedgeSouth = {{0.2, 23.7}, {4.2, 23.4}};
const std::vector<V2> kHedgeNorth = {{0.2, 15.2}, {3.1, 15.1}};

constexpr double kRoadHalfWidth = 0.75;
constexpr double kTrackHalfWidth = 0.55;
constexpr double kLaneHalfWidth = 0.4;
constexpr double kHedgeHalfWidth = 0.4;

constexpr double kBridgeTop = 12.35;
constexpr double kBridgeBottom = 13.9;

double hillHeight(V2 p) {
  auto bump = [&](double cx, double cy, double peak, double sigma) {
    double d2 = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
    return peak * std::exp(-d2 / (2 * sigma * sigma));
  };
  return bump(24.2, 5.4, 2.6, 3.0) + bump(24.6, 22.6, 1.4, 2.4) + bump(6.5, 21.5, 0.5, 3.5);
}

// Smooth ground height before the channel is cut and before quantising.
double landHeight(V2 p) {
  return 0.55 + 0.9 * (fbm(p.x * 0.14, p.y * 0.14, 11, 3) - 0.5) + hillHeight(p);
}

double roadDistance(V2 p) {
  return polylineDistance(p, kRoad);
}
double trackDistance(V2 p) {
  return polylineDistance(p, kTrack);
}

bool onBridgeBand(V2 p) {
  return p.y >= kBridgeTop && p.y <= kBridgeBottom;
}

double forestDensity(V2 p) {
  double east = smooth(0.0, 1.5, p.x - (riverCentre(p.y) + riverHalfWidth(p.y) + 0.8));
  double north = smooth(17.5, 15.0, p.y);
  double copse =
      smooth(3.0, 1.6,
             std::hypot(p.x - 21.8, p.y - 21.4) + (fbm(p.x * 0.7, p.y * 0.7, 29, 3) - 0.5) * 2.2);
  double hill = smooth(0.2, 1.6, hillHeight(p));
  double n = fbm(p.x * 0.33, p.y * 0.33, 23, 4);
  return std::max(east * north * (0.35 + 0.5 * hill) + (n - 0.5) * 0.9, copse * (0.7 + (n - 0.5)));
}

double marshness(V2 p) {
  double d = std::hypot((p.x - 14.8) / 1.25, p.y - 21.0);
  return smooth(3.3, 1.8, d + (fbm(p.x * 0.5, p.y * 0.5, 31, 3) - 0.5) * 1.6);
}

// ---------------------------------------------------------------------------------------------
// Structures. An enclosure is a walled space; a wall stands on every side between cells of
// different enclosures, except in gates, doors and breaches.

enum Enclosure : int {
  Outside = 0,
  Courtyard = 1,
  HallWest = 2,
  HallEast = 3,
  Tower = 4,
  Farmhouse = 5,
};

struct Box {
  double x0, y0, x1, y1;
  bool contains(V2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

const Box kCompound = {1.2, 1.4, 12.2, 11.6};
const Box kHall = {2.2, 2.2, 8.4, 6.6};
constexpr double kHallDivide = 5.3;
const V2 kTowerCentre = {10.55, 3.25};
constexpr double kTowerRadius = 1.4;
const Box kFarm = {4.6, 19.2, 9.5, 22.7};

// Openings, tested on the middle of a side.
const Box kOpenings[] = {
    {11.4, 7.7, 13.0, 9.7},  // the compound's gate, where the road leaves it
    {3.9, 10.9, 5.7, 12.3},  // a breach in the compound's south wall
    {0.6, 5.6, 1.6, 7.0},    // a postern in the west wall
    {6.3, 6.2, 7.4, 7.0},    // the hall's door to the courtyard
    {2.7, 6.2, 3.6, 7.0},    // the west room's door to the courtyard
    {4.9, 3.8, 5.7, 5.0},    // the door between the hall's two rooms
    {9.2, 3.9, 10.2, 5.0},   // the tower's door
    {6.0, 18.8, 7.2, 19.6},  // the farmhouse door
    {9.1, 20.3, 9.9, 21.5},  // a gap in the farmhouse's east wall
};

Enclosure enclosureAt(V2 p) {
  if (std::hypot(p.x - kTowerCentre.x, p.y - kTowerCentre.y) <= kTowerRadius) return Tower;
  if (kHall.contains(p)) return p.x < kHallDivide ? HallWest : HallEast;
  if (kCompound.contains(p)) return Courtyard;
  if (kFarm.contains(p)) return Farmhouse;
  return Outside;
}

// ---------------------------------------------------------------------------------------------
// The cells.

enum Material : int {
  Grass,
  Road,
  Water,
  Bank,
  Forest,
  Rocks,
  Marsh,
  Wheat,
  Hedge,
  Yard,
  HallFloor,
  TowerFloor,
  RuinFloor,
  Rubble,
  Bridge,
  Crates,
  Well,
  Wagon,
  Boulder,
  Tree,
};

// What one cell holds. The brace lists below give, in order: material, enclosure, the light,
// cover, protection and hardness dice, the difficulty number and the height.
struct CellPlan {
  Material material = Grass;
  Enclosure enclosure = Outside;
  int light = 0, cover = 0, protection = 0, hardness = 0, difficulty = 0;
  double height = 0;
  bool walls[6] = {};
};

double quantise(double h) {
  return std::round(h * 4) / 4;
}

struct Layout {
  std::array<CellPlan, kColumns * kRows> cells;

  CellPlan& at(int c, int r) { return cells[r * kColumns + c]; }
  const CellPlan& at(int c, int r) const { return cells[r * kColumns + c]; }
};

bool nearestCellIs(int c, int r, V2 point) {
  return cellIndexAt(point.x, point.y) == r * kColumns + c;
}

// Lone boulders and trees on the open ground, each filling one cell.
const V2 kBoulders[] = {{14.0, 5.0},  {15.6, 7.6}, {13.3, 17.6}, {16.9, 9.2},
                        {20.6, 18.6}, {8.1, 13.1}, {2.2, 20.2},  {24.0, 18.3}};
const V2 kTrees[] = {{14.6, 2.6}, {16.1, 16.9}, {12.4, 22.0}, {25.5, 10.5}, {1.5, 13.0}};

Layout buildLayout() {
  Layout layout;
  const V2 kCrates[] = {{8.0, 8.3}, {8.75, 8.8}, {9.6, 10.3}, {3.0, 8.8},
                        {2.3, 9.4}, {10.4, 6.8}, {7.3, 10.6}};
  const V2 kWell = {5.75, 9.0};
  const Box kWagons[] = {{22.0, 11.0, 23.1, 12.1}, {22.2, 14.3, 23.3, 15.3}};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      CellPlan& cell = layout.at(c, r);
      V2 p = centreOf(c, r);
      cell.enclosure = enclosureAt(p);
      double land = quantise(landHeight(p));
      double depth = riverDepth(p);
      cell.height = std::max(0.25, land);

      if (cell.enclosure == Tower) {
        cell = {TowerFloor, Tower, 0, 1, 2, 6, 4, 3.0, {}};
      } else if (cell.enclosure == HallWest || cell.enclosure == HallEast) {
        cell = {HallFloor, cell.enclosure, 2, 0, 0, 1, 2, 0.75, {}};
      } else if (cell.enclosure == Courtyard) {
        cell = {Yard, Courtyard, 0, 0, 0, 0, 2, 0.5, {}};
        if (kOpenings[1].contains({p.x, p.y - 0.6}))
          cell = {Rubble, Courtyard, 0, 0, 1, 3, 13, 0.75, {}};
      } else if (cell.enclosure == Farmhouse) {
        bool rubble = hash01(c, r, 41) < 0.35;
        cell = rubble ? CellPlan{Rubble, Farmhouse, 1, 0, 1, 3, 14, 0.75, {}}
                      : CellPlan{RuinFloor, Farmhouse, 1, 0, 0, 1, 5, 0.5, {}};
      } else if (onBridgeBand(p) && depth > -0.45) {
        cell = {Bridge, Outside, 0, 0, 0, 4, 2, 1.0, {}};
      } else if (depth > 0) {
        // Deep in the middle, wadeable at the edges.
        cell = {Water, Outside, 0, 0, 0, 0, depth > 0.6 ? 24 : 18, 0.1, {}};
      } else if (depth > -0.7) {
        cell = {Bank, Outside, 0, 0, 0, 0, 12, 0.25, {}};
      } else if (roadDistance(p) < kRoadHalfWidth || trackDistance(p) < kTrackHalfWidth ||
                 polylineDistance(p, kFarmLane) < kLaneHalfWidth ||
                 polylineDistance(p, kHillTrail) < kLaneHalfWidth) {
        cell = {Road, Outside, 0, 0, 0, 0, 1, std::max(0.5, land), {}};
      } else if (polylineDistance(p, kHedgeEast) < kHedgeHalfWidth ||
                 polylineDistance(p, kHedgeSouth) < kHedgeHalfWidth ||
                 polylineDistance(p, kHedgeNorth) < kHedgeHalfWidth) {
        cell = {Hedge, Outside, 0, 1, 0, 1, 11, std::max(0.5, land) + 0.75, {}};
      } else if (marshness(p) > 0.5) {
        cell = {Marsh, Outside, 0, 1, 0, 0, 16, 0.25, {}};
      } else if (hillHeight(p) > 2.0 && fbm(p.x * 0.6, p.y * 0.6, 53, 3) > 0.52) {
        cell = {Rocks, Outside, 0, 1, 2, 5, 14, land + 0.5, {}};
      } else if (forestDensity(p) > 0.5) {
        cell = {Forest, Outside, 1, 2, 0, 2, 10, land, {}};
      } else if (p.x < 10.6 && p.y > 15.8 && p.y < 23.6) {
        cell = {Wheat, Outside, 0, 1, 0, 0, 6, std::max(0.5, land), {}};
      } else {
        cell = {Grass, Outside, 0, 0, 0, 0, 3, std::max(0.5, land), {}};
      }

      for (V2 crate : kCrates) {
        if (nearestCellIs(c, r, crate)) cell = {Crates, Courtyard, 0, 1, 1, 2, 8, 1.25, {}};
      }
      if (nearestCellIs(c, r, kWell)) cell = {Well, Courtyard, 0, 0, 2, 4, 25, 1.0, {}};
      for (const Box& wagon : kWagons) {
        if (wagon.contains(p)) cell = {Wagon, Outside, 0, 1, 2, 3, 14, 1.25, {}};
      }
      for (V2 boulder : kBoulders) {
        if (nearestCellIs(c, r, boulder))
          cell = {Boulder, Outside, 0, 1, 1, 5, 12, cell.height + 0.75, {}};
      }
      for (V2 tree : kTrees) {
        if (nearestCellIs(c, r, tree)) cell = {Tree, Outside, 1, 1, 0, 2, 5, cell.height, {}};
      }
    }
  }

  // Walls: between different enclosures except in the openings; along both long sides of the
  // bridge (its parapets); and none of the farmhouse's walls where they have fallen.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      CellPlan& cell = layout.at(c, r);
      V2 p = centreOf(c, r);
      for (int side = 0; side < 6; ++side) {
        int nc, nr;
        if (!neighbourOf(c, r, side, nc, nr)) continue;
        const CellPlan& other = layout.at(nc, nr);
        V2 a = cornerOf(p, side);
        V2 b = cornerOf(p, side + 1);
        V2 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        bool wall = false;
        if (cell.enclosure != other.enclosure) {
          wall = true;
          for (const Box& opening : kOpenings) {
            if (opening.contains(middle)) wall = false;
          }
          bool farm = cell.enclosure == Farmhouse || other.enclosure == Farmhouse;
          if (farm &&
              hash01(static_cast<int>(middle.x * 8), static_cast<int>(middle.y * 8), 61) < 0.3) {
            wall = false;
          }
        }
        bool bridgeSide = (cell.material == Bridge) != (other.material == Bridge);
        if (bridgeSide) {
          const CellPlan& beside = cell.material == Bridge ? other : cell;
          if (beside.material == Water || beside.material == Bank) wall = true;
        }
        cell.walls[side] = wall;
      }
    }
  }
  return layout;
}

// ---------------------------------------------------------------------------------------------
// The map file, in the format the program reads and writes.

bool writeMap(const Layout& layout, const char* fileName) {
  FILE* out = std::fopen(fileName, "w");
  if (out == nullptr) return false;
  std::fprintf(out, "6|%d|%d|0|0|back.dds\n", kColumns, kRows);
  for (const CellPlan& cell : layout.cells) {
    std::fprintf(out, "%d|%d|%d|%d|%d|", cell.light, cell.cover, cell.protection, cell.hardness,
                 cell.difficulty);
    for (bool wall : cell.walls) std::fprintf(out, "%s|", wall ? "0" : "1");
    std::fprintf(out, "%g\n", cell.height);
  }
  return std::fclose(out) == 0;
}

// ---------------------------------------------------------------------------------------------
// Painting.

constexpr int kImageSize = 1024;
constexpr double kGroundSize = 26.5;  // metres covered by the image
constexpr double kGroundTop = 0.5;

const Rgb kGrass = {0.34, 0.46, 0.21};
const Rgb kGrassLight = {0.45, 0.55, 0.25};
const Rgb kGrassDry = {0.56, 0.53, 0.31};
const Rgb kForestFloor = {0.21, 0.28, 0.13};
const Rgb kCanopy = {0.12, 0.26, 0.10};
const Rgb kCanopyLight = {0.26, 0.42, 0.16};
const Rgb kRock = {0.50, 0.49, 0.45};
const Rgb kWaterDeep = {0.08, 0.20, 0.28};
const Rgb kWaterShallow = {0.20, 0.34, 0.36};
const Rgb kMud = {0.37, 0.31, 0.21};
const Rgb kDirt = {0.56, 0.47, 0.33};
const Rgb kRut = {0.42, 0.34, 0.24};
const Rgb kMarsh = {0.31, 0.34, 0.19};
const Rgb kPool = {0.17, 0.25, 0.24};
const Rgb kReed = {0.50, 0.48, 0.28};
const Rgb kWheat = {0.74, 0.63, 0.33};
const Rgb kWheatDark = {0.60, 0.50, 0.25};
const Rgb kHedge = {0.15, 0.29, 0.11};
const Rgb kEarth = {0.49, 0.43, 0.33};
const Rgb kCobble = {0.56, 0.54, 0.50};
const Rgb kPlank = {0.47, 0.33, 0.20};
const Rgb kFlag = {0.54, 0.52, 0.48};
const Rgb kWallStone = {0.36, 0.35, 0.34};
const Rgb kWood = {0.43, 0.29, 0.16};

// Colour of the natural ground at p, from the continuous fields with soft edges.
Rgb naturalGround(V2 p) {
  double n = fbm(p.x * 0.8, p.y * 0.8, 3, 4);
  double fine = valueNoise(p.x * 9, p.y * 9, 5);
  Rgb ground = mix(kGrass, kGrassLight, smooth(0.35, 0.7, n));
  ground = mix(ground, kGrassDry, smooth(0.62, 0.8, fbm(p.x * 0.3, p.y * 0.3, 7, 3)) * 0.7);
  ground = scale(ground, 0.9 + 0.2 * fine);

  // Fields: crop rows running east to west, each field its own shade.
  if (p.x < 10.6 && p.y > 15.8) {
    double field = smooth(10.6, 10.2, p.x) * smooth(15.8, 16.2, p.y);
    double row =
        0.5 + 0.5 * std::sin(p.y * 2 * std::numbers::pi / 0.55 + 0.3 * std::sin(p.x * 0.7));
    Rgb crop = mix(kWheatDark, kWheat, row * 0.7 + 0.3 * fine);
    if (p.y > 23.6) crop = mix(crop, kGrassLight, 0.55);  // a pasture south of the hedge
    ground = mix(ground, crop, field);
  }

  // The marsh: olive ground, dark pools, pale reeds.
  double marsh = marshness(p);
  if (marsh > 0) {
    Rgb wet = mix(kMarsh, kPool, smooth(0.55, 0.75, fbm(p.x * 1.3, p.y * 1.3, 37, 3)));
    double reeds = smooth(0.6, 0.9, valueNoise(p.x * 14, p.y * 3, 39));
    wet = mix(wet, kReed, reeds * 0.6);
    ground = mix(ground, wet, smooth(0.35, 0.55, marsh));
  }

  // Woods: a dark floor under crowns that catch the light from the north-west. A crown stands
  // where the wood is dense enough at its foot, the same test that makes a cell a wood.
  double forest = forestDensity(p);
  if (forest > 0.3) {
    double amount = smooth(0.4, 0.56, forest + (fine - 0.5) * 0.06);
    ground = mix(ground, scale(kForestFloor, 0.9 + 0.2 * fine), amount);
    Worley crown = worley(p.x / 1.1, p.y / 1.1, 71);
    V2 foot = {crown.centre.x * 1.1, crown.centre.y * 1.1};
    double radius = 0.42 + 0.12 * ((crown.id & 0xff) / 255.0);
    if (forestDensity(foot) > 0.47) {
      double inside = smooth(radius, radius - 0.08, crown.f1);
      if (inside > 0) {
        V2 local = {p.x / 1.1 - crown.centre.x, p.y / 1.1 - crown.centre.y};
        double lit = clamp01(0.5 - (local.x + local.y) / (2 * radius));
        double leaves = valueNoise(p.x * 6, p.y * 6, 73);
        Rgb leaf = mix(kCanopy, kCanopyLight, lit * 0.75 + 0.25 * leaves);
        ground = mix(ground, leaf, inside);
      } else {
        // The crown's shadow falls to the south-east.
        Worley shade = worley((p.x - 0.22) / 1.1, (p.y - 0.22) / 1.1, 71);
        ground = scale(ground, 1 - 0.4 * smooth(radius, radius - 0.1, shade.f1));
      }
    }
  }

  // Outcrops: grey stone with cracks on the hilltops.
  if (hillHeight(p) > 1.8) {
    double stone =
        smooth(0.5, 0.56, fbm(p.x * 0.6, p.y * 0.6, 53, 3)) * smooth(1.8, 2.1, hillHeight(p));
    Worley crack = worley(p.x * 1.6, p.y * 1.6, 57);
    Rgb rock = scale(kRock, 0.85 + 0.25 * fine);
    rock = scale(rock, 1 - 0.45 * smooth(0.08, 0.0, crack.f2 - crack.f1));
    ground = mix(ground, rock, stone);
  }

  // Hedges.
  double hedge = std::min({polylineDistance(p, kHedgeEast), polylineDistance(p, kHedgeSouth),
                           polylineDistance(p, kHedgeNorth)});
  hedge += (fbm(p.x * 3, p.y * 3, 43, 2) - 0.5) * 0.25;
  ground = mix(ground, scale(kHedge, 0.8 + 0.4 * fine), smooth(0.45, 0.3, hedge));

  // Roads and tracks, with wheel ruts on the road.
  double road = roadDistance(p) + (fine - 0.5) * 0.08;
  double track = trackDistance(p) + (fine - 0.5) * 0.08;
  double lane = std::min(polylineDistance(p, kFarmLane), polylineDistance(p, kHillTrail));
  Rgb dirt = scale(kDirt, 0.88 + 0.24 * valueNoise(p.x * 20, p.y * 20, 45));
  double ruts = smooth(0.1, 0.03, std::abs(road - 0.42));
  Rgb roadColour = mix(dirt, kRut, ruts * 0.7);
  ground = mix(ground, roadColour, smooth(kRoadHalfWidth + 0.1, kRoadHalfWidth - 0.1, road));
  ground = mix(ground, dirt, smooth(kTrackHalfWidth + 0.1, kTrackHalfWidth - 0.1, track));
  ground = mix(ground, mix(dirt, ground, 0.3), smooth(kLaneHalfWidth, kLaneHalfWidth - 0.15, lane));

  // The river: mud banks, then shallows, then the deep middle with ripples.
  double depth = riverDepth(p) + (fbm(p.x * 2, p.y * 2, 47, 2) - 0.5) * 0.3;
  ground = mix(ground, scale(kMud, 0.9 + 0.2 * fine), smooth(-0.8, -0.5, depth));
  Rgb water = mix(kWaterShallow, kWaterDeep, smooth(0.0, 0.8, depth));
  double ripple =
      0.5 + 0.5 * std::sin(p.y * 9 + 3 * fbm(p.x * 1.5, p.y * 0.6, 49, 3) * 2 * std::numbers::pi);
  water = mix(water, {0.35, 0.48, 0.52}, smooth(0.85, 1.0, ripple) * 0.35);
  ground = mix(ground, water, smooth(-0.1, 0.05, depth));
  return ground;
}

// Colour of a built cell's floor at p.
Rgb builtFloor(const CellPlan& cell, V2 p, V2 centre, Rgb natural) {
  double fine = valueNoise(p.x * 11, p.y * 11, 81);
  switch (cell.material) {
    case Yard: {
      Worley cobble = worley(p.x * 3.2, p.y * 3.2, 83);
      double stone = smooth(0.03, 0.09, cobble.f2 - cobble.f1);
      Rgb rock = scale(kCobble, 0.85 + 0.2 * ((cobble.id & 0xff) / 255.0));
      Rgb earth = scale(kEarth, 0.9 + 0.2 * fine);
      return mix(earth, rock,
                 stone * smooth(0.3, 0.55, fbm(p.x * 0.5, p.y * 0.5, 85, 2)) + 0.2 * stone);
    }
    case HallFloor: {
      // Planks running east to west, 0.25 m wide, each its own tone, with seams.
      int plank = static_cast<int>(std::floor(p.y * 4));
      double offset = hash01(plank, 0, 87) * 3;
      int piece = static_cast<int>(std::floor((p.x + offset) / 2.2));
      double tone = 0.8 + 0.35 * hash01(plank, piece, 89);
      double seam = std::min(p.y * 4 - plank, 1 - (p.y * 4 - plank));
      double grain = 0.92 + 0.16 * valueNoise(p.x * 2, p.y * 40, 91);
      Rgb wood = scale(kPlank, tone * grain);
      return scale(wood, 1 - 0.35 * smooth(0.08, 0.0, seam));
    }
    case TowerFloor:
    case Bridge:
    case RuinFloor:
    case Rubble: {
      Worley flag = worley(p.x * 1.8, p.y * 2.4, cell.material == Bridge ? 93 : 95, 0.5);
      double gap = smooth(0.02, 0.07, flag.f2 - flag.f1);
      Rgb stone = scale(kFlag, 0.82 + 0.25 * ((flag.id & 0xff) / 255.0) + 0.08 * fine);
      Rgb floor = mix(scale(kFlag, 0.45), stone, gap);
      if (cell.material == RuinFloor || cell.material == Rubble) {
        // Weeds in the cracks and moss on the broken floor.
        floor = mix(floor, kGrass, smooth(0.45, 0.7, fbm(p.x * 1.2, p.y * 1.2, 97, 3)) * 0.6);
      }
      if (cell.material == Rubble) {
        Worley rubble = worley(p.x * 5, p.y * 5, 99);
        double block = smooth(0.32, 0.22, rubble.f1);
        Rgb rock = scale(kRock, 0.7 + 0.5 * ((rubble.id & 0xff) / 255.0));
        floor = mix(scale(floor, 1 - 0.25 * smooth(0.42, 0.3, rubble.f1)), rock, block);
      }
      return floor;
    }
    case Crates: {
      Rgb floor = builtFloor({Yard}, p, centre, natural);
      double dx = std::abs(p.x - centre.x), dy = std::abs(p.y - centre.y);
      double box = smooth(0.31, 0.29, dx) * smooth(0.29, 0.27, dy);
      double edge = std::max(smooth(0.24, 0.27, dx), smooth(0.22, 0.25, dy));
      double slats = 0.9 + 0.1 * std::sin(p.y * 60);
      Rgb wood = scale(kWood, (1 - 0.3 * edge) * slats);
      // Shadow to the south-east.
      double shadow = smooth(0.33, 0.28, std::abs(p.x - centre.x - 0.07)) *
                      smooth(0.31, 0.26, std::abs(p.y - centre.y - 0.07));
      floor = scale(floor, 1 - 0.4 * shadow);
      return mix(floor, wood, box);
    }
    case Well: {
      Rgb floor = builtFloor({Yard}, p, centre, natural);
      double d = std::hypot(p.x - centre.x, p.y - centre.y);
      double ring = smooth(0.42, 0.4, d) * smooth(0.26, 0.28, d);
      double shaft = smooth(0.27, 0.25, d);
      Worley stones = worley(std::atan2(p.y - centre.y, p.x - centre.x) * 2.5, d * 6, 101);
      Rgb ringColour = scale(kFlag, 0.75 + 0.3 * smooth(0.02, 0.08, stones.f2 - stones.f1));
      floor = mix(floor, ringColour, ring);
      return mix(floor, {0.04, 0.05, 0.06}, shaft);
    }
    case Wagon: {
      double dx = std::abs(p.x - centre.x), dy = std::abs(p.y - centre.y);
      double bed = smooth(0.42, 0.38, dx) * smooth(0.34, 0.3, dy);
      double planks = 0.85 + 0.15 * std::sin(p.x * 45);
      Rgb wood = scale(kWood, planks);
      double wheels = std::max(smooth(0.1, 0.06, std::hypot(dx - 0.3, dy - 0.38)), 0.0);
      Rgb floor = mix(natural, wood, bed);
      return mix(floor, scale(kWood, 0.5), wheels);
    }
    case Boulder: {
      V2 d = {p.x - centre.x, p.y - centre.y};
      double wobble = (valueNoise(std::atan2(d.y, d.x) * 1.7 + 4, 0.5, 105) - 0.5) * 0.12;
      double r = std::hypot(d.x, d.y);
      double body = smooth(0.37 + wobble, 0.33 + wobble, r);
      double shadow = smooth(0.4 + wobble, 0.3, std::hypot(d.x - 0.1, d.y - 0.1));
      double lit = clamp01(0.55 - (d.x + d.y) * 1.2);
      Rgb stone = scale(kRock, (0.7 + 0.5 * lit) * (0.9 + 0.2 * fine));
      return mix(scale(natural, 1 - 0.45 * shadow), stone, body);
    }
    case Tree: {
      // A crown of a few overlapping clumps of leaves, its shadow cast to the south-east.
      double turn =
          hash01(static_cast<int>(centre.x * 4), static_cast<int>(centre.y * 4), 107) * 6.3;
      double crown = 0, shadow = 0, lit = 0;
      for (int k = 0; k < 6; ++k) {
        double angle = turn + k * 2 * std::numbers::pi / 5;
        V2 clump = k == 5 ? centre
                          : V2{centre.x + 0.2 * std::cos(angle), centre.y + 0.2 * std::sin(angle)};
        double r = std::hypot(p.x - clump.x, p.y - clump.y);
        double here = smooth(0.28, 0.24, r);
        if (here > crown) {
          crown = here;
          lit = clamp01(0.5 - ((p.x - clump.x) + (p.y - clump.y)) * 1.6);
        }
        shadow = std::max(shadow,
                          smooth(0.3, 0.2, std::hypot(p.x - clump.x - 0.2, p.y - clump.y - 0.2)));
      }
      double leaves = valueNoise(p.x * 6, p.y * 6, 73);
      Rgb leaf = mix(kCanopy, kCanopyLight, lit * 0.75 + 0.25 * leaves);
      return mix(scale(natural, 1 - 0.4 * shadow), leaf, crown);
    }
    default:
      return natural;
  }
}

// Relief shading of the smooth ground, lit from the north-west (the top left of the screen):
// slopes that face the light are brighter, those turned away darker.
double shading(V2 p) {
  const double e = 0.15;
  double hx = (landHeight({p.x + e, p.y}) - landHeight({p.x - e, p.y})) / (2 * e);
  double hy = (landHeight({p.x, p.y + e}) - landHeight({p.x, p.y - e})) / (2 * e);
  return std::clamp(0.97 + 0.45 * (hx + hy), 0.6, 1.25);
}

struct Image {
  std::vector<uint8_t> bgra = std::vector<uint8_t>(kImageSize * kImageSize * 4);
};

Image paint(const Layout& layout) {
  Image image;
  for (int row = 0; row < kImageSize; ++row) {
    // The file's first row is the texture's last: it shows the south edge of the ground.
    double y = kGroundTop + kGroundSize * (1 - (row + 0.5) / kImageSize);
    for (int column = 0; column < kImageSize; ++column) {
      double x = kGroundSize * (column + 0.5) / kImageSize;
      V2 p = {x, y};
      Rgb colour = naturalGround(p);
      int index = cellIndexAt(x, y);
      if (index >= 0) {
        const CellPlan& cell = layout.cells[index];
        int c = index % kColumns, r = index / kColumns;
        V2 centre = centreOf(c, r);
        colour = builtFloor(cell, p, centre, colour);
        // Walls: stone along the walled sides, with a shadow on their south-east.
        double wall = 1e9, shadow = 1e9;
        for (int side = 0; side < 6; ++side) {
          if (!cell.walls[side]) continue;
          V2 a = cornerOf(centre, side);
          V2 b = cornerOf(centre, side + 1);
          wall = std::min(wall, segmentDistance(p, a, b));
          shadow = std::min(shadow, segmentDistance({p.x - 0.09, p.y - 0.09}, a, b));
        }
        colour = scale(colour, 1 - 0.4 * smooth(0.16, 0.08, shadow));
        Worley block = worley(p.x * 7, p.y * 7, 103, 0.4);
        Rgb stone = scale(kWallStone, 0.85 + 0.3 * ((block.id & 0xff) / 255.0));
        stone = scale(stone, 1 - 0.3 * smooth(0.05, 0.0, block.f2 - block.f1));
        colour = mix(colour, stone, smooth(0.1, 0.075, wall));
      }
      colour = scale(colour, shading(p));
      uint8_t* out = &image.bgra[(static_cast<std::size_t>(row) * kImageSize + column) * 4];
      out[0] = static_cast<uint8_t>(std::lround(clamp01(colour.b) * 255));
      out[1] = static_cast<uint8_t>(std::lround(clamp01(colour.g) * 255));
      out[2] = static_cast<uint8_t>(std::lround(clamp01(colour.r) * 255));
      out[3] = 255;
    }
  }
  return image;
}

void put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// An uncompressed 32-bit DDS file (A8R8G8B8) without mipmaps; the image library makes those.
bool writeDds(const Image& image, const char* fileName) {
  std::vector<uint8_t> header(128, 0);
  std::memcpy(header.data(), "DDS ", 4);
  put32(header, 4, 124);                             // header size
  put32(header, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, format
  put32(header, 12, kImageSize);                     // height
  put32(header, 16, kImageSize);                     // width
  put32(header, 20, kImageSize * 4);                 // pitch
  put32(header, 76, 32);                             // pixel format size
  put32(header, 80, 0x1 | 0x40);                     // alpha pixels, RGB
  put32(header, 88, 32);                             // bits per pixel
  put32(header, 92, 0x00ff0000);                     // red mask
  put32(header, 96, 0x0000ff00);                     // green mask
  put32(header, 100, 0x000000ff);                    // blue mask
  put32(header, 104, 0xff000000);                    // alpha mask
  put32(header, 108, 0x1000);                        // a texture
  FILE* out = std::fopen(fileName, "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
            std::fwrite(image.bgra.data(), 1, image.bgra.size(), out) == image.bgra.size();
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--map") == 0) {
    if (!writeMap(buildLayout(), argv[2])) {
      std::fprintf(stderr, "make_background: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_background OUT.dds | make_background --map OUT.map6\n");
    return 2;
  }
  if (!writeDds(paint(buildLayout()), argv[1])) {
    std::fprintf(stderr, "make_background: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
