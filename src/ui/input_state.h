#pragma once
// The dispatcher's state and the dispatcher itself.
//
// `inputState` is the one process-wide record of what the window library reported (pointer,
// buttons, held keys, queued key presses) and of the windows the dispatcher is dealing with
// (keyboard focus, hovered, pressed, dragged, the balloon). Every window class may read and write
// it; a window that sets `pressed` to null cancels the pending click, for instance.
//
// The window references are not owning, with one exception: `balloon` is owned by the input
// state (destroyed when replaced, dismissed, or at `reset`). A window's destructor clears every
// reference that names it, so after any event handler returns, the fields name only live windows.
//
// The dispatcher functions run once per frame in the order dispatchWheel, dispatchMotion,
// dispatchButtons, dispatchKeys; drawDragImage runs after the tree and the balloon are drawn.
// keyEvent and pointerEvent are the window library's callbacks: they only record input.

#include <array>
#include <deque>

#include "platform/window_library.h"
#include "ui/screen_state.h"

class Window;

// A point or an offset in screen units.
struct UnitPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
};

// Pixels of the 1024 x 768 graphics window per screen unit, whatever the window's current size.
constexpr double kPixelsPerUnitX = kScreenWidth / static_cast<double>(kScreenUnits);
constexpr double kPixelsPerUnitY = kScreenHeight / static_cast<double>(kScreenUnits);

// Key codes 0 to glfw2::kKeyLast have a held state.
constexpr int kKeyCount = glfw2::kKeyLast + 1;

struct InputState {
  int pointerX = 0;
  int pointerY = 0;
  // Difference between the last two reported positions; zeroed once dispatched.
  int pointerDeltaX = 0;
  int pointerDeltaY = 0;
  // The pointer in units, as converted at the last motion dispatch.
  float pointerUnitsX = 0;
  float pointerUnitsY = 0;
  int pressX = 0;
  int pressY = 0;
  int wheelPosition = 0;
  bool leftDown = false;
  bool rightDown = false;
  bool middleDown = false;
  std::array<bool, kKeyCount> keyDown = {};
  std::deque<int> keyQueue;
  Window* keyboardFocus = nullptr;
  Window* balloon = nullptr;  // owned
  Window* hovered = nullptr;
  Window* pressed = nullptr;
  Window* dragged = nullptr;
  Window* dragParent = nullptr;
  UnitPoint dragOffset;
  // Receives the queued key presses while no window has the keyboard focus, and after the window
  // that has it when that is no edit field (the combat tool's keyboard shortcuts); none drops
  // them.
  Window* keysWithoutFocus = nullptr;
  // Set by a window while it draws when its picture will change again without any input (the
  // map's keyboard camera steps once per drawn frame while a key is held), so that the frame loop
  // keeps drawing rather than waiting for the next event. Cleared before every draw.
  bool redrawWanted = false;

  InputState() = default;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;
  ~InputState();

  // Destroys the balloon, if any; `balloon` is null afterwards.
  void destroyBalloon();
  // Destroys the current balloon (unless it is `newBalloon` itself) and makes `newBalloon` the
  // balloon. The balloon must have no parent: it is drawn outside the tree.
  void replaceBalloon(Window* newBalloon);
  // Clears every reference to `window`; the window destructor calls it. Clearing `dragged` or
  // `dragParent` clears both, since a drag without either cannot end properly.
  void forget(const Window* window);
  // Destroys the balloon and returns every field to its start value (tests, restarts).
  void reset();
};

// The process-wide input state. A plain object rather than a function-local static, so that a
// balloon destroyed while the input state itself goes away at exit can still clear its fields.
extern InputState inputState;

// Window library callbacks. A key code outside 0..kKeyLast and actions other than press and
// release are ignored.
void keyEvent(int key, int action);
void pointerEvent(int x, int y);

// One frame of dispatch.
void dispatchWheel();
void dispatchMotion(Window* root);
// Before a button goes down, the window under the pointer is found again in `root`'s tree: a
// handler since the last motion may have built, destroyed, raised or hidden windows there (a
// button whose click rebuilt its own panel), and the press must reach the window that is there
// now, as if the pointer had just moved onto it.
void dispatchButtons(Window* root);
void dispatchKeys();

// Finds the window under the pointer again although the pointer has not moved, and moves the
// hover (and its balloon) there: for a handler that has moved windows under a resting pointer,
// such as a list scrolled by the wheel. Does nothing when the same window is still there.
void hoverAgain(Window* root);

// Draws the dragged window (if any) at 62.5 % opacity with its top-left corner at the pointer
// plus `dragOffset`.
void drawDragImage();

// Places the balloon next to the pointer (pointerUnitsX, pointerUnitsY), inside the screen where
// it fits. dispatchMotion calls it after every motion.
void placeBalloon();
// The placement rule itself: the top-left corner of a w x h balloon for the pointer (mx, my).
UnitPoint balloonPosition(float mx, float my, float w, float h);
