#include "platform/glfw/glfw3_library.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

// GLFW's X11 native access. Declared here rather than through glfw3native.h, which pulls in the
// headers of every X extension GLFW was built with.
extern "C" Display* glfwGetX11Display(void);

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/int32.h"

namespace glfw2 {
namespace {

constexpr int kFullscreenMode = 0x00010002;  // GLFW_FULLSCREEN

// The description of GLFW's last error. GLFW reports errors through one process-wide callback.
std::string lastError;
void onError(int, const char* description) {
  lastError = description != nullptr ? description : "";
}

// GLFW 3 keys whose character the keyboard layout decides. The keypad is left out: GLFW 2 gave
// its keys special codes whatever the layout.
bool layoutDecides(int glfw3Key) {
  return (glfw3Key >= GLFW_KEY_APOSTROPHE && glfw3Key <= GLFW_KEY_GRAVE_ACCENT) ||
         glfw3Key == GLFW_KEY_WORLD_1 || glfw3Key == GLFW_KEY_WORLD_2 ||
         glfw3Key == GLFW_KEY_UNKNOWN;
}

// The upper-case form of an ISO 8859-1 character; characters without one there (sharp s, y with
// diaeresis, micro sign, symbols) stay as they are.
int upperLatin1(int c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 224 && c <= 254 && c != 247) return c - 32;
  return c;
}

// A pointer coordinate in whole pixels. GLFW 3 reports doubles; out-of-range values (a pointer
// far outside a grabbing window, or garbage) are clamped rather than converted undefinedly.
int pixel(double v) {
  return clampToInt32(std::floor(v));
}

Glfw3Library* owner(GLFWwindow* window) {
  return static_cast<Glfw3Library*>(glfwGetWindowUserPointer(window));
}

}  // namespace

int translateKey(int glfw3Key) {
  const int k = glfw3Key;
  if (k == GLFW_KEY_SPACE) return kKeySpace;
  // The US-layout printable keys are their ASCII code in both versions, letters upper case.
  if (k == GLFW_KEY_APOSTROPHE || (k >= GLFW_KEY_COMMA && k <= GLFW_KEY_9) ||
      k == GLFW_KEY_SEMICOLON || k == GLFW_KEY_EQUAL ||
      (k >= GLFW_KEY_A && k <= GLFW_KEY_RIGHT_BRACKET) || k == GLFW_KEY_GRAVE_ACCENT)
    return k;
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F25) return kKeyF1 + (k - GLFW_KEY_F1);
  if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9) return kKeyKp0 + (k - GLFW_KEY_KP_0);
  switch (k) {
    case GLFW_KEY_ESCAPE:
      return kKeyEsc;
    case GLFW_KEY_ENTER:
      return kKeyEnter;
    case GLFW_KEY_TAB:
      return kKeyTab;
    case GLFW_KEY_BACKSPACE:
      return kKeyBackspace;
    case GLFW_KEY_INSERT:
      return kKeyInsert;
    case GLFW_KEY_DELETE:
      return kKeyDel;
    case GLFW_KEY_RIGHT:
      return kKeyRight;
    case GLFW_KEY_LEFT:
      return kKeyLeft;
    case GLFW_KEY_DOWN:
      return kKeyDown;
    case GLFW_KEY_UP:
      return kKeyUp;
    case GLFW_KEY_PAGE_UP:
      return kKeyPageUp;
    case GLFW_KEY_PAGE_DOWN:
      return kKeyPageDown;
    case GLFW_KEY_HOME:
      return kKeyHome;
    case GLFW_KEY_END:
      return kKeyEnd;
    case GLFW_KEY_KP_DECIMAL:
      return kKeyKpDecimal;
    case GLFW_KEY_KP_DIVIDE:
      return kKeyKpDivide;
    case GLFW_KEY_KP_MULTIPLY:
      return kKeyKpMultiply;
    case GLFW_KEY_KP_SUBTRACT:
      return kKeyKpSubtract;
    case GLFW_KEY_KP_ADD:
      return kKeyKpAdd;
    case GLFW_KEY_KP_ENTER:
      return kKeyKpEnter;
    case GLFW_KEY_KP_EQUAL:
      return kKeyKpEqual;
    case GLFW_KEY_LEFT_SHIFT:
      return kKeyLShift;
    case GLFW_KEY_RIGHT_SHIFT:
      return kKeyRShift;
    case GLFW_KEY_LEFT_CONTROL:
      return kKeyLCtrl;
    case GLFW_KEY_RIGHT_CONTROL:
      return kKeyRCtrl;
    case GLFW_KEY_LEFT_ALT:
      return kKeyLAlt;
    case GLFW_KEY_RIGHT_ALT:
      return kKeyRAlt;
    default:
      return kKeyUnknown;
  }
}

