#include "map/field_of_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "map/hex_grid.h"
#include "map/sight.h"
#include "map/sight_terrain.h"
#include "map/sight_walk.h"

FieldOfView::FieldOfView(int32_t columns, int32_t rows)
    : columns_(columns < 0 || rows < 0 ? 0 : columns),
      rows_(columns < 0 || rows < 0 ? 0 : rows),
      words_((cellCount() + 63) / 64, 0) {}

bool FieldOfView::contains(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return false;
  return contains(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column));
}

void FieldOfView::unite(const FieldOfView& other) {
  if (other.columns_ != columns_ || other.rows_ != rows_) return;
  for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
}

bool FieldOfView::isSubsetOf(const FieldOfView& other) const {
  if (other.columns_ != columns_ || other.rows_ != rows_) return empty();
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if ((words_[i] & ~other.words_[i]) != 0) return false;
  }
  return true;
}

std::size_t FieldOfView::size() const {
  std::size_t count = 0;
  for (uint64_t word : words_) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

void FieldOfView::clear() {
  std::fill(words_.begin(), words_.end(), 0);
}

namespace {

// Directions are measured by a "diamond" angle, 0 to 4 for a whole turn, which needs no
// trigonometry and grows with the true angle. The angular tables split the turn into this many
// sectors: fine enough that a cell far away still lies wholly across a few of them, so that it
// hides what lies behind it for certain. Twice as many leave a few more cells certain on hilly
// ground, but raising and scanning the wider tables costs more than that saves.
constexpr int kSectors = 4096;
// The cells entered as ground are also listed by bins of this many sectors, for the exact test of
// a target's line against the few cells that could rise into it.
constexpr int kBinShift = 4;
constexpr int kBins = kSectors >> kBinShift;
// A target whose bin holds more cells that could rise into its line than this is walked instead.
constexpr int kMostGroundTested = 48;
// The first ring at which the sectors that hide everything farther are looked for, and the
// first number of rings until the next look.
constexpr int kFirstShutRing = 4;
constexpr int kFirstShutEvery = 4;
// The sectors are also taken in blocks of 1 << kFloorShift, each with the lowest rise a line in
// any of them must reach not to be hidden for certain: a cell lying under that in every sector it
// spans can neither hide nor spoil the sight of anything.
constexpr int kFloorShift = 4;
constexpr int kFloorBlocks = kSectors >> kFloorShift;
static_assert((kSectors & (kSectors - 1)) == 0, "sectors are counted round with a mask");

// Every point of a cell lies within kCellRadius of its middle (the corners, 0.559 away), and
// every point within kCellInnerRadius of it belongs to the cell (the slanted sides are 0.4472
// away).
constexpr double kCellRadius = 0.56;
constexpr double kCellInnerRadius = 0.447;

double diamondAngle(double dx, double dy) {
  if (dy >= 0) return dx >= 0 ? dy / (dx + dy) : 1 + (-dx) / (-dx + dy);
  return dx < 0 ? 2 + (-dy) / (-dx - dy) : 3 + dx / (dx - dy);
}

// The directions from `from` to `to` counter-clockwise, as a range of angles with to >= from.
struct Arc {
  double from;
  double to;
};

// The directions in which the segment from p to q is seen (it never holds the eye).
Arc segmentArc(double px, double py, double qx, double qy) {
  double from = diamondAngle(px, py);
  double to = diamondAngle(qx, qy);
  double span = to - from;
  if (span < -2) span += 4;
  if (span > 2) span -= 4;
  if (span < 0) {
    from = to;
    span = -span;
  }
  return {from, from + span};
}

// The sector a direction falls in.
int sectorOf(double angle) {
  return static_cast<int>(std::floor(angle * (kSectors / 4.0))) & (kSectors - 1);
}

// A table of one number per sector, each of them the largest value raised into it.
struct SectorTable {
  static constexpr double kPerUnit = kSectors / 4.0;
  double value[kSectors];

  void reset() {
    std::fill(std::begin(value), std::end(value), -std::numeric_limits<double>::infinity());
  }
  double at(double angle) const { return value[sectorOf(angle)]; }
  double atSector(int sector) const { return value[sector]; }
  // The sectors first .. last, which may run past either end of the table and wrap round, at
  // most the whole table once.
  void raise(int first, int last, double v) {
    const int count = std::min(last - first + 1, kSectors);
    if (count <= 0) return;
    const int start = ((first % kSectors) + kSectors) % kSectors;
    const int head = std::min(count, kSectors - start);
    raiseRun(start, head, v);
    if (count > head) raiseRun(0, count - head, v);
  }
  void raiseRun(int start, int n, double v) {
    double* run = value + start;
    for (int i = 0; i < n; ++i) run[i] = run[i] < v ? v : run[i];
  }
  // Every sector that some direction of the arc falls in, widened by a sector each way for the
  // rounding of the angles.
  void raiseTouching(Arc arc, double v) {
    raise(static_cast<int>(std::floor(arc.from * kPerUnit)) - 1,
          static_cast<int>(std::floor(arc.to * kPerUnit)) + 1, v);
  }
  // Every sector all of whose directions lie inside the arc, with a sector to spare at each end
  // for the rounding of the angles.
  void raiseInside(Arc arc, double v) {
    raise(static_cast<int>(std::floor(arc.from * kPerUnit)) + 2,
          static_cast<int>(std::floor(arc.to * kPerUnit)) - 2, v);
  }
};

// A walled side between two cells: its corners on the walk's integer lattice, seen from the eye,
// and how near to the eye any point of it can lie.
struct WallSide {
  sight_walk::LatticePoint p;
  sight_walk::LatticePoint q;
  double near;
};

// Which ways the segment from the eye (the origin) to c crosses the wall, with a wall's end on the
// line counted as lying on the side each way names (+1, then -1), as the walk counts a corner:
// which moves the line a hair to the other side. A line along the wall's line has both ends on
// the side and crosses nothing; where the sight line meets the wall's line at the eye or at c, it
// meets no point of the wall (cell middles lie on no side).
struct WallsCrossed {
  bool plus = false;
  bool minus = false;
};
WallsCrossed crossings(const WallSide& w, sight_walk::LatticePoint c) {
  const int64_t o1 = c.x * w.p.y - c.y * w.p.x;
  const int64_t o2 = c.x * w.q.y - c.y * w.q.x;
  if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0)) return {};
  const int64_t sx = w.q.x - w.p.x, sy = w.q.y - w.p.y;
  const int64_t o3 = sx * (-w.p.y) - sy * (-w.p.x);
  const int64_t o4 = sx * (c.y - w.p.y) - sy * (c.x - w.p.x);
  if (!((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return {};
  // The ends lie apart, or one (or both) on the line: each way, an end on the line counts as
  // lying on that way's side.
  return {((o1 == 0 ? 1 : o1) > 0) != ((o2 == 0 ? 1 : o2) > 0),
          ((o1 == 0 ? -1 : o1) > 0) != ((o2 == 0 ? -1 : o2) > 0)};
}

// The directions in which a cell whose middle lies (dx, dy) from the eye is seen, from its corners
// (it never holds the eye): the two corners farthest round each way are found by cross products,
// and only their angles taken.
Arc cellArc(double dx, double dy) {
  double ax = dx + kHexCorners[0].x, ay = dy + kHexCorners[0].y;
  double bx = ax, by = ay;
  for (int k = 1; k < 6; ++k) {
    const double x = dx + kHexCorners[k].x, y = dy + kHexCorners[k].y;
    if (ax * y - ay * x < 0) ax = x, ay = y;  // further clockwise
    if (bx * y - by * x > 0) bx = x, by = y;  // further counter-clockwise
  }
  const double from = diamondAngle(ax, ay);
  double to = diamondAngle(bx, by);
  if (to < from) to += 4;
  return Arc{from, to};
}

// The directions through the inner disc (radius r') of a cell whose middle lies (dx, dy) from the
// eye, at distance d and diamond angle `middle`, taken narrow: every direction of the arc passes
// through the disc.
Arc innerDiscArc(double dx, double dy, double d, double middle) {
  const double trueHalf = kCellInnerRadius / d;
  if (trueHalf < 0.5) {
    // The diamond angle turns at 1 / (1 + |sin 2a|) of the true angle a, and |sin 2a| changes
    // by at most twice the change of a; the true half width is at least r' / d.
    const double slowest = 1 + std::min(1.0, 2 * std::fabs(dx * dy) / (d * d) + 2.1 * trueHalf);
    const double half = trueHalf / slowest;
    return {middle - half, middle + half};
  }
  // Near the eye, the directions of the disc's two tangents.
  const double cosine = std::sqrt(1 - trueHalf * trueHalf);
  const double from = diamondAngle(dx * cosine + dy * trueHalf, -dx * trueHalf + dy * cosine);
  double to = diamondAngle(dx * cosine - dy * trueHalf, dx * trueHalf + dy * cosine);
  if (to < from) to += 4;
  return {from, to};
}

// What the pass needs of a cell that depends only on where it lies from the eye: its distance
// and ring, its sector, and the sectors its ground may be seen in and those it lies wholly
// across. Cell middles lie on multiples of a quarter metre, so the offsets from the eye, and all
// that is worked out from them, are the same bits for every eye of the same column parity.
struct Placement {
  double distance;
  // 1 / distance (0 for the eye's own cell): head rises are worked out by a product, whose
  // rounding lies as far within the margin as the quotient's.
  double inverse;
  int32_t ring;
  int16_t sector;
  // The sectors some direction of the cell falls in, widened by a sector each way for the
  // rounding of the angles.
  int16_t groundFirst;
  int16_t groundLast;
  // The sectors all of whose directions pass through the cell's inner disc, with a sector to
  // spare at each end; none when last < first.
  int16_t blockFirst;
  int16_t blockLast;
};

// Cells are taken in rings of this width, in metres; wider than kCellRadius, so that every cell a
// line to a target in one ring can cross lies in that ring or the next.
constexpr double kRingWidth = 1;

// The placement of the cell columnStep, rowStep from an eye in a column of the given parity.
Placement placementOf(int columnStep, int rowStep, int parity) {
  // Exactly what hexCentreX / hexCentreY of the cell less the eye's give.
  const double dx = 0.75 * columnStep;
  const double dy = rowStep + 0.5 * (((parity + columnStep) & 1) - parity);
  const double d = std::sqrt(dx * dx + dy * dy);
  Placement p{d, d > 0 ? 1 / d : 0, static_cast<int32_t>(d / kRingWidth), 0, 0, 0, 0, -1};
  if (columnStep == 0 && rowStep == 0) {
    p.groundLast = static_cast<int16_t>(kSectors - 1);
    return p;
  }
  const double angle = diamondAngle(dx, dy);
  // Every sector number lies within a turn and a half of 0, well inside 16 bits.
  auto sectorNumber = [](double angle, int spare) {
    return static_cast<int16_t>(static_cast<int>(std::floor(angle * SectorTable::kPerUnit)) +
                                spare);
  };
  p.sector = static_cast<int16_t>(sectorOf(angle));
  const Arc ground = cellArc(dx, dy);
  p.groundFirst = sectorNumber(ground.from, -1);
  p.groundLast = sectorNumber(ground.to, 1);
  const Arc disc = innerDiscArc(dx, dy, d, angle);
  p.blockFirst = sectorNumber(disc.from, 2);
  p.blockLast = sectorNumber(disc.to, -2);
  return p;
}

// Maps of up to this many cells keep the placements of every offset a cell can have from an eye
// (four times as many, 36 bytes each), worked out once per size of map, nearest first; larger
// maps work out those of their own cells for each eye.
constexpr int64_t kMostCellsPlaced = 1 << 16;
// And of no more columns and rows than an offset's 16 bits hold.
constexpr int kMostSteps = 1 << 15;

// The placements of every offset from an eye of one column parity, in order of their rings, for
// a map of one size.
struct PlacementsByRing {
  int columns = -1;
  int rows = -1;
  std::vector<Placement> placements;
  // Beside each placement its offset, read to find the cells that lie on the map.
  struct Step {
    int16_t column;
    int16_t row;
  };
  std::vector<Step> steps;
  // Where each ring's placements start, and the end of the last.
  std::vector<int32_t> ringFirst;

  void build(int columnCount, int rowCount, int parity) {
    columns = columnCount;
    rows = rowCount;
    struct Offset {
      Placement place;
      Step step;
    };
    std::vector<Offset> offsets;
    offsets.reserve(static_cast<std::size_t>(2 * columns - 1) *
                    static_cast<std::size_t>(2 * rows - 1));
    for (int dr = -(rows - 1); dr < rows; ++dr) {
      for (int dc = -(columns - 1); dc < columns; ++dc) {
        offsets.push_back(
            {placementOf(dc, dr, parity), {static_cast<int16_t>(dc), static_cast<int16_t>(dr)}});
      }
    }
    // Round each ring in order of direction, so that the cells taken one after another read and
    // raise neighbouring sectors.
    std::stable_sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) {
      return a.place.ring != b.place.ring ? a.place.ring < b.place.ring
                                          : a.place.sector < b.place.sector;
    });
    placements.clear();
    steps.clear();
    ringFirst.clear();
    for (const Offset& o : offsets) {
      while (static_cast<int32_t>(ringFirst.size()) <= o.place.ring) {
        ringFirst.push_back(static_cast<int32_t>(placements.size()));
      }
      placements.push_back(o.place);
      steps.push_back(o.step);
    }
    ringFirst.push_back(static_cast<int32_t>(placements.size()));
  }
};

struct Scratch {
  std::vector<WallSide> walls;
  // The walls each sector may show: a list per sector through `wallLinks`, -1 ending it.
  struct WallLink {
    int32_t wall;
    int32_t next;
  };
  std::vector<WallLink> wallLinks;
  int32_t sectorWallFirst[kSectors];
  // The cells entered as ground, listed under every bin their sectors touch, with their rise.
  struct GroundLink {
    int32_t cell;
    int32_t next;
    double rise;
    float height;
  };
  std::vector<GroundLink> groundLinks;
  int32_t binGroundFirst[kBins];
  // Bit s: sector s hides everything from the ring the bits were last worked out for on.
  uint64_t shut[kSectors / 64];
  // Per block of sectors: no more than the lowest rise of `hides` over its sectors that are not
  // shut (infinite when all are); and which blocks `hides` rose in since they were worked out.
  double floor[kFloorBlocks];
  uint64_t floorStale[kFloorBlocks / 64];
  // The cells ring after ring, with all that entering and deciding each one reads: its placement,
  // height, walls and head rise (height over distance from the eye), side by side for the passes
  // over the rings, which then touch neither the terrain nor the placements.
  struct Entry {
    int32_t cell;
    int32_t ring;
    int16_t sector;
    int16_t groundFirst;
    int16_t groundLast;
    int16_t blockFirst;
    int16_t blockLast;
    uint8_t walls;  // the cell's wallsAround
    float height;
    double distance;
    double headRise;
  };
  std::vector<Entry> entries;
  std::vector<int32_t> ringStart;
  // The cells that may block, ring after ring (their places in `entries`), and where each ring's
  // list starts.
  std::vector<int32_t> blockers;
  std::vector<int32_t> blockerStart;
  // The placements of the cells of a map too large to keep those of every offset, in cell order.
  std::vector<Placement> placed;
  std::vector<int32_t> ringFill;
  std::vector<int32_t> order;
  // The lowest head rise (height over distance from the eye) of the cells of each ring and the
  // rings after it.
  std::vector<double> lowestBeyond;
  // And the highest.
  std::vector<double> highestBeyond;
  // Per sector: the steepest rise any cell met so far could put in the way; the rise a line must
  // keep above not to be hidden for certain by a cell lying wholly across it; the distance of the
  // nearest wall that might be crossed, and of the farthest point of the nearest wall that is
  // crossed for certain, both negated (so that every table keeps the largest value).
  SectorTable rise;
  SectorTable hides;
  SectorTable wallNear;
  SectorTable wallThrough;
};

}  // namespace

