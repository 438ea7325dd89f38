#include "platform/window_library.h"

namespace glfw2 {
namespace {

// The library in place before the program or a test installs one: it cannot open a window and
// reports no input, so code that runs without a window library behaves as on a machine without
// a display.
class InertLibrary final : public WindowLibrary {
 public:
  int init() override { return kFalse; }
  void terminate() override {}
  int openWindow(int, int, int, int, int, int, int, int, int) override { return kFalse; }
  int getWindowParam(int) override { return 0; }
  void setKeyCallback(KeyCallback) override {}
  void setMousePosCallback(MousePosCallback) override {}
  void getMousePos(int* x, int* y) override {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
  }
  void setMousePos(int, int) override {}
  int getMouseWheel() override { return 0; }
  int getMouseButton(int) override { return kRelease; }
  int getKey(int) override { return kRelease; }
  void swapBuffers() override {}
  void swapBuffersAndWait() override {}
  bool eventsHandled() override { return false; }
};

InertLibrary inertLibrary;
WindowLibrary* current = &inertLibrary;

}  // namespace

WindowLibrary& library() {
  return *current;
}

WindowLibrary* setLibrary(WindowLibrary* instance) {
  WindowLibrary* previous = current;
  current = instance != nullptr ? instance : &inertLibrary;
  return previous == &inertLibrary ? nullptr : previous;
}

}  // namespace glfw2
