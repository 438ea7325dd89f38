#pragma once
// A ready-made dialogue showing a message and an "OK" button that closes it (raising onClose).
// Like every dialogue it is not modal. The rules of the combat tool report refusals with one.
//
// The children sit at fixed places made for the standard size of 35 x 15; a box given another
// size keeps them there. A message that needs more lines than the text's place holds (measured
// with the font) makes the box taller by what is missing, the "OK" button moving down with it, and
// a word wider than the text's place (a long file name) is broken where it reaches the edge:
// every message is shown whole.

#include <string>

#include "ui/dialogue.h"
#include "ui/text.h"

class MessageBox : public Dialogue {
 public:
  // A width of 0 selects the standard size 35 x 15. An x or y of -1 places the box at
  // (parent width - 30) / 2 or (parent height - 24) / 2 (the 100 x 100 screen without a parent),
  // where a 30 x 24 dialogue would be centred: the standard box sits a little left of and above
  // the true centre. This placement is fixed and does not depend on the size given.
  MessageBox(Window* parent, std::string title, std::string message, float x, float y, float width,
             float height);

  Text* messageText;
};
