// The path search and the move along the committed path.
//
// The search is A* over the cells' neighbour links with three-dimensional step lengths, walls on
// single sides (see isWalled) and a bound on the total length. The open list is ordered by the
// cost so far plus the straight-line distance to the goal, and a cell whose cost improves is
// queued again under its new key. The straight line never overestimates, and it obeys the
// triangle rule over every step (a step is itself a straight line between two middles), so the
// first time the goal comes to the front of the list its way is a shortest one within reach.
// Among equal keys the cell queued first comes out first, which makes the choice between equally
// short ways fixed for a given map.
//
// Two costs that would grow with the map are avoided:
//
// - Resetting every cell to unvisited: each search takes a new generation number, and a cell whose
//   `searchGeneration` is not the current one counts as unvisited.
// - A sorted list with linear insertion: the open list is a binary heap ordered by (key, insertion
//   number), which is the same order. A cell queued again is not taken out of the heap; its older
//   entries carry its older, larger keys and are skipped when they come up, since by then the cell
//   has been closed or holds another key.
//
// So a search costs what its reach holds, whatever the size of the map.
//
// Scratch state: the per-cell fields cameFrom, costSoFar, estimate (the key) and searchState, with
// the generation stamp, live in the cells, because the search is a walk over them; the map holds
// its current generation number, because the stamps are only comparable within one map. The open
// list is a local of each search, made anew and discarded at its end. Nothing is process-wide, so
// searches on two maps never disturb each other.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/int32.h"
#include "map/map.h"
#include "rules/character.h"
#include "rules/difficulty_level.h"

namespace {

struct OpenEntry {
  float estimate;  // the cell's key when it was queued
  uint32_t order;  // insertion number; earlier insertions come first among equal keys
  Cell* cell;
};

// True when a comes out of the open list before b.
bool comesFirst(const OpenEntry& a, const OpenEntry& b) {
  if (a.estimate != b.estimate) return a.estimate < b.estimate;
  return a.order < b.order;
}

// A binary heap whose front is the entry that comesFirst of all.
class OpenList {
 public:
  bool empty() const { return heap_.empty(); }

  void insert(Cell* cell) {
    heap_.push_back({cell->estimate, nextOrder_++, cell});
    std::push_heap(heap_.begin(), heap_.end(), comesLater);
  }

  OpenEntry takeFirst() {
    std::pop_heap(heap_.begin(), heap_.end(), comesLater);
    OpenEntry first = heap_.back();
    heap_.pop_back();
    return first;
  }

 private:
  // The standard heap puts the greatest element in front.
  static bool comesLater(const OpenEntry& a, const OpenEntry& b) { return comesFirst(b, a); }

  std::vector<OpenEntry> heap_;
  // A search inserts each cell a few times at most, far fewer than 2^32 entries.
  uint32_t nextOrder_ = 0;
};

constexpr PathStep colourStep(Cell* cell, float red, float green, float blue) {
  return PathStep{cell, red, green, blue};
}

// A wall stands between two cells when either of them has one on the side they share. The cell
// editor sets a wall on one cell only, and a wall must stop a figure from both sides: otherwise a
// goal walled in on all its sides could still be entered from outside. Maps whose walls are set on
// both cells, as the map files keep them, get exactly the ways of the one-sided test.
bool isWalled(const Cell& from, int side, const Cell& to) {
  if (from.walls[side]) return true;
  if (to.sideCount != from.sideCount) return false;
  // The opposite side, without a division by the side count: this runs for every step tried.
  int back = side + from.sideCount / 2;
  if (back >= from.sideCount) back -= from.sideCount;
  return to.walls[back];
}

}  // namespace

const char* moveSpeedName(int speed) {
  static constexpr const char* kNames[kMoveSpeedCount] = {"no", "cautious", "normal", "high",
                                                          "full out"};
  return speed >= 0 && speed < kMoveSpeedCount ? kNames[speed] : "";
}

int speedFor(const Character& c, float length) {
  float m = static_cast<float>(c.move);
  if (length <= 0) return NoSpeed;
  if (length <= m / 2) return Cautious;
  if (length <= m) return NormalSpeed;
  if (length <= 2 * m) return HighSpeed;
  if (length <= 4 * m) return FullOut;
  return -1;
}

int32_t moveModifier(int speed, int level) {
  speed = std::clamp(speed, 0, kMoveSpeedCount - 1);
  level = std::clamp(level, 0, DifficultyLevel::count - 1);
  return moveTable[speed][level];
}

int moveFailure(int margin, Character& c) {
  if (margin <= 0) return 1;
  if (margin <= 3) {
    c.addPenalty(new Penalty("Slight Slip", DiceCode(1, 0), 1, "All"));
    return 1;
  }
  if (margin <= 6) {
    c.addPenalty(new Penalty("Slip", DiceCode(2, 0), 1, "All"));
    c.addPenalty(new Penalty("Slip", DiceCode(1, 0), 2, "All"));
    if (c.moveSpeed > 0) c.moveSpeed -= 1;
    c.notify();
    return 2;
  }
  if (margin <= 10) {
    c.addPenalty(new Penalty("Fall", DiceCode(2, 0), 2, "All"));
    c.actionsLeft = 0;
    c.actionsTaken = -1;
    c.moveSpeed = NoSpeed;
    c.notify();
    return 2;
  }
  c.unconsciousRounds = 2;
  c.actionsLeft = 0;
  c.actionsTaken = -1;
  c.moveSpeed = NoSpeed;
  c.notify();
  return 4;
}

