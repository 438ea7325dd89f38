// Drags: the click-or-drag threshold, the drop protocol and the move protocol.

#include <gtest/gtest.h>

#include "dispatcher_fixture.h"

namespace {

using ui_test::DispatchTest;
using ui_test::Recorder;

// Exercises the path from a press to a drag and its end. Once the pointer is more than three
// pixels from the press, a dragDrop window starts a drop drag and a movable one starts a move; any
// other window still gets its click. In a drop drag the source stays in the tree, the window under
// the pointer is asked on release, and the source's parent hears the answer. In a move the window
// leaves its parent's children until the release puts it back. inputState.dragged and
// inputState.dragParent hold the state in between, and the tests read them between motions.
struct ThresholdCase {
  const char* what;
  int dx, dy;  // pixels from the press position
  bool dragDrop, movable;
  const char* expected;
};

class DispatcherThreshold : public DispatchTest,
                            public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(DispatcherThreshold, MoreThanThreePixelsOnADraggableWindowIsADragAndNoClick) {
  const ThresholdCase& c = GetParam();
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  a->dragDrop = c.dragDrop;
  a->movable = c.movable;
  // This is about (19.5, 19.5) in units, the middle of A, so even the 20 pixel case is released
  // over A.
  moveToPixel(200, 150);
  press();
  moveToPixel(200 + c.dx, 150 + c.dy);
  release();
  EXPECT_EQ(log, c.expected) << c.what;
  EXPECT_EQ(inputState.dragged, nullptr);
  EXPECT_EQ(inputState.dragParent, nullptr);
  EXPECT_EQ(inputState.pressed, nullptr);
}

constexpr const char* kClick = "enter A, move A, released A, clicked A";
// A is dropped onto itself, and since it has no onDrop callback its parent is told of a refusal.
constexpr const char* kDrop = "enter A, dragBegan root(A), move A, drop A(A), refused root(A)";

// The squared distance is compared with 9, and a drag needs more: 3 across gives 9 and stays a
// click, 2 and 2 give 8, while 3 and 1 give 10 and start the move.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherThreshold,
    ::testing::Values(
        ThresholdCase{"exactly 3 px across", 3, 0, true, false, kClick},
        ThresholdCase{"exactly 3 px up", 0, -3, true, false, kClick},
        ThresholdCase{"2 px and 2 px (8 squared)", 2, 2, true, false, kClick},
        ThresholdCase{"4 px across", 4, 0, true, false, kDrop},
        ThresholdCase{"2 px and 3 px (13 squared)", -2, 3, true, false, kDrop},
        // The hit test ran before the move began, so the window is still hovered this frame.
        ThresholdCase{"a movable window", 3, 1, false, true,
                      "enter A, moveBegan root(A), move A, refused root(A), moveEnded root(A)"},
        ThresholdCase{"a window that is neither", 20, 0, false, false, kClick}));

// What the drop target answers, and whether it keeps its place among its siblings.
struct DropCase {
  const char* what;
  int answer;  // -1: no onDrop callback
  bool keepOrder;
  const char* expected;
  bool raised;
};

class DispatcherDrop : public DispatchTest, public ::testing::WithParamInterface<DropCase> {
 protected:
  // Plays the drop callback's owner and notes what it saw, so the test can check that dragParent
  // is still set while the target decides.
  struct Target {
    int answer = 0;
    Window* seenParent = nullptr;
    Window* seenDragged = nullptr;
    int drop(Window* dragged) {
      seenDragged = dragged;
      seenParent = inputState.dragParent;
      return answer;
    }
  };
};

