// Clicks, hover, focus, the other buttons, the wheel and keys, as the dispatcher delivers them.

#include <gtest/gtest.h>

#include <functional>

#include "dispatcher_fixture.h"

namespace {

using ui_test::DispatchTest;
using ui_test::Recorder;

class DispatcherClick : public DispatchTest {};

TEST_F(DispatcherClick, PressAndReleaseOnOneWindowIsAClickThatTakesTheFocus) {
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  click(20, 20);
  EXPECT_EQ(log, "enter A, released A, clicked A");
  EXPECT_EQ(inputState.keyboardFocus, a);
  EXPECT_EQ(inputState.hovered, a);
  EXPECT_EQ(inputState.pressed, nullptr);
  EXPECT_FALSE(inputState.leftDown);
}

TEST_F(DispatcherClick, ClickRaisesOnReleaseThenOnClickWithTheWindow) {
  struct Owner {
    std::string* log;
    int released(Window* w) {
      ui_test::note(log, "onRelease " + w->name);
      return 0;
    }
    int clicked(Window* w) {
      ui_test::note(log, "onClick " + w->name);
      return 0;
    }
  } owner{&log};
  Window* a = new Window(&root, 10, 10, 20, 20, "A");
  a->onRelease = Callback(&owner, &Owner::released);
  a->onClick = Callback(&owner, &Owner::clicked);
  click(20, 20);
  EXPECT_EQ(log, "onRelease A, onClick A");
}

TEST_F(DispatcherClick, PressOnOneWindowAndReleaseOnAnotherIsNoClick) {
  Recorder* focus = record("F", &root, 60, 60, 10, 10);
  record("A", &root, 10, 10, 20, 20);
  record("B", &root, 40, 10, 20, 20);
  click(65, 65);
  log.clear();

  moveTo(20, 20);
  press();
  moveTo(50, 20);
  release();
  // The old focus hears that the button went down elsewhere, but keeps the focus: only a
  // completed click moves it.
  EXPECT_EQ(log, "leave F, enter A, focusLost F, leave A, enter B");
  EXPECT_EQ(inputState.keyboardFocus, focus);
}

TEST_F(DispatcherClick, PressOnTheFocusWindowItselfLosesNothing) {
  record("A", &root, 10, 10, 20, 20);
  click(20, 20);
  log.clear();
  press();
  release();
  EXPECT_EQ(log, "released A, clicked A");
}

TEST_F(DispatcherClick, MotionWithinAWindowIsAMoveAndLeavingIsLeaveThenEnter) {
  record("A", &root, 10, 10, 20, 20);
  moveTo(15, 15);
  moveTo(16, 16);
  moveTo(50, 50);
  EXPECT_EQ(log, "enter A, move A, leave A, enter root");
}

TEST_F(DispatcherClick, MoveReportsThePixelDeltaOfTheLastReportedStep) {
  struct Mover : Window {
    using Window::Window;
    int dx = 0, dy = 0, calls = 0;
    void mouseMoved(int x, int y) override {
      dx = x;
      dy = y;
      ++calls;
    }
  };
  auto* m = new Mover(&root, 0, 0, 50, 50, "M");
  moveToPixel(100, 100);
  library.movePointer(110, 95);
  library.movePointer(113, 99);
  frame();
  EXPECT_EQ(m->calls, 1);
  EXPECT_EQ(m->dx, 3);
  EXPECT_EQ(m->dy, 4);
  EXPECT_EQ(inputState.pointerDeltaX, 0);
  EXPECT_EQ(inputState.pointerDeltaY, 0);
}

TEST_F(DispatcherClick, WithoutPointerMotionNoHitTestRuns) {
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  moveTo(20, 20);
  a->x = 50;  // the window moves away from under a pointer that stays put
  frame();
  EXPECT_EQ(inputState.hovered, a);
  EXPECT_EQ(log, "enter A");
}

// Hover and clicks over overlapping, touching and hidden windows. The pointer positions are
// pixels; the windows are placed so that the pixel falls well inside or outside.
struct HitCase {
  const char* what;
  float ax, ay, aw, ah;  // first child
  float bx, by, bw, bh;  // second child, later in the list
  bool bVisible;
  int px, py;  // pointer, pixels
  const char* expected;
};

class DispatcherHit : public DispatchTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DispatcherHit, LaterVisibleChildReceivesTheClick) {
  const HitCase& c = GetParam();
  record("A", &root, c.ax, c.ay, c.aw, c.ah);
  Recorder* b = record("B", &root, c.bx, c.by, c.bw, c.bh);
  record("B1", b, 0, 0, c.bw, c.bh);  // covers B wholly
  b->visible = c.bVisible;
  moveToPixel(c.px, c.py);
  press();
  release();
  EXPECT_EQ(log, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherHit,
    ::testing::Values(HitCase{"overlap goes to the later sibling's top child", 10, 10, 20, 20, 20,
                              10, 20, 20, true, 256, 154, "enter B1, released B1, clicked B1"},
                      HitCase{"the earlier sibling outside the overlap", 10, 10, 20, 20, 20, 10, 20,
                              20, true, 154, 154, "enter A, released A, clicked A"},
                      // 25 units are 256 pixels exactly and 20 units are 153.6 pixels.
                      HitCase{"shared edge goes to the later sibling", 15, 10, 10, 10, 25, 10, 10,
                              10, true, 256, 115, "enter B1, released B1, clicked B1"},
                      HitCase{"a hidden window and its children are passed through", 10, 10, 20, 20,
                              10, 10, 20, 20, false, 154, 154, "enter A, released A, clicked A"},
                      HitCase{"nothing under the pointer gives the root", 10, 10, 5, 5, 30, 30, 5,
                              5, true, 800, 600, "enter root, released root, clicked root"}));

TEST_F(DispatcherClick, RightClickNeedsPressAndReleaseOnOneWindowAndTakesNoFocus) {
  record("A", &root, 10, 10, 20, 20);
  record("B", &root, 40, 10, 20, 20);
  click(20, 20, glfw2::kMouseButtonRight);
  moveTo(20, 20);
  press(glfw2::kMouseButtonRight);
  moveTo(50, 20);
  release(glfw2::kMouseButtonRight);
  EXPECT_EQ(log, "enter A, rightClicked A, leave A, enter B");
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
}

TEST_F(DispatcherClick, MiddleButtonGoesToTheHoveredWindowAndLeavesPressedAlone) {
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  moveTo(20, 20);
  press();
  press(glfw2::kMouseButtonMiddle);
  EXPECT_EQ(inputState.pressed, a);
  release(glfw2::kMouseButtonMiddle);
  release();
  EXPECT_EQ(log, "enter A, down A(2), up A(2), released A, clicked A");
  EXPECT_TRUE(inputState.middleDown == false);
}

TEST_F(DispatcherClick, ClearingPressedCancelsTheClick) {
  struct Panner : Recorder {
    using Recorder::Recorder;
    void mouseMoved(int dx, int dy) override {
      Recorder::mouseMoved(dx, dy);
      inputState.pressed = nullptr;
    }
  };
  new Panner(&log, &root, 10, 10, 20, 20, "M");
  moveTo(15, 15);
  press(glfw2::kMouseButtonRight);
  moveTo(16, 16);
  release(glfw2::kMouseButtonRight);
  EXPECT_EQ(log, "enter M, move M");
}

// Several inputs recorded in one poll, dispatched in one frame: wheel first (to the window that
// was hovered before the motion), then motion, then left, right and middle buttons (each release
// before its press), then keys (to the focus that the buttons left behind).
struct OrderCase {
  const char* what;
  std::function<void(DispatchTest&)> before;  // frames that set the scene, over A then onto B
  std::function<void(DispatchTest&)> script;  // recorded without dispatch, then one frame
  const char* expected;                       // the log of that one frame
};

class DispatcherFrameOrder : public DispatchTest,
                             public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DispatcherFrameOrder, OneFrameHandlesItsInputsInTheFixedOrder) {
  const OrderCase& c = GetParam();
  for (Recorder* w : {record("A", &root, 10, 10, 20, 20), record("B", &root, 40, 10, 20, 20)}) {
    w->logMoves = false;
  }
  c.before(*this);
  log.clear();
  c.script(*this);
  frame();
  EXPECT_EQ(log, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherFrameOrder,
    ::testing::Values(
        OrderCase{"the wheel reaches the window hovered before the motion",
                  [](DispatchTest& t) { t.moveTo(20, 20); },
                  [](DispatchTest& t) {
                    t.library.scrollWheel(1);
                    t.library.movePointer(t.pixelX(50), t.pixelY(20));
                  },
                  "wheel A(1), leave A, enter B"},
        // A holds the focus; the press lands on B, which the motion of the same frame hovered.
        OrderCase{"the motion comes before the press", [](DispatchTest& t) { t.click(20, 20); },
                  [](DispatchTest& t) {
                    t.library.movePointer(t.pixelX(50), t.pixelY(20));
                    t.library.pressButton(glfw2::kMouseButtonLeft);
                  },
                  "leave A, enter B, focusLost A"},
        // The left press makes B the pressed window before the right release is looked at, so
        // the right button, pressed on A, completes a click on B.
        OrderCase{"left press before right release",
                  [](DispatchTest& t) {
                    t.moveTo(20, 20);
                    t.press(glfw2::kMouseButtonRight);
                    t.moveTo(50, 20);
                  },
                  [](DispatchTest& t) {
                    t.library.releaseButton(glfw2::kMouseButtonRight);
                    t.library.pressButton(glfw2::kMouseButtonLeft);
                  },
                  "rightClicked B"},
        // The left button went down on A and comes up over B: no click. Had the right press
        // re-aimed `pressed` at B first, the left release would have clicked B.
        OrderCase{"left release before right press",
                  [](DispatchTest& t) {
                    t.moveTo(20, 20);
                    t.press();
                    t.moveTo(50, 20);
                  },
                  [](DispatchTest& t) {
                    t.library.releaseButton(glfw2::kMouseButtonLeft);
                    t.library.pressButton(glfw2::kMouseButtonRight);
                  },
                  ""},
        OrderCase{"the right button before the middle one",
                  [](DispatchTest& t) {
                    t.moveTo(20, 20);
                    t.press(glfw2::kMouseButtonMiddle);
                    t.press(glfw2::kMouseButtonRight);
                  },
                  [](DispatchTest& t) {
                    t.library.releaseButton(glfw2::kMouseButtonMiddle);
                    t.library.releaseButton(glfw2::kMouseButtonRight);
                  },
                  "rightClicked A, up A(2)"},
        OrderCase{"keys go to the window that the click of the same frame focused",
                  [](DispatchTest& t) {
                    t.click(20, 20);
                    t.moveTo(50, 20);
                    t.press();
                  },
                  [](DispatchTest& t) {
                    t.library.releaseButton(glfw2::kMouseButtonLeft);
                    t.library.typeKey('K');
                  },
                  "released B, clicked B, key B(75)"}));

TEST_F(DispatcherClick, WheelStepsGoToTheHoveredWindowAsADelta) {
  record("A", &root, 10, 10, 20, 20);
  moveTo(20, 20);
  library.scrollWheel(2);
  frame();
  library.scrollWheel(-3);
  frame();
  frame();
  EXPECT_EQ(log, "enter A, wheel A(2), wheel A(-3)");
  EXPECT_EQ(inputState.wheelPosition, -1);
}

TEST_F(DispatcherClick, WheelWithNothingHoveredIsStillCounted) {
  library.scrollWheel(4);
  frame();
  EXPECT_EQ(inputState.wheelPosition, 4);
  EXPECT_EQ(log, "");
}

TEST_F(DispatcherClick, KeysGoToTheFocusInOrderAndAHeldKeyOnce) {
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  inputState.keyboardFocus = a;
  library.pressKey('X');
  library.pressKey('X');  // a repeat while held
  library.pressKey('Y');
  frame();
  library.releaseKey('X');
  library.pressKey('X');
  frame();
  EXPECT_EQ(log, "key A(88), key A(89), key A(88)");
  EXPECT_TRUE(inputState.keyDown['X']);
  EXPECT_TRUE(inputState.keyDown['Y']);
  EXPECT_TRUE(inputState.keyQueue.empty());
}

TEST_F(DispatcherClick, KeysWithoutFocusAreDiscarded) {
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  library.typeKey('Q');
  frame();
  EXPECT_TRUE(inputState.keyQueue.empty());
  inputState.keyboardFocus = a;
  frame();
  library.typeKey('R');
  frame();
  EXPECT_EQ(log, "key A(82)");
}

TEST_F(DispatcherClick, FocusIsReadAfreshForEveryKey) {
  struct Passer : Recorder {
    using Recorder::Recorder;
    Window* next = nullptr;
    void keyPressed(int key) override {
      Recorder::keyPressed(key);
      inputState.keyboardFocus = next;
    }
  };
  auto* a = new Passer(&log, &root, 0, 0, 1, 1, "A");
  Recorder* b = record("B", &root, 2, 2, 1, 1);
  a->next = b;
  inputState.keyboardFocus = a;
  library.typeText("12");
  frame();
  EXPECT_EQ(log, "key A(49), key B(50)");
}

TEST(DispatcherKeyEvent, OutOfRangeCodesAndOtherActionsAreIgnored) {
  inputState.reset();
  keyEvent(-1, glfw2::kPress);
  keyEvent(kKeyCount, glfw2::kPress);
  keyEvent('A', 2);  // a repeat action from a library that reports repeats
  EXPECT_TRUE(inputState.keyQueue.empty());
  keyEvent(glfw2::kKeyLast, glfw2::kPress);
  ASSERT_EQ(inputState.keyQueue.size(), 1u);
  EXPECT_EQ(inputState.keyQueue.front(), glfw2::kKeyLast);
  keyEvent(glfw2::kKeyLast, glfw2::kRelease);
  EXPECT_FALSE(inputState.keyDown[glfw2::kKeyLast]);
  inputState.reset();
}

TEST(DispatcherPointerEvent, DeltaIsOfTheLastStepAndNeverOverflows) {
  inputState.reset();
  pointerEvent(10, 20);
  pointerEvent(13, 16);
  EXPECT_EQ(inputState.pointerDeltaX, 3);
  EXPECT_EQ(inputState.pointerDeltaY, -4);
  pointerEvent(-2147483647 - 1, 2147483647);
  pointerEvent(2147483647, -2147483647 - 1);  // wraps instead of overflowing
  EXPECT_EQ(inputState.pointerX, 2147483647);
  inputState.reset();
}

}  // namespace
