// Handlers that destroy windows while the dispatcher is working with them. After each gesture
// nothing in the input state may name a destroyed window, and the next motion must find the window
// that is under the pointer now. The sanitizer build turns any later use into a failure.

#include <gtest/gtest.h>

#include <functional>

#include "dispatcher_fixture.h"

namespace {

using ui_test::DispatchTest;
using ui_test::Recorder;

// Deletes itself right after logging the event named `dieOn`.
class SelfDestroyer : public Recorder {
 public:
  using Recorder::Recorder;
  // Must equal one of the short names passed to dieAfter below, such as "down" for buttonPressed;
  // with another name the window never deletes itself.
  std::string dieOn;

  // As in the other handlers here, the event is logged first and dieAfter comes last, because the
  // object and its members may be gone once it returns.
  void keyPressed(int key) override {
    Recorder::keyPressed(key);
    dieAfter("key");
  }
  void mouseWheel(int delta) override {
    Recorder::mouseWheel(delta);
    dieAfter("wheel");
  }
  void mouseEntered() override {
    Recorder::mouseEntered();
    dieAfter("enter");
  }
  void mouseMoved(int dx, int dy) override {
    Recorder::mouseMoved(dx, dy);
    dieAfter("move");
  }
  void released() override {
    Recorder::released();
    dieAfter("released");
  }
  void clicked() override {
    Recorder::clicked();
    dieAfter("clicked");
  }
  void rightClicked() override {
    Recorder::rightClicked();
    dieAfter("rightClicked");
  }
  void buttonPressed(int button) override {
    Recorder::buttonPressed(button);
    dieAfter("down");
  }
  bool dropReceived(Window* dragged) override {
    // The answer is kept in a local, since it is returned after the object may have been deleted.
    const bool answer = Recorder::dropReceived(dragged);
    dieAfter("drop");
    return answer;
  }

 private:
  // Needs a window created with new. The caller may touch no member afterwards.
  void dieAfter(const char* event) {
    if (dieOn == event) delete this;
  }
};

// Compares addresses only and never dereferences w, so it may be called with a window that is
// already destroyed.
void expectForgotten(const Window* w) {
  EXPECT_NE(inputState.keyboardFocus, w);
  EXPECT_NE(inputState.hovered, w);
  EXPECT_NE(inputState.pressed, w);
  EXPECT_NE(inputState.dragged, w);
  EXPECT_NE(inputState.dragParent, w);
  EXPECT_NE(inputState.balloon, w);
}

struct SelfCase {
  const char* dieOn;
  // The gesture, run by the test over the window at (10, 10, 20, 20).
  std::function<void(DispatchTest&)> gesture;
  const char* expected;  // the log, including the motion that follows
};

class DispatcherSelfDestroy : public DispatchTest,
                              public ::testing::WithParamInterface<SelfCase> {};

// Runs one gesture in which the window deletes itself, then checks three things: the input state
// has let go of it, the tree has let go of it, and the next motion hovers the root.
TEST_P(DispatcherSelfDestroy, NothingRefersToTheWindowAfterwards) {
  const SelfCase& c = GetParam();
  auto* w = new SelfDestroyer(&log, &root, 10, 10, 20, 20, "A");
  w->dieOn = c.dieOn;
  // Has to be set up while the window lives; get() turns null when the window is destroyed, which
  // proves that the gesture really reached the deleting handler.
  WindowTracker tracker(w);
  c.gesture(*this);
  ASSERT_EQ(tracker.get(), nullptr) << c.dieOn;
  expectForgotten(w);
  EXPECT_TRUE(root.children.empty());
  // The gestures end at (20, 20) or (22, 22), so this is a real motion; without one no hit test
  // would run and hovered would stay null.
  moveTo(21, 21);
  EXPECT_EQ(log, c.expected) << c.dieOn;
  EXPECT_EQ(inputState.hovered, &root);
}

auto clickAt = [](DispatchTest& t) {
  t.moveTo(20, 20);
  t.press();
  t.release();
};

// Each log stops at the event that killed the window, apart from the final "enter root". With
// "released", for instance, no "clicked A" follows, although press and release were both on A.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherSelfDestroy,
    ::testing::Values(
        SelfCase{"enter", [](DispatchTest& t) { t.moveTo(20, 20); }, "enter A, enter root"},
        SelfCase{"move",
                 [](DispatchTest& t) {
                   auto& f = t;
                   f.moveTo(20, 20);
                   // Stays inside A, so it is reported as a move and not as a leave.
                   f.moveTo(22, 22);
                 },
                 "enter A, move A, enter root"},
        SelfCase{"released", clickAt, "enter A, released A, enter root"},
        SelfCase{"clicked", clickAt, "enter A, released A, clicked A, enter root"},
        SelfCase{"rightClicked",
                 [](DispatchTest& t) {
                   auto& f = t;
                   f.moveTo(20, 20);
                   f.press(glfw2::kMouseButtonRight);
                   f.release(glfw2::kMouseButtonRight);
                 },
                 "enter A, rightClicked A, enter root"},
        SelfCase{"down",
                 [](DispatchTest& t) {
                   auto& f = t;
                   f.moveTo(20, 20);
                   f.press(glfw2::kMouseButtonMiddle);
                   f.release(glfw2::kMouseButtonMiddle);
                 },
                 // The release goes to nobody: nothing is hovered until the next motion.
                 "enter A, down A(2), enter root"},
        SelfCase{"wheel",
                 [](DispatchTest& t) {
                   auto& f = t;
                   f.moveTo(20, 20);
                   f.library.scrollWheel(1);
                   f.frame();
                   // The first step already destroyed A, so this one finds nothing hovered and
                   // leaves no trace in the log.
                   f.library.scrollWheel(1);
                   f.frame();
                 },
                 "enter A, wheel A(1), enter root"},
        SelfCase{"key",
                 [](DispatchTest& t) {
                   auto& f = t;
                   f.moveTo(20, 20);
                   f.press();
                   f.release();  // takes the focus
                   // The letter a arrives as key code 65, the code of the capital.
                   f.library.typeText("ab");
                   f.frame();
                 },
                 // The second key finds no focus and is dropped.
                 "enter A, released A, clicked A, key A(65), enter root"},
        SelfCase{"drop",
                 [](DispatchTest& t) {
                   auto& f = t;
                   // The window is dragged and dropped onto itself: it still lies under the
                   // pointer, since only its image moves.
                   f.root.children.front()->dragDrop = true;
                   f.moveTo(15, 15);
                   f.press();
                   // 5 units are about 51 pixels across, far enough to turn the press into a drag.
                   f.moveTo(20, 20);
                   f.release();
                 },
                 // The drag's parent hears nothing: its child is gone.
                 "enter A, dragBegan root(A), move A, drop A(A), enter root"}));

