#include "combat/figure_screen_box.h"

#include <algorithm>
#include <cmath>

#include "map/cell.h"
#include "map/map.h"

namespace {

// The figure's marker round the middle of its cell and the height of its upright standee, in
// metres (as the map draws them, a little larger): a dialogue may cover the rim of the cell but
// not the figure.
constexpr float kFigureHalfX = 0.32f;
constexpr float kFigureHalfY = 0.37f;
constexpr float kFigureHeight = 1.0f;

}  // namespace

std::optional<Box> figureScreenBox(const Map& map, const Cell& cell, UnitPoint origin) {
  if (!(map.viewportWidth > 0 && map.viewportHeight > 0)) return std::nullopt;
  // The perspective the map draws with: its extent at distance 1 (the height is negative, as the
  // screen's rows run downwards).
  const float halfWidth = map.camera.halfWidth;
  const float halfHeight = map.camera.halfHeight;
  if (halfWidth == 0 || halfHeight == 0) return std::nullopt;
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  const float cornersX[4] = {-kFigureHalfX, kFigureHalfX, kFigureHalfX, -kFigureHalfX};
  const float cornersY[4] = {-kFigureHalfY, -kFigureHalfY, kFigureHalfY, kFigureHalfY};
  for (int k = 0; k < 4; ++k) {
    for (const float lift : {0.0f, kFigureHeight}) {
      const Vec3 corner{cell.centre.x + cornersX[k], cell.centre.y + cornersY[k],
                        cell.height + lift};
      const Vec3 eye = map.camera.toEye(corner);
      if (!(eye.z > 0)) continue;
      const float nx = eye.x / (eye.z * halfWidth);
      const float ny = eye.y / (eye.z * halfHeight);
      const float px = map.viewportX + (nx + 1) / 2 * map.viewportWidth;
      const float py = map.viewportY + (1 - ny) / 2 * map.viewportHeight;
      const float ux = static_cast<float>(px / kPixelsPerUnitX) - origin.x;
      const float uy = static_cast<float>(py / kPixelsPerUnitY) - origin.y;
      if (!any) {
        left = right = ux;
        top = bottom = uy;
        any = true;
      }
      left = std::min(left, ux);
      right = std::max(right, ux);
      top = std::min(top, uy);
      bottom = std::max(bottom, uy);
    }
  }
  if (!any) return std::nullopt;
  // Only the part inside the viewport is seen.
  const float viewLeft = static_cast<float>(map.viewportX / kPixelsPerUnitX) - origin.x;
  const float viewTop = static_cast<float>(map.viewportY / kPixelsPerUnitY) - origin.y;
  const float viewRight = viewLeft + static_cast<float>(map.viewportWidth / kPixelsPerUnitX);
  const float viewBottom = viewTop + static_cast<float>(map.viewportHeight / kPixelsPerUnitY);
  left = std::max(left, viewLeft);
  top = std::max(top, viewTop);
  right = std::min(right, viewRight);
  bottom = std::min(bottom, viewBottom);
  if (!(right > left && bottom > top)) return std::nullopt;
  return Box{left, top, right - left, bottom - top};
}
