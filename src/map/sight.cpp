/*
 * Answers sight questions between two cells by turning them into grid indices and handing the line
 * to sight_walk::walkBothWays. Two small adapters feed that walk, one with the map's heights and
 * walls, the other with its walls alone. lineOfSight translates the result into points seen and a
 * blocker, standingSight reduces that to yes or no, and wallsBetween asks about walls only.
 * Nothing is kept between calls.
 */
#include "map/sight.h"

#include <cstddef>
#include <limits>

#include "map/map.h"
#include "map/sight_walk.h"

static_assert(kSightPointHeights[kSightPointCount - 1] == kStandingEyeHeight,
              "sight is symmetric only while the head is as high as the eye");

namespace {

// The map's own cells as a terrain of the walk.
struct MapTerrain {
  const HexMap& map;

  int columns() const { return map.columns; }
  int rows() const { return map.rows; }
  const Cell& cell(int32_t index) const { return *map.cells[static_cast<std::size_t>(index)]; }
  double height(int32_t index) const { return cell(index).height; }
  bool wallOn(int32_t index, int side) const { return cell(index).walls[side]; }
  bool walled(int32_t index, int side, int32_t next) const {
    // The wall may be stored on either cell. Side s here is side (s + 3) % 6 of the neighbour, so
    // side 4 meets side 1.
    return cell(index).walls[side] || cell(next).walls[(side + 3) % 6];
  }
};

// The map's walls alone: no ground ever rises into a line.
struct WallsOnly {
  const MapTerrain terrain;

  int columns() const { return terrain.columns(); }
  int rows() const { return terrain.rows(); }
  double height(int32_t) const { return -std::numeric_limits<double>::infinity(); }
  bool wallOn(int32_t index, int side) const { return terrain.wallOn(index, side); }
  bool walled(int32_t index, int side, int32_t next) const {
    return terrain.walled(index, side, next);
  }
};

// The cell's place in the grid, or -1 for a cell of another map or none.
int32_t indexOf(const HexMap& map, const Cell* cell) {
  // This test has to come first: the subtraction below has a meaning only for a cell inside the
  // map's own block of cells.
  if (!map.ownsCell(cell)) return -1;
  return static_cast<int32_t>(cell - map.cells.front());
}

}  // namespace

SightAnswer lineOfSight(const HexMap& map, const Cell* viewer, const Cell* target,
                        float eyeHeight) {
  SightAnswer answer;
  const int32_t from = indexOf(map, viewer);
  const int32_t to = indexOf(map, target);
  if (from < 0 || to < 0) {
    answer.blocker.kind = SightBlocker::Kind::Edge;
    return answer;
  }
  const double eyeZ = static_cast<double>(viewer->height) + static_cast<double>(eyeHeight);
  double pointZ[kSightPointCount];
  for (int k = 0; k < kSightPointCount; ++k) {
    pointZ[k] = static_cast<double>(target->height) + static_cast<double>(kSightPointHeights[k]);
  }
  const int columns = map.columns;
  const sight_walk::Result result =
      sight_walk::walkBothWays(MapTerrain{map}, from % columns, from / columns, to % columns,
                               to / columns, eyeZ, pointZ, kSightPointCount);
  // firstClear is the index of the lowest point with a clear line, or the point count when there
  // is none. With three points, 1 means hidden feet and two points seen, and 3 means nothing seen.
  answer.pointsSeen = kSightPointCount - result.firstClear;
  if (answer.pointsSeen == 0) {
    switch (result.stop.kind) {
      case sight_walk::Stop::Kind::Wall:
        answer.blocker.kind = SightBlocker::Kind::Wall;
        break;
      case sight_walk::Stop::Kind::Ground:
        answer.blocker.kind = SightBlocker::Kind::Ground;
        break;
      default:
        answer.blocker.kind = SightBlocker::Kind::Edge;
        break;
    }
    // For an Edge the blocker keeps its null cell and side -1, and stop.cell is not used as an
    // index.
    if (answer.blocker.kind != SightBlocker::Kind::Edge) {
      answer.blocker.cell = map.cells[static_cast<std::size_t>(result.stop.cell)];
      answer.blocker.side = result.stop.side;
    }
  }
  return answer;
}

bool standingSight(const HexMap& map, const Cell* viewer, const Cell* target) {
  return lineOfSight(map, viewer, target, kStandingEyeHeight).seen();
}

bool wallsBetween(const HexMap& map, const Cell* from, const Cell* to) {
  const int32_t a = indexOf(map, from);
  const int32_t b = indexOf(map, to);
  // One cell has nothing in between, and a negative index must not reach the divisions below.
  if (a < 0 || b < 0 || a == b) return false;
  const int columns = map.columns;
  // Any finite height would do for both ends, because the ground lies at minus infinity.
  const double z = 0;
  const sight_walk::Result result = sight_walk::walkBothWays(
      WallsOnly{MapTerrain{map}}, a % columns, a / columns, b % columns, b / columns, z, &z, 1);
  // With a single point, firstClear is 0 for a clear line and 1 for a blocked one.
  return result.firstClear == 1 && result.stop.kind == sight_walk::Stop::Kind::Wall;
}
