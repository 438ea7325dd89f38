#include "map/field_of_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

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
// hides what lies behind it for certain.
constexpr int kSectors = 8192;
// The cells entered as ground are also listed by bins of this many sectors, for the exact test of
// a target's line against the few cells that could rise into it.
constexpr int kBinShift = 5;
constexpr int kBins = kSectors >> kBinShift;
// A target whose bin holds more cells that could rise into its line than this is walked instead.
constexpr int kMostGroundTested = 48;
// The first ring at which the sectors that hide everything farther are looked for, and the
// first number of rings until the next look.
constexpr int kFirstShutRing = 4;
constexpr int kFirstShutEvery = 4;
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

// Whether the segment from the eye (the origin) to c crosses the wall: Crossed when it passes
// through the wall's inside, Clear when it meets no point of it, Unsure when it touches an end or
// runs along the wall's line (then only the walk, taking the line both ways, can tell).
enum class WallMeeting { Clear, Crossed, Unsure };
WallMeeting meet(const WallSide& w, sight_walk::LatticePoint c) {
  const int64_t o1 = c.x * w.p.y - c.y * w.p.x;
  const int64_t o2 = c.x * w.q.y - c.y * w.q.x;
  if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0)) return WallMeeting::Clear;
  const int64_t sx = w.q.x - w.p.x, sy = w.q.y - w.p.y;
  const int64_t o3 = sx * (-w.p.y) - sy * (-w.p.x);
  const int64_t o4 = sx * (c.y - w.p.y) - sy * (c.x - w.p.x);
  if ((o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0)) return WallMeeting::Clear;
  if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0) return WallMeeting::Unsure;
  return WallMeeting::Crossed;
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
  int32_t columnStep;  // from the eye's column and row
  int32_t rowStep;
  int32_t ring;
  int32_t sector;
  // The sectors some direction of the cell falls in, widened by a sector each way for the
  // rounding of the angles.
  int32_t groundFirst;
  int32_t groundLast;
  // The sectors all of whose directions pass through the cell's inner disc, with a sector to
  // spare at each end; none when last < first.
  int32_t blockFirst;
  int32_t blockLast;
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
  Placement p{d, columnStep, rowStep, static_cast<int32_t>(d / kRingWidth), 0, 0, 0, 0, -1};
  if (columnStep == 0 && rowStep == 0) {
    p.groundLast = kSectors - 1;
    return p;
  }
  const double angle = diamondAngle(dx, dy);
  p.sector = sectorOf(angle);
  const Arc ground = cellArc(dx, dy);
  p.groundFirst = static_cast<int>(std::floor(ground.from * SectorTable::kPerUnit)) - 1;
  p.groundLast = static_cast<int>(std::floor(ground.to * SectorTable::kPerUnit)) + 1;
  const Arc disc = innerDiscArc(dx, dy, d, angle);
  p.blockFirst = static_cast<int>(std::floor(disc.from * SectorTable::kPerUnit)) + 2;
  p.blockLast = static_cast<int>(std::floor(disc.to * SectorTable::kPerUnit)) - 2;
  return p;
}

// Maps of up to this many cells keep the placements of every offset a cell can have from an eye
// (four times as many, 40 bytes each), worked out once per size of map, nearest first; larger
// maps work out those of their own cells for each eye.
constexpr int64_t kMostCellsPlaced = 1 << 16;

// The placements of every offset from an eye of one column parity, in order of their rings, for
// a map of one size.
struct PlacementsByRing {
  int columns = -1;
  int rows = -1;
  std::vector<Placement> placements;

  void build(int columnCount, int rowCount, int parity) {
    columns = columnCount;
    rows = rowCount;
    placements.clear();
    placements.reserve(static_cast<std::size_t>(2 * columns - 1) *
                       static_cast<std::size_t>(2 * rows - 1));
    for (int dr = -(rows - 1); dr < rows; ++dr) {
      for (int dc = -(columns - 1); dc < columns; ++dc) {
        placements.push_back(placementOf(dc, dr, parity));
      }
    }
    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement& a, const Placement& b) { return a.ring < b.ring; });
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
  };
  std::vector<GroundLink> groundLinks;
  int32_t binGroundFirst[kBins];
  // Bit s: sector s hides everything from the ring the bits were last worked out for on.
  uint64_t shut[kSectors / 64];
  // Per cell: its column and row.
  std::vector<int32_t> column;
  std::vector<int32_t> row;
  // The cells ring after ring, with all that entering and deciding each one reads: its column,
  // row, head rise (height over distance from the eye) and placement, side by side for the
  // passes over the rings.
  struct Entry {
    int32_t cell;
    int32_t column;
    int32_t row;
    int32_t sector;
    double distance;
    double headRise;
    const Placement* place;
  };
  std::vector<Entry> entries;
  std::vector<int32_t> ringStart;
  // The placements of the cells of a map too large to keep those of every offset, in cell order.
  std::vector<Placement> placed;
  std::vector<int32_t> ringFill;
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

