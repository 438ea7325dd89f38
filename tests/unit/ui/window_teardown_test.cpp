// Each window remembers its own entry in its parent's children, so that unlinking takes no
// search. These cases mix every operation that takes a window out of the list or puts it back, and
// check after each step that the list is what a plain list would hold and that tearing down the
// parent destroys every child exactly once, in list order.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "ui/input_state.h"
#include "ui/window.h"

namespace {

class Counted : public Window {
 public:
  Counted(std::vector<std::string>* log, Window* parent, const std::string& name)
      : Window(parent, 0, 0, 1, 1, name), log_(log) {}
  ~Counted() override {
    log_->push_back(name);
    // A window that takes another down with it (a dialogue closing its companion).
    delete alsoDestroys;
  }
  Window* alsoDestroys = nullptr;

 private:
  std::vector<std::string>* log_;
};

// One step: the operation and the child ("a" .. "d") it applies to.
struct Step {
  char op;  // r: raise, b: move began, e: move ended, x: delete
  char child;
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
};

class WindowTeardown : public ::testing::TestWithParam<SequenceCase> {
 protected:
  WindowTeardown() { inputState.reset(); }
  ~WindowTeardown() override { inputState.reset(); }
};

TEST_P(WindowTeardown, TheListFollowsEveryStepAndTeardownDestroysEachChildOnce) {
  std::vector<std::string> log;
  auto* root = new Window(nullptr, 0, 0, 100, 100);
  std::map<char, Counted*> made;
  std::list<Window*> expected;
  for (char name : std::string("abcd")) {
    made[name] = new Counted(&log, root, std::string(1, name));
    expected.push_back(made[name]);
  }
  std::vector<Window*> moving;  // taken out by a move that has not ended
  for (const Step& step : GetParam().steps) {
    Counted* w = made.at(step.child);
    const bool listed = std::find(expected.begin(), expected.end(), w) != expected.end();
    switch (step.op) {
      case 'r':
        w->raise();
        if (listed)
          expected.splice(expected.end(), expected, std::find(expected.begin(), expected.end(), w));
        break;
      case 'b':
        root->childMoveBegan(w);
        expected.remove(w);
        moving.push_back(w);
        break;
      case 'e':
        root->childMoveEnded(w);
        expected.remove(w);
        expected.push_back(w);
        moving.erase(std::remove(moving.begin(), moving.end(), w), moving.end());
        break;
      default:
        delete w;
        made.erase(step.child);
        expected.remove(w);
        moving.erase(std::remove(moving.begin(), moving.end(), w), moving.end());
        break;
    }
    ASSERT_EQ(root->children, expected) << "after " << step.op << step.child;
  }
  // A move still going on would be ended by the dispatcher; here the test puts it back.
  for (Window* w : moving) root->childMoveEnded(w);
  std::vector<std::string> order;
  for (Window* w : root->children) order.push_back(w->name);
  log.clear();
  delete root;
  EXPECT_EQ(log, order);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, WindowTeardown,
    ::testing::Values(
        SequenceCase{"nothing", {}},
        SequenceCase{"deleteFirstMiddleLast", {{'x', 'a'}, {'x', 'c'}, {'x', 'd'}}},
        SequenceCase{"raiseThenDelete", {{'r', 'a'}, {'r', 'b'}, {'x', 'a'}, {'r', 'c'}}},
        SequenceCase{"moveEndsOnTop", {{'b', 'b'}, {'r', 'b'}, {'e', 'b'}, {'x', 'c'}}},
        SequenceCase{"endedTwice", {{'e', 'a'}, {'e', 'a'}, {'x', 'b'}, {'r', 'a'}}},
        SequenceCase{"deletedWhileMoving", {{'b', 'c'}, {'x', 'c'}, {'r', 'd'}, {'x', 'a'}}},
        SequenceCase{"moveLeftOpen", {{'b', 'a'}, {'r', 'b'}, {'x', 'd'}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTeardownCompanions, AChildThatDestroysASiblingOnItsWayIsNoDoubleDeletion) {
  inputState.reset();
  std::vector<std::string> log;
  auto* root = new Window(nullptr, 0, 0, 100, 100);
  auto* a = new Counted(&log, root, "a");
  auto* b = new Counted(&log, root, "b");
  auto* c = new Counted(&log, root, "c");
  auto* d = new Counted(&log, root, "d");
  // Outside a teardown: b takes the sibling before it.
  b->alsoDestroys = a;
  delete b;
  EXPECT_EQ(root->children, (std::list<Window*>{c, d}));
  // During the parent's teardown: c takes the sibling still waiting after it.
  c->alsoDestroys = d;
  delete root;
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c", "d"}));
}

}  // namespace
