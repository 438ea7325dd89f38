// Floating windows: a dialogue opened by a window that lifts dialogues (the combat tool) stacks
// among the top-level windows by when it was opened, raised or moved, so it comes over every
// window opened before it and under every one opened after; it is placed once, before it is first
// drawn.

#include <gtest/gtest.h>

#include <string>

#include "dispatcher_fixture.h"
#include "ui/dialogue.h"

namespace ui_test {
namespace {

// Writes "draw NAME" into a log for every draw.
class Drawn : public Dialogue {
 public:
  Drawn(std::string* log, Window* parent, const std::string& name, float x, float y, float w,
        float h)
      : Dialogue(parent, name, x, y, w, h, name), log_(log) {}
  void draw(float alpha) override {
    note(log_, "draw " + name);
    Dialogue::draw(alpha);
  }

 private:
  std::string* log_;
};

class FloatingTest : public DispatchTest {
 public:
  // The tool (at y 3, as the combat tool lies), a list opened over it, then a dialogue of the
  // tool that overlaps the list.
  FloatingTest() {
    tool = new Window(&root, 0, 3, 100, 97, "tool");
    tool->liftsDialogues = true;
    list = new Drawn(&drawLog, &root, "list", 10, 10, 40, 40);
  }
  std::string drawOrder() {
    drawLog.clear();
    drawTree(&root, 1);
    return drawLog;
  }
  std::string hitAt(float x, float y) { return nameOf(windowAt(&root, x, y)); }

  std::string drawLog;
  Window* tool = nullptr;
  Drawn* list = nullptr;
};

TEST_F(FloatingTest, ADialogueOfTheToolComesOverWhatWasOpenBeforeIt) {
  auto* roller = new Drawn(&drawLog, tool, "roller", 30, 27, 30, 30);  // at 30..60, 30..60
  EXPECT_TRUE(roller->floating());
  EXPECT_EQ(roller->parent, tool) << "still the tool's";
  EXPECT_EQ(hitAt(40, 40), "roller");
  EXPECT_EQ(hitAt(20, 20), "list");
  EXPECT_EQ(hitAt(58, 58), "roller");
  EXPECT_EQ(hitAt(58, 61), "tool") << "placed in the tool's coordinates";
  EXPECT_EQ(drawOrder(), "draw list, draw roller");

  // A sheet opened afterwards comes over the roller.
  new Drawn(&drawLog, &root, "sheet", 35, 35, 10, 10);
  EXPECT_EQ(hitAt(40, 40), "sheet");
  EXPECT_EQ(drawOrder(), "draw list, draw roller, draw sheet");

  // Moving the list brings it to the top; so does dragging the roller afterwards.
  moveTo(12, 12);
  press();
  moveTo(14, 14);
  moveTo(16, 16);
  release();
  EXPECT_NEAR(list->x, 12, 0.1);
  EXPECT_EQ(drawOrder(), "draw roller, draw sheet, draw list");
  moveTo(55, 31);
  press();
  moveTo(57, 31);
  moveTo(59, 31);
  release();
  EXPECT_EQ(roller->parent, tool);
  EXPECT_NEAR(roller->x, 32, 0.1);
  EXPECT_EQ(drawOrder(), "draw sheet, draw list, draw roller");
  EXPECT_EQ(hitAt(45, 40), "roller");
}

TEST_F(FloatingTest, HiddenMovedAndDestroyedFloatersAreNeitherDrawnNorHit) {
  auto* roller = new Drawn(&drawLog, tool, "roller", 30, 27, 30, 30);
  roller->visible = false;
  EXPECT_EQ(hitAt(40, 40), "list");
  EXPECT_EQ(drawOrder(), "draw list");
  roller->visible = true;
  tool->visible = false;
  EXPECT_EQ(hitAt(40, 40), "list") << "an invisible tool hides its dialogues";
  EXPECT_EQ(drawOrder(), "draw list");
  tool->visible = true;
  // While it is dragged it is drawn as the drag image only.
  moveTo(55, 31);
  press();
  moveTo(57, 31);
  moveTo(59, 31);
  EXPECT_EQ(inputState.dragged, roller);
  EXPECT_EQ(drawOrder(), "draw list");
  release();
  delete roller;
  EXPECT_EQ(hitAt(40, 40), "list");
  EXPECT_EQ(drawOrder(), "draw list");
}

TEST_F(FloatingTest, OnlyDialoguesOfALiftingWindowFloatAndEachIsPlacedOnce) {
  int placed = 0;
  struct Placer {
    int* count;
    int place(Window* child) {
      ++*count;
      child->x = 60;
      return 0;
    }
  } placer{&placed};
  tool->onPlaceChild = Callback(&placer, &Placer::place);
  auto* plain = new Drawn(&drawLog, &root, "plain", 0, 0, 5, 5);
  auto* inner = new Drawn(&drawLog, list, "inner", 0, 0, 5, 5);
  auto* button = new Window(tool, 0, 0, 5, 5, "button");
  auto* roller = new Drawn(&drawLog, tool, "roller", 30, 27, 30, 30);
  EXPECT_FALSE(plain->floating());
  EXPECT_FALSE(inner->floating());
  EXPECT_FALSE(button->floating());
  EXPECT_TRUE(roller->floating());
  drawOrder();
  drawOrder();
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(roller->x, 60);
}

}  // namespace
}  // namespace ui_test
