#pragma once
// Where a map point shows on the screen, and a tilted view of the map, for tests that aim the
// pointer at a figure's standee (map/standee.h) rather than at a cell's top.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "map/cell.h"
#include "map/map.h"
#include "map/standee.h"

namespace map_test {

// The screen pixel (fractional, from the window's top-left corner) where the map point shows
// through the map's camera: the inverse of Map::rayThrough.
inline std::array<float, 2> pixelOf(const Map& map, Vec3 point) {
  const Camera& camera = map.camera;
  const Vec3 eye = camera.toEye(point);
  const float nx = eye.x / (eye.z * camera.halfWidth);
  const float ny = -eye.y / (eye.z * camera.halfHeight);
  return {map.viewportX + (nx + 1) * map.viewportWidth / 2,
          map.viewportY + (ny + 1) * map.viewportHeight / 2};
}

// The camera `distance` metres from the middle of the cell's top, turned `yaw` degrees about the
// vertical and tilted `tilt` degrees from looking straight down, in the orbit's third-degree steps.
inline void tiltView(Map& map, const Cell& pivotCell, float tilt, float yaw = 0,
                     float distance = 8) {
  const Vec3 pivot{pivotCell.centre.x, pivotCell.centre.y, pivotCell.height};
  map.camera.lookDownFrom(pivot.x, pivot.y, pivot.z + distance);
  map.camera.orbit(&pivot, static_cast<int>(std::lround(yaw * 3)), 0);
  map.camera.orbit(&pivot, 0, -static_cast<int>(std::lround(tilt * 3)));
  EXPECT_NEAR(map.camera.tilt(), tilt, 0.2f);
}

// The point of the standee on `cell` `across` metres right of its middle (as the screen shows it)
// and `up` metres above the cell's top.
inline Vec3 onStandee(const Map& map, const Cell& cell, float across, float up) {
  const Vec3 side = standeeSide(map.camera.right.xyz());
  return Vec3{cell.centre.x, cell.centre.y, cell.height} + across * side + Vec3{0, 0, up};
}

}  // namespace map_test
