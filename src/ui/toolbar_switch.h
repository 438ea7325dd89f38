#pragma once
// A switch of a toolbar whose state must read at a glance: one that is on looks pressed in, not
// only by its bevel (a line of a slightly other grey) but by a darker face with a shadow along its
// top and left edges, its caption moved down and to the right as if pushed, and a lit lamp at its
// left end; one that is off is a plain raised button with a dark lamp.

#include <string>

#include "ui/switch.h"

class ToolbarSwitch : public Switch {
 public:
  // How much darker the face of a switch that is on is than its background.
  static constexpr float kPressedShade = 0.72f;
  static constexpr Colour kLampOn = {0.2f, 0.85f, 0.25f, 1};
  static constexpr Colour kLampOff = {0.4f, 0.4f, 0.4f, 1};
  static constexpr float kLampSize = 0.9f;
  static constexpr float kPushOffset = 0.2f;

  ToolbarSwitch(Window* parent, std::string caption, float x, float y, float width, float height,
                std::string name = "");

  void draw(float alpha) override;
};
