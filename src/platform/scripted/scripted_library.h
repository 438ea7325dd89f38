#pragma once
// A window library without a display, driven by a test script. It behaves like the real library
// as the program sees it: input that the script produces is pending until the next event poll
// (`swapBuffers`, or `poll` called by the test), and the poll delivers it in script order,
// changing the pointer, button, wheel and key state and running the installed callbacks exactly
// where the real library would. Between polls every reading (`getMousePos`, `getMouseButton`,
// `getMouseWheel`, `getKey`, `getWindowParam`) is stable.
//
// A typical dispatcher test:
//
//   glfw2::ScriptedLibrary lib;          // installed as the process-wide library until destroyed
//   lib.setKeyCallback(keyEvent);        // or let the code under test install its callbacks
//   lib.movePointer(512, 384);
//   lib.pressButton(glfw2::kMouseButtonLeft);
//   lib.poll();                          // the pointer callback runs here, the button goes down
//   dispatchWheel(); dispatchMotion(root); dispatchButtons(root); dispatchKeys();
//
// Deliberate differences from the real library, so that tests need no set-up they do not test:
// callbacks are accepted and events delivered whether or not a window was opened, and a scripted
// key press is delivered even when the key is already held (the real library never repeats a
// key; the script may, to test the dispatcher's own filtering).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/window_library.h"

namespace glfw2 {

class ScriptedLibrary final : public WindowLibrary {
 public:
  // The arguments of an `openWindow` call, kept for tests of the start-up.
  struct WindowRequest {
    int width = 0, height = 0;
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int depthBits = 0, stencilBits = 0;
    int mode = 0;
  };

  // Installs itself as the process-wide library; the destructor puts the previous one back.
  // Instances must therefore be destroyed in the reverse order of their construction.
  ScriptedLibrary();
  ~ScriptedLibrary() override;
  ScriptedLibrary(const ScriptedLibrary&) = delete;
  ScriptedLibrary& operator=(const ScriptedLibrary&) = delete;

  // ---- The script: what the user and the window system do. Pending until the next poll. ----

  // The pointer moves to (x, y) pixels: the poll sets the position and calls the pointer
  // callback with it. A move to the position the pointer already has is not reported, as the
  // window system reports no motion then.
  void movePointer(int x, int y);
  void pressButton(int button);
  void releaseButton(int button);
  // A key press or release with its GLFW 2 code: the poll sets the key state and calls the key
  // callback with (key, kPress or kRelease). `typeKey` is a press followed by a release, both
  // in the same poll.
  void pressKey(int key);
  void releaseKey(int key);
  void typeKey(int key);
  // Every key of `text` in turn, typed as its upper-case code (letters, digits, space, minus and
  // the other printable ASCII characters; a line break types Enter).
  void typeText(const std::string& text);
  // Wheel steps, positive forwards: the wheel position changes by `steps` (saturating).
  void scrollWheel(int steps);
  // The user closes the window: after the poll `getWindowParam(kOpened)` is 0.
  void closeWindow();

  // Input in the second window, pending until the next poll like the rest: the poll hands it to
  // `takeSecondWindowEvents` (a key press or release also sets the second window's key state).
  // Ignored while no second window is open. `pointOverSecondWindow` puts the pointer over it at
  // (x, y) of its pixels, or takes it away (inside false).
  void secondWindowInput(const SecondWindowEvent& event);
  void pointOverSecondWindow(bool inside, int x = 0, int y = 0);
  // The user closes the second window: a Close event arrives; it stays open until the program
  // closes it.
  void closeSecondWindowByUser() { secondWindowInput({SecondWindowEvent::Kind::Close, 0, 0, 0}); }
  // The desktop's one screen, where full screen puts the second window.
  void setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  // Delivers every pending scripted event, in order. `swapBuffers` does the same.
  void poll();
  std::size_t pendingEvents() const { return pending_.size(); }

  // ---- Test set-up ----

  // Makes the next `init` or `openWindow` fail, like a machine without a display.
  void setInitResult(bool succeeds) { initSucceeds_ = succeeds; }
  void setOpenWindowResult(bool succeeds) { openSucceeds_ = succeeds; }

  // ---- What the program did ----

