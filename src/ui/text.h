#pragma once
// A multi-line text box: the default grey box with the text word-wrapped inside it, half a unit
// in from the edges. The owner assigns `text` after construction and may change it at any time;
// it is wrapped afresh every frame. A word wider than the box is not broken and runs past the
// right edge; lines that do not fit the height are not drawn.

#include <string>

#include "ui/window.h"

class Text : public Window {
 public:
  Text(Window* parent, float x, float y, float width, float height, std::string name = "");

  // No colour is set after the box, so the text comes out in the border colour (black by
  // default) with the border's alpha.
  void draw(float alpha) override;

  std::string text;
};
