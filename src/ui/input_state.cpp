/*
 * Records raw input for the per-frame dispatcher and keeps the window references valid. keyEvent
 * queues presses and pointerEvent stores positions, both without calling a window. Deleting the
 * balloon runs its window destructor, which comes back into forget while destroyBalloon is still
 * running.
 */
#include "ui/input_state.h"

#include "ui/window.h"

InputState inputState;

InputState::~InputState() {
  destroyBalloon();
}

void InputState::destroyBalloon() {
  // The balloon's destructor clears `balloon` through forget.
  Window* b = balloon;
  balloon = nullptr;
  delete b;
}

void InputState::replaceBalloon(Window* newBalloon) {
  // Without this test the same balloon would be deleted and then stored again as a dangling
  // pointer.
  if (balloon == newBalloon) return;
  destroyBalloon();
  balloon = newBalloon;
}

void InputState::forget(const Window* window) {
  if (window == nullptr) return;
  if (keyboardFocus == window) keyboardFocus = nullptr;
  if (balloon == window) balloon = nullptr;
  if (hovered == window) hovered = nullptr;
  if (pressed == window) pressed = nullptr;
  if (keysWithoutFocus == window) keysWithoutFocus = nullptr;
  if (dragged == window || dragParent == window) {
    dragged = nullptr;
    dragParent = nullptr;
  }
}

void InputState::reset() {
  destroyBalloon();
  pointerX = pointerY = 0;
  pointerDeltaX = pointerDeltaY = 0;
  pointerUnitsX = pointerUnitsY = 0;
  pressX = pressY = 0;
  wheelPosition = 0;
  leftDown = rightDown = middleDown = false;
  keyDown.fill(false);
  keyQueue.clear();
  keyboardFocus = hovered = pressed = dragged = dragParent = keysWithoutFocus = nullptr;
  dragOffset = {};
  redrawWanted = false;
}

void keyEvent(int key, int action) {
  if (key < 0 || key >= kKeyCount) return;
  if (action == glfw2::kPress) {
    // A held key is queued once: there is no key repeat.
    if (!inputState.keyDown[key]) {
      inputState.keyQueue.push_back(key);
      inputState.keyDown[key] = true;
    }
  } else if (action == glfw2::kRelease) {
    // A press already queued stays queued, so a tap shorter than a frame still arrives.
    inputState.keyDown[key] = false;
  }
}

// Each report replaces the delta: x going 100, 104, 109 before a dispatch leaves 5, not 9.
void pointerEvent(int x, int y) {
  // Computed on unsigned values: a wild coordinate from the window system must not overflow.
  inputState.pointerDeltaX =
      static_cast<int>(static_cast<unsigned>(x) - static_cast<unsigned>(inputState.pointerX));
  inputState.pointerX = x;
  inputState.pointerDeltaY =
      static_cast<int>(static_cast<unsigned>(y) - static_cast<unsigned>(inputState.pointerY));
  inputState.pointerY = y;
}
