/*
 * Draws the box and caption of an entry and shifts its background colour while the pointer is over
 * it; mouseEntered saves the colours that mouseLeft needs to undo the shift.
 */
#include "ui/menu_entry.h"

#include <utility>

MenuEntry::MenuEntry(Window* parent, std::string caption, float x, float y, float width,
                     float height, std::string name)
    : Label(parent, std::move(caption), x, y, width, height, std::move(name)) {
  border.a = 0;
}

void MenuEntry::draw(float alpha) {
  Window::draw(alpha);
  Label::draw(alpha);
}

void MenuEntry::mouseEntered() {
  // The handler may destroy the entry (a list closing itself); then there is nothing to light.
  WindowTracker self(this);
  Label::mouseEntered();
  if (!self) return;
  // Saved after onEnter has run, so a background set by that handler is the one restored.
  unlit_ = background;
  background.r += kHoverLift;
  background.g += kHoverLift;
  background.b += kHoverLift;
  litAs_ = background;
  lit_ = true;
}

void MenuEntry::mouseLeft() {
  WindowTracker self(this);
  Label::mouseLeft();
  if (!self) return;
  if (lit_ && background == litAs_) {
    background = unlit_;
  } else {
    // A red of 0.5 set while lit becomes 0.35 here.
    background.r -= kHoverLift;
    background.g -= kHoverLift;
    background.b -= kHoverLift;
  }
  lit_ = false;
}
