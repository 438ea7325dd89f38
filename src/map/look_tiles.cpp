#include "map/look_tiles.h"

#include <algorithm>

#include "map/map.h"

namespace {

// How far above its cell a figure may reach: the standee and the turn's outline round it.
constexpr float kFigureReach = 1.5f;

// Which of a coarse grid of tiles over the view the drawing of the looks' lit things (cells clear
// or dimmed, their figures, what overGround draws) may touch.
class LitTiles {
 public:
  static constexpr int kSide = 64;
  explicit LitTiles(const float viewProjection[16]) : m_(viewProjection) {}
  void mark(const float low[3], const float high[3]) {
    int span[4];
    if (!spanOf(low, high, span)) return;
    for (int y = span[1]; y <= span[3]; ++y) {
      for (int x = span[0]; x <= span[2]; ++x) lit_[static_cast<std::size_t>(y * kSide + x)] = 1;
    }
  }
  bool touches(const float low[3], const float high[3]) const {
    int span[4];
    if (!spanOf(low, high, span)) return false;
    for (int y = span[1]; y <= span[3]; ++y) {
      for (int x = span[0]; x <= span[2]; ++x) {
        if (lit_[static_cast<std::size_t>(y * kSide + x)] != 0) return true;
      }
    }
    return false;
  }

 private:
  // The tiles the box's picture may cover (x, y from, then to); false when it lies off the view.
  // A box reaching behind the eye may cover anything.
  bool spanOf(const float low[3], const float high[3], int span[4]) const {
    float ndc[2][2] = {{1, 1}, {-1, -1}};  // the least x, y, then the greatest
    for (int corner = 0; corner < 8; ++corner) {
      const float p[3] = {(corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                          (corner & 4) ? high[2] : low[2]};
      float clip[4];
      for (int row = 0; row < 4; ++row) {
        clip[row] = m_[row] * p[0] + m_[4 + row] * p[1] + m_[8 + row] * p[2] + m_[12 + row];
      }
      if (!(clip[3] > 1e-6f)) {
        span[0] = span[1] = 0;
        span[2] = span[3] = kSide - 1;
        return true;
      }
      for (int axis = 0; axis < 2; ++axis) {
        const float v = clip[axis] / clip[3];
        ndc[0][axis] = corner == 0 ? v : std::min(ndc[0][axis], v);
        ndc[1][axis] = corner == 0 ? v : std::max(ndc[1][axis], v);
      }
    }
    for (int axis = 0; axis < 2; ++axis) {
      if (!(ndc[1][axis] >= -1 && ndc[0][axis] <= 1)) return false;
      auto tile = [](float v) {
        return static_cast<int>(std::clamp((v + 1) / 2 * kSide, 0.0f, kSide - 1.0f));
      };
      span[axis] = tile(ndc[0][axis]);
      span[2 + axis] = tile(ndc[1][axis]);
    }
    return true;
  }

  const float* m_;
  std::vector<uint8_t> lit_ = std::vector<uint8_t>(kSide * kSide, 0);
};

// The box of a cell's prism, reaching `above` higher.
void cellBox(const Cell& cell, float above, float low[3], float high[3]) {
  const int n = std::clamp(cell.sideCount, 0, Cell::kMaxSides);
  for (int i = 0; i < n; ++i) {
    const Vec3& c = cell.corners[i];
    low[0] = i == 0 ? c.x : std::min(low[0], c.x);
    low[1] = i == 0 ? c.y : std::min(low[1], c.y);
    high[0] = i == 0 ? c.x : std::max(high[0], c.x);
    high[1] = i == 0 ? c.y : std::max(high[1], c.y);
  }
  if (n == 0) low[0] = low[1] = high[0] = high[1] = 0;
  low[2] = std::min(0.0f, cell.height);
  high[2] = std::max(0.0f, cell.height) + above;
}

}  // namespace

void omitHiddenDark(const Map& map, const std::vector<std::size_t>& visible,
                    std::vector<std::vector<uint8_t>>& looks, const float viewProjection[16],
                    const MapDrawOptions& options) {
  LitTiles tiles(viewProjection);
  float low[3], high[3];
  for (std::size_t v = 0; v < visible.size(); ++v) {
    std::size_t k = 0;
    map.forEachCellOfBlock(visible[v], [&](std::size_t, const Cell& cell) {
      const uint8_t look = looks[v][k++];
      if (look == static_cast<uint8_t>(CellLook::Dark) || look == kDarkAmidDark) return;
      cellBox(cell, cell.occupant != nullptr ? kFigureReach : 0, low, high);
      tiles.mark(low, high);
    });
  }
  for (const MapDrawOptions::Box& box : options.overGroundBoxes) tiles.mark(box.low, box.high);
  for (std::size_t v = 0; v < visible.size(); ++v) {
    std::size_t k = 0;
    map.forEachCellOfBlock(visible[v], [&](std::size_t, const Cell& cell) {
      uint8_t& look = looks[v][k++];
      if (look != static_cast<uint8_t>(CellLook::Dark) && look != kDarkAmidDark) return;
      cellBox(cell, 0, low, high);
      if (!tiles.touches(low, high)) look = kDarkOmitted;
    });
  }
}
