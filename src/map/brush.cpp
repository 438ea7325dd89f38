/*
 * Paints map cells in strokes and takes strokes back. paintAt receives the cell under the pointer,
 * areaAt widens it to a disc or a fill, and paintCell changes each cell of the area at most once
 * per stroke; walls go through setWall, and those of a room wait for finish, when the whole area
 * is known. remember keeps a cell's values from before its first change, and undoStroke writes
 * them back. The bookkeeping is indexed by cell number, which indexOf computes from the cell's
 * address, so the cells must lie in one block in index order and stay there during a stroke.
 */
#include "map/brush.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "map/cell.h"
#include "map/map.h"

CellValues CellValues::of(const Cell& cell) {
  CellValues values;
  values.light = cell.light;
  values.cover = cell.cover;
  values.protection = cell.protection;
  values.hardness = cell.hardness;
  values.difficulty = cell.difficulty;
  std::copy(std::begin(cell.walls), std::end(cell.walls), std::begin(values.walls));
  values.height = cell.height;
  return values;
}

void CellValues::applyTo(Cell& cell) const {
  cell.light = light;
  cell.cover = cover;
  cell.protection = protection;
  cell.hardness = hardness;
  cell.difficulty = difficulty;
  std::copy(std::begin(walls), std::end(walls), std::begin(cell.walls));
  setCellHeight(cell, height);
}

int32_t terrainValue(const Cell& cell, TerrainField field) {
  switch (field) {
    case TerrainField::Light:
      return cell.light.dice;
    case TerrainField::Cover:
      return cell.cover.dice;
    case TerrainField::Protection:
      return cell.protection.dice;
    case TerrainField::Hardness:
      return cell.hardness.dice;
    case TerrainField::Difficulty:
      return cell.difficulty;
  }
  return 0;
}

