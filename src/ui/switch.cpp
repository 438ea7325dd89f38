/*
 * Flips a bool on a click and then runs the handler; the two classes differ in whether the
 * button's own state or an outside bool leads.
 */
#include "ui/switch.h"

#include <utility>

Switch::Switch(Window* parent, std::string caption, float x, float y, float width, float height,
               std::string name)
    : Button(parent, std::move(caption), x, y, width, height, std::move(name)) {}

void Switch::clicked() {
  state = !state;
  onClick(this);
}

DirectSwitch::DirectSwitch(bool* target, Window* parent, std::string caption, float x, float y,
                           float width, float height, std::string name)
    : Switch(parent, std::move(caption), x, y, width, height, std::move(name)), target(target) {
  if (target != nullptr) state = *target;
}

void DirectSwitch::clicked() {
  if (target != nullptr) {
    *target = !*target;
    // Copied, not flipped, so a state that had fallen out of step matches the target again.
    state = *target;
  } else {
    state = !state;
  }
  onClick(this);
}
