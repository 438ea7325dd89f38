#pragma once
// The window library as the program uses it: GLFW 2's operations, behaviour and key codes. The
// program talks only to this interface. The process-wide instance is the GLFW 3 implementation in
// the program (platform/glfw) and a scripted stand-in in unit tests (platform/scripted), so that
// the dispatcher can be tested without a display.

#include <string>
#include <vector>

namespace glfw2 {

// Results and parameters with their GLFW 2 values.
constexpr int kFalse = 0;
constexpr int kTrue = 1;
constexpr int kRelease = 0;
constexpr int kPress = 1;
constexpr int kWindowMode = 0x00010001;  // GLFW_WINDOW
constexpr int kOpened = 0x00020001;      // GLFW_OPENED

constexpr int kMouseButtonLeft = 0;
constexpr int kMouseButtonRight = 1;
constexpr int kMouseButtonMiddle = 2;
constexpr int kMouseButtonLast = 7;  // buttons 0 to 7 can be asked for

// Key codes: printable keys are their upper-case ASCII code, special keys 256 to 318. A key that
// has no code here (Caps Lock, the Super keys, ...) is never reported.
constexpr int kKeyUnknown = -1;
constexpr int kKeySpace = 32;
constexpr int kKeySpecial = 256;
constexpr int kKeyEsc = 257;
constexpr int kKeyF1 = 258;  // F1 to F25: 258 to 282
constexpr int kKeyF10 = kKeyF1 + 9;
constexpr int kKeyF11 = kKeyF1 + 10;
constexpr int kKeyUp = 283;
constexpr int kKeyDown = 284;
constexpr int kKeyLeft = 285;
constexpr int kKeyRight = 286;
constexpr int kKeyLShift = 287;
constexpr int kKeyRShift = 288;
constexpr int kKeyLCtrl = 289;
constexpr int kKeyRCtrl = 290;
constexpr int kKeyLAlt = 291;
constexpr int kKeyRAlt = 292;
constexpr int kKeyTab = 293;
constexpr int kKeyEnter = 294;
constexpr int kKeyBackspace = 295;
constexpr int kKeyInsert = 296;
constexpr int kKeyDel = 297;
constexpr int kKeyPageUp = 298;
constexpr int kKeyPageDown = 299;
constexpr int kKeyHome = 300;
constexpr int kKeyEnd = 301;
constexpr int kKeyKp0 = 302;  // keypad 0 to 9: 302 to 311
constexpr int kKeyKpDivide = 312;
constexpr int kKeyKpMultiply = 313;
constexpr int kKeyKpSubtract = 314;
constexpr int kKeyKpAdd = 315;
constexpr int kKeyKpDecimal = 316;
constexpr int kKeyKpEqual = 317;
constexpr int kKeyKpEnter = 318;
constexpr int kKeyLast = kKeyKpEnter;

// Input that arrived in the second window (see WindowLibrary), in pixels from its top-left corner.
// The second window has input of its own: it never reaches the main window's callbacks, so
// nothing the game master does there can click the main window's controls.
struct SecondWindowEvent {
  enum class Kind {
    Press,        // a mouse button went down (`code` is the button)
    Release,      // and up again
    DoubleClick,  // the left button went down a second time soon after, near the first press
    Key,          // a key was pressed (`code` is its GLFW 2 code)
    KeyUp,        // and released
    Close,        // the user asked to close the window
    Refresh,      // the window system lost its picture (it was uncovered): draw it again
  };
  Kind kind = Kind::Press;
  int code = 0;
  int x = 0, y = 0;
  bool operator==(const SecondWindowEvent&) const = default;
};

using KeyCallback = void (*)(int key, int action);
using MousePosCallback = void (*)(int x, int y);

class WindowLibrary {
 public:
  virtual ~WindowLibrary() = default;

