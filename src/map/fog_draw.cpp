#include "map/fog_draw.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "map/map.h"
#include "map/party_sight.h"

namespace {

// The prism of a cell in the current colour, its faces wound as the map's own (clockwise in map
// coordinates, which the mirrored projection turns into front faces): the top as a fan through
// the corners in reverse order, the sides as a strip of (ground, top) pairs.
void prism(const Cell& cell) {
  const int n = std::clamp(cell.sideCount, 0, Cell::kMaxSides);
  if (n < 3) return;
  const float top = cell.height;
  glBegin(GL_TRIANGLE_FAN);
  for (int i = n - 1; i >= 0; --i) glVertex3f(cell.corners[i].x, cell.corners[i].y, top);
  glEnd();
  if (top <= 0) return;
  glBegin(GL_TRIANGLE_STRIP);
  for (int k = 0; k <= n; ++k) {
    const Vec3& c = cell.corners[k % n];
    glVertex3f(c.x, c.y, 0);
    glVertex3f(c.x, c.y, top);
  }
  glEnd();
}

void drawWalls(const Map& map, const PartySight& sight) {
  glLineWidth(1);
  glColor4f(1, 0, 0, 1);
  glBegin(GL_LINES);
  for (std::size_t i = 0; i < map.cells.size(); ++i) {
    const Cell* cell = map.cells[i];
    if (cell == nullptr || sight.fogAt(i) == Fog::Unseen) continue;
    const int n = std::clamp(cell->sideCount, 0, Cell::kMaxSides);
    for (int side = 0; side < n; ++side) {
      if (!cell->walls[side]) continue;
      const Vec3& a = cell->corners[side];
      const Vec3& b = cell->corners[(side + 1) % n];
      glVertex3f(a.x, a.y, cell->height);
      glVertex3f(b.x, b.y, cell->height);
    }
  }
  glEnd();
}

}  // namespace

void drawFog(const Map& map, const PartySight& sight, const FogShades& shades) {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
  glDisable(GL_TEXTURE_2D);
  glDepthFunc(GL_LEQUAL);
  if (shades.wallsOfSeenCells) drawWalls(map, sight);
  if (!sight.fogOn()) {
    glPopAttrib();
    return;
  }
  if (shades.unseen <= 0 && shades.remembered <= 0) {
    glPopAttrib();
    return;
  }
  // The tints lie on the faces, with the faces' own offset.
  glEnable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  for (std::size_t i = 0; i < map.cells.size(); ++i) {
    const Cell* cell = map.cells[i];
    if (cell == nullptr) continue;
    const Fog fog = sight.fogAt(i);
    if (fog == Fog::InView) continue;
    const float alpha = fog == Fog::Unseen ? shades.unseen : shades.remembered;
    if (alpha <= 0) continue;
    glColor4f(0, 0, 0, alpha);
    prism(*cell);
  }
  glPopAttrib();
}