int layoutKeyCode(const char* keyName) {
  if (keyName == nullptr) return kKeyUnknown;
  const auto* s = reinterpret_cast<const unsigned char*>(keyName);
  int c;
  if (s[0] < 0x80) {
    if (s[0] == 0 || s[1] != 0) return kKeyUnknown;
    c = s[0];
  } else if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80 && s[2] == 0) {
    c = ((s[0] & 0x1F) << 6) | (s[1] & 0x3F);
  } else {
    return kKeyUnknown;  // longer sequences lie beyond Latin-1, or are not UTF-8 at all
  }
  if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) return upperLatin1(c);
  return kKeyUnknown;
}

int translateKeyEvent(int glfw3Key, const char* keyName) {
  if (layoutDecides(glfw3Key)) {
    const int code = layoutKeyCode(keyName);
    if (code != kKeyUnknown) return code;
  }
  return translateKey(glfw3Key);
}

void WheelAccumulator::add(double offset) {
  if (!std::isfinite(offset)) return;
  fraction_ += offset;
  const double whole = std::trunc(fraction_);
  fraction_ -= whole;
  const double sum = static_cast<double>(position_) + whole;
  position_ = clampToInt32(sum);
}

Glfw3Library::~Glfw3Library() {
  if (initialized_) terminate();
}

std::string displayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "DISPLAY is not set";
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return std::string("cannot open display ") + name;
  XCloseDisplay(display);
  return std::string();
}

std::string Glfw3Library::failure() {
  return lastError;
}

int Glfw3Library::init() {
  if (initialized_) return kTrue;
  lastError.clear();
  glfwSetErrorCallback(onError);
  initialized_ = glfwInit() == GLFW_TRUE;
  return initialized_ ? kTrue : kFalse;
}

void Glfw3Library::terminate() {
  if (!initialized_) return;
  closeSecondWindow();
  glfwTerminate();  // destroys the window and its context
  initialized_ = false;
  window_ = nullptr;
  heldCodes_.clear();
  for (bool& k : keys_) k = false;
  for (bool& pressed : pressedSincePoll_) pressed = false;
}

int Glfw3Library::openWindow(int width, int height, int redBits, int greenBits, int blueBits,
                             int alphaBits, int depthBits, int stencilBits, int mode) {
  if (!initialized_ || window_ != nullptr || width <= 0 || height <= 0) return kFalse;
  lastError.clear();
  glfwDefaultWindowHints();
  // GLFW 2 took 0 colour bits as "the desktop's"; alpha, depth and stencil 0 mean none.
  glfwWindowHint(GLFW_RED_BITS, redBits > 0 ? redBits : GLFW_DONT_CARE);
  glfwWindowHint(GLFW_GREEN_BITS, greenBits > 0 ? greenBits : GLFW_DONT_CARE);
  glfwWindowHint(GLFW_BLUE_BITS, blueBits > 0 ? blueBits : GLFW_DONT_CARE);
  glfwWindowHint(GLFW_ALPHA_BITS, alphaBits > 0 ? alphaBits : 0);
  glfwWindowHint(GLFW_DEPTH_BITS, depthBits > 0 ? depthBits : 0);
  glfwWindowHint(GLFW_STENCIL_BITS, stencilBits > 0 ? stencilBits : 0);
  // The program draws with OpenGL 1.1 immediate mode, which needs a compatibility context; the
  // default hints ask for exactly that (any version, no profile).
  GLFWmonitor* monitor = mode == kFullscreenMode ? glfwGetPrimaryMonitor() : nullptr;
  // The program sets no title; this is GLFW 2's own default title.
  window_ = glfwCreateWindow(width, height, "GLFW Window", monitor, nullptr);
  if (window_ == nullptr) return kFalse;
  glfwSetWindowUserPointer(window_, this);
  glfwMakeContextCurrent(window_);
  glfwSetKeyCallback(window_, onKey);
  glfwSetCursorPosCallback(window_, onCursorPos);
  glfwSetScrollCallback(window_, onScroll);
  glfwSetMouseButtonCallback(window_, onMouseButton);
  readCursor();
  return kTrue;
}

void Glfw3Library::keepOpen() {
  if (window_ != nullptr) glfwSetWindowShouldClose(window_, GLFW_FALSE);
}

int Glfw3Library::getWindowParam(int param) {
  if (param == kOpened) return window_ != nullptr && !glfwWindowShouldClose(window_);
  return 0;
}

