#pragma once
// The dice roller's typed-result field: a text field for a total or the faces of physical dice
// ("3 5 2 6 4"). Faces of a large code run longer than the field is wide, so the field shows the
// end of its text, where the game master is typing, and drops what does not fit on the left.

#include <string>

#include "ui/edit.h"

class FacesField : public Edit {
 public:
  FacesField(Window* parent, float x, float y, float width, float height);

  void draw(float alpha) override;
  // What is drawn: the end of `displayedText` that fits the field.
  std::string shownText() const;
};
