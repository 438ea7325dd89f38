#include "ui/screen_state.h"

#include <GL/gl.h>

namespace {

// Maps x 0..100 to -1..1 and y 0..100 to 1..-1 (y grows downwards), and negates z. Column-major.
constexpr GLfloat kUnit = 2 / kScreenUnits;
constexpr GLfloat kProjection[16] = {
    kUnit, 0,      0,  0,  //
    0,     -kUnit, 0,  0,  //
    0,     0,      -1, 0,  //
    -1,    1,      0,  1,  //
};

}  // namespace

void setUpScreenState() {
  glViewport(0, 0, kScreenWidth, kScreenHeight);
  // Front faces are the default counter-clockwise ones: every filled shape is given top-left,
  // bottom-left, bottom-right, top-right on screen, and anything wound the other way vanishes.
  glEnable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(kProjection);
  glMatrixMode(GL_MODELVIEW);
}
