#include "ui/label.h"

#include <GL/gl.h>

#include <utility>

Label::Label(Window* parent, std::string caption, float x, float y, float width, float height,
             std::string name)
    : Window(parent, x, y, width, height, std::move(name)), caption(std::move(caption)) {
  textAlign = kAlignLeft;
}

void Label::draw(float alpha) {
  glColor4f(foreground.r, foreground.g, foreground.b, alpha);
  drawText(caption);
}
