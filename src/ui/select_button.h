#pragma once
// The drop-down choice: a button showing the current choice that, when clicked, opens the list
// of the other choices below it. Picking one swaps it with the current choice, closes the list
// and raises onSelect. Each choice has a caption (what is shown) and a name (the key by which the
// owner recognises it and selects it from the program).
//
// Layout, for the width W and height H given at construction: the current button at (0, 0),
// W x H; the list at (0, H), W wide and H high per option; option i at (0, i * H) in the list.
// While the list is open the select button is H plus the list's height tall, so that the hit
// test reaches the options; while closed it is H. The options in the list stay sorted by
// caption, then name (byte-wise); buttons keep their places and only their texts move.
//
// Captions must not contain "|" and names must not be empty (an empty current name means "no
// choice yet" to addOption).
//
// Note: `close` here closes the list. It hides Window::close; to get rid of a select button,
// delete it or its parent.

#include <string>

#include "ui/button.h"
#include "ui/window.h"

class SelectButton : public Window {
 public:
  // Creates the current button (empty caption and name) and the closed, empty list.
  SelectButton(Window* parent, float x, float y, float width, float height, std::string name = "");

  // The first option becomes the current choice and is not put into the list; later ones get
  // a button in the list, which is re-sorted. Returns the button that holds the option.
  Button* addOption(const std::string& caption, const std::string& name);
  // Makes the listed option named `name` the current choice, without raising onSelect. Nothing
  // happens when no option in the list has that name.
  void select(const std::string& name);

  // Callback forms bound to the current button's onClick in turn.
  int open(Window* sender);
  int close(Window* sender);
  // Bound to every option's onClick: makes the sender the current choice, closes the list and
  // answers onSelect's result (raised with the current button). A sender that is not one of
  // this select button's options is ignored (answer 0).
  //
  // Hazard: onSelect may destroy the select button; nothing of it is touched afterwards.
  int optionChosen(Window* sender);
  // Re-sorts the captions and names over the option buttons.
  void sortOptions();

  Button* currentButton;
  Window* optionList;
  Callback onSelect;
};