namespace {

void setTerrainValue(Cell& cell, TerrainField field, int32_t value) {
  // The dice codes are written with 0 pips, while terrainValue reports only the dice. Painting 2
  // over a code of 2 dice and 1 pip therefore drops the pip although the reported value stays 2.
  switch (field) {
    case TerrainField::Light:
      cell.light = DiceCode(value, 0);
      break;
    case TerrainField::Cover:
      cell.cover = DiceCode(value, 0);
      break;
    case TerrainField::Protection:
      cell.protection = DiceCode(value, 0);
      break;
    case TerrainField::Hardness:
      cell.hardness = DiceCode(value, 0);
      break;
    case TerrainField::Difficulty:
      cell.difficulty = value;
      break;
  }
}

// Squared distance from (x, y) to the segment from p to q, in the ground plane.
float segmentDistance2(float x, float y, Vec3 p, Vec3 q) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  const float length2 = dx * dx + dy * dy;
  // `t` is the place along the segment, and clamping it makes points beyond an end measure to that
  // end. For p (0, 0), q (4, 0) and the point (6, 1), t is 1.5, clamped to 1, and the result is 4
  // + 1 = 5. A segment of no length measures to p.
  float t = length2 > 0 ? ((x - p.x) * dx + (y - p.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = p.x + t * dx - x;
  const float ey = p.y + t * dy - y;
  return ex * ex + ey * ey;
}

// Cube coordinates of a hexagonal cell: odd columns stand half a row lower, so the row counts
// for half a column step less in every second column.
struct Cube {
  int x, z;
};
Cube cubeOf(int column, int row) {
  // Taking the parity off first makes the division exact. Column 3, row 2 becomes x 3, z 1, and
  // column 2, row 2 becomes x 2, z 1, which are one step apart.
  return {column, row - (column - (column & 1)) / 2};
}
int cubeDistance(Cube a, Cube b) {
  const int dx = a.x - b.x;
  const int dz = a.z - b.z;
  // The three cube coordinates sum to 0, so the third difference follows from the other two; the
  // largest of them is the number of steps.
  const int dy = -dx - dz;
  return std::max({std::abs(dx), std::abs(dy), std::abs(dz)});
}

float clampHeight(float height) {
  return std::clamp(height, kMinPaintedHeight, kMaxPaintedHeight);
}

}  // namespace

int nearestSide(const Cell& cell, float x, float y) {
  int best = 0;
  float bestDistance = 0;
  for (int side = 0; side < cell.sideCount; ++side) {
    // Side k runs from corner k to the next, the last one back to corner 0. On equal distances the
    // lower side number wins.
    const float d =
        segmentDistance2(x, y, cell.corners[side], cell.corners[(side + 1) % cell.sideCount]);
    if (side == 0 || d < bestDistance) {
      best = side;
      bestDistance = d;
    }
  }
  return best;
}

std::vector<Cell*> hexDisc(const Map& map, int column, int row, int radius) {
  std::vector<Cell*> disc;
  const Cube centre = cubeOf(column, row);
  // The loops cover a box around the disc and cubeDistance cuts it to shape: radius 0 gives 1
  // cell, radius 1 up to 7, radius 2 up to 19. Places off the map are left out.
  for (int r = row - radius - 1; r <= row + radius + 1; ++r) {
    for (int c = column - radius; c <= column + radius; ++c) {
      Cell* cell = map.cellAtIndex(c, r);
      if (cell != nullptr && cubeDistance(centre, cubeOf(c, r)) <= radius) disc.push_back(cell);
    }
  }
  return disc;
}

BrushStroke::BrushStroke(Map& map, const BrushSettings& settings, bool removing,
                         ChangeHandler changed)
    : map_(map),
      settings_(settings),
      removing_(removing),
      changed_(std::move(changed)),
      painted_(map.cells.size(), 0),
      recordSlot_(map.cells.size(), -1) {
  // Only the stroke's own copy is clamped; the caller's settings keep their radius.
  settings_.radius = std::clamp(settings_.radius, 0, kMaxBrushRadius);
}

int32_t BrushStroke::indexOf(const Cell& cell) const {
  return static_cast<int32_t>(&cell - map_.cells.front());
}

float BrushStroke::heightBefore(const Cell& cell) const {
  // A slot of -1 means that the cell has no record yet, so its present height is still the one
  // from before the stroke.
  const int32_t slot = recordSlot_[static_cast<std::size_t>(indexOf(cell))];
  return slot >= 0 ? record_.changes[static_cast<std::size_t>(slot)].before.height : cell.height;
}

bool BrushStroke::sameValue(const Cell& a, const Cell& b) const {
  // Decides how far a fill spreads, depending on the tool. Heights are compared exactly, so the
  // smallest difference stops it.
  switch (settings_.tool) {
    case BrushTool::Raise:
    case BrushTool::Lower:
    case BrushTool::SetHeight:
    case BrushTool::Smooth:
    case BrushTool::Flatten:
      return a.height == b.height;
    case BrushTool::Value:
      return terrainValue(a, settings_.field) == terrainValue(b, settings_.field);
    case BrushTool::Preset:
    case BrushTool::Wall:
    case BrushTool::Room:
      break;
  }
  // The whole terrain, and for the room the floor's height as well: a fill finds a room's floor.
  return a.light == b.light && a.cover == b.cover && a.protection == b.protection &&
         a.hardness == b.hardness && a.difficulty == b.difficulty &&
         (settings_.tool == BrushTool::Preset || a.height == b.height);
}

std::vector<Cell*> BrushStroke::areaAt(Cell& cell) const {
  const int32_t index = indexOf(cell);
  // A wall stroke uses radius 0 whatever the settings say, which gives just the touched cell.
  if (settings_.area == BrushArea::Disc || settings_.tool == BrushTool::Wall) {
    return hexDisc(map_, index % map_.columns, index / map_.columns,
                   settings_.tool == BrushTool::Wall ? 0 : settings_.radius);
  }
  // The fill: every cell reached across open sides through cells of the same value.
  std::vector<Cell*> area;
  std::vector<uint8_t> seen(map_.cells.size(), 0);
  std::deque<Cell*> open{&cell};
  seen[static_cast<std::size_t>(index)] = 1;
  while (!open.empty()) {
    Cell* current = open.front();
    open.pop_front();
    area.push_back(current);
    for (int side = 0; side < current->sideCount; ++side) {
      Cell* next = current->neighbours[side];
      if (next == nullptr || current->walls[side]) continue;
      auto& mark = seen[static_cast<std::size_t>(indexOf(*next))];
      // Compared with the starting cell, not with the one it was reached from. Nothing is painted
      // until the whole area is collected, so the painting cannot disturb the comparison.
      if (mark != 0 || !sameValue(*next, cell)) continue;
      // Marked on entering the queue, so a cell reached from several sides is queued once.
      mark = 1;
      open.push_back(next);
    }
  }
  return area;
}

bool BrushStroke::isPainted(const Cell& cell) const {
  return painted_[static_cast<std::size_t>(indexOf(cell))] != 0;
}

void BrushStroke::remember(const Cell& cell, const CellValues& before) {
  auto& slot = recordSlot_[static_cast<std::size_t>(indexOf(cell))];
  // The first record wins. A cell that gets three walls in one stroke keeps the values from before
  // the first, and undo returns to those.
  if (slot >= 0) return;
  slot = static_cast<int32_t>(record_.changes.size());
  record_.changes.push_back({indexOf(cell), before});
}

void BrushStroke::setWall(Cell& cell, int side, bool standing) {
  if (cell.walls[side] == standing) return;
  remember(cell, CellValues::of(cell));
  cell.walls[side] = standing;
  if (changed_) changed_(cell);
  Cell* across = cell.neighbours[side];
  // The same edge as the neighbour numbers it: with 6 sides, side 1 faces side 4 and side 5 faces
  // side 2. Both cells store the wall, so both are changed and each gets its own record.
  const int opposite = (side + cell.sideCount / 2) % cell.sideCount;
  if (across != nullptr && across->walls[opposite] != standing) {
    remember(*across, CellValues::of(*across));
    across->walls[opposite] = standing;
    if (changed_) changed_(*across);
  }
}

void BrushStroke::paintCell(Cell& cell) {
  const CellValues before = CellValues::of(cell);
  switch (settings_.tool) {
    case BrushTool::Raise:
      setCellHeight(cell, clampHeight(before.height + settings_.step));
      break;
    case BrushTool::Lower:
      setCellHeight(cell, clampHeight(before.height - settings_.step));
      break;
    case BrushTool::SetHeight:
      setCellHeight(cell, clampHeight(settings_.height));
      break;
    case BrushTool::Smooth: {
      // The neighbours' heights as they were before this stroke touched them, so the result does
      // not depend on the order in which the cells are reached.
      float sum = 0;
      int count = 0;
      for (int side = 0; side < cell.sideCount; ++side) {
        if (const Cell* next = cell.neighbours[side]) {
          sum += heightBefore(*next);
          ++count;
        }
      }
      // The mean of the cell's own height and its neighbours' average: height 4 beside neighbours
      // of 1, 2 and 3 gives (4 + 2) / 2 = 3. A cell without neighbours keeps its height.
      if (count > 0) setCellHeight(cell, clampHeight((before.height + sum / count) / 2));
      break;
    }
    case BrushTool::Flatten:
      setCellHeight(cell, flattenHeight_);
      break;
    case BrushTool::Preset:
      settings_.preset.applyTo(cell);
      break;
    case BrushTool::Value:
      setTerrainValue(cell, settings_.field, settings_.value);
      break;
    case BrushTool::Wall:
    case BrushTool::Room:
      break;
  }
  // A cell that ends up as it was, such as one raised when already at kMaxPaintedHeight, leaves no
  // record and triggers no call.
  if (CellValues::of(cell) == before) return;
  remember(cell, before);
  if (changed_) changed_(cell);
}

void BrushStroke::paintAt(Cell* cell, float x, float y) {
  // The ownership test also protects indexOf, whose pointer arithmetic only means something for
  // cells of this map.
  if (finished_ || cell == nullptr || !map_.ownsCell(cell)) return;
  if (!started_) {
    started_ = true;
    // Taken before anything is painted: Flatten brings the whole stroke to the height of the first
    // cell touched.
    flattenHeight_ = cell->height;
  }
  if (settings_.tool == BrushTool::Wall) {
    // Every side the pointer passes nearest to, not once per cell: a drag along a cell's edge
    // walls one side after the other.
    setWall(*cell, nearestSide(*cell, x, y), !removing_);
    return;
  }
  // A fill covers its whole area at the first touch; passing over it again finds nothing new.
  if (settings_.area == BrushArea::Fill && isPainted(*cell)) return;
  for (Cell* target : areaAt(*cell)) {
    auto& painted = painted_[static_cast<std::size_t>(indexOf(*target))];
    // Overlapping discs of one drag do not add up: Raise with a step of 1 lifts a cell by 1
    // however often the pointer crosses it.
    if (painted != 0) continue;
    painted = 1;
    paintedCells_.push_back(target);
    if (settings_.tool != BrushTool::Room) paintCell(*target);
  }
}

StrokeRecord BrushStroke::finish() {
  if (!finished_ && settings_.tool == BrushTool::Room) {
    for (Cell* cell : paintedCells_) {
      for (int side = 0; side < cell->sideCount; ++side) {
        const Cell* across = cell->neighbours[side];
        // Raising walls the outline; taking down clears every side of the area, so a drag over
        // a walled place opens it up whatever its walls were.
        const bool outline = across == nullptr || !isPainted(*across);
        // Two adjoining hexagonal cells painted as a room get 10 walls, and the side between them
        // is left as it is. When removing, that side is met from both cells, and the second
        // setWall finds it already open and returns.
        if (outline || removing_) setWall(*cell, side, !removing_);
      }
    }
  }
  finished_ = true;
  return std::move(record_);
}

void undoStroke(Map& map, const StrokeRecord& record, const BrushStroke::ChangeHandler& changed) {
  for (auto change = record.changes.rbegin(); change != record.changes.rend(); ++change) {
    // Entries whose index does not fit this map are skipped.
    if (change->index < 0 || static_cast<std::size_t>(change->index) >= map.cells.size()) continue;
    Cell& cell = *map.cells[static_cast<std::size_t>(change->index)];
    // Puts back the cell's whole terrain, walls and height, not just what the stroke painted.
    // Later changes to the same cell are overwritten, so strokes have to be undone newest first.
    change->before.applyTo(cell);
    if (changed) changed(cell);
  }
}
