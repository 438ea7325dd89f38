// Drawing of the map and the camera controls that do not depend on the pointer's buttons: the
// placement of the map's viewport, the keyboard camera and the wheel zoom.
//
// Depth order within the map's own viewport. Faces are drawn with a polygon offset that pushes
// them slightly away from the viewer, so every line and the occupant markers, drawn at the same
// depth without offset, win against them. The depth comparison is chosen per kind of drawing:
// - faces use "less or equal", so an overlay drawn again at the depth of its cell's base prism
//   shows over it;
// - the red wall lines use "less or equal" as well and the black outlines plain "less", so a wall
//   stays red where a side is also outlined, whichever of the two cells sharing that side is drawn
//   first;
// - the path line uses "less or equal" and shows over the marker of the cell it starts from.
//
// Only the base prism faces are textured. Lines, markers and overlays are drawn in their own
// colour: with the texture left on they would be modulated by whatever texel their last texture
// coordinate names.

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "map/display_switches.h"
#include "map/map.h"
#include "rules/character.h"
#include "rules/dice_code.h"
#include "rules/faction.h"
#include "ui/input_state.h"
#include "ui/screen_state.h"

namespace {

// The background image covers the ground square x 0 .. 26.5, y 0.5 .. 27 metres, whatever the
// size of the grid.
constexpr float kImageSize = 26.5f;
constexpr float kImageTop = 0.5f;

constexpr float kOverlayAlphaPerDie = 0.15f;
constexpr float kDifficultyAlpha = 0.5f;
constexpr float kPathAlpha = 0.75f;
constexpr float kPathWidth = 3;

// Half extents of an occupant's marker around the middle of its cell.
constexpr float kMarkerHalfX = 0.3f;
constexpr float kMarkerHalfY = 0.35f;

// The keyboard camera: a step per drawn frame along (right, up, forward) for each held key.
struct KeyMove {
  int key;
  float right, up, forward;
};
constexpr std::array<KeyMove, 6> kKeyMoves = {{
    {glfw2::kKeyLeft, -0.2f, 0, 0},
    {glfw2::kKeyRight, 0.2f, 0, 0},
    {glfw2::kKeyPageUp, 0, -0.2f, 0},
    {glfw2::kKeyPageDown, 0, 0.2f, 0},
    {glfw2::kKeyDown, 0, 0, -0.2f},
    {glfw2::kKeyUp, 0, 0, 0.2f},
}};

// A pixel count for glViewport: cut to an integer, and clamped first so that a wild window
// geometry cannot make the conversion undefined.
GLint toPixels(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<GLint>(std::clamp(value, -1e7f, 1e7f));
}

void texturedVertex(const Vec3& corner, float z) {
  glTexCoord2f(corner.x / kImageSize, (corner.y - kImageTop) / kImageSize);
  glVertex3f(corner.x, corner.y, z);
}

int sidesOf(const Cell& cell) {
  return std::clamp(cell.sideCount, 0, Cell::kMaxSides);
}

// The faces of a cell's prism: the top face and the side walls. Face culling is on and the
// projection mirrors the image, so each face is given clockwise as seen from outside the prism in
// map coordinates; the mirror turns that into a front face on the screen.
void drawPrismFaces(const Cell& cell, bool textured) {
  const int n = sidesOf(cell);
  if (n < 3) return;
  const float h = cell.height;
  if (textured) glEnable(GL_TEXTURE_2D);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glBegin(GL_TRIANGLE_FAN);
  for (int i = n - 1; i >= 0; --i) texturedVertex(cell.corners[i], h);
  glEnd();
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i <= n; ++i) {
    const Vec3& corner = cell.corners[i % n];
    texturedVertex(corner, 0);
    texturedVertex(corner, h);
  }
  glEnd();
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (textured) glDisable(GL_TEXTURE_2D);
}

void drawOutline(const Cell& cell) {
  const int n = sidesOf(cell);
  const float h = cell.height;
  glDepthFunc(GL_LESS);
  glColor4f(0, 0, 0, 1);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < n; ++i) glVertex3f(cell.corners[i].x, cell.corners[i].y, h);
  glEnd();
  glBegin(GL_LINES);
  for (int i = 0; i < n; ++i) {
    glVertex3f(cell.corners[i].x, cell.corners[i].y, 0);
    glVertex3f(cell.corners[i].x, cell.corners[i].y, h);
  }
  glEnd();
  glDepthFunc(GL_LEQUAL);
}

void drawWalls(const Cell& cell) {
  const int n = sidesOf(cell);
  const float h = cell.height;
  glLineWidth(1);
  glColor4f(1, 0, 0, 1);
  glBegin(GL_LINES);
  for (int i = 0; i < n; ++i) {
    if (!cell.walls[i]) continue;
    const Vec3& p = cell.corners[i];
    const Vec3& q = cell.corners[(i + 1) % n];
    glVertex3f(p.x, p.y, h);
    glVertex3f(q.x, q.y, h);
  }
  glEnd();
}

// Colour of the "Difficulty" overlay: green at difficulty 1 and below, yellow at 16, red at 31
// and above; in between the larger component is always 1. Computed in double so that no
// difficulty number can overflow.
std::array<float, 3> difficultyColour(int32_t difficulty) {
  const double t = (static_cast<double>(difficulty) - 1) / 30;
  const double m = std::max(t, 1 - t);
  return {static_cast<float>(t / m), static_cast<float>((1 - t) / m), 0};
}

void drawOverlay(const Cell& cell, float r, float g, float b, float a) {
  glColor4f(r, g, b, a);
  drawPrismFaces(cell, false);
}

