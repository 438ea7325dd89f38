// The frame loop's dispatch and swap: it polls while anything happens and sleeps (waits for the
// window system) once three frames in a row had nothing to show; every event gets three more
// swaps, the last of which waits again; held buttons and windows asking to be drawn again keep
// frames coming.
#include "ui/frame_pacer.h"

#include <gtest/gtest.h>

#include <string>

#include "dispatcher_fixture.h"

namespace {

class FramePacing : public ui_test::DispatchTest {
 protected:
  // One frame's dispatch and swap, then the drawing, in which a window may ask for another frame;
  // "P" when the swap polled, "W" when it waited.
  std::string frames(int count, bool wantRedraw = false) {
    std::string kinds;
    for (int i = 0; i < count; ++i) {
      library.clearCalls();
      pacer.dispatchAndSwap(&root);
      pacer.beginDraw();
      if (wantRedraw) inputState.redrawWanted = true;
      pacer.endDraw();
      for (const std::string& call : library.calls()) {
        if (call == "swapBuffers") kinds += "P";
        if (call == "swapBuffersAndWait") kinds += "W";
      }
    }
    return kinds;
  }

  FramePacer pacer;
};

TEST_F(FramePacing, SleepsAfterThreeQuietFramesAndGivesEveryEventThreeFrames) {
  // Nothing happens: two polled frames, then the third swap waits, and so on.
  EXPECT_EQ(frames(6), "PPWWWW");
  // Input that ends a wait: dispatched in the next frame, which draws it; the swap after shows it.
  record("A", &root, 10, 10, 20, 20);
  library.movePointer(200, 100);
  EXPECT_EQ(frames(1), "W") << "the wait reads the motion";
  EXPECT_EQ(log, "");
  EXPECT_EQ(frames(4), "PPPW");
  EXPECT_EQ(log, "enter A") << "dispatched in the first frame after the wait";

  // Input read by a poll (a frame still settling) starts the count again.
  log.clear();
  library.movePointer(210, 100);
  EXPECT_EQ(frames(1), "W");
  library.typeKey('K');
  inputState.keyboardFocus = root.children.front();
  EXPECT_EQ(frames(2), "PP") << "the key arrives in the first poll, and is dispatched next";
  EXPECT_EQ(frames(4), "PPWW");
  EXPECT_EQ(log, "move A, key A(75)");
}

TEST_F(FramePacing, AnyWindowSystemEventGetsThreeFrames) {
  EXPECT_EQ(frames(4), "PPWW");
  // A key release alone (its press was never seen) changes nothing on screen, but a wait that
  // ended gets its frames all the same, as a ping from the window manager or an exposure does.
  library.releaseKey('Q');
  EXPECT_EQ(frames(5), "WPPWW");
}

TEST_F(FramePacing, HeldButtonsAndRedrawRequestsKeepFramesComing) {
  EXPECT_EQ(frames(4), "PPWW");
  for (int button :
       {glfw2::kMouseButtonLeft, glfw2::kMouseButtonRight, glfw2::kMouseButtonMiddle}) {
    library.pressButton(button);
    EXPECT_EQ(frames(8), "WPPPPPPP") << "held without moving: " << button;
    library.releaseButton(button);
    EXPECT_EQ(frames(5), "PPPPW") << button;
  }
  // A window that will look different next frame without input (the keyboard camera).
  EXPECT_EQ(frames(6, true), "WPPPPP");
  EXPECT_EQ(frames(3), "PPW");
}

}  // namespace
