/*
 * Draws the box first, then the wrapped text over it.
 */
#include "ui/text.h"

#include <utility>

#include "ui/text_font.h"

Text::Text(Window* parent, float x, float y, float width, float height, std::string name)
    : Window(parent, x, y, width, height, std::move(name)) {}

void Text::draw(float alpha) {
  Window::draw(alpha);
  // A box 33 wide wraps its text at 32.
  textFont.drawWrapped(text, 0.5f, 0.5f, width - 1, height - 1, textSize);
}