  virtual int init() = 0;  // glfwInit: kTrue on success
  virtual void terminate() = 0;
  // glfwOpenWindow: kTrue on success.
  virtual int openWindow(int width, int height, int redBits, int greenBits, int blueBits,
                         int alphaBits, int depthBits, int stencilBits, int mode) = 0;
  virtual int getWindowParam(int param) = 0;  // kOpened: 1 while the window is open
  // glfwSetKeyCallback: key presses and releases with GLFW 2 codes.
  virtual void setKeyCallback(KeyCallback callback) = 0;
  // glfwSetMousePosCallback: calls the new callback at once with the current position.
  virtual void setMousePosCallback(MousePosCallback callback) = 0;
  virtual void getMousePos(int* x, int* y) = 0;
  virtual void setMousePos(int x, int y) = 0;
  // glfwGetMouseWheel: an integer position that accumulates scroll steps.
  virtual int getMouseWheel() = 0;
  virtual int getMouseButton(int button) = 0;  // kPress or kRelease
  virtual int getKey(int key) = 0;             // kPress or kRelease
  // glfwSwapBuffers: shows the frame and polls events, which runs the callbacks.
  virtual void swapBuffers() = 0;
  // glfwSwapBuffers without its poll, then glfwWaitEvents: shows the frame and sleeps until the
  // window system reports something (input, a close request, an exposure, a ping), then handles
  // every pending event as the poll does. Events that arrived before the call end the wait at
  // once.
  virtual void swapBuffersAndWait() = 0;
  // Whether the last swap's poll or wait handled any window-system event at all, input or not.
  virtual bool eventsHandled() = 0;
  // Takes back the user's request to close the window (the program asks something first): the
  // window stays open. Libraries without such requests do nothing.
  virtual void keepOpen() {}
  // What the library said about its last failure (of init or openWindow), for the message that
  // reports it; empty when it said nothing.
  virtual std::string failure() { return std::string(); }

  // ---- A second top-level window beside the main one ----
  // It shows a view of its own (the players' view of the map). Its OpenGL context shares the
  // main window's objects (textures, buffers), so nothing is made twice; its state (viewport,
  // matrices, enables) is its own. Libraries without windows keep the defaults: no second window.

  // Opens it, width x height pixels, at (x, y) on the desktop; kTrue on success. Only one at a
  // time, and only while the main window is open. The main window's context stays current.
  virtual int openSecondWindow(int, int, int, int) { return kFalse; }
  // Closes it (nothing when none is open). The main window's context is current afterwards.
  virtual void closeSecondWindow() {}
  virtual bool secondWindowOpen() { return false; }
  // Where the drawing goes: the second window's context (true) or the main window's (false).
  virtual void drawToSecondWindow(bool) {}
  // Shows what was drawn in the second window; no events are polled (the main swap does that).
  virtual void swapSecondWindow() {}
  // Its drawable size in pixels, and its place on the desktop.
  virtual void getSecondWindowSize(int* width, int* height) {
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
  }
  virtual void getSecondWindowPos(int* x, int* y) {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
  }
  virtual void setSecondWindowPos(int, int) {}
  // Full screen on the screen it lies on (the one holding its middle), or back to the place and
  // size it had before.
  virtual void setSecondWindowFullScreen(bool) {}
  virtual bool secondWindowFullScreen() { return false; }
  // The input that arrived in the second window since the last call, in order.
  virtual std::vector<SecondWindowEvent> takeSecondWindowEvents() { return {}; }
  // The pointer over the second window, in its pixels: false when it is elsewhere.
  virtual bool secondWindowPointer(int* x, int* y) {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    return false;
  }
  // A key held while the second window has the keyboard (kPress or kRelease).
  virtual int getSecondWindowKey(int) { return kRelease; }
};

// The process-wide instance. Never null: before one is installed it is an inert library that
// fails to open a window and reports no input.
WindowLibrary& library();
// Installs `instance` (not owned) and returns the previous one, or null when that was the inert
// library; installing null restores the inert library, so `setLibrary(setLibrary(x))` puts back
// whatever was there. The instance must stay alive until it is replaced.
WindowLibrary* setLibrary(WindowLibrary* instance);

}  // namespace glfw2
