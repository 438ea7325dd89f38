// The per-frame dispatcher: turns what the window library's callbacks recorded into window events.
//
// Every event operation may destroy windows, the one it was called on included. A destroyed window
// clears its input-state references, so the code below re-reads `inputState` after each call
// instead of keeping window pointers in locals; where a local must survive a call (the hit-test
// target) a WindowTracker holds it.

#include <GL/gl.h>

#include <cstdint>

#include "platform/window_library.h"
#include "ui/edit.h"
#include "ui/input_state.h"
#include "ui/screen_state.h"
#include "ui/window.h"

namespace {

// A drag starts once the pointer is more than this many pixels from where the button went down.
constexpr std::int64_t kDragThresholdSquared = 3 * 3;

constexpr float kDragImageAlpha = 0.625f;

InputState& in = inputState;

}  // namespace

void dispatchWheel() {
  const int position = glfw2::library().getMouseWheel();
  if (position == in.wheelPosition) return;
  const int delta =
      static_cast<int>(static_cast<unsigned>(position) - static_cast<unsigned>(in.wheelPosition));
  if (in.hovered != nullptr) in.hovered->mouseWheel(delta);
  in.wheelPosition = position;
}

void dispatchMotion(Window* root) {
  if (in.pointerDeltaX == 0 && in.pointerDeltaY == 0) return;

  in.pointerUnitsX = static_cast<float>(in.pointerX / kPixelsPerUnitX);
  in.pointerUnitsY = static_cast<float>(in.pointerY / kPixelsPerUnitY);
  WindowTracker target(windowAt(root, in.pointerUnitsX, in.pointerUnitsY));
  // If a handler below destroys the window found under the pointer, the window now there is
  // looked up again, so `hovered` never names a dead window.
  auto currentTarget = [&]() {
    if (target.get() == nullptr) target.reset(windowAt(root, in.pointerUnitsX, in.pointerUnitsY));
    return target.get();
  };

  // Drag start. This looks at `hovered` as it was before this frame's hit test.
  if (in.leftDown && in.dragged == nullptr && in.hovered != nullptr &&
      (in.hovered->dragDrop || in.hovered->movable)) {
    const std::int64_t dx = static_cast<std::int64_t>(in.pressX) - in.pointerX;
    const std::int64_t dy = static_cast<std::int64_t>(in.pressY) - in.pointerY;
    if (dx * dx + dy * dy > kDragThresholdSquared) {
      in.pressed = nullptr;
      in.dragged = in.hovered;
      in.dragParent = in.dragged->parent;
      if (in.dragged->dragDrop && in.dragParent != nullptr) {
        in.dragParent->childDragBegan(in.dragged);
      }
      if (in.dragged != nullptr && in.dragged->movable && in.dragParent != nullptr) {
        in.dragParent->childMoveBegan(in.dragged);
      }
      if (in.dragged != nullptr) {
        const UnitPoint p = in.dragged->absolutePosition();
        in.dragOffset = {p.x - in.pointerUnitsX, p.y - in.pointerUnitsY};
      }
    }
  }

  // Hover.
  if (currentTarget() != in.hovered) {
    in.destroyBalloon();
    if (in.hovered != nullptr) in.hovered->mouseLeft();
    in.hovered = currentTarget();
    if (in.hovered != nullptr) in.hovered->mouseEntered();
  } else if (in.hovered != nullptr) {
    in.hovered->mouseMoved(in.pointerDeltaX, in.pointerDeltaY);
  }

  placeBalloon();
  in.pointerDeltaX = 0;
  in.pointerDeltaY = 0;
}

void hoverAgain(Window* root) {
  if (root == nullptr) return;
  WindowTracker target(windowAt(root, in.pointerUnitsX, in.pointerUnitsY));
  if (target.get() == in.hovered) return;
  in.destroyBalloon();
  if (in.hovered != nullptr) in.hovered->mouseLeft();
  // mouseLeft may have destroyed the window found: look again.
  if (target.get() == nullptr) target.reset(windowAt(root, in.pointerUnitsX, in.pointerUnitsY));
  in.hovered = target.get();
  if (in.hovered != nullptr) in.hovered->mouseEntered();
  placeBalloon();
}

namespace {

void endDrag() {
  bool accepted = false;
  if (in.dragged->dragDrop && in.hovered != nullptr) {
    accepted = in.hovered->dropReceived(in.dragged);
  }
  if (in.dragParent != nullptr && in.dragged != nullptr) {
    if (accepted) {
      in.dragParent->childDropAccepted(in.dragged);
    } else {
      in.dragParent->childDropRefused(in.dragged);
    }
  }
  if (in.hovered != nullptr && !in.hovered->keepOrder) in.hovered->raise();

  if (in.dragged != nullptr && in.dragged->movable) {
    Window* moved = in.dragged;
    const UnitPoint origin =
        moved->parent != nullptr ? moved->parent->absolutePosition() : UnitPoint{};
    moved->x = in.dragOffset.x + in.pointerUnitsX - origin.x;
    moved->y = in.dragOffset.y + in.pointerUnitsY - origin.y;
    if (in.dragParent != nullptr) in.dragParent->childMoveEnded(moved);
  }
  in.dragged = nullptr;
  in.dragParent = nullptr;
  in.pressed = nullptr;
  in.leftDown = false;
}

void recordPress() {
  in.pressX = in.pointerX;
  in.pressY = in.pointerY;
}

}  // namespace

