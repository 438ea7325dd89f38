#include "ui/frame_pacer.h"

#include <cstddef>

#include "platform/window_library.h"
#include "ui/input_state.h"

void FramePacer::dispatchAndSwap(Window* root) {
  // What the callbacks recorded since the last dispatch, and the button and wheel state the
  // dispatch compares with the library: any of it changing means input was handled.
  const bool moved = inputState.pointerDeltaX != 0 || inputState.pointerDeltaY != 0;
  const bool keys = !inputState.keyQueue.empty();
  const int wheel = inputState.wheelPosition;
  const bool left = inputState.leftDown, right = inputState.rightDown,
             middle = inputState.middleDown;

  dispatchWheel();
  dispatchMotion(root);
  dispatchButtons(root);
  dispatchKeys();

  const bool input = moved || keys || wheel != inputState.wheelPosition ||
                     left != inputState.leftDown || right != inputState.rightDown ||
                     middle != inputState.middleDown;
  const bool held = inputState.leftDown || inputState.rightDown || inputState.middleDown ||
                    inputState.dragged != nullptr;
  if (input || held) {
    quiet_ = 0;
  } else if (quiet_ < kSettleFrames) {
    ++quiet_;
  }

  glfw2::WindowLibrary& library = glfw2::library();
  if (quiet_ >= kSettleFrames) {
    library.swapBuffersAndWait();
  } else {
    library.swapBuffers();
  }
  // Whatever the window system sent gets its frames, input or not.
  if (library.eventsHandled()) quiet_ = 0;
}

void FramePacer::beginDraw() {
  inputState.redrawWanted = false;
}

void FramePacer::endDraw() {
  if (inputState.redrawWanted) quiet_ = 0;
}
