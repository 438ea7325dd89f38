/*
 * Sets up a small dialogue in its constructor: size and position are settled first, then a text
 * child and a button whose click calls the box's own close are added.
 */
#include "ui/message_box.h"

#include <utility>

#include "ui/button.h"
#include "ui/screen_state.h"

namespace {
constexpr float kStandardWidth = 35;
constexpr float kStandardHeight = 15;
// The box is placed as a 30 x 24 dialogue would be centred.
constexpr float kCentringWidth = 30;
constexpr float kCentringHeight = 24;
}  // namespace

MessageBox::MessageBox(Window* parent, std::string title, std::string message, float x, float y,
                       float width, float height)
    : Dialogue(parent, std::move(title), x, y, width, height) {
  // Only the width is tested, so a width of 0 discards the given height as well.
  if (width == 0) setSize(kStandardWidth, kStandardHeight);
  const float outerWidth = parent != nullptr ? parent->width : kScreenUnits;
  const float outerHeight = parent != nullptr ? parent->height : kScreenUnits;
  // In a parent 100 wide, (100 - 30) * 0.5 gives x = 35.
  if (x == kCentred) this->x = (outerWidth - kCentringWidth) * 0.5f;
  if (y == kCentred) this->y = (outerHeight - kCentringHeight) * 0.5f;

  messageText = new Text(this, 1, 4, 33, 5);
  messageText->text = std::move(message);
  auto* ok = new Button(this, "OK", 13, 11, 7, 3);
  ok->onClick = Callback(this, &MessageBox::close);
}