TEST_P(DispatcherDrop, TheSourceParentLearnsTheAnswer) {
  const DropCase& c = GetParam();
  Recorder* list = record("L", &root, 0, 0, 40, 40);
  Recorder* source = record("S", list, 5, 5, 10, 10);
  source->dragDrop = true;
  Recorder* target = record("T", &root, 50, 0, 40, 40);
  Recorder* other = record("U", &root, 50, 50, 10, 10);
  Target handler{c.answer};
  // For -1 no callback is set, so the handler stays unused and its fields are not checked below.
  if (c.answer >= 0) target->onDrop = Callback(&handler, &Target::drop);
  target->keepOrder = c.keepOrder;

  moveTo(10, 10);
  press();
  // From S, at (5, 5) to (15, 15), over to T; both lie directly under the expected hover changes
  // in the log.
  moveTo(70, 20);
  EXPECT_EQ(inputState.dragged, source);
  EXPECT_EQ(inputState.dragParent, list);
  release();

  EXPECT_EQ(log, c.expected) << c.what;
  if (c.answer >= 0) {
    EXPECT_EQ(handler.seenDragged, source);
    EXPECT_EQ(handler.seenParent, list);
  }
  // U was added after T, so it is the last child unless the drop raised T.
  EXPECT_EQ(root.children.back(), c.raised ? target : other) << c.what;
  // A dragged window stays where it was; only its image followed the pointer.
  EXPECT_EQ(source->parent, list);
  EXPECT_EQ(list->children.back(), source);
  EXPECT_EQ(source->x, 5);
  EXPECT_EQ(inputState.dragged, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherDrop,
    ::testing::Values(
        DropCase{"accepted", 1, true,
                 "enter S, dragBegan L(S), leave S, enter T, drop T(S), accepted L(S)", false},
        DropCase{"refused", 0, true,
                 "enter S, dragBegan L(S), leave S, enter T, drop T(S), refused L(S)", false},
        DropCase{"no onDrop is a refusal", -1, true,
                 "enter S, dragBegan L(S), leave S, enter T, drop T(S), refused L(S)", false},
        DropCase{"a target that does not keep its order comes to the top", 1, false,
                 "enter S, dragBegan L(S), leave S, enter T, drop T(S), accepted L(S)", true},
        DropCase{"also when it refuses", 0, false,
                 "enter S, dragBegan L(S), leave S, enter T, drop T(S), refused L(S)", true}));

class DispatcherMove : public DispatchTest {};

TEST_F(DispatcherMove, AMovedDialogueEndsOnTopAtItsNewPlace) {
  Recorder* dialogue = record("D", &root, 10, 10, 30, 20);
  dialogue->movable = true;
  dialogue->keepOrder = false;
  dialogue->logMoves = false;
  Recorder* button = record("OK", dialogue, 10, 10, 5, 3);
  Recorder* other = record("E", &root, 60, 60, 20, 20);
  other->logMoves = false;
  root.logMoves = false;

  // About (14.6, 11.7) in units; the button only begins at (20, 20).
  moveToPixel(150, 90);  // in the dialogue, off its button
  press();
  moveToPixel(160, 95);  // the move starts here
  EXPECT_EQ(inputState.dragged, dialogue);
  // While it moves the dialogue is out of the tree: it is neither drawn in place nor hit.
  EXPECT_EQ(std::count(root.children.begin(), root.children.end(), dialogue), 0);
  EXPECT_EQ(dialogue->parent, &root);
  // About (68.4, 65.1), inside E. E can be entered because the moving dialogue, out of the tree,
  // does not catch the hit.
  moveToPixel(700, 500);
  EXPECT_EQ(inputState.hovered, other);
  moveToPixel(660, 395);
  release();

  // A move that ends over the bare root reports a refusal first and moveEnded after it.
  EXPECT_EQ(log,
            "enter D, moveBegan root(D), leave D, enter E, leave E, enter root, refused root(D), "
            "moveEnded root(D)");
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children.back(), dialogue);
  EXPECT_EQ(dialogue->parent, &root);
  // The window followed the pointer from where the move started.
  EXPECT_FLOAT_EQ(dialogue->x, 10 + static_cast<float>(660 / kPixelsPerUnitX) -
                                   static_cast<float>(160 / kPixelsPerUnitX));
  // Measured from the motion that started the move, not from the press at 90: (395 - 95) / 7.68 is
  // about 39.06, so y ends near 49.06.
  EXPECT_FLOAT_EQ(dialogue->y, 10 + static_cast<float>(395 / kPixelsPerUnitY) -
                                   static_cast<float>(95 / kPixelsPerUnitY));
  EXPECT_EQ(button->parent, dialogue);
  EXPECT_EQ(inputState.keyboardFocus, nullptr);  // a move is no click
}

TEST_F(DispatcherMove, PressOnAChildButtonDoesNotMoveTheDialogue) {
  Recorder* dialogue = record("D", &root, 10, 10, 30, 20);
  dialogue->movable = true;
  record("OK", dialogue, 10, 10, 5, 3);
  // Hits OK, which becomes the pressed window. OK is not movable itself, and its parent's flag
  // does not count for it.
  moveTo(21.5f, 21.5f);
  press();
  moveTo(50, 50);
  release();
  EXPECT_EQ(log, "enter OK, leave OK, enter root");
  EXPECT_EQ(dialogue->x, 10);
}

TEST_F(DispatcherMove, AMovableChildOfAnOffsetParentLandsInItsParentsCoordinates) {
  Recorder* outer = record("P", &root, 20, 20, 60, 60);
  Recorder* inner = record("I", outer, 5, 5, 10, 10);
  inner->movable = true;
  record("J", outer, 40, 40, 5, 5);
  moveTo(26, 26);
  press();
  moveTo(36, 36);  // the move starts here
  moveTo(46, 40);
  release();
  EXPECT_EQ(inner->parent, outer);
  EXPECT_EQ(outer->children.back(), inner);
  // The expected distance is worked out from the pixel positions actually sent, not from the
  // nominal 10 units.
  const double units0 = pixelX(36) / kPixelsPerUnitX;
  const double units1 = pixelX(46) / kPixelsPerUnitX;
  EXPECT_NEAR(inner->x, 5 + (units1 - units0), 1e-4);
  // The parent's offset of 20 is added exactly once: 5 + 20 = 25 before the move, about 35 after
  // it.
  EXPECT_NEAR(inner->absolutePosition().x, 25 + (units1 - units0), 1e-4);
}

TEST_F(DispatcherMove, DestroyingTheParentOfAMovingWindowDestroysItToo) {
  // The moving window is out of its parent's children; without care it would outlive its
  // parent (a leak under the sanitizer build) with a dangling parent reference.
  Window* parent = new Window(&root, 0, 0, 50, 50, "P");
  Recorder* moving = record("M", parent, 10, 10, 10, 10);
  moving->movable = true;
  moveTo(15, 15);
  press();
  moveTo(30, 30);
  // Makes sure the move is under way, and so M is out of P's children, before P is deleted.
  ASSERT_EQ(inputState.dragged, moving);
  WindowTracker tracker(moving);
  delete parent;
  EXPECT_EQ(tracker.get(), nullptr);
  EXPECT_EQ(inputState.dragged, nullptr);
  EXPECT_EQ(inputState.dragParent, nullptr);
  // The button is still down from the press; with dragged already null, this release has no move
  // to finish.
  release();
  moveTo(40, 40);
  EXPECT_EQ(inputState.hovered, &root);
}

}  // namespace
