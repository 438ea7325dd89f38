#include "roller/faces_field.h"

#include "ui/text_font.h"

FacesField::FacesField(Window* parent, float x, float y, float width, float height)
    : Edit(parent, "", x, y, width, height) {}

void FacesField::draw(float alpha) {
  drawField(alpha);
  drawText(shownText());
}

std::string FacesField::shownText() const {
  std::string shown = displayedText();
  // drawText starts a one-line text this far in; as much is kept free on the right.
  const float inset = ((height - textSize) - 0.1f) * 0.5f + 0.25f;
  const float room = width - 2 * inset;
  while (shown.size() > 1 && textFont.textWidth(shown, textSize) > room) shown.erase(0, 1);
  return shown;
}
