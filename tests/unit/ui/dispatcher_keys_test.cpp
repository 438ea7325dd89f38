// Where a queued key goes: to the window with the keyboard focus, and to the shortcut window
// (keysWithoutFocus) when nobody has the focus or the focus is on no edit field, once each.

#include <gtest/gtest.h>

#include <string>

#include "dispatcher_fixture.h"
#include "ui/edit.h"
#include "ui/num_edit.h"

namespace ui_test {
namespace {

class DispatcherKeysTest : public DispatchTest {};

TEST_F(DispatcherKeysTest, ShortcutsReachEveryFocusButAnEditField) {
  struct Case {
    const char* focus;  // "none", "plain", "edit", "number", "shortcuts"
    const char* log;
    const char* typed;  // what the edit field holds afterwards
  };
  const Case cases[] = {
      {"none", "key S(90)", ""}, {"plain", "key P(90), key S(90)", ""}, {"edit", "", "z"},
      {"number", "", ""},        {"shortcuts", "key S(90)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    root.destroyChildren();
    Recorder* shortcuts = record("S", &root, 0, 0, 10, 10);
    Recorder* plain = record("P", &root, 20, 0, 10, 10);
    auto* edit = new Edit(&root, "", 40, 0, 10, 2);
    auto* number = new NumEdit(&root, 0, 60, 0, 10, 2);
    inputState.keysWithoutFocus = shortcuts;
    const std::string focus = c.focus;
    Window* focused = nullptr;
    if (focus == "plain") focused = plain;
    if (focus == "edit") focused = edit;
    if (focus == "number") focused = number;
    if (focus == "shortcuts") focused = shortcuts;
    inputState.keyboardFocus = focused;
    log.clear();
    library.typeKey('Z');
    frame();
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(edit->ownText, c.typed);
  }
}

// A focused window that hands the focus on, or goes, while it handles the key: the shortcut
// window still hears of the key once, and nothing dead is touched.
TEST_F(DispatcherKeysTest, AFocusThatGoesWithItsKeyStillPassesItOn) {
  Recorder* shortcuts = record("S", &root, 0, 0, 10, 10);
  struct Dies : Window {
    using Window::Window;
    void keyPressed(int) override { delete this; }
  };
  inputState.keysWithoutFocus = shortcuts;
  inputState.keyboardFocus = new Dies(&root, 20, 0, 10, 10);
  library.typeKey('Z');
  frame();
  EXPECT_EQ(log, "key S(90)");
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
}

}  // namespace
}  // namespace ui_test
