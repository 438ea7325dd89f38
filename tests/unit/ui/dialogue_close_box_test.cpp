// The close box of a dialogue's title bar does what a right click on the dialogue does; a click
// anywhere else on the dialogue stays a click.

#include <gtest/gtest.h>

#include "ui/dialogue.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class CloseBoxTest : public WidgetTest {};

TEST_F(CloseBoxTest, AClickOnTheBoxIsARightClick) {
  struct Case {
    const char* what;
    bool closeBox;
    float x, y;  // on the screen; the dialogue lies at 10..40 x 10..30
    int clicks, rightClicks;
  };
  const Case cases[] = {
      {"in the box", true, 39, 11.5f, 0, 1},
      {"left of the box", true, 37.9f, 11.5f, 1, 0},
      {"on the title left of it", true, 30, 11.5f, 1, 0},
      {"below the title bar", true, 39, 14, 1, 0},
      {"without a box", false, 39, 11.5f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* d = new Dialogue(&root, "List", 10, 10, 30, 20);
    d->closeBox = c.closeBox;
    Handler clicked;
    Handler rightClicked;
    d->onClick = clicked.callback();
    d->onRightClick = rightClicked.callback();
    click(c.x, c.y);
    EXPECT_EQ(clicked.calls, c.clicks);
    EXPECT_EQ(rightClicked.calls, c.rightClicks);
    delete d;
  }
}

// A dialogue whose right click closes it closes from its box too.
TEST_F(CloseBoxTest, TheBoxClosesWhatARightClickCloses) {
  auto* d = new Dialogue(&root, "List", 10, 10, 30, 20);
  d->closeBox = true;
  d->onRightClick = Callback(static_cast<Window*>(d), &Window::close);
  Handler closed;
  d->onClose = closed.callback();
  click(39, 11.5f);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(root.children.empty());
}

}  // namespace
}  // namespace ui_test