void drawOverlays(const Cell& cell) {
  if (displaySwitches.light && !isZero(cell.light)) {
    drawOverlay(cell, 0, 0, 0, static_cast<float>(cell.light.dice) * kOverlayAlphaPerDie);
  }
  if (displaySwitches.smoke && !isZero(cell.cover)) {
    drawOverlay(cell, 1, 1, 1, static_cast<float>(cell.cover.dice) * kOverlayAlphaPerDie);
  }
  if (displaySwitches.protection && !isZero(cell.protection)) {
    drawOverlay(cell, 0, 1, 0, static_cast<float>(cell.protection.dice) * kOverlayAlphaPerDie);
  }
  if (displaySwitches.difficulty) {
    const auto colour = difficultyColour(cell.difficulty);
    drawOverlay(cell, colour[0], colour[1], colour[2], kDifficultyAlpha);
  }
}

void drawMarker(const Cell& cell) {
  if (cell.occupant == nullptr) return;
  const Faction* faction = cell.occupant->faction;
  if (faction != nullptr) {
    glColor4f(faction->colour[0], faction->colour[1], faction->colour[2], 1);
  } else {
    glColor4f(0, 0, 0, 1);
  }
  const float x = cell.centre.x, y = cell.centre.y, h = cell.height;
  glBegin(GL_QUADS);
  glVertex3f(x + kMarkerHalfX, y + kMarkerHalfY, h);
  glVertex3f(x + kMarkerHalfX, y - kMarkerHalfY, h);
  glVertex3f(x - kMarkerHalfX, y - kMarkerHalfY, h);
  glVertex3f(x - kMarkerHalfX, y + kMarkerHalfY, h);
  glEnd();
  glColor4f(0, 0, 0, 1);
}

void drawCell(const Cell& cell, bool textured) {
  if (displaySwitches.walls) drawWalls(cell);
  glColor4f(1, 1, 1, 1);
  drawPrismFaces(cell, textured);
  drawOutline(cell);
  drawOverlays(cell);
  drawMarker(cell);
}

void pathVertex(const PathStep& step) {
  if (step.cell == nullptr) return;
  glColor4f(step.red, step.green, step.blue, kPathAlpha);
  glVertex3f(step.cell->centre.x, step.cell->centre.y, step.cell->height);
}

}  // namespace

Vec3 Map::rayThrough(float px, float py) const {
  // An empty viewport has no extent to measure in; its rays all go through the middle.
  const float nx = viewportWidth > 0 ? 2 * (px - viewportX) / viewportWidth - 1 : 0;
  const float ny = viewportHeight > 0 ? 2 * (py - viewportY) / viewportHeight - 1 : 0;
  return camera.rayDirection(nx, ny);
}

void Map::planeHit(float px, float py, Vec3& out, float z) {
  out = camera.planePoint(rayThrough(px, py), z);
}

void Map::setGeometry(float newX, float newY, float w, float h) {
  setPosition(newX, newY);
  setSize(w, h);
}

void Map::setPosition(float newX, float newY) {
  x = newX;
  y = newY;
  const UnitPoint absolute = absolutePosition();
  viewportX = static_cast<float>(absolute.x * kPixelsPerUnitX);
  viewportY = static_cast<float>(absolute.y * kPixelsPerUnitY);
}

void Map::setSize(float w, float h) {
  width = w;
  height = h;
  viewportWidth = static_cast<float>(w * kPixelsPerUnitX);
  viewportHeight = static_cast<float>(h * kPixelsPerUnitY);
  // The projection is rebuilt on every draw; setting its extent here as well lets the pointer
  // pick and zoom correctly before the first frame has been drawn.
  camera.halfWidth = viewportWidth / 2000;
  camera.halfHeight = -viewportHeight / 2000;
}

void Map::mouseWheel(int delta) {
  camera.zoom(
      rayThrough(static_cast<float>(inputState.pointerX), static_cast<float>(inputState.pointerY)),
      delta);
}

void Map::draw(float) {
  if (inputState.keyboardFocus == this) {
    for (const KeyMove& move : kKeyMoves) {
      if (inputState.keyDown[move.key])
        camera.translate(move.right, move.up, move.forward, false, 1);
    }
  }
  if (!(viewportWidth >= 1 && viewportHeight >= 1)) return;

  glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT |
               GL_TEXTURE_BIT);
  glViewport(toPixels(viewportX), toPixels(kScreenHeight - viewportHeight - viewportY),
             toPixels(viewportWidth), toPixels(viewportHeight));
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  camera.setPerspective(viewportWidth / 2000, -viewportHeight / 2000, 1, 1000);
  camera.loadView();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glPolygonOffset(1, 0.5f);
  const bool textured = backgroundTexture != 0;
  if (textured) glBindTexture(GL_TEXTURE_2D, backgroundTexture);
  for (const Cell* cell : cells) {
    if (cell != nullptr) drawCell(*cell, textured);
  }

  if (previewLength != 0 && showPath) {
    glLineWidth(kPathWidth);
    glBegin(GL_LINE_STRIP);
    for (const PathStep& step : path) pathVertex(step);
    for (const PathStep& step : preview) pathVertex(step);
    glEnd();
    glLineWidth(1);
  }

  // The viewport's frame, over everything drawn in it.
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(0, 0, 0, 1);
  glBegin(GL_LINE_LOOP);
  glVertex2f(-1, -1);
  glVertex2f(-1, 1);
  glVertex2f(1, 1);
  glVertex2f(1, -1);
  glEnd();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  glViewport(0, 0, static_cast<GLsizei>(kScreenWidth), static_cast<GLsizei>(kScreenHeight));
}
