#include "map/cell.h"

#include <cmath>

#include "rules/character.h"

Cell::~Cell() {
  detachObservers();
}

void setCellHeight(Cell& cell, float height) {
  cell.height = height;
  for (Vec3& corner : cell.corners) corner.z = height;
}

float distance(const Cell* a, const Cell* b) {
  if (a == nullptr || b == nullptr) return 0;
  float dx = a->centre.x - b->centre.x;
  float dy = a->centre.y - b->centre.y;
  float dz = a->height - b->height;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void placeCharacter(Character& c, Cell& target) {
  if (c.cell != nullptr && c.cell->occupant == &c) c.cell->occupant = nullptr;
  target.occupant = &c;
  c.cell = &target;
}

float crossEdge(Vec3 o, Vec3 d, Vec3 p, Vec3 q) {
  auto side = [&](Vec3 v) { return (v.x - o.x) * d.y - (v.y - o.y) * d.x; };
  if (side(p) * side(q) > 0) return -1;
  float nx = q.y - p.y;
  float ny = p.x - q.x;
  float length = std::sqrt(nx * nx + ny * ny);
  // A side whose corners were clipped onto each other has no plane to cross; normalising it
  // would turn every later value into NaN.
  if (!(length > 0)) return -1;
  nx /= length;
  ny /= length;
  float a = nx * (o.x - p.x) + ny * (o.y - p.y);
  if (a == 0) return 0;
  float b = nx * d.x + ny * d.y;
  if (b == 0) return -1;
  return -a / b;
}
