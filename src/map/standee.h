#pragma once
// The standee a figure stands up on once the view is tilted: a flat board on the middle of its
// cell's top, turned to face the camera. The drawing (map/figure_drawing.h) and the map's ray
// picking (Map::pickCell) both take its place from here, so that a click lands on the figure
// wherever the figure is drawn.

#include <array>
#include <optional>
#include <vector>

#include "map/camera.h"

class Cell;

// Below this tilt (degrees from looking straight down) the flat marker shows a figure well and no
// standee stands: seen from above it would be a line across the marker.
inline constexpr float kStandeeTilt = 10;
// The board's half width and height, in metres.
inline constexpr float kStandeeHalfWidth = 0.24f;
inline constexpr float kStandeeHeight = 0.95f;

// Whether the figures stand up at this tilt of the camera (Camera::tilt).
bool standeesShown(float tilt);

// The horizontal direction across the screen, along which a standee facing the camera lies, from
// the camera's right axis; +x when that axis has no horizontal part.
Vec3 standeeSide(Vec3 cameraRight);

// The corners of the standee on `cell` along `side`: bottom left, bottom right, top right, top
// left, grown by `grow` on every side; `from` and `to` are heights above the cell's top.
std::array<Vec3, 4> standeeCorners(const Cell& cell, Vec3 side, float from, float to, float grow);

// The ray parameter t > 0 at which origin + t * d passes through the standee on `cell` (its whole
// board, edges included), or none when the ray passes beside, above or below it, runs along it,
// or meets it behind the origin.
std::optional<float> standeeHit(const Cell& cell, Vec3 side, Vec3 origin, Vec3 d);

struct StandeeHit {
  Cell* cell = nullptr;
  float t = 0;
};

// The standee, among those on `cells`, that the ray meets first, or none.
std::optional<StandeeHit> nearestStandee(const std::vector<Cell*>& cells, Vec3 side, Vec3 origin,
                                         Vec3 d);
