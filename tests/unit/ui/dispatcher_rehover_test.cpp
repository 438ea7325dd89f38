// A press goes to the window that lies under the pointer when the button goes down, even when the
// pointer has not moved since the tree under it changed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dispatcher_fixture.h"

namespace {

using ui_test::DispatchTest;
using ui_test::Recorder;

class DispatcherRehover : public DispatchTest {
 public:
  // Presses and releases where the pointer is, without moving it: two frames.
  void clickHere() {
    press();
    release();
  }
};

struct TreeChange {
  const char* what;
  // Changes the tree under the pointer, which stands on A; answers what the press should reach.
  std::function<std::string(DispatcherRehover&, Recorder* a)> change;
  const char* log;
};

TEST_F(DispatcherRehover, APressAfterTheTreeChangedReachesTheWindowNowThere) {
  const TreeChange changes[] = {
      {"A destroyed, B built in its place",
       [](DispatcherRehover& t, Recorder* a) {
         delete a;
         t.record("B", &t.root, 10, 10, 20, 20);
         return std::string("B");
       },
       "enter B, released B, clicked B"},
      {"B built over A",
       [](DispatcherRehover& t, Recorder*) {
         t.record("B", &t.root, 10, 10, 20, 20);
         return std::string("B");
       },
       "leave A, enter B, released B, clicked B"},
      {"A hidden over B",
       [](DispatcherRehover& t, Recorder* a) {
         Recorder* b = t.record("B", &t.root, 10, 10, 20, 20);
         a->raise();
         t.log.clear();
         a->visible = false;
         (void)b;
         return std::string("B");
       },
       "leave A, enter B, released B, clicked B"},
      {"nothing changed", [](DispatcherRehover&, Recorder*) { return std::string("A"); },
       "released A, clicked A"},
  };
  for (const TreeChange& c : changes) {
    SCOPED_TRACE(c.what);
    root.destroyChildren();
    inputState.reset();
    Recorder* a = record("A", &root, 10, 10, 20, 20);
    moveTo(60, 60);
    moveTo(20, 20);
    log.clear();
    const std::string expected = c.change(*this, a);
    clickHere();
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(ui_test::nameOf(inputState.hovered), expected);
  }
}

// The case as it was met: a button whose click rebuilds its panel, pressed twice on the same spot.
TEST_F(DispatcherRehover, AButtonThatRebuildsItselfCanBePressedAgainWithoutMoving) {
  struct Panel {
    Window* window;
    int clicks = 0;
    void build() {
      window->destroyChildren();
      auto* button = new Window(window, 0, 0, 10, 10, "button");
      button->onClick = Callback(this, &Panel::clicked);
    }
    int clicked(Window*) {
      ++clicks;
      build();
      return 0;
    }
  } panel{new Window(&root, 10, 10, 20, 20, "panel")};
  panel.build();
  moveTo(15, 15);
  clickHere();
  clickHere();
  clickHere();
  EXPECT_EQ(panel.clicks, 3);
}

}  // namespace
