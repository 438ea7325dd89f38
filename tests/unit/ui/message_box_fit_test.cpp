// Message boxes fit their text, measured with the font: a message longer than the standard text
// place makes the box taller (the "OK" button moving down with it), a word wider than the place
// is broken at its edge, and a message that fits keeps the standard box exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text_font_fixture.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/text_font.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class MessageBoxFitTest : public WidgetTest {
 protected:
  // At the box's text size 1.5 every character of the test font is 0.75 wide: a line of the text
  // place (33 less the insets) holds 42 of them, and the standard place two lines.
  TestFont font;
};

Button* okOf(const MessageBox& box) {
  return dynamic_cast<Button*>(box.children.back());
}

TEST_F(MessageBoxFitTest, EveryLineOfTheMessageIsInsideTheBoxAndAboveTheButton) {
  struct Case {
    const char* label;
    std::string message;
    bool grows;
  } cases[] = {
      {"a short message", "No more actions this round", false},
      {"two full lines", std::string(41, 'a') + " " + std::string(41, 'b'), false},
      {"the ignored saved fight",
       "The saved fight combat.sav cannot be read: combat.sav is a FIFO, not a regular file.\n"
       "The fight in combat.sav cannot be resumed; the next fight replaces it.",
       true},
      {"a name as long as a file name may be",
       "Could not save \"" + std::string(252, 'n') +
           ".chr\": File name too long. Nothing on "
           "disk was changed.",
       true},
      {"line breaks of its own", "one\ntwo\nthree\nfour", true},
  };
  Window parent(nullptr, 0, 3, 100, 97);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto* box = new MessageBox(&parent, "Not Saved", c.message, -1, -1, 0, 0);
    Text* text = box->messageText;
    Button* ok = okOf(*box);
    ASSERT_NE(ok, nullptr);
    const float size = text->textSize;
    const std::string wrapped = textFont.wrap(text->text, text->width - 1, size);
    EXPECT_LE(static_cast<float>(TextFont::lineCount(wrapped)) * size, text->height - 1)
        << "every line is drawn";
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = wrapped.find('\n', start);
      const std::string line = wrapped.substr(start, end == std::string::npos ? end : end - start);
      EXPECT_LE(textFont.textWidth(line, size), text->width - 1) << line;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // Nothing of the message is lost: only line breaks were added.
    std::string shown = text->text;
    std::string given = c.message;
    for (std::string* s : {&shown, &given}) {
      std::replace(s->begin(), s->end(), '\n', ' ');
      s->erase(std::remove(s->begin(), s->end(), ' '), s->end());
    }
    EXPECT_EQ(shown, given);

    EXPECT_EQ(box->width, 35);
    EXPECT_EQ(box->height > 15, c.grows);
    EXPECT_FLOAT_EQ(text->y, 4);
    EXPECT_FLOAT_EQ(ok->y, text->y + text->height + 2) << "the button keeps its gap below the text";
    EXPECT_FLOAT_EQ(ok->y + ok->height + 1, box->height) << "and its margin above the frame";
    EXPECT_LE(box->y + box->height, parent.height) << "inside the screen";
    delete box;
  }
}

}  // namespace
}  // namespace ui_test
