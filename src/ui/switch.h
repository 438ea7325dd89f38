#pragma once
// Two-state buttons. A `Switch` keeps its state itself; a `DirectSwitch` mirrors a bool owned
// elsewhere (a program variable or a record field) and flips that bool on every click.
//
// Both toggle before they raise `onClick`, so the handler reads the new state. The handler may
// destroy the switch; nothing of it is touched afterwards.

#include <string>

#include "ui/button.h"

class Switch : public Button {
 public:
  Switch(Window* parent, std::string caption, float x, float y, float width, float height,
         std::string name = "");

  // Toggles the state, then raises onClick.
  void clicked() override;
};

class DirectSwitch : public Switch {
 public:
  // The switch starts with the state `*target` has now. `target` must outlive the switch; a
  // null target makes it behave like a plain `Switch`.
  DirectSwitch(bool* target, Window* parent, std::string caption, float x, float y, float width,
               float height, std::string name = "");

  // Flips the target, copies it into the state, then raises onClick. The state is read from
  // the target only here and at construction: a change made elsewhere shows after the next
  // click.
  void clicked() override;

  bool* target;
};
