/*
 * Replays scripted input to a program that expects a window library, with no display involved. The
 * script methods only append to queues; `poll`, reached directly or through either main-window
 * swap, empties them, updates the stored pointer, button, key and wheel state and runs the
 * callbacks. The readers report that stored state, so nothing they return changes merely because
 * input was scripted. The second window has queues and key state of its own, and its input is
 * collected by the program instead of being sent to a callback.
 */
#include "platform/scripted/scripted_library.h"

#include <cstdint>

#include "base/int32.h"

namespace glfw2 {
namespace {

bool validButton(int button) {
  return button >= 0 && button <= kMouseButtonLast;
}
// Guards both the writes in `poll` and the reads in the key getters, as the code is used directly
// as an array index. `kKeyUnknown` (-1) fails here, and so does 319.
bool validKey(int key) {
  return key >= 0 && key <= kKeyLast;
}

// The sum is formed in 64 bits before clamping, since overflow of a plain int addition is
// undefined: 2147483647 + 1 stays 2147483647.
int saturatingAdd(int a, int b) {
  return clampToInt32(static_cast<int64_t>(a) + b);
}

// The GLFW 2 code of a character as a keyboard reports it: letters upper case, a line break as
// Enter; other printable ASCII characters are their own code.
int keyForCharacter(char c) {
  // Must come before the printable range below, which would return a lower-case letter unchanged.
  // For 'q': 113 - 97 + 65 = 81, the code of 'Q'.
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c == '\n') return kKeyEnter;
  if (c == '\t') return kKeyTab;
  if (c >= 32 && c <= 126) return c;
  return kKeyUnknown;
}

}  // namespace

// `setLibrary` returns null when the inert library was in place, and the destructor passing that
// null back restores it.
ScriptedLibrary::ScriptedLibrary() : previous_(setLibrary(this)) {}

ScriptedLibrary::~ScriptedLibrary() {
  setLibrary(previous_);
}

void ScriptedLibrary::movePointer(int x, int y) {
  pending_.push_back({EventKind::Motion, x, y});
}

void ScriptedLibrary::pressButton(int button) {
  pending_.push_back({EventKind::ButtonDown, button, 0});
}

void ScriptedLibrary::releaseButton(int button) {
  pending_.push_back({EventKind::ButtonUp, button, 0});
}

void ScriptedLibrary::pressKey(int key) {
  pending_.push_back({EventKind::KeyDown, key, 0});
}

void ScriptedLibrary::releaseKey(int key) {
  pending_.push_back({EventKind::KeyUp, key, 0});
}

void ScriptedLibrary::typeKey(int key) {
  pressKey(key);
  releaseKey(key);
}

// Characters without a key are skipped. No Shift is queued, so "a" and "A" give the same two
// events, a press and a release of code 65.
void ScriptedLibrary::typeText(const std::string& text) {
  for (char c : text) {
    const int key = keyForCharacter(c);
    if (key != kKeyUnknown) typeKey(key);
  }
}

void ScriptedLibrary::scrollWheel(int steps) {
  pending_.push_back({EventKind::Wheel, steps, 0});
}

void ScriptedLibrary::closeWindow() {
  pending_.push_back({EventKind::Close, 0, 0});
}