// Everything it calls is compiled into it: the passes over the rings call small helpers for
// every cell.
[[gnu::flatten]] FieldOfView fieldOfView(const SightTerrain& terrain, int32_t viewer) {
  const int columns = terrain.columns();
  const int rows = terrain.rows();
  FieldOfView seen(columns, rows);
  const int32_t count = static_cast<int32_t>(terrain.cellCount());
  if (viewer < 0 || viewer >= count) return seen;

  thread_local Scratch scratch;
  Scratch& s = scratch;

  const int viewerColumn = viewer % columns;
  const int viewerRow = viewer / columns;
  const int parity = viewerColumn & 1;
  const double ex = hexCentreX<double>(viewerColumn);
  const double ey = hexCentreY<double>(viewerColumn, viewerRow);
  const double eyeZ = terrain.height(viewer) + static_cast<double>(kStandingEyeHeight);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();

  // The cells ring after ring, counting the rings, the highest height, and the lowest and highest
  // head rise of each ring as they come.
  s.entries.resize(static_cast<std::size_t>(count));
  s.ringStart.clear();
  s.lowestBeyond.clear();
  s.highestBeyond.clear();
  double highest = std::fabs(eyeZ);
  Scratch::Entry* const firstEntry = s.entries.data();
  Scratch::Entry* next = firstEntry;
  double ringLowest = kInfinity;
  double ringHighest = -kInfinity;
  auto startRing = [&] {
    s.ringStart.push_back(static_cast<int32_t>(next - firstEntry));
    ringLowest = kInfinity;
    ringHighest = -kInfinity;
  };
  auto endRing = [&] {
    s.lowestBeyond.push_back(ringLowest);
    s.highestBeyond.push_back(ringHighest);
  };
  auto enter = [&](const Placement& p, int32_t i) {
    const double height = terrain.height(i);
    highest = std::max(highest, std::fabs(height));
    const double headRise =
        i == viewer ? 0 : (height + static_cast<double>(kStandingEyeHeight) - eyeZ) * p.inverse;
    *next++ = Scratch::Entry{i,
                             p.ring,
                             p.sector,
                             p.groundFirst,
                             p.groundLast,
                             p.blockFirst,
                             p.blockLast,
                             terrain.wallsAround(i),
                             static_cast<float>(height),
                             p.distance,
                             headRise};
    if (i == viewer) return;
    // A rise that is not a number counts as the lowest (and the highest) of all, so nothing is
    // left out for it.
    ringLowest = std::isnan(headRise) ? -kInfinity : std::min(ringLowest, headRise);
    ringHighest = std::isnan(headRise) ? kInfinity : std::max(ringHighest, headRise);
  };
  Scratch::Entry* const lastEntry = firstEntry + count;
  if (int64_t{count} <= kMostCellsPlaced && columns <= kMostSteps && rows <= kMostSteps) {
    thread_local PlacementsByRing byRing[2];
    PlacementsByRing& table = byRing[parity];
    if (table.columns != columns || table.rows != rows) table.build(columns, rows, parity);
    // Only the offsets are read to find the cells on the map; the placement only for those.
    const int rings = static_cast<int>(table.ringFirst.size()) - 1;
    for (int r = 0; r < rings && next != lastEntry; ++r) {
      startRing();
      for (int32_t k = table.ringFirst[r]; k < table.ringFirst[r + 1]; ++k) {
        const int column = viewerColumn + table.steps[static_cast<std::size_t>(k)].column;
        const int row = viewerRow + table.steps[static_cast<std::size_t>(k)].row;
        if (static_cast<unsigned>(column) >= static_cast<unsigned>(columns) ||
            static_cast<unsigned>(row) >= static_cast<unsigned>(rows))
          continue;
        enter(table.placements[static_cast<std::size_t>(k)], row * columns + column);
      }
      endRing();
    }
  } else {
    s.placed.clear();
    s.placed.reserve(static_cast<std::size_t>(count));
    int32_t rings = 0;
    for (int32_t row = 0; row < rows; ++row) {
      for (int32_t column = 0; column < columns; ++column) {
        s.placed.push_back(placementOf(column - viewerColumn, row - viewerRow, parity));
        rings = std::max(rings, s.placed.back().ring + 1);
      }
    }
    s.ringFill.assign(static_cast<std::size_t>(rings) + 1, 0);
    for (const Placement& p : s.placed) ++s.ringFill[static_cast<std::size_t>(p.ring) + 1];
    for (int32_t r = 0; r < rings; ++r) s.ringFill[r + 1] += s.ringFill[r];
    s.order.resize(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const auto ring = static_cast<std::size_t>(s.placed[static_cast<std::size_t>(i)].ring);
      s.order[static_cast<std::size_t>(s.ringFill[ring]++)] = i;
    }
    // ringFill[r] is now where ring r + 1 starts.
    for (int32_t r = 0, k = 0; r < rings; ++r) {
      startRing();
      for (; k < s.ringFill[static_cast<std::size_t>(r)]; ++k) {
        const int32_t i = s.order[static_cast<std::size_t>(k)];
        enter(s.placed[static_cast<std::size_t>(i)], i);
      }
      endRing();
    }
  }
  const int ringCount = static_cast<int>(s.ringStart.size());
  s.ringStart.push_back(static_cast<int32_t>(s.entries.size()));
  // What a cell could hide or rise to matters only where it reaches above the head of some
  // target it lies before: the lowest head rise of the rings from each one on.
  s.lowestBeyond.resize(static_cast<std::size_t>(ringCount) + 3, kInfinity);
  s.highestBeyond.resize(static_cast<std::size_t>(ringCount) + 3, -kInfinity);
  for (int r = ringCount - 1; r >= 0; --r) {
    const auto here = static_cast<std::size_t>(r);
    s.lowestBeyond[here] = std::min(s.lowestBeyond[here], s.lowestBeyond[here + 1]);
    s.highestBeyond[here] = std::max(s.highestBeyond[here], s.highestBeyond[here + 1]);
  }
  s.rise.reset();
  s.hides.reset();
  s.wallNear.reset();
  s.wallThrough.reset();

  // The walls. Each side between two cells is taken once, from the cell of the lower index, when
  // that cell's ring is entered: a wall lies no nearer than that cell's middle less kCellRadius,
  // so it cannot stand in the way of a target before that ring's turn. Sides on the map's edge are
  // never crossed by a line between two cells. Each wall is listed under every sector it may be
  // seen in, each sector's list linked through `wallNext` from `sectorWallFirst`.
  const sight_walk::LatticePoint eye = sight_walk::latticeCentre(viewerColumn, viewerRow);
  s.walls.clear();
  s.wallLinks.clear();
  std::fill(std::begin(s.sectorWallFirst), std::end(s.sectorWallFirst), -1);
  s.groundLinks.clear();
  s.blockers.clear();
  s.blockerStart.clear();
  std::fill(std::begin(s.shut), std::end(s.shut), 0);
  std::fill(std::begin(s.floor), std::end(s.floor), -kInfinity);
  std::fill(std::begin(s.floorStale), std::end(s.floorStale), 0);
  // The hides table only rises and shut sectors stay shut, so a floor worked out before is never
  // above what it would be now.
  auto refreshFloors = [&] {
    for (int w = 0; w < kFloorBlocks / 64; ++w) {
      for (uint64_t stale = s.floorStale[w]; stale != 0; stale &= stale - 1) {
        const int block = w * 64 + std::countr_zero(stale);
        const int first = block << kFloorShift;
        const uint64_t shut =
            s.shut[first >> 6] >> (first & 63) & ((uint64_t{1} << (1 << kFloorShift)) - 1);
        // Four running lowest values, which the compiler keeps side by side.
        double lowest[4] = {kInfinity, kInfinity, kInfinity, kInfinity};
        const double* hides = s.hides.value + first;
        if (shut == 0) {
          for (int k = 0; k < (1 << kFloorShift); k += 4) {
            for (int j = 0; j < 4; ++j) {
              lowest[j] = hides[k + j] < lowest[j] ? hides[k + j] : lowest[j];
            }
          }
        } else {
          for (int k = 0; k < (1 << kFloorShift); ++k) {
            if ((shut >> k & 1) == 0) lowest[0] = hides[k] < lowest[0] ? hides[k] : lowest[0];
          }
        }
        s.floor[block] = std::min(std::min(lowest[0], lowest[1]), std::min(lowest[2], lowest[3]));
      }
      s.floorStale[w] = 0;
    }
  };
  // The lowest floor of the blocks that hold the sectors first .. last (which may wrap round).
  auto floorOver = [&](int first, int last) {
    const int from = first >> kFloorShift;
    const int blocks = std::min((last >> kFloorShift) - from + 1, kFloorBlocks);
    double lowest = kInfinity;
    for (int k = 0; k < blocks; ++k) {
      const double v = s.floor[(from + k) & (kFloorBlocks - 1)];
      lowest = v < lowest ? v : lowest;
    }
    return lowest;
  };
  // A block wholly inside the range has every sector at v or above now; one only partly inside is
  // worked out again before it is next read.
  auto raiseHides = [&](int first, int last, double v) {
    s.hides.raise(first, last, v);
    const int from = first >> kFloorShift;
    const int blocks = std::min((last >> kFloorShift) - from + 1, kFloorBlocks);
    for (int k = 0; k < blocks; ++k) {
      const int block = (from + k) & (kFloorBlocks - 1);
      const bool whole = blocks == kFloorBlocks || (((from + k) << kFloorShift) >= first &&
                                                    ((from + k + 1) << kFloorShift) - 1 <= last);
      if (whole) {
        s.floor[block] = s.floor[block] < v ? v : s.floor[block];
      } else {
        s.floorStale[block >> 6] |= uint64_t{1} << (block & 63);
      }
    }
  };
  bool anyShut = false;
  // Whether every sector of first .. last (which may wrap round) is shut. A cell or wall seen
  // only in shut sectors cannot change what is seen: every target there from the present ring
  // on is hidden for certain, and the tables that shut them only ever rise.
  auto allShut = [&](int first, int last) {
    int count = std::min(last - first + 1, kSectors);
    int sector = first & (kSectors - 1);
    while (count > 0) {
      const int bit = sector & 63;
      const int take = std::min(64 - bit, count);
      const uint64_t mask = (take == 64 ? ~uint64_t{0} : (uint64_t{1} << take) - 1) << bit;
      if ((s.shut[sector >> 6] & mask) != mask) return false;
      count -= take;
      sector = (sector + take) & (kSectors - 1);
    }
    return true;
  };
  std::fill(std::begin(s.binGroundFirst), std::end(s.binGroundFirst), -1);
  auto listGround = [&](const Scratch::Entry& e, int first, int last, double rise) {
    const int from = first >> kBinShift;
    const int bins = std::min((last >> kBinShift) - from + 1, kBins);
    for (int k = 0; k < bins; ++k) {
      const int bin = (from + k) & (kBins - 1);
      s.groundLinks.push_back({e.cell, s.binGroundFirst[bin], rise, e.height});
      s.binGroundFirst[bin] = static_cast<int32_t>(s.groundLinks.size()) - 1;
    }
  };
  auto enterWallsOf = [&](const Scratch::Entry& e) {
    const int32_t i = e.cell;
    if (e.walls == 0) return;
    // Each side's directions lie within the cell's own.
    if (anyShut && allShut(e.groundFirst, e.groundLast)) return;
    const int column = i % columns;
    const int row = i / columns;
    for (int side = 0; side < 6; ++side) {
      if ((e.walls >> side & 1) == 0) continue;
      const HexGridPosition n = hexNeighbour(column, row, side);
      if (n.column < 0 || n.column >= columns || n.row < 0 || n.row >= rows) continue;
      if (n.row * columns + n.column < i) continue;
      const double cx = hexCentreX<double>(column) - ex, cy = hexCentreY<double>(column, row) - ey;
      const double px = cx + kHexCorners[side].x, py = cy + kHexCorners[side].y;
      const double qx = cx + kHexCorners[(side + 1) % 6].x, qy = cy + kHexCorners[(side + 1) % 6].y;
      // Every point of the side lies within kCellRadius of the cell's middle.
      const double near = e.distance - kCellRadius;
      const double far =
          std::max(std::sqrt(px * px + py * py), std::sqrt(qx * qx + qy * qy)) * (1 + 1e-12);
      const Arc arc = segmentArc(px, py, qx, qy);
      const int first = static_cast<int>(std::floor(arc.from * SectorTable::kPerUnit)) - 1;
      const int last = static_cast<int>(std::floor(arc.to * SectorTable::kPerUnit)) + 1;
      if (anyShut && allShut(first, last)) continue;
      s.wallNear.raiseTouching(arc, -near);
      s.wallThrough.raiseInside(arc, -far);
      const sight_walk::LatticePoint centre = sight_walk::latticeCentre(column, row);
      const sight_walk::LatticePoint a = sight_walk::kLatticeCorners[side];
      const sight_walk::LatticePoint b = sight_walk::kLatticeCorners[(side + 1) % 6];
      const auto w = static_cast<int32_t>(s.walls.size());
      s.walls.push_back({{centre.x + a.x - eye.x, centre.y + a.y - eye.y},
                         {centre.x + b.x - eye.x, centre.y + b.y - eye.y},
                         near});
      const int sectors = std::min(last - first + 1, kSectors);
      int sector = first & (kSectors - 1);
      for (int k = 0; k < sectors; ++k) {
        s.wallLinks.push_back({w, s.sectorWallFirst[sector]});
        s.sectorWallFirst[sector] = static_cast<int32_t>(s.wallLinks.size()) - 1;
        sector = (sector + 1) & (kSectors - 1);
      }
    }
  };
  // Whether the line to the cell crosses a wall its sector may show, taken each way past a wall's
  // end on it.
  auto meetWalls = [&](const Scratch::Entry& e) {
    const sight_walk::LatticePoint centre =
        sight_walk::latticeCentre(e.cell % columns, e.cell / columns);
    const sight_walk::LatticePoint c{centre.x - eye.x, centre.y - eye.y};
    WallsCrossed result;
    for (int32_t k = s.sectorWallFirst[e.sector]; k >= 0;
         k = s.wallLinks[static_cast<std::size_t>(k)].next) {
      const WallSide& w =
          s.walls[static_cast<std::size_t>(s.wallLinks[static_cast<std::size_t>(k)].wall)];
      if (!(w.near < e.distance)) continue;
      const WallsCrossed crossed = crossings(w, c);
      result.plus = result.plus || crossed.plus;
      result.minus = result.minus || crossed.minus;
      if (result.plus && result.minus) break;
    }
    return result;
  };

  // The margin by which a cell must clear (or fall short of) what its sector holds to be decided
  // without its own walk: far above the rounding of the exact test, far below any height
  // difference a map holds.
  const double margin = 1e-9 * (1 + highest);
  // Whether the viewer stands where a line along the map's top or foot starts (see below).
  const bool viewerOnEdge = parity == 0 ? viewerRow == 0 : viewerRow == rows - 1;

  // A cell entered as something a line may pass over: the steepest rise from the eye to its
  // ground over any point of it, in every sector it may be seen in. Answers the floor it found
  // under the cell when it entered it, or nothing when the cell lay below every head beyond or
  // under the floor.
  auto enterAsGround = [&](const Scratch::Entry& e) -> std::optional<double> {
    const int32_t i = e.cell;
    const double d = e.distance;
    const double above = static_cast<double>(e.height) - eyeZ;
    // Its rise is taken over its nearest point when it stands above the eye, over its farthest
    // when below. The tests that leave it out multiply rather than divide: either way the
    // rounding lies far within the margin.
    const double reach = above >= 0 ? std::max(d - kCellRadius, 0.0) : d + kCellRadius;
    // Below every head it lies before (those from the ring before its own on), with the margin
    // to spare, the cell can never spoil a certain sight.
    const auto ring = static_cast<std::size_t>(e.ring);
    if (above < (s.lowestBeyond[ring == 0 ? 0 : ring - 1] - margin) * reach) return {};
    if (i == viewer) {
      const double rise = std::isnan(above / reach) ? kInfinity : above / reach;
      s.rise.raise(0, kSectors - 1, rise);
      listGround(e, 0, kSectors - 1, rise);
      return {};
    }
    const int first = e.groundFirst;
    const int last = e.groundLast;
    // Under what every sector it spans hides for certain, it matters to no target there.
    const double floor = floorOver(first, last);
    if (above < (floor - margin) * reach) return {};
    double rise = above / reach;
    if (std::isnan(rise)) rise = kInfinity;
    s.rise.raise(first, last, rise);
    listGround(e, first, last, rise);
    return floor;
  };
  // Whether a cell entered as ground could hide anything as a blocker when its turn comes, two
  // rings on: with its top above the lowest head beyond, and above the floor found under it as
  // ground (which spans its inner disc's sectors and more; floors only rise). Its top's rise as a
  // blocker is never above its ground's, so one not entered as ground could not. Leaving out a
  // blocker never changes an answer, only how it is found.
  auto mayBlock = [&](const Scratch::Entry& e, double groundFloor) {
    if (e.blockLast < e.blockFirst) return false;
    const double above = static_cast<double>(e.height) - eyeZ - margin;
    if (!(above > -kInfinity)) return false;
    const double reach = above >= 0 ? e.distance : e.distance - kCellInnerRadius;
    return above > s.lowestBeyond[static_cast<std::size_t>(e.ring) + 2] * reach &&
           above > groundFloor * reach;
  };
  // A cell entered as a blocker of the cells behind it: a line through its inner disc (radius r')
  // crosses its ground between the near and the far side of that disc, around the foot of the
  // middle, no farther than d and no nearer than d - r'; so it is hidden when it stays below the
  // cell's top there.
  auto enterAsBlocker = [&](const Scratch::Entry& e) {
    const double above = static_cast<double>(e.height) - eyeZ - margin;
    const double reach = above >= 0 ? e.distance : e.distance - kCellInnerRadius;
    const int first = e.blockFirst;
    const int last = e.blockLast;
    if (!(above > floorOver(first, last) * reach)) return;
    raiseHides(first, last, above / reach);
  };

  // The exact test of a target's line against the ground that could rise into it: the cells
  // listed in its bin whose rise reaches its head's, less the margin (every other
  // cell lies below the line by more than the margin). The walk crosses a cell's side where the
  // line passes between the side's corners and between the eye and the target, and there it
  // compares the line's height with the cell's, by the very arithmetic below: the weights are
  // the distances of the two ends from the side's line, the same from either cell. A corner of
  // such a cell on the line is counted on either side in turn, as the walk counts it when it takes
  // the line each way: the answer says which ways the ground hides the target. A bin with more
  // such cells than is worth testing one by one is left to the walk.
  struct GroundTest {
    bool plus = false;
    bool minus = false;
    bool unsure = false;  // too many cells to test one by one
  };
  auto testGround = [&](int32_t i, const Scratch::Entry& e) {
    GroundTest result;
    const sight_walk::LatticePoint target = sight_walk::latticeCentre(i % columns, i / columns);
    const int64_t tx = target.x - eye.x, ty = target.y - eye.y;
    const double headZ = static_cast<double>(e.height) + static_cast<double>(kStandingEyeHeight);
    const double lowest = e.headRise - margin;
    int tested = 0;
    for (int32_t k = s.binGroundFirst[e.sector >> kBinShift]; k >= 0;
         k = s.groundLinks[static_cast<std::size_t>(k)].next) {
      const Scratch::GroundLink& link = s.groundLinks[static_cast<std::size_t>(k)];
      if (link.rise < lowest) continue;
      if (++tested > kMostGroundTested) {
        result.unsure = true;
        return result;
      }
      const int32_t c = link.cell;
      const sight_walk::LatticePoint centre = sight_walk::latticeCentre(c % columns, c / columns);
      int64_t px[6], py[6], side[6];
      bool onLine = false;
      for (int n = 0; n < 6; ++n) {
        px[n] = centre.x + sight_walk::kLatticeCorners[n].x - eye.x;
        py[n] = centre.y + sight_walk::kLatticeCorners[n].y - eye.y;
        side[n] = tx * py[n] - ty * px[n];
        onLine = onLine || side[n] == 0;
      }
      const double ground = static_cast<double>(link.height);
      // Whether the cell's ground hides the line taken with its corners on it counted on the
      // side `nudge` names.
      auto hides = [&](int64_t nudge) {
        for (int n = 0; n < 6; ++n) {
          const int m = (n + 1) % 6;
          const int64_t a = side[n] == 0 ? nudge : side[n];
          const int64_t b = side[m] == 0 ? nudge : side[m];
          if ((a > 0) == (b > 0)) continue;
          const int64_t sx = px[m] - px[n], sy = py[m] - py[n];
          const int64_t fromSide = sx * (-py[n]) - sy * (-px[n]);
          const int64_t toSide = sx * (ty - py[n]) - sy * (tx - px[n]);
          if (fromSide == 0 || toSide == 0 || (fromSide > 0) == (toSide > 0)) continue;
          const double weightOfTarget = static_cast<double>(fromSide < 0 ? -fromSide : fromSide);
          const double weightOfEye = static_cast<double>(toSide < 0 ? -toSide : toSide);
          const double total = weightOfTarget + weightOfEye;
          const double line = eyeZ * weightOfEye + headZ * weightOfTarget;
          if (!(line > ground * total)) return true;
        }
        return false;
      };
      const bool plus = hides(1);
      result.plus = result.plus || plus;
      result.minus = result.minus || (onLine ? hides(-1) : plus);
      if (result.plus && result.minus) return result;
    }
    return result;
  };

  int asGround = 0;
  int asBlocker = 0;
  int openSector = 0;
  int nextShutRing = kFirstShutRing;
  int shutEvery = kFirstShutEvery;
  for (int ring = 0; ring < ringCount; ++ring) {
    // Every cell a line into this ring can cross lies in this ring or the one before or after;
    // a cell that lies wholly before the ring (two rings back) can hide it.
    for (; asBlocker <= ring - 2; ++asBlocker) {
      const auto b = static_cast<std::size_t>(asBlocker);
      for (int32_t k = s.blockerStart[b]; k < s.blockerStart[b + 1]; ++k) {
        enterAsBlocker(
            s.entries[static_cast<std::size_t>(s.blockers[static_cast<std::size_t>(k)])]);
      }
    }
    // A floor worked out earlier is never too high, only lower than it could be: working the
    // stale ones out every few rings costs less than it would save every ring.
    if ((ring & 3) == 0) refreshFloors();
    for (; asGround <= ring + 1 && asGround < ringCount; ++asGround) {
      s.blockerStart.push_back(static_cast<int32_t>(s.blockers.size()));
      for (int32_t k = s.ringStart[asGround]; k < s.ringStart[asGround + 1]; ++k) {
        const Scratch::Entry& e = s.entries[static_cast<std::size_t>(k)];
        enterWallsOf(e);
        const std::optional<double> floor = enterAsGround(e);
        if (floor && mayBlock(e, *floor)) s.blockers.push_back(k);
      }
    }
    if (asGround == ringCount) s.blockerStart.push_back(static_cast<int32_t>(s.blockers.size()));
    // The tables only ever rise, so once every sector hides all that lies from this ring on (a
    // wall crossed for certain nearer than the ring, or a blocker above every head beyond),
    // nothing more is seen. The scan starts where it last found a sector open, and on open
    // ground stops at once.
    if (ring >= 1) {
      const double ringNear = -static_cast<double>(ring) * kRingWidth;
      const double highest = s.highestBeyond[static_cast<std::size_t>(ring)];
      bool closed = true;
      for (int n = 0; n < kSectors; ++n) {
        const int sector = (openSector + n) & (kSectors - 1);
        if (!(s.wallThrough.value[sector] > ringNear) && !(s.hides.value[sector] > highest)) {
          openSector = sector;
          closed = false;
          break;
        }
      }
      if (closed) break;
      // Now and then, which sectors are shut from this ring on: more seldom while few are.
      if (ring == nextShutRing) {
        int shutCount = 0;
        for (int w = 0; w < kSectors / 64; ++w) {
          uint64_t bits = 0;
          for (int b = 0; b < 64; ++b) {
            const int sector = w * 64 + b;
            const bool shut =
                s.wallThrough.value[sector] > ringNear || s.hides.value[sector] > highest;
            bits |= static_cast<uint64_t>(shut) << b;
          }
          s.shut[w] = bits;
          // The floors of this word's blocks are worked out again with its shut sectors.
          s.floorStale[w * 64 >> (kFloorShift + 6)] |= ((uint64_t{1} << (64 >> kFloorShift)) - 1)
                                                       << ((w * 64 >> kFloorShift) & 63);
          shutCount += std::popcount(bits);
        }
        // Looking up the shut sectors for every cell costs more than it saves while few are.
        anyShut = shutCount >= kSectors / 4;
        if (!anyShut) shutEvery *= 2;
        nextShutRing = ring + shutEvery;
      }
    }
    for (int32_t k = s.ringStart[ring]; k < s.ringStart[ring + 1]; ++k) {
      const Scratch::Entry& e = s.entries[static_cast<std::size_t>(k)];
      const int32_t i = e.cell;
      if (i == viewer) {
        seen.insert(static_cast<std::size_t>(i));
        continue;
      }
      const double d = e.distance;
      const double headRise = e.headRise;
      const int sector = e.sector;
      if (headRise < s.hides.atSector(sector) || -d < s.wallThrough.atSector(sector)) continue;
      // Walls that may lie across the line are looked at one by one. A line through a corner is
      // seen when one way of taking it is: when it crosses no wall and passes over the ground.
      WallsCrossed walled;
      if (!(-d > s.wallNear.atSector(sector))) {
        walled = meetWalls(e);
        if (walled.plus && walled.minus) continue;
      }
      const bool wallsClear = !walled.plus && !walled.minus;
      const bool certain = s.rise.atSector(sector) < headRise - margin;
      // A line along the top of the first row or the foot of the last (between middles of
      // columns whose corners lie on it) leaves the map taken one way: unless that way would
      // be as clear as the other, it is left to the walk.
      if (viewerOnEdge && !(wallsClear && certain) && i / columns == viewerRow &&
          (i % columns & 1) == parity) {
        if (standingSight(terrain, viewer, i)) seen.insert(static_cast<std::size_t>(i));
        continue;
      }
      if (certain) {
        seen.insert(static_cast<std::size_t>(i));
        continue;
      }
      const GroundTest test = testGround(i, e);
      if (test.unsure ? standingSight(terrain, viewer, i)
                      : (!walled.plus && !test.plus) || (!walled.minus && !test.minus)) {
        seen.insert(static_cast<std::size_t>(i));
      }
    }
  }
  return seen;
}