void Glfw3Library::setKeyCallback(KeyCallback callback) {
  keyCallback_ = callback;
}

void Glfw3Library::setMousePosCallback(MousePosCallback callback) {
  mousePosCallback_ = callback;
  // GLFW 2 reported the current position at once, so that the first frame sees a motion. Without
  // a window there is no position to report.
  if (callback != nullptr && window_ != nullptr) {
    readCursor();
    callback(pointerX_, pointerY_);
  }
}

void Glfw3Library::getMousePos(int* x, int* y) {
  if (x != nullptr) *x = pointerX_;
  if (y != nullptr) *y = pointerY_;
}

void Glfw3Library::setMousePos(int x, int y) {
  // The position changes at once. GLFW 3 ignores the motion event its own warp causes, and
  // `cursorEvent` drops any report of the position already known, so no callback follows, as
  // with GLFW 2.
  pointerX_ = x;
  pointerY_ = y;
  if (window_ != nullptr) {
    glfwSetCursorPos(window_, x, y);
    warped_ = true;
  }
}

int Glfw3Library::getMouseWheel() {
  return wheel_.position();
}

int Glfw3Library::getMouseButton(int button) {
  if (window_ == nullptr || button < 0 || button > kMouseButtonLast) return kRelease;
  if (pressedSincePoll_[button]) return kPress;
  return glfwGetMouseButton(window_, button) == GLFW_PRESS ? kPress : kRelease;
}

int Glfw3Library::getKey(int key) {
  if (key < 0 || key > kKeyLast) return kRelease;
  return keys_[key] ? kPress : kRelease;
}

void Glfw3Library::swapBuffers() {
  if (window_ == nullptr) return;
  glfwSwapBuffers(window_);
  for (bool& pressed : pressedSincePoll_) pressed = false;
  // GLFW 3 does not say whether a poll found anything; the X connection does. When nothing has
  // arrived the poll is left out, so that an event arriving just after the look is neither
  // handled nor missed: it waits for the next poll, which then counts it.
  Display* display = glfwGetX11Display();
  eventsHandled_ = display == nullptr || XPending(display) > 0;
  if (eventsHandled_) glfwPollEvents();
  reconcileCursor();
}

void Glfw3Library::swapBuffersAndWait() {
  if (window_ == nullptr) return;
  glfwSwapBuffers(window_);
  for (bool& pressed : pressedSincePoll_) pressed = false;
  glfwWaitEvents();
  eventsHandled_ = true;
  reconcileCursor();
}

void Glfw3Library::onKey(GLFWwindow* window, int key, int scancode, int action, int) {
  Glfw3Library* self = owner(window);
  if (self == nullptr) return;
  if (window == self->second_) {
    self->secondKeyEvent(key, scancode, action);
  } else {
    self->keyEvent(key, scancode, action);
  }
}

void Glfw3Library::onCursorPos(GLFWwindow* window, double x, double y) {
  Glfw3Library* self = owner(window);
  // The second window's pointer is read when it is wanted (secondWindowPointer).
  if (self != nullptr && window != self->second_) self->cursorEvent(x, y);
}

void Glfw3Library::onScroll(GLFWwindow* window, double, double dy) {
  Glfw3Library* self = owner(window);
  if (self != nullptr && window != self->second_) self->wheel_.add(dy);
}

void Glfw3Library::onMouseButton(GLFWwindow* window, int button, int action, int) {
  Glfw3Library* self = owner(window);
  if (self == nullptr || button < 0 || button > kMouseButtonLast) return;
  if (window == self->second_) {
    self->secondButtonEvent(button, action);
  } else if (action == GLFW_PRESS) {
    self->pressedSincePoll_[button] = true;
  }
}

void Glfw3Library::onClose(GLFWwindow* window) {
  Glfw3Library* self = owner(window);
  if (self == nullptr || window != self->second_) return;
  // The program decides: closing the players' view never ends it.
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  self->secondEvents_.push_back({SecondWindowEvent::Kind::Close, 0, 0, 0});
}

void Glfw3Library::onRefresh(GLFWwindow* window) {
  Glfw3Library* self = owner(window);
  if (self != nullptr && window == self->second_) {
    self->secondEvents_.push_back({SecondWindowEvent::Kind::Refresh, 0, 0, 0});
  }
}

void Glfw3Library::onCursorEnter(GLFWwindow* window, int entered) {
  Glfw3Library* self = owner(window);
  if (self != nullptr && window == self->second_) self->secondInside_ = entered == GLFW_TRUE;
}

namespace {

// Two presses of the left button at most this far apart in time and in pixels make a double
// click, as desktops commonly count one.
constexpr double kDoubleClickSeconds = 0.4;
constexpr int kDoubleClickPixels = 4;

}  // namespace

