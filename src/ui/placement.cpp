/*
 * Finds a spot for a dialogue in two steps that share no state. placesToTry builds an ordered list
 * of candidate corners, and clearPlace walks it, pulling each one inside the area before measuring
 * what it would cover. The order of the list therefore decides which clear spot wins.
 */
#include "ui/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A dialogue along an edge of the view keeps this far in from it.
constexpr float kEdgeGap = 1;
}  // namespace

float Box::overlap(const Box& other) const {
  // Both extents need the sign test below: for boxes apart on both axes, two negative extents
  // would multiply to a positive area.
  const float w = std::min(right(), other.right()) - std::max(x, other.x);
  const float h = std::min(bottom(), other.bottom()) - std::max(y, other.y);
  return w > 0 && h > 0 ? w * h : 0;
}

bool Box::overlaps(const Box& other) const {
  return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
}

UnitPoint keptInside(UnitPoint at, float width, float height, const Box& area) {
  // The lower bound is applied last, so it wins for an oversized box: width 30 in an area from 0
  // to 20 gives min(x, -10), then 0.
  at.x = std::max(area.x, std::min(at.x, area.right() - width));
  at.y = std::max(area.y, std::min(at.y, area.bottom() - height));
  return at;
}

std::vector<UnitPoint> placesToTry(UnitPoint asked, float width, float height, const Box& view,
                                   const Box& panel, const std::vector<Box>& keepClear) {
  std::vector<UnitPoint> tries{asked};
  const float left = view.x + kEdgeGap;
  const float right = view.right() - width - kEdgeGap;
  const float middleX = view.x + (view.width - width) * 0.5f;
  const float top = view.y + kEdgeGap;
  const float bottom = view.bottom() - height - kEdgeGap;
  const float middleY = view.y + (view.height - height) * 0.5f;
  std::vector<UnitPoint> edges{{left, middleY}, {right, middleY}, {middleX, top}, {middleX, bottom},
                               {left, top},     {right, top},     {left, bottom}, {right, bottom}};
  if (!keepClear.empty()) {
    float cx = 0;
    float cy = 0;
    for (const Box& b : keepClear) {
      cx += b.x + b.width * 0.5f;
      cy += b.y + b.height * 0.5f;
    }
    cx /= static_cast<float>(keepClear.size());
    cy /= static_cast<float>(keepClear.size());
    auto distance = [&](const UnitPoint& p) {
      return std::hypot(p.x + width * 0.5f - cx, p.y + height * 0.5f - cy);
    };
    // With a 20 x 20 dialogue, a 100 x 100 view at the origin and keepClear centred on (10, 50),
    // the right corners (about 88 away) precede the right middle (79). The stable sort leaves the
    // top corner before the equally distant bottom one.
    std::stable_sort(edges.begin(), edges.end(), [&](const UnitPoint& a, const UnitPoint& b) {
      return distance(a) > distance(b);
    });
  }
  tries.insert(tries.end(), edges.begin(), edges.end());
  tries.push_back({panel.x + kEdgeGap * 0.5f, panel.y + (panel.height - height) * 0.5f});
  return tries;
}

UnitPoint clearPlace(UnitPoint asked, float width, float height,
                     const std::vector<UnitPoint>& tries, const Box& area,
                     const std::vector<Box>& keepClear) {
  UnitPoint best = asked;
  float least = std::numeric_limits<float>::infinity();
  for (const UnitPoint& t : tries) {
    const UnitPoint at = keptInside(t, width, height, area);
    const Box box{at.x, at.y, width, height};
    float covered = 0;
    // Areas are summed per box, so ground shared by two keepClear boxes counts twice.
    for (const Box& b : keepClear) covered += box.overlap(b);
    if (covered == 0) return at;
    if (covered < least) {
      least = covered;
      best = at;
    }
  }
  return best;
}
