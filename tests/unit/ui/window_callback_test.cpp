// Callbacks: binding any class's member, unset callbacks, and a handler that destroys the window
// holding the callback it was called through.

#include <gtest/gtest.h>

#include "ui/callback.h"
#include "ui/input_state.h"
#include "ui/window.h"

namespace {

struct Base {
  int calls = 0;
  Window* sender = nullptr;
  int hit(Window* w) {
    ++calls;
    sender = w;
    return 41;
  }
  virtual ~Base() = default;
  virtual int answer(Window*) { return 1; }
};

struct Derived : Base {
  int answer(Window*) override { return 2; }
};

// A second base first in the layout, so that the target pointer must be adjusted to reach Base.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
struct Mixed : Padding, Derived {};

TEST(WindowCallback, AnUnsetCallbackDoesNothingAndGivesZero) {
  Callback unset;
  EXPECT_FALSE(unset.isSet());
  EXPECT_FALSE(unset);
  EXPECT_EQ(unset(nullptr), 0);
  Base* none = nullptr;
  EXPECT_FALSE(Callback(none, &Base::hit).isSet());
  int (Base::*noMethod)(Window*) = nullptr;
  Base b;
  EXPECT_FALSE(Callback(&b, noMethod).isSet());
}

TEST(WindowCallback, CallsTheBoundMemberWithTheSenderAndReturnsItsResult) {
  Base b;
  Window sender(nullptr, 0, 0, 1, 1);
  Callback c(&b, &Base::hit);
  EXPECT_TRUE(c.isSet());
  EXPECT_EQ(c(&sender), 41);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(b.sender, &sender);
  EXPECT_EQ(c.target(), &b);
}

TEST(WindowCallback, VirtualMembersDispatchAndBaseMembersReachThroughDerivedTargets) {
  Derived d;
  EXPECT_EQ(Callback(&d, &Base::answer)(nullptr), 2);
  Mixed m;
  Callback c(&m, &Base::hit);
  EXPECT_EQ(c(nullptr), 41);
  EXPECT_EQ(static_cast<Base&>(m).calls, 1);
  EXPECT_EQ(Callback(&m, &Base::answer)(nullptr), 2);
}

TEST(WindowCallback, EqualWhenBoundToTheSameMemberOfTheSameObject) {
  Base a, b;
  EXPECT_EQ(Callback(&a, &Base::hit), Callback(&a, &Base::hit));
  EXPECT_FALSE(Callback(&a, &Base::hit) == Callback(&b, &Base::hit));
  EXPECT_FALSE(Callback(&a, &Base::hit) == Callback(&a, &Base::answer));
  EXPECT_EQ(Callback(), Callback());
}

TEST(WindowCallback, AHandlerMayDestroyTheWindowWhoseCallbackItRunsThrough) {
  // A button closing its own dialogue: the dialogue's close runs through the button's onClick,
  // and destroying the dialogue destroys the button and its callback mid-call.
  inputState.reset();
  Window root(nullptr, 0, 0, 100, 100);
  auto* dialogue = new Window(&root, 0, 0, 50, 50);
  auto* button = new Window(dialogue, 1, 1, 5, 3);
  button->onClick = Callback(dialogue, &Window::close);
  WindowTracker tracker(button);
  button->clicked();
  EXPECT_EQ(tracker.get(), nullptr);
  EXPECT_TRUE(root.children.empty());
}

}  // namespace
