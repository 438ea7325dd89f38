// The map drawn by another view than its own window (the players' window): the map's camera and
// viewport are lent to that view's for the one drawing, and given back afterwards.

#include "map/map.h"

std::vector<Cell*> MapDrawOptions::figuresOf(const std::vector<Cell*>& occupied) const {
  if (!showsFigure) return occupied;
  std::vector<Cell*> shown;
  for (Cell* cell : occupied) {
    if (cell->occupant != nullptr && showsFigure(*cell->occupant)) shown.push_back(cell);
  }
  return shown;
}

void Map::drawWith(const MapDrawOptions& options) {
  const Camera own = camera;
  const float ownX = viewportX, ownY = viewportY, ownWidth = viewportWidth,
              ownHeight = viewportHeight;
  camera = options.camera;
  viewportX = options.viewportX;
  viewportY = options.viewportY;
  viewportWidth = options.viewportWidth;
  viewportHeight = options.viewportHeight;
  drawOptions_ = &options;
  draw(1);
  drawOptions_ = nullptr;
  camera = own;
  viewportX = ownX;
  viewportY = ownY;
  viewportWidth = ownWidth;
  viewportHeight = ownHeight;
}
