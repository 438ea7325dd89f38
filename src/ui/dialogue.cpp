/*
 * Builds, draws and hit-tests a titled window with an optional close box. closeBoxArea gives draw
 * and clicked the same rectangle, so the drawn box and the clickable area stay together. That
 * rectangle is in the dialogue's own coordinates, so clicked first subtracts the dialogue's
 * absolute position from the pointer's.
 */
#include "ui/dialogue.h"

#include <GL/gl.h>

#include <utility>

#include "ui/input_state.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"

namespace {
constexpr float kTitleSizeIncrease = 0.25f;
}  // namespace

Dialogue::Dialogue(Window* parent, std::string title, float x, float y, float width, float height,
                   std::string name)
    : Window(parent, x, y, width, height, std::move(name)), title(std::move(title)) {
  movable = true;
  keepOrder = false;
  const float outerWidth = parent != nullptr ? parent->width : kScreenUnits;
  const float outerHeight = parent != nullptr ? parent->height : kScreenUnits;
  // The parameters hide the members, hence this->x. In a parent 100 wide, a width of 30 gives x =
  // 35.
  if (x == kCentred) this->x = (outerWidth - width) * 0.5f;
  if (y == kCentred) this->y = (outerHeight - height) * 0.5f;
  if (parent != nullptr && parent->liftsDialogues) setFloating(true);
}

Box Dialogue::closeBoxArea() const {
  // Tight against the right frame: the title bar's other buttons end before it.
  constexpr float kRightInset = 0.2f;
  const float top = (kTitleBarHeight - kCloseBoxSize) * 0.5f;
  return {width - kRightInset - kCloseBoxSize, top, kCloseBoxSize, kCloseBoxSize};
}

void Dialogue::clicked() {
  if (closeBox) {
    const UnitPoint at = absolutePosition();
    const Box box = closeBoxArea();
    const float px = inputState.pointerUnitsX - at.x;
    const float py = inputState.pointerUnitsY - at.y;
    if (px >= box.x && px <= box.right() && py >= box.y && py <= box.bottom()) {
      // The right click may destroy the dialogue, so return without touching it or raising onClick
      // as well.
      rightClicked();
      return;
    }
  }
  Window::clicked();
}

void Dialogue::draw(float alpha) {
  Window::draw(alpha);

  glColor4f(0, 0, 0, alpha);
  fillBox(width, kTitleBarHeight);

  glColor4f(1, 1, 1, alpha);
  const float s = textSize + kTitleSizeIncrease;
  // Centres the text in the bar's height and reuses the gap as the left margin: s = 2.25 gives
  // 0.325.
  const float inset = (kTitleBarHeight - s - 0.1f) * 0.5f;
  textFont.drawString(title, inset, inset, s);

  if (!closeBox) return;
  const Box box = closeBoxArea();
  glPushMatrix();
  glTranslatef(box.x, box.y, 0);
  glColor4f(0.45f, 0.45f, 0.45f, alpha);
  fillBox(box.width, box.height);
  glColor4f(1, 1, 1, alpha);
  outlineBox(box.width, box.height);
  // The cross leaves a quarter of the box free on each side: its strokes run from 0.4 to 1.2.
  const float m = box.width * 0.25f;
  glBegin(GL_LINES);
  glVertex3f(m, m, 0);
  glVertex3f(box.width - m, box.height - m, 0);
  glVertex3f(box.width - m, m, 0);
  glVertex3f(m, box.height - m, 0);
  glEnd();
  glPopMatrix();
}

void Dialogue::setSize(float width, float height) {
  this->width = width;
  this->height = height;
}
