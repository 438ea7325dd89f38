#pragma once
// Test support for anything that receives input through the dispatcher: a scripted window
// library, a root window of 100 x 100 units, frames of dispatch, and `Recorder`, a window that
// writes the events it receives into a log such as "enter A, released A, clicked A".
//
//   class MyTest : public ui_test::DispatchTest {};
//   TEST_F(MyTest, Clicks) {
//     auto* a = record("A", &root, 10, 10, 20, 20);
//     click(20, 20);                       // moves there, presses, releases: three frames
//     EXPECT_EQ(log, "enter A, released A, clicked A");
//   }

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/scripted/scripted_library.h"
#include "process_state.h"
#include "ui/input_state.h"
#include "ui/window.h"

namespace ui_test {

// Appends "event name" or "event name(other)" to a log, entries separated by ", ".
inline void note(std::string* log, const std::string& entry) {
  if (log == nullptr) return;
  if (!log->empty()) *log += ", ";
  *log += entry;
}

inline std::string nameOf(const Window* w) {
  return w != nullptr ? w->name : "null";
}

// Logs every dispatcher event, then runs the default operation (so callbacks still fire and
// `released` still takes the focus).
class Recorder : public Window {
 public:
  Recorder(std::string* log, Window* parent, float x, float y, float width, float height,
           std::string name)
      : Window(parent, x, y, width, height, std::move(name)), log_(log) {}

  bool logMoves = true;

  void keyPressed(int key) override {
    note(log_, "key " + name + "(" + std::to_string(key) + ")");
    Window::keyPressed(key);
  }
  void mouseWheel(int delta) override {
    note(log_, "wheel " + name + "(" + std::to_string(delta) + ")");
    Window::mouseWheel(delta);
  }
  void mouseEntered() override {
    note(log_, "enter " + name);
    Window::mouseEntered();
  }
  void mouseMoved(int dx, int dy) override {
    if (logMoves) note(log_, "move " + name);
    Window::mouseMoved(dx, dy);
  }
  void mouseLeft() override {
    note(log_, "leave " + name);
    Window::mouseLeft();
  }
  void released() override {
    note(log_, "released " + name);
    Window::released();
  }
  void focusLost() override {
    note(log_, "focusLost " + name);
    Window::focusLost();
  }
  void buttonPressed(int button) override {
    note(log_, "down " + name + "(" + std::to_string(button) + ")");
    Window::buttonPressed(button);
  }
  void buttonReleased(int button) override {
    note(log_, "up " + name + "(" + std::to_string(button) + ")");
    Window::buttonReleased(button);
  }
  void clicked() override {
    note(log_, "clicked " + name);
    Window::clicked();
  }
  void rightClicked() override {
    note(log_, "rightClicked " + name);
    Window::rightClicked();
  }
  void childDragBegan(Window* child) override {
    note(log_, "dragBegan " + name + "(" + nameOf(child) + ")");
    Window::childDragBegan(child);
  }
  void childDropRefused(Window* child) override {
    note(log_, "refused " + name + "(" + nameOf(child) + ")");
    Window::childDropRefused(child);
  }
  void childDropAccepted(Window* child) override {
    note(log_, "accepted " + name + "(" + nameOf(child) + ")");
    Window::childDropAccepted(child);
  }
  bool dropReceived(Window* dragged) override {
    note(log_, "drop " + name + "(" + nameOf(dragged) + ")");
    return Window::dropReceived(dragged);
  }
  void childMoveBegan(Window* child) override {
    note(log_, "moveBegan " + name + "(" + nameOf(child) + ")");
    Window::childMoveBegan(child);
  }
  void childMoveEnded(Window* child) override {
    note(log_, "moveEnded " + name + "(" + nameOf(child) + ")");
    Window::childMoveEnded(child);
  }

 private:
  std::string* log_;
};

// Public throughout, so that table-driven tests can script gestures from outside the fixture.
class DispatchTest : public ::testing::Test {
 public:
  DispatchTest() {
    test_support::resetProcessState();
    library.setKeyCallback(keyEvent);
    library.setMousePosCallback(pointerEvent);
  }
  // The windows go first: they may show records that the reset deletes.
  ~DispatchTest() override {
    root.destroyChildren();
    test_support::resetProcessState();
  }

  // A recording window, owned by `parent` (which must not be null).
  Recorder* record(const std::string& name, Window* parent, float x, float y, float width,
                   float height) {
    return new Recorder(&log, parent, x, y, width, height, name);
  }

  // Delivers what the script queued, then dispatches one frame as the frame loop does.
  void frame() {
    library.poll();
    dispatchWheel();
    dispatchMotion(&root);
    dispatchButtons(&root);
    dispatchKeys();
  }

  static int pixelX(float unitsX) {
    return static_cast<int>(std::lround(unitsX * kPixelsPerUnitX));
  }
  static int pixelY(float unitsY) {
    return static_cast<int>(std::lround(unitsY * kPixelsPerUnitY));
  }

  // Each of these is one frame.
  void moveToPixel(int x, int y) {
    library.movePointer(x, y);
    frame();
  }
  void moveTo(float unitsX, float unitsY) { moveToPixel(pixelX(unitsX), pixelY(unitsY)); }
  void press(int button = glfw2::kMouseButtonLeft) {
    library.pressButton(button);
    frame();
  }
  void release(int button = glfw2::kMouseButtonLeft) {
    library.releaseButton(button);
    frame();
  }
  // Moves to the point, presses and releases there: three frames.
  void click(float unitsX, float unitsY, int button = glfw2::kMouseButtonLeft) {
    moveTo(unitsX, unitsY);
    press(button);
    release(button);
  }

  std::string log;
  glfw2::ScriptedLibrary library;
  Recorder root{&log, nullptr, 0, 0, 100, 100, "root"};
};

}  // namespace ui_test
