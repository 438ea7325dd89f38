#include "ui/button.h"

#include <GL/gl.h>

#include <utility>

Button::Button(Window* parent, std::string caption, float x, float y, float width, float height,
               std::string name)
    : Window(parent, x, y, width, height, std::move(name)), caption(std::move(caption)) {
  textAlign = kAlignCentre;
}

void Button::draw(float alpha) {
  // The background's own alpha is deliberately not used: a button is always opaque within its
  // window's opacity.
  glColor4f(background.r, background.g, background.b, alpha);
  fillBox(width, height);

  const float topLeft = state ? kBevelDark : kBevelLight;
  const float bottomRight = state ? kBevelLight : kBevelDark;
  drawBevel(width, height, topLeft, alpha, bottomRight, alpha);

  glColor4f(foreground.r, foreground.g, foreground.b, alpha);
  drawText(caption);
}
