/*
 * Computes where an upright board stands on a cell's top and where a ray meets it. The corners and
 * the hit test both measure from the cell's centre at its height along `side`, so a caller must
 * pass both the same unit vector for picture and pick to agree.
 */
#include "map/standee.h"

#include <cmath>

#include "map/cell.h"

bool standeesShown(float tilt) {
  return tilt >= kStandeeTilt;
}

Vec3 standeeSide(Vec3 cameraRight) {
  const float length = std::hypot(cameraRight.x, cameraRight.y);
  // Written as a negated comparison so that a length that is not a number also takes the fallback.
  if (!(length > 1e-6f)) return {1, 0, 0};
  return {cameraRight.x / length, cameraRight.y / length, 0};
}

std::array<Vec3, 4> standeeCorners(const Cell& cell, Vec3 side, float from, float to, float grow) {
  // With a `grow` of 0.02, heights 0 to 0.95 become -0.02 to 0.97 and the half width 0.26.
  const float w = kStandeeHalfWidth + grow;
  const Vec3 foot{cell.centre.x, cell.centre.y, cell.height};
  const Vec3 dz{0, 0, 1};
  return {foot + (-w) * side + (from - grow) * dz, foot + w * side + (from - grow) * dz,
          foot + w * side + (to + grow) * dz, foot + (-w) * side + (to + grow) * dz};
}

std::optional<float> standeeHit(const Cell& cell, Vec3 side, Vec3 origin, Vec3 d) {
  // The board is upright: its plane holds `side` and the vertical, so its normal is horizontal.
  const Vec3 normal{-side.y, side.x, 0};
  const float across = dot(d, normal);
  // A ray parallel to the board would divide by nearly zero below.
  if (!(std::abs(across) > 1e-9f)) return std::nullopt;
  const Vec3 foot{cell.centre.x, cell.centre.y, cell.height};
  const float t = dot(foot - origin, normal) / across;
  if (!(t > 0)) return std::nullopt;
  const Vec3 at = origin + t * d - foot;
  const float along = dot(at, side);
  if (!(std::abs(along) <= kStandeeHalfWidth && at.z >= 0 && at.z <= kStandeeHeight)) {
    return std::nullopt;
  }
  return t;
}

std::optional<StandeeHit> nearestStandee(const std::vector<Cell*>& cells, Vec3 side, Vec3 origin,
                                         Vec3 d) {
  std::optional<StandeeHit> nearest;
  for (Cell* cell : cells) {
    const std::optional<float> t = standeeHit(*cell, side, origin, d);
    // On equal distances the cell earlier in the list wins.
    if (t && (!nearest || *t < nearest->t)) nearest = StandeeHit{cell, *t};
  }
  return nearest;
}
