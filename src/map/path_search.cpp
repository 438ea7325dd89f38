// The path search and the move along the committed path.
//
// The search is A* over the cells' neighbour links with three-dimensional step lengths, walls on
// single sides (see isWalled) and a bound on the total length. It picks exactly the way of the
// classic formulation with a sorted open list (ascending estimate; a new entry goes before the
// first one whose estimate is greater or equal, so among equal estimates the latest inserted comes
// first), but without its two costs that grow with the map:
//
// - Resetting every cell to unvisited: each search takes a new generation number, and a cell whose
//   `searchGeneration` is not the current one counts as unvisited.
// - The linear insertion into the sorted list: the open list is a binary heap ordered by
//   (estimate ascending, insertion number descending), which is the sorted list's order. An open
//   cell that improves is not taken out; it is inserted again with a newer number, and the old
//   entry is skipped when it comes up, because by then the cell is closed. That is sound because
//   a cell keeps the estimate it got when first reached, so all its entries share one estimate and
//   the newest of them always comes up first.
//
// So a search costs what its reach holds, whatever the size of the map.
//
// Scratch state: the per-cell fields cameFrom, costSoFar, estimate and searchState, with the
// generation stamp, live in the cells, because the search is a walk over them; the map holds its
// current generation number, because the stamps are only comparable within one map. The open list
// is a local of each search, made anew and discarded at its end. Nothing is process-wide, so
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
  float estimate;
  uint64_t order;  // insertion number; later insertions come first among equal estimates
  Cell* cell;
};

// True when a comes out of the open list before b.
bool comesFirst(const OpenEntry& a, const OpenEntry& b) {
  if (a.estimate != b.estimate) return a.estimate < b.estimate;
  return a.order > b.order;
}

class OpenList {
 public:
  bool empty() const { return heap_.empty(); }

  void insert(Cell* cell) {
    heap_.push_back({cell->estimate, nextOrder_++, cell});
    std::size_t i = heap_.size() - 1;
    while (i > 0) {
      std::size_t parent = (i - 1) / 2;
      if (!comesFirst(heap_[i], heap_[parent])) break;
      std::swap(heap_[i], heap_[parent]);
      i = parent;
    }
  }

  const OpenEntry& first() const { return heap_.front(); }

  void removeFirst() {
    heap_.front() = heap_.back();
    heap_.pop_back();
    std::size_t i = 0;
    std::size_t size = heap_.size();
    for (;;) {
      std::size_t best = i;
      std::size_t left = 2 * i + 1;
      std::size_t right = left + 1;
      if (left < size && comesFirst(heap_[left], heap_[best])) best = left;
      if (right < size && comesFirst(heap_[right], heap_[best])) best = right;
      if (best == i) break;
      std::swap(heap_[i], heap_[best]);
      i = best;
    }
  }

 private:
  std::vector<OpenEntry> heap_;
  uint64_t nextOrder_ = 0;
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
  return to.walls[(side + from.sideCount / 2) % from.sideCount];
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
  OpenList open;
  open.insert(start);

  bool found = false;
  while (!open.empty()) {
    Cell* cur = open.first().cell;
    // An entry left behind by a cell that was inserted again after improving.
    if (cur != start && stateOf(cur) != Cell::Open) {
      open.removeFirst();
      continue;
    }
    if (cur == goal) {
      found = true;
      break;
    }
    open.removeFirst();
    cur->searchState = Cell::Closed;
    cur->searchGeneration = generation;
    for (int i = 0; i < cur->sideCount; ++i) {
      Cell* n = cur->neighbours[i];
      if (n == nullptr || isWalled(*cur, i, *n)) continue;
      float g = cur->costSoFar + distance(cur, n);
      Cell::SearchState state = stateOf(n);
      if (state == Cell::Closed && g >= n->costSoFar) continue;
      if (state == Cell::Open && g >= n->costSoFar) continue;
      if (state == Cell::Unvisited) {
        n->estimate = g + distance(goal, n);
        if (n->estimate > remaining) continue;
      }
      n->costSoFar = g;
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
