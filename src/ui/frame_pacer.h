#pragma once
// The dispatch and buffer-swap steps of a frame, and the decision whether the frame loop may sleep.
//
// Nothing in the program changes with time: every change answers some input. So once a few
// frames in a row have dispatched no input, and no window asked to be drawn again, the picture on
// screen is the last one and the loop may wait for the window system's next event instead of
// drawing the same picture over and over. The swap then sleeps (`swapBuffersAndWait`) rather than
// polls. The frames before the first wait are the ones that show the last change: the frame that
// dispatched it draws it, the next swap shows it, and one more frame lets a window that rebuilds
// at its next draw (an editor told of a change) settle. Any event that ends a wait, input or not
// (a close request, an exposure, a ping from the window manager), is followed by that many frames
// again, so that whoever sent it sees fresh frames.
//
// While a mouse button is held (a drag, a pan, an orbit) or a window asks for another frame (the
// keyboard camera while its key is held), frames keep coming as they always did.
//
// Dispatch order and the frame steps are unchanged: wheel, motion, buttons, keys, then the swap.

class Window;

class FramePacer {
 public:
  // Frames in a row without input before the loop waits.
  static constexpr int kSettleFrames = 3;

  // Dispatches the input the callbacks recorded (wheel, motion with `root`, buttons, keys), then
  // shows the last picture: with a poll, or with a wait once the picture has settled.
  void dispatchAndSwap(Window* root);
  // Around the drawing of the tree: a window that set `inputState.redrawWanted` while drawing
  // keeps the frames coming.
  void beginDraw();
  void endDraw();

  // Frames in a row that dispatched nothing (tests).
  int quietFrames() const { return quiet_; }

 private:
  int quiet_ = 0;
};