int Glfw3Library::openSecondWindow(int width, int height, int x, int y) {
  if (window_ == nullptr || second_ != nullptr || width <= 0 || height <= 0) return kFalse;
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  // Sharing with the main window's context: textures and buffers are made once for both.
  second_ = glfwCreateWindow(width, height, "Players", nullptr, window_);
  glfwDefaultWindowHints();
  if (second_ == nullptr) return kFalse;
  glfwSetWindowUserPointer(second_, this);
  glfwSetKeyCallback(second_, onKey);
  glfwSetCursorPosCallback(second_, onCursorPos);
  glfwSetScrollCallback(second_, onScroll);
  glfwSetMouseButtonCallback(second_, onMouseButton);
  glfwSetWindowCloseCallback(second_, onClose);
  glfwSetCursorEnterCallback(second_, onCursorEnter);
  glfwSetWindowRefreshCallback(second_, onRefresh);
  glfwSetWindowPos(second_, x, y);
  glfwShowWindow(second_);
  glfwMakeContextCurrent(window_);
  secondEvents_.clear();
  for (bool& k : secondKeys_) k = false;
  secondHeld_.clear();
  secondInside_ = false;
  lastLeftPress_ = -1;
  return kTrue;
}

void Glfw3Library::closeSecondWindow() {
  if (second_ == nullptr) return;
  glfwDestroyWindow(second_);
  second_ = nullptr;
  if (window_ != nullptr) glfwMakeContextCurrent(window_);
  secondEvents_.clear();
  for (bool& k : secondKeys_) k = false;
  secondHeld_.clear();
  secondInside_ = false;
}

void Glfw3Library::drawToSecondWindow(bool second) {
  GLFWwindow* target = second && second_ != nullptr ? second_ : window_;
  if (target != nullptr && glfwGetCurrentContext() != target) glfwMakeContextCurrent(target);
}

void Glfw3Library::swapSecondWindow() {
  if (second_ != nullptr) glfwSwapBuffers(second_);
}

