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

// A label whose text may be longer than the room it is shown in (a name, an item's name): the
// whole text stays its caption, but each line draws only as much as fits before `rightEdge` (in
// the parent's coordinates, less a small margin), cut with "...". A negative `rightEdge` stands
// for the parent's right frame (the label's own right side without a parent). Left-aligned only.
class FittedLabel : public Label {
 public:
  FittedLabel(Window* parent, std::string caption, float x, float y, float width, float height,
              std::string name = "");

  void draw(float alpha) override;
  // The caption as it is drawn.
  std::string shownCaption() const;
  // Where a line of the caption ends at most, in the parent's coordinates.
  float rightLimit() const;

  float rightEdge = -1;
  // When set, a caption too wide for its line is broken between words onto the lines below,
  // the first line staying where a one-line caption stands; only a word that fits on no line is
  // cut. For headings whose end matters (a dice roller's code).
  bool wrapWords = false;
  // The room kept between the text and the edge.
  static constexpr float kMargin = 0.25f;
};
