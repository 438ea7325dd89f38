#pragma once
// A label on a box without outline that lightens while the pointer is over it: the menu bar's
// entries and every list row are menu entries.
//
// Rows that override mouseEntered or mouseLeft call these versions from their overrides, so the
// highlight stays in one place.

#include <string>

#include "ui/label.h"

class MenuEntry : public Label {
 public:
  MenuEntry(Window* parent, std::string caption, float x, float y, float width, float height,
            std::string name = "");

  // The default box (its outline is invisible), then the caption.
  void draw(float alpha) override;
  // Raises onEnter, then lightens the background by kHoverLift on each of red, green and blue.
  void mouseEntered() override;
  // Raises onLeave, then takes the highlight back off.
  void mouseLeft() override;

 private:
  // Float arithmetic does not undo itself (0.7 + 0.15 - 0.15 is not 0.7 in float), so the
  // colour from before the highlight is kept and put back exactly, unless someone changed the
  // background while it was lit; then the lift is subtracted from that new colour instead.
  bool lit_ = false;
  Colour unlit_;
  Colour litAs_;
};

constexpr float kHoverLift = 0.15f;