namespace {

// A left release ends a drag, or clicks the window pressed when the pointer is still on it; a
// left press takes the keyboard focus away from any other window.
void dispatchLeftButton(bool down, Window* root) {
  if (in.leftDown && !down) {
    if (in.dragged != nullptr) {
      endDrag();
    } else {
      if (in.pressed != nullptr && in.pressed == in.hovered) {
        in.pressed->released();
        // `released` may have destroyed the window or cancelled the click.
        if (in.pressed != nullptr) in.pressed->clicked();
      }
      in.pressed = nullptr;
      in.leftDown = false;
    }
  }
  if (!in.leftDown && down) {
    hoverAgain(root);
    recordPress();
    in.leftDown = true;
    in.pressed = in.hovered;
    if (in.keyboardFocus != nullptr && in.keyboardFocus != in.hovered) {
      in.keyboardFocus->focusLost();
    }
    in.destroyBalloon();
  }
}

// A right release on the window pressed right-clicks it.
void dispatchRightButton(bool down, Window* root) {
  if (in.rightDown && !down) {
    if (in.pressed != nullptr && in.pressed == in.hovered) in.pressed->rightClicked();
    in.rightDown = false;
  }
  if (!in.rightDown && down) {
    hoverAgain(root);
    recordPress();
    in.rightDown = true;
    in.pressed = in.hovered;
    in.destroyBalloon();
  }
}

// The middle button only tells the hovered window of its press and release.
void dispatchMiddleButton(bool down, Window* root) {
  if (in.middleDown && !down) {
    if (in.hovered != nullptr) in.hovered->buttonReleased(glfw2::kMouseButtonMiddle);
    in.middleDown = false;
  }
  if (!in.middleDown && down) {
    hoverAgain(root);
    if (in.hovered != nullptr) in.hovered->buttonPressed(glfw2::kMouseButtonMiddle);
    recordPress();
    in.middleDown = true;
  }
}

}  // namespace

void dispatchButtons(Window* root) {
  glfw2::WindowLibrary& library = glfw2::library();
  // Left, right, middle, each read from the library just before it is dispatched.
  dispatchLeftButton(library.getMouseButton(glfw2::kMouseButtonLeft) == glfw2::kPress, root);
  dispatchRightButton(library.getMouseButton(glfw2::kMouseButtonRight) == glfw2::kPress, root);
  dispatchMiddleButton(library.getMouseButton(glfw2::kMouseButtonMiddle) == glfw2::kPress, root);
}

void dispatchKeys() {
  while (!in.keyQueue.empty()) {
    // Taken off the queue before the call: the handler may queue or clear keys itself.
    const int key = in.keyQueue.front();
    in.keyQueue.pop_front();
    if (in.keyboardFocus == nullptr) {
      if (in.keysWithoutFocus != nullptr) in.keysWithoutFocus->keyPressed(key);
      continue;
    }
    // The shortcuts work wherever the keys are not typed into a field: a window that took the
    // focus with a click (the map, a button, a row) passes them on after its own use of them.
    const bool typing = dynamic_cast<const DirectEdit*>(in.keyboardFocus) != nullptr;
    Window* focus = in.keyboardFocus;
    focus->keyPressed(key);
    if (!typing && in.keysWithoutFocus != nullptr && in.keysWithoutFocus != focus) {
      in.keysWithoutFocus->keyPressed(key);
    }
  }
}

void drawDragImage() {
  Window* dragged = in.dragged;
  if (dragged == nullptr) return;
  glPushMatrix();
  glTranslatef(in.dragOffset.x + in.pointerUnitsX - dragged->x,
               in.dragOffset.y + in.pointerUnitsY - dragged->y, 0);
  const float opacity = dragged->foreground.a;
  dragged->foreground.a = 1;
  drawTree(dragged, kDragImageAlpha);
  dragged->foreground.a = opacity;
  glPopMatrix();
}

UnitPoint balloonPosition(float mx, float my, float w, float h) {
  UnitPoint p;
  p.x = (mx + 1 + w < kScreenUnits) ? mx + 0.5f : mx - w - 0.5f;
  if (p.x < 0) p.x = kScreenUnits - w - 0.5f;
  p.y = (my - 1 - h > 0) ? my - h - 0.5f : my + 0.5f;
  if (my + h > kScreenUnits) p.y = kScreenUnits - h - 0.5f;
  return p;
}

void placeBalloon() {
  Window* b = in.balloon;
  if (b == nullptr) return;
  const UnitPoint p = balloonPosition(in.pointerUnitsX, in.pointerUnitsY, b->width, b->height);
  b->x = p.x;
  b->y = p.y;
}
