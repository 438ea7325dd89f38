#include "map/sight_overlay.h"

#include <GL/glew.h>

#include <algorithm>

#include "map/cell.h"
#include "map/field_of_view.h"
#include "map/map.h"

namespace {

constexpr float kLineWidth = 3;
constexpr float kOutlineWidth = 4;
// The shade lies a hair above the cells' tops, which the drawing pushes away with its polygon
// offset, and darkens them by half.
constexpr float kShadeLift = 0.02f;
constexpr float kShadeAlpha = 0.5f;

}  // namespace

void SightOverlay::showLine(const Cell& viewer, const Cell& target, const SightAnswer& answer) {
  lineShown_ = true;
  pointsSeen_ = answer.pointsSeen;
  eye_ = {viewer.centre.x, viewer.centre.y, viewer.height + kStandingEyeHeight};
  target_ = {target.centre.x, target.centre.y, target.height + kSightPointHeights[1]};
  outline_.clear();
  const Cell* cell = answer.blocker.cell;
  if (answer.seen() || cell == nullptr) return;
  const int sides = std::clamp(cell->sideCount, 0, static_cast<int>(Cell::kMaxSides));
  if (answer.blocker.kind == SightBlocker::Kind::Wall && answer.blocker.side >= 0 &&
      answer.blocker.side < sides) {
    // The wall as an upright frame on its side, as high as a standing figure.
    const Vec3 a = cell->corners[answer.blocker.side];
    const Vec3 b = cell->corners[(answer.blocker.side + 1) % sides];
    const float low = cell->height;
    const float high = low + kStandingEyeHeight;
    outline_ = {{a.x, a.y, low}, {b.x, b.y, low}, {b.x, b.y, high}, {a.x, a.y, high}};
  } else if (answer.blocker.kind == SightBlocker::Kind::Ground) {
    for (int k = 0; k < sides; ++k) {
      outline_.push_back({cell->corners[k].x, cell->corners[k].y, cell->height + kShadeLift});
    }
  }
}

void SightOverlay::hideLine() {
  lineShown_ = false;
  outline_.clear();
}

void SightOverlay::shadeUnseen(const Map& map, const FieldOfView& seen) {
  shade_.clear();
  for (std::size_t index = 0; index < map.cells.size(); ++index) {
    const Cell* cell = map.cells[index];
    if (cell == nullptr || seen.contains(index)) continue;
    const int sides = std::clamp(cell->sideCount, 0, static_cast<int>(Cell::kMaxSides));
    const float z = cell->height + kShadeLift;
    // A fan over the top, as triangles.
    for (int k = 1; k + 1 < sides; ++k) {
      for (const Vec3& corner : {cell->corners[0], cell->corners[k], cell->corners[k + 1]}) {
        shade_.insert(shade_.end(), {corner.x, corner.y, z});
      }
    }
  }
  shading_ = true;
}

void SightOverlay::clearShade() {
  shading_ = false;
  shade_.clear();
  shade_.shrink_to_fit();
}

void SightOverlay::draw() const {
  if (shade_.empty() && !lineShown_) return;
  glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT |
               GL_COLOR_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!shade_.empty()) {
    // Over the tops only where they are the nearest thing drawn; never written into the depth.
    glDepthMask(GL_FALSE);
    glColor4f(0, 0, 0, kShadeAlpha);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, shade_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shade_.size() / 3));
    glPopClientAttrib();
    glDepthMask(GL_TRUE);
  }
  if (lineShown_) {
    // Over everything, so that the whole line shows even where the ground hides it.
    glDisable(GL_DEPTH_TEST);
    const float* colour = pointsSeen_ == 0                 ? kBlocked
                          : pointsSeen_ < kSightPointCount ? kPartly
                                                           : kClear;
    glColor4f(colour[0], colour[1], colour[2], 1);
    glLineWidth(kLineWidth);
    glBegin(GL_LINES);
    glVertex3f(eye_.x, eye_.y, eye_.z);
    glVertex3f(target_.x, target_.y, target_.z);
    glEnd();
    if (!outline_.empty()) {
      glLineWidth(kOutlineWidth);
      glBegin(GL_LINE_LOOP);
      for (const Vec3& p : outline_) glVertex3f(p.x, p.y, p.z);
      glEnd();
    }
  }
  glPopAttrib();
}
