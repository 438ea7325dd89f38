#pragma once
// The small information window shown next to the pointer (over a list row, for example): a
// default grey box with a black outline around a label, sized to its text.
//
// A balloon has no parent and is owned by the input state: constructing one makes it the
// `balloon` of `inputState`, destroying the one shown before, so at most one exists. The
// dispatcher places it beside the pointer at every motion (the same dispatch step when it is
// created from a mouseEntered handler), draws it over the tree, and destroys it when the hovered
// window changes and on any left or right press.
//
// Always create a balloon with `new` and never delete it yourself; call
// `inputState.destroyBalloon()` to dismiss it early.

#include <string>

#include "ui/window.h"

class Balloon : public Window {
 public:
  // `size` is the text size; the balloon is the text's width plus 1 wide and its line count
  // times size plus 1 high.
  Balloon(const std::string& text, float size);
};