FieldOfView fieldOfView(const SightTerrain& terrain, int32_t viewer) {
  const int columns = terrain.columns();
  const int rows = terrain.rows();
  FieldOfView seen(columns, rows);
  const int32_t count = static_cast<int32_t>(terrain.cellCount());
  if (viewer < 0 || viewer >= count) return seen;

  thread_local Scratch scratch;
  Scratch& s = scratch;
  s.column.resize(static_cast<std::size_t>(count));
  s.row.resize(static_cast<std::size_t>(count));

  const int viewerColumn = viewer % columns;
  const int viewerRow = viewer / columns;
  const int parity = viewerColumn & 1;
  const double ex = hexCentreX<double>(viewerColumn);
  const double ey = hexCentreY<double>(viewerColumn, viewerRow);
  const double eyeZ = terrain.height(viewer) + static_cast<double>(kStandingEyeHeight);
  auto columnOf = [&](int32_t i) { return s.column[static_cast<std::size_t>(i)]; };
  auto rowOf = [&](int32_t i) { return s.row[static_cast<std::size_t>(i)]; };

  // The highest height, and the cells sorted into rings.
  double highest = std::fabs(eyeZ);
  for (int32_t i = 0, column = 0, row = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    s.column[at] = column;
    s.row[at] = row;
    highest = std::max(highest, std::fabs(terrain.height(i)));
    if (++column == columns) {
      column = 0;
      ++row;
    }
  }
  s.entries.clear();
  s.entries.reserve(static_cast<std::size_t>(count));
  auto entryOf = [&](const Placement& p, int column, int row) {
    const int32_t i = row * columns + column;
    const double headRise =
        i == viewer
            ? 0
            : (terrain.height(i) + static_cast<double>(kStandingEyeHeight) - eyeZ) / p.distance;
    return Scratch::Entry{i, column, row, p.sector, p.distance, headRise, &p};
  };
  if (int64_t{count} <= kMostCellsPlaced) {
    thread_local PlacementsByRing byRing[2];
    PlacementsByRing& table = byRing[parity];
    if (table.columns != columns || table.rows != rows) table.build(columns, rows, parity);
    for (const Placement& p : table.placements) {
      const int column = viewerColumn + p.columnStep;
      const int row = viewerRow + p.rowStep;
      if (column < 0 || column >= columns || row < 0 || row >= rows) continue;
      s.entries.push_back(entryOf(p, column, row));
      if (s.entries.size() == static_cast<std::size_t>(count)) break;
    }
  } else {
    s.placed.clear();
    s.placed.reserve(static_cast<std::size_t>(count));
    int32_t rings = 0;
    for (int32_t i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      s.placed.push_back(placementOf(s.column[at] - viewerColumn, s.row[at] - viewerRow, parity));
      rings = std::max(rings, s.placed.back().ring + 1);
    }
    s.ringFill.assign(static_cast<std::size_t>(rings) + 1, 0);
    for (const Placement& p : s.placed) ++s.ringFill[static_cast<std::size_t>(p.ring) + 1];
    for (int32_t r = 0; r < rings; ++r) s.ringFill[r + 1] += s.ringFill[r];
    s.entries.resize(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const Placement& p = s.placed[at];
      const auto k = static_cast<std::size_t>(s.ringFill[static_cast<std::size_t>(p.ring)]++);
      s.entries[k] = entryOf(p, s.column[at], s.row[at]);
    }
  }
  const int ringCount = s.entries.back().place->ring + 1;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // What a cell could hide or rise to matters only where it reaches above the head of some
  // target it lies before: the lowest head rise of the rings from each one on.
  s.ringStart.assign(static_cast<std::size_t>(ringCount) + 1, 0);
  s.lowestBeyond.assign(static_cast<std::size_t>(ringCount) + 3, kInfinity);
  s.highestBeyond.assign(static_cast<std::size_t>(ringCount) + 3, -kInfinity);
  for (const Scratch::Entry& e : s.entries) {
    const auto ring = static_cast<std::size_t>(e.place->ring);
    ++s.ringStart[ring + 1];
    if (e.cell == viewer) continue;
    // A rise that is not a number counts as the lowest (and the highest) of all, so nothing is
    // left out for it.
    double& lowest = s.lowestBeyond[ring];
    double& highest = s.highestBeyond[ring];
    lowest = std::isnan(e.headRise) ? -kInfinity : std::min(lowest, e.headRise);
    highest = std::isnan(e.headRise) ? kInfinity : std::max(highest, e.headRise);
  }
  for (int r = 0; r < ringCount; ++r) s.ringStart[r + 1] += s.ringStart[r];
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
  std::fill(std::begin(s.shut), std::end(s.shut), 0);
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
  auto listGround = [&](int32_t i, int first, int last, double rise) {
    const int from = first >> kBinShift;
    const int bins = std::min((last >> kBinShift) - from + 1, kBins);
    for (int k = 0; k < bins; ++k) {
      const int bin = (from + k) & (kBins - 1);
      s.groundLinks.push_back({i, s.binGroundFirst[bin], rise});
      s.binGroundFirst[bin] = static_cast<int32_t>(s.groundLinks.size()) - 1;
    }
  };
  auto enterWallsOf = [&](const Scratch::Entry& e) {
    const int32_t i = e.cell;
    if (terrain.wallsAround(i) == 0) return;
    // Each side's directions lie within the cell's own.
    if (anyShut && allShut(e.place->groundFirst, e.place->groundLast)) return;
    const int column = e.column;
    const int row = e.row;
    for (int side = 0; side < 6; ++side) {
      if (!terrain.walled(i, side, -1)) continue;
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
  // How the line to cell i meets the walls its sector may show.
  auto meetWalls = [&](int32_t i, int sector, double d) {
    const sight_walk::LatticePoint centre = sight_walk::latticeCentre(columnOf(i), rowOf(i));
    const sight_walk::LatticePoint c{centre.x - eye.x, centre.y - eye.y};
    WallMeeting result = WallMeeting::Clear;
    for (int32_t k = s.sectorWallFirst[sector]; k >= 0;
         k = s.wallLinks[static_cast<std::size_t>(k)].next) {
      const WallSide& w =
          s.walls[static_cast<std::size_t>(s.wallLinks[static_cast<std::size_t>(k)].wall)];
      if (!(w.near < d)) continue;
      const WallMeeting m = meet(w, c);
      if (m == WallMeeting::Crossed) return m;
      if (m == WallMeeting::Unsure) result = m;
    }
    return result;
  };

  // The margin by which a cell must clear (or fall short of) what its sector holds to be decided
  // without its own walk: far above the rounding of the exact test, far below any height
  // difference a map holds.
  const double margin = 1e-9 * (1 + highest);

  // A cell entered as something a line may pass over: the steepest rise from the eye to its
  // ground over any point of it, in every sector it may be seen in.
  // The directions in which cell i is seen, from its corners (it never holds the eye): the two
  // corners farthest round each way are found by cross products, and only their angles taken.
  auto enterAsGround = [&](const Scratch::Entry& e) {
    const int32_t i = e.cell;
    const double d = e.distance;
    const double above = terrain.height(i) - eyeZ;
    double rise = above >= 0 ? above / std::max(d - kCellRadius, 0.0) : above / (d + kCellRadius);
    if (std::isnan(rise)) rise = kInfinity;
    // Below every head it lies before (those from the ring before its own on), with the margin
    // to spare, the cell can never spoil a certain sight.
    const auto ring = static_cast<std::size_t>(e.place->ring);
    if (rise < s.lowestBeyond[ring == 0 ? 0 : ring - 1] - margin) return;
    if (i == viewer) {
      s.rise.raise(0, kSectors - 1, rise);
      listGround(i, 0, kSectors - 1, rise);
      return;
    }
    const Placement& place = *e.place;
    const int first = place.groundFirst;
    const int last = place.groundLast;
    if (anyShut && allShut(first, last)) return;
    s.rise.raise(first, last, rise);
    listGround(i, first, last, rise);
  };
  // A cell entered as a blocker of the cells behind it: a line through its inner disc (radius r')
  // crosses its ground between the near and the far side of that disc, around the foot of the
  // middle, no farther than d and no nearer than d - r'; so it is hidden when it stays below the
  // cell's top there.
  auto enterAsBlocker = [&](const Scratch::Entry& e) {
    const int32_t i = e.cell;
    if (i == viewer) return;
    const double d = e.distance;
    const double above = terrain.height(i) - eyeZ - margin;
    if (!(above > -kInfinity)) return;
    const double hides = above >= 0 ? above / d : above / (d - kCellInnerRadius);
    // It hides only the cells two rings on and beyond; none of them may lie low enough.
    if (!(hides > s.lowestBeyond[static_cast<std::size_t>(e.place->ring) + 2])) return;
    const Placement& place = *e.place;
    const int first = place.blockFirst;
    const int last = place.blockLast;
    if (last < first || (anyShut && allShut(first, last))) return;
    s.hides.raise(first, last, hides);
  };

  // The exact test of a target whose line meets no wall against the ground that could rise into
  // it: the cells listed in its bin whose rise reaches its head's, less the margin (every other
  // cell lies below the line by more than the margin). The walk crosses a cell's side where the
  // line passes between the side's corners and between the eye and the target, and there it
  // compares the line's height with the cell's, by the very arithmetic below: the weights are
  // the distances of the two ends from the side's line, the same from either cell. A line through
  // a corner of such a cell, which the walk would take both ways, is left to the walk, as is a
  // bin with more such cells than is worth testing one by one.
  enum class GroundTest { Seen, Hidden, Unsure };
  auto testGround = [&](int32_t i, const Scratch::Entry& e) {
    const sight_walk::LatticePoint target = sight_walk::latticeCentre(columnOf(i), rowOf(i));
    const int64_t tx = target.x - eye.x, ty = target.y - eye.y;
    const double headZ = terrain.height(i) + static_cast<double>(kStandingEyeHeight);
    const double lowest = e.headRise - margin;
    int tested = 0;
    for (int32_t k = s.binGroundFirst[e.sector >> kBinShift]; k >= 0;
         k = s.groundLinks[static_cast<std::size_t>(k)].next) {
      const Scratch::GroundLink& link = s.groundLinks[static_cast<std::size_t>(k)];
      if (link.rise < lowest) continue;
      if (++tested > kMostGroundTested) return GroundTest::Unsure;
      const int32_t c = link.cell;
      const sight_walk::LatticePoint centre = sight_walk::latticeCentre(columnOf(c), rowOf(c));
      int64_t px[6], py[6], side[6];
      for (int n = 0; n < 6; ++n) {
        px[n] = centre.x + sight_walk::kLatticeCorners[n].x - eye.x;
        py[n] = centre.y + sight_walk::kLatticeCorners[n].y - eye.y;
        side[n] = tx * py[n] - ty * px[n];
        if (side[n] == 0) return GroundTest::Unsure;
      }
      const double ground = terrain.height(c);
      for (int n = 0; n < 6; ++n) {
        const int m = (n + 1) % 6;
        if ((side[n] > 0) == (side[m] > 0)) continue;
        const int64_t sx = px[m] - px[n], sy = py[m] - py[n];
        const int64_t fromSide = sx * (-py[n]) - sy * (-px[n]);
        const int64_t toSide = sx * (ty - py[n]) - sy * (tx - px[n]);
        if (fromSide == 0 || toSide == 0 || (fromSide > 0) == (toSide > 0)) continue;
        const double weightOfTarget = static_cast<double>(fromSide < 0 ? -fromSide : fromSide);
        const double weightOfEye = static_cast<double>(toSide < 0 ? -toSide : toSide);
        const double total = weightOfTarget + weightOfEye;
        const double line = eyeZ * weightOfEye + headZ * weightOfTarget;
        if (!(line > ground * total)) return GroundTest::Hidden;
      }
    }
    return GroundTest::Seen;
  };

  int asGround = 0;
  int asBlocker = 0;
  int openSector = 0;
  int nextShutRing = kFirstShutRing;
  int shutEvery = kFirstShutEvery;
  for (int ring = 0; ring < ringCount; ++ring) {
    // Every cell a line into this ring can cross lies in this ring or the one before or after;
    // a cell that lies wholly before the ring (two rings back) can hide it.
    for (; asGround <= ring + 1 && asGround < ringCount; ++asGround) {
      for (int32_t k = s.ringStart[asGround]; k < s.ringStart[asGround + 1]; ++k) {
        const Scratch::Entry& e = s.entries[static_cast<std::size_t>(k)];
        enterWallsOf(e);
        enterAsGround(e);
      }
    }
    for (; asBlocker <= ring - 2; ++asBlocker) {
      for (int32_t k = s.ringStart[asBlocker]; k < s.ringStart[asBlocker + 1]; ++k) {
        enterAsBlocker(s.entries[static_cast<std::size_t>(k)]);
      }
    }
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
      // Walls that may lie across the line are looked at one by one.
      bool wallsClear = -d > s.wallNear.atSector(sector);
      if (!wallsClear) {
        const WallMeeting m = meetWalls(i, sector, d);
        if (m == WallMeeting::Crossed) continue;
        wallsClear = m == WallMeeting::Clear;
      }
      const bool certain = wallsClear && s.rise.atSector(sector) < headRise - margin;
      if (certain) {
        seen.insert(static_cast<std::size_t>(i));
        continue;
      }
      const GroundTest test = wallsClear ? testGround(i, e) : GroundTest::Unsure;
      if (test == GroundTest::Seen ||
          (test == GroundTest::Unsure && standingSight(terrain, viewer, i))) {
        seen.insert(static_cast<std::size_t>(i));
      }
    }
  }
  return seen;
}