void Glfw3Library::getSecondWindowSize(int* width, int* height) {
  int w = 0, h = 0;
  if (second_ != nullptr) glfwGetFramebufferSize(second_, &w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void Glfw3Library::getSecondWindowPos(int* x, int* y) {
  int px = 0, py = 0;
  if (second_ != nullptr) glfwGetWindowPos(second_, &px, &py);
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
}

void Glfw3Library::setSecondWindowPos(int x, int y) {
  if (second_ != nullptr && glfwGetWindowMonitor(second_) == nullptr)
    glfwSetWindowPos(second_, x, y);
}

namespace {

// The screen that holds the point (x, y) of the desktop, or the one nearest to it.
GLFWmonitor* monitorAt(int x, int y) {
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  GLFWmonitor* best = nullptr;
  long long bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
    if (mode == nullptr) continue;
    int mx = 0, my = 0;
    glfwGetMonitorPos(monitors[i], &mx, &my);
    const long long dx = x < mx ? mx - x : x >= mx + mode->width ? x - (mx + mode->width - 1) : 0;
    const long long dy = y < my ? my - y : y >= my + mode->height ? y - (my + mode->height - 1) : 0;
    const long long distance = dx * dx + dy * dy;
    if (best == nullptr || distance < bestDistance) {
      best = monitors[i];
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

void Glfw3Library::setSecondWindowFullScreen(bool on) {
  if (second_ == nullptr || on == secondWindowFullScreen()) return;
  if (on) {
    glfwGetWindowPos(second_, &windowedX_, &windowedY_);
    glfwGetWindowSize(second_, &windowedWidth_, &windowedHeight_);
    GLFWmonitor* monitor =
        monitorAt(windowedX_ + windowedWidth_ / 2, windowedY_ + windowedHeight_ / 2);
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) return;
    // The screen's own mode: going full screen never changes the screen's resolution.
    glfwSetWindowMonitor(second_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(second_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_,
                         0);
  }
  glfwMakeContextCurrent(window_);
}

bool Glfw3Library::secondWindowFullScreen() {
  return second_ != nullptr && glfwGetWindowMonitor(second_) != nullptr;
}

std::vector<SecondWindowEvent> Glfw3Library::takeSecondWindowEvents() {
  std::vector<SecondWindowEvent> events;
  events.swap(secondEvents_);
  return events;
}

bool Glfw3Library::secondWindowPointer(int* x, int* y) {
  double px = 0, py = 0;
  if (second_ != nullptr) glfwGetCursorPos(second_, &px, &py);
  if (x != nullptr) *x = pixel(px);
  if (y != nullptr) *y = pixel(py);
  return second_ != nullptr && secondInside_;
}

int Glfw3Library::getSecondWindowKey(int key) {
  if (key < 0 || key > kKeyLast) return kRelease;
  return secondKeys_[key] ? kPress : kRelease;
}

void Glfw3Library::secondKeyEvent(int key, int scancode, int action) {
  if (action == GLFW_PRESS) {
    if (secondHeld_.count(scancode) != 0) return;
    const int code = translateKeyEvent(key, glfwGetKeyName(key, scancode));
    if (code == kKeyUnknown) return;
    secondHeld_[scancode] = code;
    secondKeys_[code] = true;
    secondEvents_.push_back({SecondWindowEvent::Kind::Key, code, 0, 0});
  } else if (action == GLFW_RELEASE) {
    const auto held = secondHeld_.find(scancode);
    if (held == secondHeld_.end()) return;
    secondKeys_[held->second] = false;
    secondEvents_.push_back({SecondWindowEvent::Kind::KeyUp, held->second, 0, 0});
    secondHeld_.erase(held);
  }
}

void Glfw3Library::secondButtonEvent(int button, int action) {
  double px = 0, py = 0;
  glfwGetCursorPos(second_, &px, &py);
  const int x = pixel(px), y = pixel(py);
  if (action == GLFW_RELEASE) {
    secondEvents_.push_back({SecondWindowEvent::Kind::Release, button, x, y});
    return;
  }
  if (action != GLFW_PRESS) return;
  secondEvents_.push_back({SecondWindowEvent::Kind::Press, button, x, y});
  if (button != kMouseButtonLeft) return;
  const double now = glfwGetTime();
  if (lastLeftPress_ >= 0 && now - lastLeftPress_ <= kDoubleClickSeconds &&
      std::abs(x - lastLeftX_) <= kDoubleClickPixels &&
      std::abs(y - lastLeftY_) <= kDoubleClickPixels) {
    secondEvents_.push_back({SecondWindowEvent::Kind::DoubleClick, button, x, y});
    lastLeftPress_ = -1;  // a third press starts a new pair
    return;
  }
  lastLeftPress_ = now;
  lastLeftX_ = x;
  lastLeftY_ = y;
}

void Glfw3Library::keyEvent(int key, int scancode, int action) {
  int code;
  if (action == GLFW_PRESS) {
    // GLFW 3 tracks no state for keys it has no name for, so their repeats arrive as presses.
    if (heldCodes_.count(scancode) != 0) return;
    code = translateKeyEvent(key, glfwGetKeyName(key, scancode));
    if (code == kKeyUnknown) return;
    heldCodes_[scancode] = code;
    keys_[code] = true;
  } else if (action == GLFW_RELEASE) {
    const auto held = heldCodes_.find(scancode);
    if (held == heldCodes_.end()) return;  // its press was not reported either
    code = held->second;
    heldCodes_.erase(held);
    keys_[code] = false;
  } else {
    return;  // GLFW 2 reported no key repeats
  }
  if (keyCallback_ != nullptr) keyCallback_(code, action == GLFW_PRESS ? kPress : kRelease);
}

void Glfw3Library::cursorEvent(double x, double y) {
  const int px = pixel(x), py = pixel(y);
  if (px == pointerX_ && py == pointerY_) return;
  pointerX_ = px;
  pointerY_ = py;
  if (mousePosCallback_ != nullptr) mousePosCallback_(px, py);
}

void Glfw3Library::reconcileCursor() {
  // GLFW 3 keeps the last position it reported and drops any motion to that same position; a
  // move made with glfwSetCursorPos does not update it. So after the map's orbit has put the
  // pointer back where the button went down, a second step of the same size as the first is
  // lost, and slow orbiting sticks. Asking the server (one round trip, after the move it
  // processed in order) finds such steps.
  if (!warped_ || window_ == nullptr) return;
  double x = 0, y = 0;
  glfwGetCursorPos(window_, &x, &y);
  bool held = false;
  for (int button = 0; button <= kMouseButtonLast; ++button) {
    held = held || glfwGetMouseButton(window_, button) == GLFW_PRESS;
  }
  int width = 0, height = 0;
  glfwGetWindowSize(window_, &width, &height);
  const bool inside = x >= 0 && y >= 0 && x < width && y < height;
  if (inside || held) cursorEvent(x, y);
}

void Glfw3Library::readCursor() {
  double x = 0, y = 0;
  glfwGetCursorPos(window_, &x, &y);
  pointerX_ = pixel(x);
  pointerY_ = pixel(y);
}

}  // namespace glfw2
