#pragma once
// The push button: a bevelled box with a centred caption. A click becomes an action only through
// the inherited `onClick`, which the default `clicked` raises with the button as sender; the
// window that builds a button binds it to one of its own operations.
//
// Hazard: the `onClick` handler may destroy the button and its whole dialogue (an "OK" button
// bound to the dialogue's `close`). Nothing of the button is touched after it returns.

#include <string>

#include "ui/window.h"

class Button : public Window {
 public:
  Button(Window* parent, std::string caption, float x, float y, float width, float height,
         std::string name = "");

  // Background fill, then the bevel: light top-left and dark bottom-right edges while the state
  // is false (raised), the other way round while it is true (pressed in); then the caption in
  // the foreground colour.
  void draw(float alpha) override;

  std::string caption;
  // False: raised; true: pressed in. A plain button never changes it.
  bool state = false;
};