class DispatcherDestroy : public DispatchTest {};

// The button's click closes its parent, so the button is destroyed while its own click is still
// being delivered.
TEST_F(DispatcherDestroy, AButtonThatClosesItsDialogue) {
  struct Owner {
    std::string* log;
    int closed(Window* w) {
      ui_test::note(log, "closed " + w->name);
      return 0;
    }
  } owner{&log};
  // Fills the root behind the dialogue, so the last motion has a window other than the root to
  // find.
  Recorder* back = record("Back", &root, 0, 0, 100, 100);
  Recorder* dialogue = record("D", &root, 10, 10, 30, 20);
  dialogue->onClose = Callback(&owner, &Owner::closed);
  Recorder* ok = record("OK", dialogue, 10, 10, 5, 3);
  ok->onClick = Callback(dialogue, &Window::close);
  WindowTracker d(dialogue);
  WindowTracker b(ok);

  // OK lies at (20, 20) to (25, 23) in root coordinates, its own offset added to the dialogue's.
  click(21.5f, 21.5f);
  EXPECT_EQ(d.get(), nullptr);
  EXPECT_EQ(b.get(), nullptr);
  expectForgotten(dialogue);
  expectForgotten(ok);
  moveTo(22, 22);
  EXPECT_EQ(log, "enter OK, released OK, clicked OK, closed D, enter Back");
  EXPECT_EQ(inputState.hovered, back);
  ASSERT_EQ(root.children.size(), 1u);
}

