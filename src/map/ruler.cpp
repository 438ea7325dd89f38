/*
 * Measures the distance between two cells, writes it as text and draws it over the map.
 * Ruler::measure copies the two ends and the length out of the cells, and drawRuler works from
 * that copy alone. The lines go straight to OpenGL, while each text is handed to MapLabels with a
 * box around its projected point.
 */
#include "map/ruler.h"

#include <GL/glew.h>

#include <cstdio>

#include "map/cell.h"
#include "map/label_drawing.h"
#include "map/path_search.h"
#include "platform/window_library.h"

namespace {

constexpr float kLift = 0.1f;

// The box is centred on the projected point: (10, 5) gives a corner at (9.7, 4.7) and a size of
// 0.6 by 0.6. A point without a projection gets an empty box far out at -1000, so callers need no
// case of their own.
Box pointBox(const MapScreen& screen, Vec3 at) {
  const auto p = screen.project(at);
  if (!p) return {-1000, -1000, 0, 0};
  return {(*p)[0] - 0.3f, (*p)[1] - 0.3f, 0.6f, 0.6f};
}

}  // namespace

void Ruler::measure(const Cell& start, const Cell& end) {
  from = {start.centre.x, start.centre.y, start.height};
  to = {end.centre.x, end.centre.y, end.height};
  length = distance(&start, &end);
  // Once set, this stays set when the drag comes back to its first cell; measure never hides the
  // ruler again.
  shown = shown || &start != &end;
}

bool shiftHeld() {
  glfw2::WindowLibrary& library = glfw2::library();
  return library.getKey(glfw2::kKeyLShift) == glfw2::kPress ||
         library.getKey(glfw2::kKeyRShift) == glfw2::kPress;
}

std::string rulerText(float length) {
  char text[512];
  std::snprintf(text, sizeof text, "%.1fm", static_cast<double>(length));
  return text;
}

std::string wayText(float length, int speed) {
  char text[512];
  const char* name = moveSpeedName(speed);
  if (name[0] == '\0') {
    std::snprintf(text, sizeof text, "%.1fm", static_cast<double>(length));
  } else {
    std::snprintf(text, sizeof text, "%.1fm, %s speed", static_cast<double>(length), name);
  }
  return text;
}

void drawRuler(const Ruler& ruler, const MapScreen& screen, MapLabels& labels) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  // The wide black line goes first, so that the narrower white one on top leaves a dark rim of (5
  // - 2) / 2 = 1.5 on either side.
  for (int pass = 0; pass < 2; ++pass) {
    glLineWidth(pass == 0 ? 5.0f : 2.0f);
    if (pass == 0) {
      glColor4f(0, 0, 0, 1);
    } else {
      glColor4f(1, 1, 1, 1);
    }
    glBegin(GL_LINES);
    glVertex3f(ruler.from.x, ruler.from.y, ruler.from.z + kLift);
    glVertex3f(ruler.to.x, ruler.to.y, ruler.to.z + kLift);
    glEnd();
  }
  // The two ends as small crosses.
  glLineWidth(2);
  glBegin(GL_LINES);
  for (const Vec3& end : {ruler.from, ruler.to}) {
    glVertex3f(end.x - 0.2f, end.y, end.z + kLift);
    glVertex3f(end.x + 0.2f, end.y, end.z + kLift);
    glVertex3f(end.x, end.y - 0.2f, end.z + kLift);
    glVertex3f(end.x, end.y + 0.2f, end.z + kLift);
  }
  glEnd();
  glLineWidth(1);
  glEnable(GL_DEPTH_TEST);
  labels.add({pointBox(screen, ruler.to), {rulerText(ruler.length)}, {{1, 1, 1}}});
}

void addWayLabel(const Cell& end, const std::string& text, const MapScreen& screen,
                 MapLabels& labels) {
  labels.add({pointBox(screen, {end.centre.x, end.centre.y, end.height}), {text}, {{1, 1, 0.6f}}});
}
