/*
 * Draws a movable window with a title bar over its background, and centres it on request in its
 * parent, or in the screen when it has none.
 */
#include "ui/dialogue.h"

#include <GL/gl.h>

#include <utility>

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
  // Each axis is centred on its own: width 10 in a parent 40 wide gives x = 15. The parameters
  // hide the members, hence `this->`.
  if (x == kCentred) this->x = (outerWidth - width) * 0.5f;
  if (y == kCentred) this->y = (outerHeight - height) * 0.5f;
}

void Dialogue::draw(float alpha) {
  Window::draw(alpha);

  glColor4f(0, 0, 0, alpha);
  fillBox(width, kTitleBarHeight);

  glColor4f(1, 1, 1, alpha);
  const float s = textSize + kTitleSizeIncrease;
  const float inset = (kTitleBarHeight - s - 0.1f) * 0.5f;
  textFont.drawString(title, inset, inset, s);
}

// The position is kept, so a centred dialogue does not stay centred.
void Dialogue::setSize(float width, float height) {
  this->width = width;
  this->height = height;
}