  bool initialized() const { return initialized_; }
  bool windowOpen() const { return windowOpen_; }
  const std::vector<WindowRequest>& windowRequests() const { return windowRequests_; }
  KeyCallback keyCallback() const { return keyCallback_; }
  MousePosCallback mousePosCallback() const { return mousePosCallback_; }
  int swapCount() const { return swapCount_; }
  // Positions the program set with `setMousePos`, in order.
  struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
  };
  const std::vector<Point>& pointerWarps() const { return pointerWarps_; }
  // Every call the program made into this library, by operation name ("init", "openWindow",
  // "setKeyCallback", "getMouseWheel", ...), in order. Readers are logged too, so a test can
  // check an order such as the start-up's; `clearCalls` forgets the log.
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

  // ---- WindowLibrary ----

  int init() override;
  void terminate() override;
  int openWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits,
                 int depthBits, int stencilBits, int mode) override;
  int getWindowParam(int param) override;
  void setKeyCallback(KeyCallback callback) override;
  // Like the real library, calls the new callback at once with the current pointer position.
  void setMousePosCallback(MousePosCallback callback) override;
  void getMousePos(int* x, int* y) override;
  // The program moves the pointer: the position changes at once and no pointer callback
  // follows, as with the real library, which recognises the motion it caused itself.
  void setMousePos(int x, int y) override;
  int getMouseWheel() override;
  int getMouseButton(int button) override;
  int getKey(int key) override;
  // Counts the frame, then polls.
  void swapBuffers() override;
  // Counts the frame and the wait, then polls. A script has nothing to wait for: with no input
  // pending the wait ends at once, as if some window-system event had arrived.
  void swapBuffersAndWait() override;
  int waitCount() const { return waitCount_; }
  // True when the last poll delivered at least one scripted event.
  bool eventsHandled() override { return eventsHandled_; }

  int openSecondWindow(int width, int height, int x, int y) override;
  void closeSecondWindow() override;
  bool secondWindowOpen() override { return secondOpen_; }
  void drawToSecondWindow(bool second) override;
  void swapSecondWindow() override;
  void getSecondWindowSize(int* width, int* height) override;
  void getSecondWindowPos(int* x, int* y) override;
  void setSecondWindowPos(int x, int y) override;
  void setSecondWindowFullScreen(bool on) override;
  bool secondWindowFullScreen() override { return secondOpen_ && fullScreen_; }
  std::vector<SecondWindowEvent> takeSecondWindowEvents() override;
  bool secondWindowPointer(int* x, int* y) override;
  int getSecondWindowKey(int key) override;

  // Where drawing goes now (true: the second window), and the second window's swaps.
  bool drawingToSecondWindow() const { return drawingSecond_; }
  int secondSwapCount() const { return secondSwaps_; }

 private:
  struct SecondRect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  enum class EventKind { Motion, ButtonDown, ButtonUp, KeyDown, KeyUp, Wheel, Close };
  struct Event {
    EventKind kind;
    int a = 0, b = 0;
  };

  WindowLibrary* previous_ = nullptr;
  std::vector<Event> pending_;

  bool initSucceeds_ = true;
  bool openSucceeds_ = true;
  bool initialized_ = false;
  bool windowOpen_ = false;
  std::vector<WindowRequest> windowRequests_;

  KeyCallback keyCallback_ = nullptr;
  MousePosCallback mousePosCallback_ = nullptr;

  int pointerX_ = 0, pointerY_ = 0;
  int wheel_ = 0;
  bool buttons_[kMouseButtonLast + 1] = {};
  bool keys_[kKeyLast + 1] = {};

  int swapCount_ = 0;
  int waitCount_ = 0;
  bool eventsHandled_ = false;
  std::vector<Point> pointerWarps_;
  std::vector<std::string> calls_;

  bool secondOpen_ = false;
  bool fullScreen_ = false;
  bool drawingSecond_ = false;
  int secondSwaps_ = 0;
  SecondRect second_, windowed_;
  int screenWidth_ = 1920, screenHeight_ = 1080;
  std::vector<SecondWindowEvent> pendingSecond_, deliveredSecond_;
  bool secondKeys_[kKeyLast + 1] = {};
  bool secondInside_ = false;
  int secondPointerX_ = 0, secondPointerY_ = 0;
  // Pointer changes over the second window, pending like the rest: inside, x, y.
  std::vector<std::array<int, 3>> pendingPointer_;
};

}  // namespace glfw2
