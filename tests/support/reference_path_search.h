#pragma once
// The path search written out step by step in its classic form, as the reference that
// Map::computePreview is measured against (tests/unit/map/path_search_test.cpp) and timed against
// (bench/path_search.cpp). It resets every cell of the map before it searches and keeps its open
// list as a sorted linked list with linear insertion; the program's search must choose the same
// ways with the same colours and totals.
//
// `latestFirst` false puts a new cell after the cells of equal estimate instead of before them;
// the tests use it to show that they notice a different tie order.

#include <algorithm>
#include <list>
#include <vector>

#include "map/map.h"
#include "rules/character.h"
#include "rules/difficulty_level.h"

inline void referenceComputePreview(Map& map, Character& c, bool latestFirst = true) {
  map.clearPreview();
  Cell* goal = map.hoveredCell;
  if (goal == nullptr) return;

  int k = std::clamp(c.moveSpeed, 0, 2);
  if (k == 2 && (c.actionsLeft > 1 || c.actionsTaken != 0)) k = 1;
  float reach = static_cast<float>(c.move) * static_cast<float>(1 << k);
  float remaining = reach - map.pathLength;

  Cell* start = map.path.empty() ? c.cell : map.path.back().cell;
  if (start == nullptr) return;
  start->estimate = distance(goal, start);
  if (start->estimate > remaining) return;

  start->costSoFar = 0;
  start->cameFrom = nullptr;
  std::list<Cell*> open{start};
  for (Cell* cell : map.cells) cell->searchState = Cell::Unvisited;

  auto insert = [&](Cell* n) {
    auto at = open.begin();
    if (latestFirst) {
      while (at != open.end() && (*at)->estimate < n->estimate) ++at;
    } else {
      while (at != open.end() && (*at)->estimate <= n->estimate) ++at;
    }
    open.insert(at, n);
  };

  bool found = false;
  while (!open.empty()) {
    Cell* cur = open.front();
    if (cur == goal) {
      found = true;
      break;
    }
    open.pop_front();
    cur->searchState = Cell::Closed;
    for (int i = 0; i < cur->sideCount; ++i) {
      Cell* n = cur->neighbours[i];
      if (cur->walls[i] || n == nullptr) continue;
      float g = cur->costSoFar + distance(cur, n);
      if (n->searchState == Cell::Closed && g >= n->costSoFar) continue;
      if (n->searchState == Cell::Open) {
        if (g >= n->costSoFar) continue;
        open.remove(n);
      }
      if (n->searchState == Cell::Unvisited) {
        n->estimate = g + distance(goal, n);
        if (n->estimate > remaining) continue;
      }
      n->costSoFar = g;
      n->cameFrom = cur;
      n->searchState = Cell::Open;
      insert(n);
    }
  }
  if (!found) return;

  map.previewLength = map.pathLength + goal->costSoFar;
  map.previewTerrain = map.pathTerrain;
  float m = static_cast<float>(c.move);
  int minimum = c.moveSpeed == 4 ? c.move / 2 : c.moveSpeed == 3 ? 1 : 0;
  std::list<PathStep> steps;
  for (Cell* x = goal;; x = x->cameFrom) {
    float d = map.pathLength + x->costSoFar;
    map.previewTerrain = std::max(map.previewTerrain, x->difficulty);
    PathStep step{x, 0, 0, 1};
    if (d < static_cast<float>(minimum)) {
      step = {x, 0, 0, 0};
    } else if (d > reach) {
      step = {x, 0, 0, 0};
    } else if (d > 2 * m) {
      step = {x, 1, 0, 0};
    } else if (d > m) {
      step = {x, 1, 1, 0};
    } else if (d > m / 2) {
      step = {x, 0, 1, 0};
    }
    steps.push_front(step);
    if (x == start) break;
  }
  map.preview.assign(steps.begin(), steps.end());
  map.moveDifficulty = moveModifier(speedFor(c, map.previewLength), levelOf(map.previewTerrain));
}
