// The window tree: construction, destruction, order, positions, the hit test and the default
// event operations.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/input_state.h"
#include "ui/window.h"

namespace {

// Logs its destruction, so that the order of destruction can be compared.
class Mortal : public Window {
 public:
  // The log is borrowed and is written to during destruction, so it must outlive the window. The
  // tests declare it before the root for that reason.
  Mortal(std::vector<std::string>* log, Window* parent, const std::string& name)
      : Window(parent, 0, 0, 1, 1, name), log_(log) {}
  // This body runs before the base destructor, which destroys the children. A parent therefore
  // logs itself ahead of them, and name, a member of the base, can still be read.
  ~Mortal() override { log_->push_back(name); }

 private:
  std::vector<std::string>* log_;
};

// The input state is global and holds raw window pointers. It is reset on both sides so that no
// test sees focus or drag references left by another.
class WindowTree : public ::testing::Test {
 protected:
  WindowTree() { inputState.reset(); }
  ~WindowTree() override { inputState.reset(); }
};

TEST_F(WindowTree, ANewWindowIsTheTopmostChildAndInheritsOpacityAndTextSize) {
  Window root(nullptr, 0, 0, 100, 100);
  // Opacity and text size are taken over when a child is constructed, so both are set on the root
  // before any child exists.
  root.foreground.a = 0.5f;
  root.textSize = 3;
  auto* a = new Window(&root, 1, 2, 3, 4, "A");
  auto* b = new Window(&root, 0, 0, 1, 1);
  // Children are listed from bottom to top: a new window is appended and so lies above its older
  // siblings.
  EXPECT_EQ(root.children, (std::list<Window*>{a, b}));
  EXPECT_EQ(a->parent, &root);
  EXPECT_EQ(a->name, "A");
  EXPECT_EQ(b->name, "");
  EXPECT_EQ(a->foreground, (Colour{0, 0, 0, 0.5f}));
  EXPECT_EQ(a->textSize, 3);
  EXPECT_EQ(a->x, 1);
  EXPECT_EQ(a->height, 4);
}

// Fixes the values a window starts with when there is no parent to inherit from. Code that creates
// windows may rely on them, so changing a default should be a deliberate step.
TEST_F(WindowTree, DefaultsOfAWindowWithoutParent) {
  Window w(nullptr, 0, 0, 1, 1);
  EXPECT_EQ(w.parent, nullptr);
  EXPECT_EQ(w.foreground, (Colour{0, 0, 0, 1}));
  EXPECT_EQ(w.background, (Colour{0.7f, 0.7f, 0.7f, 1}));
  EXPECT_EQ(w.border, (Colour{0, 0, 0, 1}));
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.dragDrop);
  EXPECT_FALSE(w.movable);
  EXPECT_TRUE(w.keepOrder);
  EXPECT_EQ(w.textSize, 1.5f);
  EXPECT_EQ(w.textAlign, kAlignLeft);
  EXPECT_FALSE(w.onClick.isSet());
  EXPECT_TRUE(w.isOpen());
}

// Deleting A takes it out of the root's list and destroys its subtree, while its sibling B stays.
// The log reads A, A1, A2 because the derived destructor logs before the base destroys the
// children.
TEST_F(WindowTree, DestructionUnlinksThenDestroysChildrenFirstToLastDepthFirst) {
  std::vector<std::string> log;
  Window root(nullptr, 0, 0, 100, 100);
  auto* a = new Mortal(&log, &root, "A");
  new Mortal(&log, a, "A1");
  new Mortal(&log, a, "A2");
  auto* b = new Mortal(&log, &root, "B");
  delete a;
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A1", "A2"}));
  EXPECT_EQ(root.children, (std::list<Window*>{b}));
}

