#include "ui/message_box.h"

#include <string>
#include <utility>

#include "ui/button.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"

namespace {
constexpr float kStandardWidth = 35;
constexpr float kStandardHeight = 15;
// The box is placed as a 30 x 24 dialogue would be centred.
constexpr float kCentringWidth = 30;
constexpr float kCentringHeight = 24;
// The message's place and the button's, made for the standard size.
constexpr float kTextX = 1, kTextY = 4, kTextWidth = 33, kTextHeight = 5;
constexpr float kOkX = 13, kOkY = 11, kOkWidth = 7, kOkHeight = 3;
// The text is drawn half a unit in from the edges of its box.
constexpr float kTextInset = 0.5f;

// `text` with a line break put into every word too wide for `maxWidth`, where the next character
// would pass it: the wrapping breaks only at spaces, and a long file name has none.
std::string breakWideWords(const std::string& text, float maxWidth, float size) {
  std::string out;
  out.reserve(text.size());
  float wordWidth = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      wordWidth = 0;
      out += c;
      continue;
    }
    const float w = textFont.glyphWidth(c, size);
    if (wordWidth > 0 && wordWidth + w > maxWidth) {
      out += '\n';
      wordWidth = 0;
    }
    wordWidth += w;
    out += c;
  }
  return out;
}
}  // namespace

MessageBox::MessageBox(Window* parent, std::string title, std::string message, float x, float y,
                       float width, float height)
    : Dialogue(parent, std::move(title), x, y, width, height) {
  if (width == 0) setSize(kStandardWidth, kStandardHeight);
  const float outerWidth = parent != nullptr ? parent->width : kScreenUnits;
  const float outerHeight = parent != nullptr ? parent->height : kScreenUnits;
  if (x == kCentred) this->x = (outerWidth - kCentringWidth) * 0.5f;
  if (y == kCentred) this->y = (outerHeight - kCentringHeight) * 0.5f;

  messageText = new Text(this, kTextX, kTextY, kTextWidth, kTextHeight);
  const float size = messageText->textSize;
  const float lineWidth = kTextWidth - 2 * kTextInset;
  messageText->text = textFont.loaded ? breakWideWords(message, lineWidth, size) : message;
  // A message longer than the standard place makes the box taller, the button moving down with
  // the text's lower edge, so that no line of it is left undrawn.
  const float needed =
      static_cast<float>(TextFont::lineCount(textFont.wrap(messageText->text, lineWidth, size))) *
      size;
  const float grow = textFont.loaded ? needed - (kTextHeight - 2 * kTextInset) : 0;
  if (grow > 0) {
    messageText->height += grow;
    this->height += grow;
  }
  auto* ok = new Button(this, "OK", kOkX, kOkY + (grow > 0 ? grow : 0), kOkWidth, kOkHeight);
  ok->onClick = Callback(this, &MessageBox::close);
}
