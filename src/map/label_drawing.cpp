/*
 * Carries map points to screen units and draws the labels gathered for a frame. MapScreen projects
 * points and boxes; the boxes serve as anchors or areas to keep clear, which MapLabels collects
 * until draw. Draw has place lay out all labels together, then paints the leader lines first and
 * the texts over them. Placement is worked out anew on each call and nothing is cached, so labels
 * and boxes must be added before draw.
 */
#include "map/label_drawing.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "ui/input_state.h"
#include "ui/text_font.h"

namespace {

constexpr float kPixelUnitX = static_cast<float>(1 / kPixelsPerUnitX);
constexpr float kPixelUnitY = static_cast<float>(1 / kPixelsPerUnitY);
// A label further than this many lines from its figure gets a leader line.
constexpr float kLeaderAfterLines = 1.5f;

}  // namespace

std::optional<std::array<float, 2>> MapScreen::project(Vec3 point) const {
  float clip[4];
  for (int row = 0; row < 4; ++row) {
    // The matrix is stored column by column, so one row's factors lie four entries apart.
    clip[row] = viewProjection[row] * point.x + viewProjection[4 + row] * point.y +
                viewProjection[8 + row] * point.z + viewProjection[12 + row];
  }
  // Written as a negated comparison so that a NaN is rejected too, and it keeps the divisions
  // below from a zero or negative w.
  if (!(clip[3] > 0)) return std::nullopt;
  const float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
  if (!(std::abs(nx) <= 1 && std::abs(ny) <= 1 && clip[2] / clip[3] <= 1)) return std::nullopt;
  const float px = viewportX + (nx + 1) / 2 * viewportWidth;
  // The vertical axis flips, since ny grows upwards and pixels count downwards: with a viewport
  // 600 high starting at 50, ny = 0.5 gives 50 + 0.25 * 600 = 200.
  const float py = viewportY + (1 - ny) / 2 * viewportHeight;
  return std::array<float, 2>{px * kPixelUnitX, py * kPixelUnitY};
}

Box MapScreen::view() const {
  return {viewportX * kPixelUnitX, viewportY * kPixelUnitY, viewportWidth * kPixelUnitX,
          viewportHeight * kPixelUnitY};
}

std::optional<Box> MapScreen::boxAround(const std::vector<Vec3>& points) const {
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (const Vec3& point : points) {
    const auto at = project(point);
    if (!at) continue;
    // The first projected point sets all four edges; starting from the zeros would stretch the box
    // to the screen's origin. A single point gives a box of zero size.
    if (!any) {
      left = right = (*at)[0];
      top = bottom = (*at)[1];
      any = true;
    }
    left = std::min(left, (*at)[0]);
    right = std::max(right, (*at)[0]);
    top = std::min(top, (*at)[1]);
    bottom = std::max(bottom, (*at)[1]);
  }
  if (!any) return std::nullopt;
  return Box{left, top, right - left, bottom - top};
}

void MapLabels::add(MapLabel label) {
  labels_.push_back(std::move(label));
}

void MapLabels::keepClear(const Box& box) {
  clear_.push_back(box);
}

std::vector<PlacedLabel> MapLabels::place(const Box& view, float size) const {
  std::vector<LabelRequest> requests;
  requests.reserve(labels_.size() + clear_.size());
  for (const MapLabel& label : labels_) requests.push_back({label.anchor, label.lines});
  // Boxes without lines get no label but still block the others, because placement tests every
  // request's figure. They come after the labels so that result i belongs to labels_[i].
  for (const Box& box : clear_) requests.push_back({box, {}});
  LabelLayout layout;
  layout.lineHeight = size;
  layout.gap = 0.8f;
  std::vector<PlacedLabel> placed = placeLabels(
      requests, view, [size](const std::string& line) { return textFont.textWidth(line, size); },
      layout);
  // Drops the results of the clear boxes: 3 labels and 2 boxes give 5 results, of which the first
  // 3 stay.
  placed.resize(labels_.size());
  return placed;
}

void MapLabels::draw(const Box& view, float size) const {
  if (labels_.empty() || !textFont.loaded) return;
  const std::vector<PlacedLabel> placed = place(view, size);
  static constexpr float kRim[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                       {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  // A label pushed away from its figure by the crowd is tied back to it by a thin line, so that
  // it is plain whose it is: black under the label's own colour.
  glDisable(GL_TEXTURE_2D);
  // The line width cannot change between glBegin and glEnd, so each width has its own pass, and
  // all the black lines lie beneath all the coloured ones.
  for (int pass = 0; pass < 2; ++pass) {
    glLineWidth(pass == 0 ? 3.0f : 1.0f);
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (!placed[i].shown) continue;
      const auto leader = leaderLine(labels_[i].anchor, placed[i].box, kLeaderAfterLines * size);
      if (!leader) continue;
      const std::vector<LabelColour>& colours = labels_[i].colours;
      const LabelColour colour = colours.empty() ? LabelColour{1, 1, 1} : colours.front();
      if (pass == 0) {
        glColor4f(0, 0, 0, 1);
      } else {
        glColor4f(colour[0], colour[1], colour[2], 1);
      }
      glVertex2f(leader->fromX, leader->fromY);
      glVertex2f(leader->toX, leader->toY);
    }
    glEnd();
  }
  glLineWidth(1);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const PlacedLabel& label = placed[i];
    if (!label.shown) continue;
    const std::vector<LabelColour>& colours = labels_[i].colours;
    for (std::size_t line = 0; line < label.lines.size(); ++line) {
      const std::string& text = label.lines[line];
      // Lines step down by size, the same line height that place reserved, so the text fills
      // exactly the box kept free for it.
      const float x = label.box.x, y = label.box.y + size * static_cast<float>(line);
      glColor4f(0, 0, 0, 1);
      // The rim is the text drawn eight times in black, shifted by one pixel each way; the
      // coloured copy must come last to lie on top.
      for (const auto& step : kRim) {
        textFont.drawWrapped(text, x + step[0] * kPixelUnitX, y + step[1] * kPixelUnitY, 1e9f, size,
                             size);
      }
      const LabelColour colour =
          colours.empty() ? LabelColour{1, 1, 1} : colours[std::min(line, colours.size() - 1)];
      glColor4f(colour[0], colour[1], colour[2], 1);
      textFont.drawWrapped(text, x, y, 1e9f, size, size);
    }
  }
}
