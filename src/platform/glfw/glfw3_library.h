#pragma once
// The program's window library: GLFW 3 made to behave as the GLFW 2 interface the program is
// written against. What GLFW 3 does differently and this layer puts back:
// - key codes: GLFW 3 names keys by their US-layout position with its own codes; the program gets
//   GLFW 2 codes, printable keys as the upper-case character the current layout puts on the key
//   (so a typed letter is the letter printed on the key), special keys 256 to 318, and nothing
//   for keys without a GLFW 2 code; key repeats are dropped;
// - the pointer in integer pixels, and the pointer callback run at once when it is installed;
// - the wheel as an integer position that accumulates scroll steps instead of per-event offsets;
// - one implicit window: every operation works on the window `openWindow` opened;
// - the buffer swap polls events, so the callbacks run inside it;
// - a button pressed and released within one poll (a quick tap on a touchpad, a synthetic click)
//   still reads as down until the next poll, so that the once-per-frame dispatch sees the click;
// - after the program has moved the pointer itself, every later position is reported, also one
//   equal to the position before the move (GLFW 3 drops those: it compares a new position with
//   the last one it reported and never learns of the move), and also the moved-to position
//   reached again by the user (GLFW 3 takes any motion there for the echo of the move);
// - closing the window (the window manager's close request) is not acted on by the library; it
//   only makes `getWindowParam(kOpened)` 0, and the window disappears at `terminate`.
// Failures print nothing: `init` and `openWindow` return kFalse, `failure` keeps what GLFW said,
// and displayProblem tells beforehand whether there is a display at all.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window_library.h"

struct GLFWwindow;

namespace glfw2 {

// The GLFW 2 code of a GLFW 3 key by its US-layout position, or kKeyUnknown when GLFW 2 has no
// code for it (Caps Lock, Num Lock, Print Screen, the Super and Menu keys, the two "world" keys
// whose character depends on the layout, and GLFW_KEY_UNKNOWN itself).
int translateKey(int glfw3Key);

// The GLFW 2 code of a printable key from the character the layout puts on it (UTF-8, as
// glfwGetKeyName gives it): the upper-case form of a single ISO 8859-1 character 32 to 126 or
// 160 to 255, else kKeyUnknown (null, empty, several characters, anything beyond Latin-1).
int layoutKeyCode(const char* keyName);

// The code reported for a key event: the layout's character for the keys whose meaning the
// layout decides (every printable GLFW 3 key except the keypad, and unnamed keys), falling back
// on the US-layout position when the layout gives no Latin-1 character.
int translateKeyEvent(int glfw3Key, const char* keyName);

// Turns scroll offsets (whole steps from a wheel, fractions from a touchpad) into an integer
// position. Fractions add up until they make a whole step; the position saturates instead of
// overflowing.
class WheelAccumulator {
 public:
  void add(double offset);
  int position() const { return position_; }

 private:
  int position_ = 0;
  double fraction_ = 0;
};

// Why no window can be opened on the X display the environment names, as the end of a sentence:
// "DISPLAY is not set" (unset or empty), "cannot open display :5" (no server answers, or the name
// is none); empty when the display's server answers.
std::string displayProblem();

class Glfw3Library final : public WindowLibrary {
 public:
  Glfw3Library() = default;
  ~Glfw3Library() override;
  Glfw3Library(const Glfw3Library&) = delete;
  Glfw3Library& operator=(const Glfw3Library&) = delete;

  int init() override;
  void terminate() override;
  int openWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits,
                 int depthBits, int stencilBits, int mode) override;
  int getWindowParam(int param) override;
  void setKeyCallback(KeyCallback callback) override;
  void setMousePosCallback(MousePosCallback callback) override;
  void getMousePos(int* x, int* y) override;
  void setMousePos(int x, int y) override;
  int getMouseWheel() override;
  int getMouseButton(int button) override;
  int getKey(int key) override;
  void swapBuffers() override;
  void swapBuffersAndWait() override;
  bool eventsHandled() override { return eventsHandled_; }
  void keepOpen() override;
  std::string failure() override;

  int openSecondWindow(int width, int height, int x, int y) override;
  void closeSecondWindow() override;
  bool secondWindowOpen() override { return second_ != nullptr; }
  void drawToSecondWindow(bool second) override;
  void swapSecondWindow() override;
  void getSecondWindowSize(int* width, int* height) override;
  void getSecondWindowPos(int* x, int* y) override;
  void setSecondWindowPos(int x, int y) override;
  void setSecondWindowFullScreen(bool on) override;
  bool secondWindowFullScreen() override;
  std::vector<SecondWindowEvent> takeSecondWindowEvents() override;
  bool secondWindowPointer(int* x, int* y) override;
  int getSecondWindowKey(int key) override;

 private:
  static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void onCursorPos(GLFWwindow* window, double x, double y);
  static void onScroll(GLFWwindow* window, double dx, double dy);
  static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
  static void onClose(GLFWwindow* window);
  static void onCursorEnter(GLFWwindow* window, int entered);
  static void onRefresh(GLFWwindow* window);

  void keyEvent(int key, int scancode, int action);
  void secondKeyEvent(int key, int scancode, int action);
  void secondButtonEvent(int button, int action);
  void cursorEvent(double x, double y);
  void readCursor();
  // Reports the pointer's true position when it differs from the one last reported, while the
  // pointer is inside the window or a button is held (when X reports motion at all).
  void reconcileCursor();

  bool initialized_ = false;
  GLFWwindow* window_ = nullptr;
  KeyCallback keyCallback_ = nullptr;
  MousePosCallback mousePosCallback_ = nullptr;
  int pointerX_ = 0, pointerY_ = 0;
  // Set by the first setMousePos: from then on GLFW 3's own idea of the pointer may be stale.
  bool warped_ = false;
  bool eventsHandled_ = false;
  WheelAccumulator wheel_;
  // Buttons pressed during the last poll; they read as down until the next poll begins.
  bool pressedSincePoll_[kMouseButtonLast + 1] = {};
  bool keys_[kKeyLast + 1] = {};
  // The code each held key was reported with, by scancode, so that its release reports the same
  // code even if the layout changed meanwhile.
  std::unordered_map<int, int> heldCodes_;

  // The second window, its input since the last take, its own held keys, and where it was
  // before it went full screen.
  GLFWwindow* second_ = nullptr;
  std::vector<SecondWindowEvent> secondEvents_;
  bool secondKeys_[kKeyLast + 1] = {};
  std::unordered_map<int, int> secondHeld_;
  bool secondInside_ = false;
  double lastLeftPress_ = -1;
  int lastLeftX_ = 0, lastLeftY_ = 0;
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace glfw2