// The queues are drained one after another: main-window input, then pointer changes over the
// second window, then its other input. Script order holds within each queue, not between them.
void ScriptedLibrary::poll() {
  // A callback may script further input (a test's callback, for instance); that input belongs to
  // the next poll, as events a real poll has not yet read would.
  std::vector<Event> events;
  // Taking the whole queue first also keeps the loop valid, because appending to a vector while
  // iterating over it can invalidate the iterators.
  events.swap(pending_);
  eventsHandled_ = !events.empty();
  for (const Event& event : events) {
    switch (event.kind) {
      case EventKind::Motion:
        // Compared with the position at this moment, so moves to (5, 5) and back to the start are
        // both reported, though the poll ends where it began.
        if (event.a == pointerX_ && event.b == pointerY_) break;
        pointerX_ = event.a;
        pointerY_ = event.b;
        if (mousePosCallback_ != nullptr) mousePosCallback_(pointerX_, pointerY_);
        break;
      case EventKind::ButtonDown:
      case EventKind::ButtonUp:
        if (validButton(event.a)) buttons_[event.a] = event.kind == EventKind::ButtonDown;
        break;
      case EventKind::KeyDown:
      case EventKind::KeyUp: {
        if (!validKey(event.a)) break;
        const bool down = event.kind == EventKind::KeyDown;
        // The state changes before the callback runs, so a callback that calls `getKey` already
        // sees the new value.
        keys_[event.a] = down;
        if (keyCallback_ != nullptr) keyCallback_(event.a, down ? kPress : kRelease);
        break;
      }
      case EventKind::Wheel:
        wheel_ = saturatingAdd(wheel_, event.a);
        break;
      case EventKind::Close:
        windowOpen_ = false;
        break;
    }
  }
  std::vector<SecondWindowEvent> second;
  second.swap(pendingSecond_);
  std::vector<std::array<int, 3>> pointer;
  pointer.swap(pendingPointer_);
  eventsHandled_ = eventsHandled_ || !second.empty() || !pointer.empty();
  // Only the last change can be seen after the poll. This runs before the open check because
  // `secondWindowPointer` tests for an open window itself.
  for (const auto& p : pointer) {
    secondInside_ = p[0] != 0;
    secondPointerX_ = p[1];
    secondPointerY_ = p[2];
  }
  // The events were already taken from the queue, so they are dropped here and cannot turn up in a
  // window opened later.
  if (!secondOpen_) return;
  for (const SecondWindowEvent& event : second) {
    if (event.kind == SecondWindowEvent::Kind::Key && validKey(event.code))
      secondKeys_[event.code] = true;
    if (event.kind == SecondWindowEvent::Kind::KeyUp && validKey(event.code))
      secondKeys_[event.code] = false;
    deliveredSecond_.push_back(event);
  }
}

void ScriptedLibrary::secondWindowInput(const SecondWindowEvent& event) {
  pendingSecond_.push_back(event);
}

void ScriptedLibrary::pointOverSecondWindow(bool inside, int x, int y) {
  pendingPointer_.push_back({inside ? 1 : 0, x, y});
}

int ScriptedLibrary::openSecondWindow(int width, int height, int x, int y) {
  calls_.push_back("openSecondWindow");
  // One refusal for every unmet condition: no main window, a second window already open, or an
  // empty size. The call is logged even then.
  if (!windowOpen_ || secondOpen_ || width <= 0 || height <= 0) return kFalse;
  secondOpen_ = true;
  fullScreen_ = false;
  second_ = {x, y, width, height};
  deliveredSecond_.clear();
  for (bool& k : secondKeys_) k = false;
  return kTrue;
}

void ScriptedLibrary::closeSecondWindow() {
  calls_.push_back("closeSecondWindow");
  secondOpen_ = false;
  fullScreen_ = false;
  drawingSecond_ = false;
  deliveredSecond_.clear();
  secondInside_ = false;
  for (bool& k : secondKeys_) k = false;
}

void ScriptedLibrary::drawToSecondWindow(bool second) {
  // With no second window open, drawing stays with the main one whatever is asked.
  drawingSecond_ = second && secondOpen_;
}

void ScriptedLibrary::swapSecondWindow() {
  calls_.push_back("swapSecondWindow");
  if (secondOpen_) ++secondSwaps_;
}

void ScriptedLibrary::getSecondWindowSize(int* width, int* height) {
  if (width != nullptr) *width = secondOpen_ ? second_.width : 0;
  if (height != nullptr) *height = secondOpen_ ? second_.height : 0;
}

void ScriptedLibrary::getSecondWindowPos(int* x, int* y) {
  if (x != nullptr) *x = secondOpen_ ? second_.x : 0;
  if (y != nullptr) *y = secondOpen_ ? second_.y : 0;
}

void ScriptedLibrary::setSecondWindowPos(int x, int y) {
  // In full screen the rectangle is the screen's, and the windowed place is kept apart for the way
  // back.
  if (!secondOpen_ || fullScreen_) return;
  second_.x = x;
  second_.y = y;
}

