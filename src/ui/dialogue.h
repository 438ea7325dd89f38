#pragma once
// The framed, titled window that every list, editor and action window derives from: the default
// grey box with a black title bar along its top 3 units and the title in white on it.
//
// Dialogues are movable (dragging any part not covered by a child moves the dialogue) and not
// modal: every other window keeps receiving input while one is open. A move ends by appending the
// dialogue to its parent's children again, and a drop on it raises it (keepOrder is false), so
// the dialogue handled last comes to the top.
//
// A dialogue is closed with the inherited `close`, which raises `onClose` and deletes it; the
// owner sets `onClose` to learn that it went away, and a button's onClick may target `close`
// directly.
//
// A dialogue made as a child of a window that lifts dialogues (Window::liftsDialogues, the combat
// tool) floats: it stacks among the top-level windows, over everything opened before it.
//
// A dialogue that a right click closes (a list, an editor, the fight log) shows a small close box
// at the right end of its title bar (`closeBox`): a click on it does what the right click does.

#include <string>

#include "ui/placement.h"
#include "ui/window.h"

// Height of the title bar.
constexpr float kTitleBarHeight = 3;
// A position coordinate that asks for centring on that axis.
constexpr float kCentred = -1;

class Dialogue : public Window {
 public:
  // An x or y of kCentred (-1) centres the dialogue on that axis in its parent (in the 100 x 100
  // screen without one), by the width and height given here; a later setSize does not move it.
  Dialogue(Window* parent, std::string title, float x, float y, float width, float height,
           std::string name = "");

  // The default box and border, the black title bar, then the title (colour codes apply) at a
  // text size a quarter unit larger than textSize.
  void draw(float alpha) override;

  // Sets width and height. Subclasses of fixed size call it from their constructors; editors
  // call it when they rebuild.
  virtual void setSize(float width, float height);

  // A click on the close box raises the right click; any other click raises onClick.
  void clicked() override;
  // The close box in the dialogue's own coordinates: right-aligned in the title bar.
  Box closeBoxArea() const;

  std::string title;
  bool closeBox = false;
  static constexpr float kCloseBoxSize = 1.6f;
};