TEST_F(WindowTree, DestroyChildrenEmptiesTheList) {
  std::vector<std::string> log;
  Window root(nullptr, 0, 0, 100, 100);
  new Mortal(&log, &root, "A");
  new Mortal(&log, &root, "B");
  // The children are destroyed in list order and the list is left empty, so no freed pointer
  // remains for the root's own destructor to delete again.
  root.destroyChildren();
  EXPECT_TRUE(root.children.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
  root.destroyChildren();  // nothing left: harmless
}

// Destroying a window clears the input-state references that name it, and only those.
struct ReferenceCase {
  const char* field;
  // A pointer to the member under test, so that one test body can serve all five references.
  Window* InputState::*member;
  // The dragged window and the parent it came from make sense only together, so losing either one
  // clears both.
  bool clearsDragPair;
};

// Combines the resets of WindowTree with a parameter, since TEST_P needs both from one fixture.
class WindowForget : public WindowTree, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(WindowForget, DestructionClearsTheReference) {
  const ReferenceCase& c = GetParam();
  Window root(nullptr, 0, 0, 100, 100);
  auto* doomed = new Window(&root, 0, 0, 1, 1);
  auto* other = new Window(&root, 0, 0, 1, 1);
  // All references first name a window that survives. Any that is null afterwards was therefore
  // cleared by the deletion and had not merely been unset.
  for (Window* InputState::*m :
       {&InputState::keyboardFocus, &InputState::hovered, &InputState::pressed,
        &InputState::dragged, &InputState::dragParent}) {
    inputState.*m = other;
  }
  // Now exactly one reference names the doomed window. In the "dragged" case dragParent still
  // names the other window and must become null all the same.
  inputState.*c.member = doomed;
  delete doomed;
  EXPECT_EQ(inputState.*c.member, nullptr) << c.field;
  EXPECT_EQ(inputState.keyboardFocus, c.member == &InputState::keyboardFocus ? nullptr : other);
  EXPECT_EQ(inputState.hovered, c.member == &InputState::hovered ? nullptr : other);
  EXPECT_EQ(inputState.pressed, c.member == &InputState::pressed ? nullptr : other);
  EXPECT_EQ(inputState.dragged, c.clearsDragPair ? nullptr : other) << c.field;
  EXPECT_EQ(inputState.dragParent, c.clearsDragPair ? nullptr : other) << c.field;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WindowForget,
    ::testing::Values(ReferenceCase{"keyboardFocus", &InputState::keyboardFocus, false},
                      ReferenceCase{"hovered", &InputState::hovered, false},
                      ReferenceCase{"pressed", &InputState::pressed, false},
                      ReferenceCase{"dragged", &InputState::dragged, true},
                      ReferenceCase{"dragParent", &InputState::dragParent, true}));

// The balloon has no parent window that would delete it, so replacing it must destroy the old one.
// The log shows when each is destroyed.
TEST_F(WindowTree, TheBalloonIsOwnedByTheInputState) {
  std::vector<std::string> log;
  auto* first = new Mortal(&log, nullptr, "first");
  inputState.replaceBalloon(first);
  // Destroying the old balloon without comparing it to the new one would leave the input state
  // holding a freed window here.
  inputState.replaceBalloon(first);  // the same balloon again is kept
  EXPECT_TRUE(log.empty());
  auto* second = new Mortal(&log, nullptr, "second");
  inputState.replaceBalloon(second);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(inputState.balloon, second);
  delete second;  // its owner may also destroy it directly
  // Direct deletion also clears the input state's pointer, so the destroyBalloon call below finds
  // nothing. A second deletion would show as a third log entry.
  EXPECT_EQ(inputState.balloon, nullptr);
  inputState.destroyBalloon();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

// Raising the first of three turns a, b, c into b, c, a. Raising it again, when it is already
// last, leaves the order as it is.
TEST_F(WindowTree, RaiseMovesTheWindowToTheEndOfItsSiblings) {
  Window root(nullptr, 0, 0, 100, 100);
  auto* a = new Window(&root, 0, 0, 1, 1);
  auto* b = new Window(&root, 0, 0, 1, 1);
  auto* c = new Window(&root, 0, 0, 1, 1);
  a->raise();
  EXPECT_EQ(root.children, (std::list<Window*>{b, c, a}));
  a->raise();
  EXPECT_EQ(root.children, (std::list<Window*>{b, c, a}));
  root.raise();  // no parent: nothing happens
}

// A window being moved is out of its parent's list but still has its parent pointer. If raise
// appended it on the strength of that pointer, it would be listed in the middle of the move.
TEST_F(WindowTree, RaiseLeavesAWindowThatIsBeingMovedOutOfTheList) {
  Window root(nullptr, 0, 0, 100, 100);
  auto* a = new Window(&root, 0, 0, 1, 1);
  auto* b = new Window(&root, 0, 0, 1, 1);
  root.childMoveBegan(a);
  a->raise();
  EXPECT_EQ(root.children, (std::list<Window*>{b}));
  // Ending the move puts the window back, at the top.
  root.childMoveEnded(a);
  EXPECT_EQ(root.children, (std::list<Window*>{b, a}));
}

// These two calls are the tree's side of a drag: the child leaves the list at the start and is
// appended to the receiving parent at the end.
TEST_F(WindowTree, MoveBeganAndEndedTakeTheChildOutAndAppendItOnce) {
  Window root(nullptr, 0, 0, 100, 100);
  Window other(nullptr, 0, 0, 100, 100);
  auto* a = new Window(&root, 0, 0, 1, 1);
  auto* b = new Window(&root, 0, 0, 1, 1);
  root.childMoveBegan(a);
  EXPECT_EQ(root.children, (std::list<Window*>{b}));
  // The parent pointer survives the start of the move, so the window still knows where it came
  // from.
  EXPECT_EQ(a->parent, &root);
  root.childMoveEnded(a);
  root.childMoveEnded(a);  // twice still lists it once
  EXPECT_EQ(root.children, (std::list<Window*>{b, a}));
  // Here b never went through childMoveBegan and is still listed in root. Without unlinking it
  // there, both parents would hold it and both would destroy it.
  other.childMoveEnded(b);  // taking over from another parent unlinks it there
  EXPECT_EQ(root.children, (std::list<Window*>{a}));
  EXPECT_EQ(other.children, (std::list<Window*>{b}));
  EXPECT_EQ(b->parent, &other);
}

// A window's position is relative to its parent, so x is 1 + 10 + 0.5 = 11.5 and y is 2 + 20 +
// 0.25 = 22.25. The root's own offset counts as well.
TEST_F(WindowTree, AbsolutePositionSumsOverTheAncestors) {
  Window root(nullptr, 1, 2, 100, 100);
  auto* a = new Window(&root, 10, 20, 50, 50);
  auto* b = new Window(a, 0.5f, 0.25f, 5, 5);
  EXPECT_EQ(b->absolutePosition(), (UnitPoint{11.5f, 22.25f}));
  EXPECT_EQ(root.absolutePosition(), (UnitPoint{1, 2}));
}

// The handler runs while the window is still whole and linked, so it can read its parent. The
// destruction follows and takes the children and the keyboard focus with it.
TEST_F(WindowTree, CloseRaisesOnCloseWithTheWindowThenDestroysIt) {
  struct Owner {
    Window* closed = nullptr;
    bool stillListed = false;
    int onClose(Window* w) {
      closed = w;
      // Recorded inside the handler, because after close returns the window is gone and the order
      // could no longer be seen.
      stillListed = !w->parent->children.empty();
      return 0;
    }
  } owner;
  Window root(nullptr, 0, 0, 100, 100);
  auto* dialogue = new Window(&root, 0, 0, 10, 10);
  new Window(dialogue, 0, 0, 1, 1);
  dialogue->onClose = Callback(&owner, &Owner::onClose);
  inputState.keyboardFocus = dialogue;
  WindowTracker tracker(dialogue);
  EXPECT_EQ(dialogue->close(nullptr), 0);
  EXPECT_EQ(owner.closed, dialogue);
  EXPECT_TRUE(owner.stillListed);
  EXPECT_EQ(tracker.get(), nullptr);
  EXPECT_TRUE(root.children.empty());
  EXPECT_EQ(inputState.keyboardFocus, nullptr);
}

// The handler deletes the frame, which owns the dialogue, so the dialogue is gone when control
// returns to close. Its close must notice this and not delete itself a second time.
TEST_F(WindowTree, AnOnCloseHandlerThatDestroysTheWindowItselfIsNoDoubleDeletion) {
  struct Owner {
    int onClose(Window* w) {
      delete w->parent;  // the dialogue's frame goes, and the dialogue with it
      return 0;
    }
  } owner;
  Window root(nullptr, 0, 0, 100, 100);
  auto* frame = new Window(&root, 0, 0, 10, 10);
  auto* dialogue = new Window(frame, 0, 0, 5, 5);
  dialogue->onClose = Callback(&owner, &Owner::onClose);
  dialogue->close(nullptr);
  EXPECT_TRUE(root.children.empty());
}

// Several trackers may watch one window and end in any order. A destruction empties those of that
// window and leaves the rest alone.
TEST_F(WindowTree, TrackersOfOtherWindowsSurviveADestruction) {
  Window root(nullptr, 0, 0, 100, 100);
  auto* a = new Window(&root, 0, 0, 1, 1);
  auto* b = new Window(&root, 0, 0, 1, 1);
  WindowTracker ta(a);
  {
    WindowTracker tb(b);
    // A second tracker on a, in an inner scope, ends before the outer one. Both must be emptied by
    // the deletion, and the end of the inner one must not disturb the outer.
    WindowTracker ta2(a);
    delete a;
    EXPECT_EQ(ta2.get(), nullptr);
    EXPECT_EQ(tb.get(), b);
  }
  EXPECT_EQ(ta.get(), nullptr);
  // After trackers have come and gone and a window was destroyed, a new tracker on b must still
  // work.
  WindowTracker tb(b);
  delete b;
  EXPECT_FALSE(tb);
}

// The hit test over one tree, as a table of points.
struct HitPoint {
  float x, y;
  // Windows are compared by name because the table is built before the fixture creates the tree,
  // so it cannot hold pointers.
  const char* expected;
};

// Builds the same tree for every point. Siblings added later lie on top, which decides the results
// where areas overlap or share an edge.
class WindowAt : public ::testing::TestWithParam<HitPoint> {
 protected:
  WindowAt() : root(nullptr, 0, 0, 100, 100, "root") {
    auto add = [](Window* parent, float x, float y, float w, float h, const char* name) {
      return new Window(parent, x, y, w, h, name);
    };
    add(&root, 10, 10, 20, 20, "A");
    add(&root, 25, 10, 20, 20, "B");  // overlaps A on x 25..30
    add(&root, 60, 10, 10, 10, "C");
    add(&root, 70, 10, 10, 10, "D");  // shares the edge x 70 with C
    add(&root, 10, 50, 20, 20, "F");
    Window* e = add(&root, 10, 50, 20, 20, "E");  // hides F, but is hidden itself
    add(e, 0, 0, 5, 5, "E1");
    e->visible = false;
    Window* g = add(&root, 60, 50, 10, 10, "G");
    add(g, 5, 5, 20, 20, "G1");  // sticks out of G
  }
  // Owns the windows added in the constructor and destroys them with the fixture.
  Window root;
};

TEST_P(WindowAt, FindsTheTopmostVisibleWindow) {
  const HitPoint& p = GetParam();
  Window* hit = windowAt(&root, p.x, p.y);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, p.expected) << p.x << ", " << p.y;
}

// Edges belong to a window: 45, 30 is the far corner of B, while x 45.01 misses it. At x 70 both C
// and D match and the later D wins. G1 covers 80, 60 but its parent G ends at x 70, so the root is
// found there, although 67, 57 lies in both and finds G1. Points outside the root still give the
// root.
INSTANTIATE_TEST_SUITE_P(Points, WindowAt,
                         ::testing::Values(HitPoint{15, 15, "A"}, HitPoint{27, 15, "B"},
                                           HitPoint{10, 10, "A"}, HitPoint{45, 30, "B"},
                                           HitPoint{45.01f, 30, "root"}, HitPoint{69.99f, 15, "C"},
                                           HitPoint{70, 15, "D"}, HitPoint{80, 20, "D"},
                                           HitPoint{12, 52, "F"}, HitPoint{67, 57, "G1"},
                                           HitPoint{80, 60, "root"}, HitPoint{-5, -5, "root"},
                                           HitPoint{200, 200, "root"}));

// The point is made relative to the root before its children are tested: 12, 12 becomes 2, 2 and
// lies in A, while 2, 2 becomes -8, -8 and falls back to the root. A null root gives null.
TEST(WindowAtRoot, TheRootsOwnOffsetIsSubtracted) {
  Window root(nullptr, 10, 10, 50, 50, "root");
  new Window(&root, 0, 0, 5, 5, "A");
  EXPECT_EQ(windowAt(&root, 12, 12)->name, "A");
  EXPECT_EQ(windowAt(&root, 2, 2)->name, "root");
  EXPECT_EQ(windowAt(nullptr, 0, 0), nullptr);
}

// Each default operation raises its callback with the right sender.
struct Target {
  // A list instead of a single pointer, so that a callback raised twice is noticed as well.
  std::vector<Window*> senders;
  int answer = 0;
  int hit(Window* w) {
    senders.push_back(w);
    return answer;
  }
};

struct DefaultCase {
  const char* operation;
  // Names the callback slot under test, so that one test body can bind the handler to any of them.
  Callback Window::*callback;
  std::function<void(Window&, Window*)> call;  // (window, child)
  // Drop and child operations report the other window, and the remaining ones report the window
  // they are called on.
  bool sendsChild;
};

class WindowDefaults : public ::testing::TestWithParam<DefaultCase> {};

// Binds just the slot of this case, calls the operation once and expects exactly one call with the
// right sender.
TEST_P(WindowDefaults, RaisesItsCallback) {
  const DefaultCase& c = GetParam();
  inputState.reset();
  Window w(nullptr, 0, 0, 10, 10);
  Window child(nullptr, 0, 0, 1, 1);
  Target target;
  w.*c.callback = Callback(&target, &Target::hit);
  c.call(w, &child);
  // An ASSERT, since reading senders[0] below needs the list not to be empty.
  ASSERT_EQ(target.senders.size(), 1u) << c.operation;
  EXPECT_EQ(target.senders[0], c.sendsChild ? &child : &w) << c.operation;
  inputState.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, WindowDefaults,
    ::testing::Values(DefaultCase{"clicked", &Window::onClick,
                                  [](Window& w, Window*) { w.clicked(); }, false},
                      DefaultCase{"spareEvent", &Window::onSpare,
                                  [](Window& w, Window*) { w.spareEvent(); }, false},
                      DefaultCase{"rightClicked", &Window::onRightClick,
                                  [](Window& w, Window*) { w.rightClicked(); }, false},
                      DefaultCase{"mouseEntered", &Window::onEnter,
                                  [](Window& w, Window*) { w.mouseEntered(); }, false},
                      DefaultCase{"mouseMoved", &Window::onMove,
                                  [](Window& w, Window*) { w.mouseMoved(1, 2); }, false},
                      DefaultCase{"mouseLeft", &Window::onLeave,
                                  [](Window& w, Window*) { w.mouseLeft(); }, false},
                      DefaultCase{"released", &Window::onRelease,
                                  [](Window& w, Window*) { w.released(); }, false},
                      DefaultCase{"focusLost", &Window::onFocusLost,
                                  [](Window& w, Window*) { w.focusLost(); }, false},
                      DefaultCase{"dropReceived", &Window::onDrop,
                                  [](Window& w, Window* c) { w.dropReceived(c); }, true},
                      DefaultCase{"childDragBegan", &Window::onChildDragBegan,
                                  [](Window& w, Window* c) { w.childDragBegan(c); }, true},
                      DefaultCase{"childDropRefused", &Window::onChildDropRefused,
                                  [](Window& w, Window* c) { w.childDropRefused(c); }, true},
                      DefaultCase{"childDropAccepted", &Window::onChildDropAccepted,
                                  [](Window& w, Window* c) { w.childDropAccepted(c); }, true},
                      DefaultCase{"childMoveBegan", &Window::onChildMoveBegan,
                                  [](Window& w, Window* c) { w.childMoveBegan(c); }, true},
                      DefaultCase{"childMoveEnded", &Window::onChildMoveEnded,
                                  [](Window& w, Window* c) {
                                    // This default does more than raise its callback: it also
                                    // makes w the parent of the child and lists it there.
                                    w.childMoveEnded(c);
                                    w.children.remove(
                                        c);  // the child is on the stack: take it back
                                    // The list entry and the parent pointer are the two halves of
                                    // the link, so both are undone and the windows are independent
                                    // again before they go out of scope.
                                    c->parent = nullptr;
                                  },
                                  true}));

// An unset callback gives 0, which counts as a refusal. Any other answer accepts the drop,
// negative ones too, as -7 shows.
TEST(WindowDefaultsDrop, TheAnswerIsTheCallbacksResultAndFalseWhenUnset) {
  Window w(nullptr, 0, 0, 10, 10);
  Window dragged(nullptr, 0, 0, 1, 1);
  EXPECT_FALSE(w.dropReceived(&dragged));
  Target target;
  w.onDrop = Callback(&target, &Target::hit);
  target.answer = 0;
  EXPECT_FALSE(w.dropReceived(&dragged));
  target.answer = -7;
  EXPECT_TRUE(w.dropReceived(&dragged));
}

// The focus is read inside the handler because the order matters: by the time released returns, it
// would be set either way.
TEST(WindowDefaultsFocus, ReleasedTakesTheFocusBeforeRaisingOnRelease) {
  inputState.reset();
  struct Watcher {
    Window* focusSeen = nullptr;
    int hit(Window*) {
      focusSeen = inputState.keyboardFocus;
      return 0;
    }
  } watcher;
  Window w(nullptr, 0, 0, 10, 10);
  w.onRelease = Callback(&watcher, &Watcher::hit);
  w.released();
  EXPECT_EQ(watcher.focusSeen, &w);
  inputState.reset();
}

}  // namespace
