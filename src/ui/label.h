#pragma once
// A static caption: only the text is drawn, in the foreground colour, left-aligned by default;
// no box. Labels still receive clicks (the character sheet rolls a skill from its label).

#include <string>

#include "ui/window.h"

class Label : public Window {
 public:
  Label(Window* parent, std::string caption, float x, float y, float width, float height,
        std::string name = "");

  void draw(float alpha) override;

  std::string caption;
};