TEST_F(DispatcherDestroy, LeavingAWindowThatDestroysTheNewTarget) {
  // The old window's leave handler destroys the window the pointer moved onto; the hover must
  // fall to what is under the pointer now rather than to the destroyed window.
  struct Leaver : Recorder {
    using Recorder::Recorder;
    Window* victim = nullptr;
    void mouseLeft() override {
      Recorder::mouseLeft();
      delete victim;
      victim = nullptr;
    }
  };
  auto* a = new Leaver(&log, &root, 10, 10, 20, 20, "A");
  Recorder* under = record("U", &root, 40, 10, 20, 20);
  // B covers U exactly and is added later, so it is the one hit at (50, 20) until the leave
  // handler deletes it.
  a->victim = record("B", &root, 40, 10, 20, 20);
  moveTo(20, 20);
  moveTo(50, 20);
  // B never gets an enter, though the hit test had chosen it before A was told to leave.
  EXPECT_EQ(log, "enter A, leave A, enter U");
  EXPECT_EQ(inputState.hovered, under);
}

TEST_F(DispatcherDestroy, FocusLostHandlerThatDestroysThePressedWindow) {
  struct Loser : Recorder {
    using Recorder::Recorder;
    Window* victim = nullptr;
    void focusLost() override {
      Recorder::focusLost();
      delete victim;
      victim = nullptr;
    }
  };
  auto* f = new Loser(&log, &root, 60, 60, 10, 10, "F");
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  f->victim = a;
  // Set directly rather than by a click, which keeps F's own events out of the log.
  inputState.keyboardFocus = f;
  moveTo(20, 20);
  // Pressing on A tells F that the button went down elsewhere, and F's handler then deletes A, the
  // window just pressed.
  press();
  release();
  moveTo(21, 21);
  EXPECT_EQ(log, "enter A, focusLost F, enter root");
  // F keeps the focus because no click was completed on another window.
  EXPECT_EQ(inputState.keyboardFocus, f);
}

TEST_F(DispatcherDestroy, DragBeginHandlerThatRebuildsTheParent) {
  struct Rebuilder : Recorder {
    using Recorder::Recorder;
    void childDragBegan(Window* child) override {
      Recorder::childDragBegan(child);
      // Deletes the dragged row from inside the notice that its drag has begun.
      destroyChildren();
    }
  };
  auto* list = new Rebuilder(&log, &root, 0, 0, 50, 50, "L");
  Recorder* row = record("R", list, 5, 5, 20, 5);
  row->dragDrop = true;
  row->movable = true;  // would also be moved, had it survived
  moveTo(10, 7);
  press();
  moveTo(30, 30);
  EXPECT_EQ(inputState.dragged, nullptr);
  release();
  // With the row gone there is no move, drop or refusal, and the hover falls to L, which still
  // covers (30, 30).
  EXPECT_EQ(log, "enter R, dragBegan L(R), enter L");
  EXPECT_TRUE(list->children.empty());
}

TEST_F(DispatcherDestroy, DropTargetThatDestroysTheDraggedWindow) {
  struct Eater {
    int drop(Window* dragged) {
      delete dragged;
      return 1;
    }
  } eater;
  Recorder* list = record("L", &root, 0, 0, 40, 40);
  Recorder* row = record("R", list, 5, 5, 10, 10);
  row->dragDrop = true;
  Recorder* target = record("T", &root, 50, 0, 40, 40);
  target->onDrop = Callback(&eater, &Eater::drop);
  target->keepOrder = false;
  // Added last, so U would be the root's last child if the target were not raised.
  record("U", &root, 50, 50, 10, 10);
  moveTo(10, 10);
  press();
  moveTo(70, 20);
  release();
  // The handler answers 1, yet L hears no "accepted", because the window it would be told about no
  // longer exists.
  EXPECT_EQ(log, "enter R, dragBegan L(R), leave R, enter T, drop T(R)");
  EXPECT_TRUE(list->children.empty());
  EXPECT_EQ(root.children.back(), target);  // the target still comes to the top
}

TEST_F(DispatcherDestroy, DestroyingTheRootsChildrenClearsEveryReference) {
  Recorder* a = record("A", &root, 10, 10, 20, 20);
  Recorder* b = record("B", a, 0, 0, 5, 5);
  // The references are set by hand and include B, a grandchild of the root, so the clearing has to
  // reach deeper than the direct children.
  inputState.keyboardFocus = b;
  inputState.hovered = b;
  inputState.pressed = a;
  inputState.dragged = b;
  inputState.dragParent = a;
  root.destroyChildren();
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
  EXPECT_EQ(inputState.hovered, nullptr);
  EXPECT_EQ(inputState.pressed, nullptr);
  EXPECT_EQ(inputState.dragged, nullptr);
  EXPECT_EQ(inputState.dragParent, nullptr);
}

}  // namespace