void ScriptedLibrary::setSecondWindowFullScreen(bool on) {
  // Without the equality test, a repeated switch to full screen would overwrite the saved
  // rectangle with the screen's. Normally 800 x 600 at (100, 50) becomes 1920 x 1080 at (0, 0) on
  // the default screen, then returns unchanged.
  if (!secondOpen_ || on == fullScreen_) return;
  fullScreen_ = on;
  if (on) {
    windowed_ = second_;
    second_ = {0, 0, screenWidth_, screenHeight_};
  } else {
    second_ = windowed_;
  }
}

std::vector<SecondWindowEvent> ScriptedLibrary::takeSecondWindowEvents() {
  std::vector<SecondWindowEvent> events;
  events.swap(deliveredSecond_);
  return events;
}

bool ScriptedLibrary::secondWindowPointer(int* x, int* y) {
  // The last known coordinates are written even when the result is false, so callers must check
  // the result.
  if (x != nullptr) *x = secondPointerX_;
  if (y != nullptr) *y = secondPointerY_;
  return secondOpen_ && secondInside_;
}

int ScriptedLibrary::getSecondWindowKey(int key) {
  return secondOpen_ && validKey(key) && secondKeys_[key] ? kPress : kRelease;
}

int ScriptedLibrary::init() {
  calls_.push_back("init");
  initialized_ = initSucceeds_;
  return initialized_ ? kTrue : kFalse;
}

void ScriptedLibrary::terminate() {
  calls_.push_back("terminate");
  initialized_ = false;
  windowOpen_ = false;
  secondOpen_ = false;
  fullScreen_ = false;
}

int ScriptedLibrary::openWindow(int width, int height, int redBits, int greenBits, int blueBits,
                                int alphaBits, int depthBits, int stencilBits, int mode) {
  calls_.push_back("openWindow");
  // Recorded before the checks, so refused requests appear in `windowRequests` too.
  windowRequests_.push_back(
      {width, height, redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits, mode});
  // As with the real library, a window needs an initialised library, and only one is open.
  if (!initialized_ || windowOpen_ || !openSucceeds_) return kFalse;
  windowOpen_ = true;
  return kTrue;
}

int ScriptedLibrary::getWindowParam(int param) {
  calls_.push_back("getWindowParam");
  if (param == kOpened) return windowOpen_ ? kTrue : kFalse;
  return 0;
}

void ScriptedLibrary::setKeyCallback(KeyCallback callback) {
  calls_.push_back("setKeyCallback");
  keyCallback_ = callback;
}

void ScriptedLibrary::setMousePosCallback(MousePosCallback callback) {
  calls_.push_back("setMousePosCallback");
  mousePosCallback_ = callback;
  // Installing null just removes the callback.
  if (mousePosCallback_ != nullptr) mousePosCallback_(pointerX_, pointerY_);
}

void ScriptedLibrary::getMousePos(int* x, int* y) {
  calls_.push_back("getMousePos");
  if (x != nullptr) *x = pointerX_;
  if (y != nullptr) *y = pointerY_;
}

void ScriptedLibrary::setMousePos(int x, int y) {
  calls_.push_back("setMousePos");
  pointerWarps_.push_back({x, y});
  pointerX_ = x;
  pointerY_ = y;
}

int ScriptedLibrary::getMouseWheel() {
  calls_.push_back("getMouseWheel");
  // An absolute position that reading does not reset; callers find the steps by comparing two
  // readings.
  return wheel_;
}

int ScriptedLibrary::getMouseButton(int button) {
  calls_.push_back("getMouseButton");
  return validButton(button) && buttons_[button] ? kPress : kRelease;
}

int ScriptedLibrary::getKey(int key) {
  calls_.push_back("getKey");
  return validKey(key) && keys_[key] ? kPress : kRelease;
}

void ScriptedLibrary::swapBuffers() {
  calls_.push_back("swapBuffers");
  // Counted before polling, so a callback run by this poll sees the current frame included.
  ++swapCount_;
  poll();
}

void ScriptedLibrary::swapBuffersAndWait() {
  // Does not go through `swapBuffers`, so the log holds one entry per frame and tells the two
  // kinds of swap apart.
  calls_.push_back("swapBuffersAndWait");
  ++swapCount_;
  ++waitCount_;
  poll();
}

}  // namespace glfw2