void Map::clearPath() {
  path.clear();
  pathLength = 0;
  pathTerrain = 0;
  moveDifficulty = 0;
}

void Map::clearPreview() {
  preview.clear();
  previewLength = 0;
  previewTerrain = 0;
}

void Map::commitPreview() {
  // A right-Shift click on a cell the search did not reach commits nothing; copying the totals of
  // that empty preview would set the committed length to 0 while its steps stay.
  if (preview.empty()) return;
  path.insert(path.end(), preview.begin(), preview.end());
  pathLength = previewLength;
  pathTerrain = previewTerrain;
  preview.clear();
}

void Map::computePreview(Character& c) {
  clearPreview();
  Cell* goal = hoveredCell;
  if (goal == nullptr) return;

  const float reach = static_cast<float>(moveReach(c));
  float remaining = reach - pathLength;

  Cell* start = path.empty() ? c.cell : path.back().cell;
  // The search follows the neighbour links of this map's cells and stamps them with this map's
  // generation, so it must start on one of them.
  if (!ownsCell(start)) return;

  start->estimate = distance(goal, start);
  if (start->estimate > remaining) return;

  if (++searchGeneration_ == 0) {
    // The counter went round: forget every stamp once, so that no old one matches again.
    for (Cell* cell : cells) cell->searchGeneration = 0;
    searchGeneration_ = 1;
  }
  const uint32_t generation = searchGeneration_;
  auto stateOf = [generation](const Cell* cell) {
    return cell->searchGeneration == generation ? cell->searchState : Cell::Unvisited;
  };

  start->costSoFar = 0;
  start->cameFrom = nullptr;
  start->searchState = Cell::Open;
  start->searchGeneration = generation;
  OpenList open;
  open.insert(start);

  bool found = false;
  while (!open.empty()) {
    const OpenEntry first = open.takeFirst();
    Cell* cur = first.cell;
    // An entry left behind by a cell that was queued again under a smaller key.
    if (stateOf(cur) != Cell::Open || first.estimate != cur->estimate) continue;
    if (cur == goal) {
      found = true;
      break;
    }
    cur->searchState = Cell::Closed;
    for (int i = 0; i < cur->sideCount; ++i) {
      Cell* n = cur->neighbours[i];
      if (n == nullptr || isWalled(*cur, i, *n)) continue;
      const float g = cur->costSoFar + distance(cur, n);
      // A cell already reached is taken again only on a shorter way; with the straight line as
      // the estimate a closed cell never is, but float rounding may make a hair's difference.
      if (stateOf(n) != Cell::Unvisited && g >= n->costSoFar) continue;
      const float key = g + distance(goal, n);
      // Out of reach even in a straight line from here: the cell is left as it was.
      if (key > remaining) continue;
      n->costSoFar = g;
      n->estimate = key;
      n->cameFrom = cur;
      n->searchState = Cell::Open;
      n->searchGeneration = generation;
      open.insert(n);
    }
  }
  if (!found) return;

  previewLength = pathLength + goal->costSoFar;
  previewTerrain = pathTerrain;
  const float m = static_cast<float>(c.move);
  const int minimum = minimumMove(c);
  for (Cell* x = goal; x != nullptr; x = x == start ? nullptr : x->cameFrom) {
    float d = pathLength + x->costSoFar;
    previewTerrain = std::max(previewTerrain, x->difficulty);
    if (d < static_cast<float>(minimum) || d > reach) {
      preview.push_back(colourStep(x, 0, 0, 0));
    } else if (d > 2 * m) {
      preview.push_back(colourStep(x, 1, 0, 0));
    } else if (d > m) {
      preview.push_back(colourStep(x, 1, 1, 0));
    } else if (d > m / 2) {
      preview.push_back(colourStep(x, 0, 1, 0));
    } else {
      preview.push_back(colourStep(x, 0, 0, 1));
    }
  }
  std::reverse(preview.begin(), preview.end());
  moveDifficulty = moveModifier(speedFor(c, previewLength), levelOf(previewTerrain));
}

int Map::executeMove(Character& c, int roll) {
  if (path.empty()) return 0;
  int64_t difficulty =
      static_cast<int64_t>(moveModifier(c.moveSpeed, levelOf(pathTerrain))) + pathTerrain;
  if (roll >= difficulty) {
    if (path.back().cell != nullptr) placeCharacter(c, *path.back().cell);
    clearPath();
    return 0;
  }
  int margin = clampToInt32(difficulty - roll);
  int divisor = moveFailure(margin, c);
  // Counted in path steps, not metres: the cell where two legs meet stands twice in the path.
  auto steps = static_cast<std::size_t>((static_cast<double>(path.size()) - 0.5) / divisor);
  steps = std::min(steps, path.size() - 1);
  path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(steps));
  if (path.front().cell != nullptr) placeCharacter(c, *path.front().cell);
  clearPath();
  return margin;
}
