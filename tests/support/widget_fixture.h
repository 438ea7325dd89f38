#pragma once
// Test support for the standard widgets: the dispatcher fixture (scripted window library, a
// 100 x 100 root, frames of dispatch) plus clicks aimed at a window and `Handler`, a callback
// target that counts its calls and remembers the sender.

#include <string>
#include <vector>

#include "dispatcher_fixture.h"
#include "ui/window.h"

namespace ui_test {

// A callback target. `hit` counts and answers `answer`; `senders` lists every sender.
struct Handler {
  int calls = 0;
  int answer = 0;
  std::vector<Window*> senders;
  int hit(Window* sender) {
    ++calls;
    senders.push_back(sender);
    return answer;
  }
  Callback callback() { return Callback(this, &Handler::hit); }
  Window* lastSender() const { return senders.empty() ? nullptr : senders.back(); }
};

class WidgetTest : public DispatchTest {
 protected:
  // The centre of `w` in screen units.
  static UnitPoint centreOf(const Window* w) {
    const UnitPoint p = w->absolutePosition();
    return {p.x + w->width * 0.5f, p.y + w->height * 0.5f};
  }
  // Moves onto the window's centre, presses and releases there: three frames.
  void clickOn(const Window* w) {
    const UnitPoint c = centreOf(w);
    click(c.x, c.y);
  }
  // Types each key (press and release) and dispatches them in one frame.
  void typeKeys(const std::vector<int>& keys) {
    for (int key : keys) library.typeKey(key);
    frame();
  }
};

}  // namespace ui_test
