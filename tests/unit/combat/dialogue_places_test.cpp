// The fight's dialogues out of the way: they open where the game master last dragged one of
// their kind; they come over the "Combat Log" opened before them; the "Kaboom" box of a throw
// waits until "Resolving Throw" is closed.

#include <gtest/gtest.h>

#include "combat/blast.h"
#include "combat/dialogue_places.h"
#include "combat/log_window.h"
#include "combat/throw_action.h"
#include "fight_fixture.h"

namespace fight_test {
namespace {

class DialoguePlacesTest : public FightTest {
 public:
  Box boxOf(const Window* w) const {
    const UnitPoint at = w->absolutePosition();
    const UnitPoint origin = combat->absolutePosition();
    return {at.x - origin.x, at.y - origin.y, w->width, w->height};
  }
  // One frame of drawing: the dialogues opened since are placed.
  void drawFrame() { drawTree(&root, 1); }
};

// A roller dragged away: the next roller opens where it was dragged to, kept on the tool.
TEST_F(DialoguePlacesTest, ARollerOpensWhereTheLastOneWasDragged) {
  join(ann, 0, 0);
  join(bob, 5, 3);
  join(cid, 2, 3);
  pressBegin();
  Roll* roll = roller();
  ASSERT_NE(roll, nullptr);
  const Box asked = boxOf(roll);
  drawFrame();
  EXPECT_EQ(boxOf(roll), asked) << "never dragged: where it asks to open";

  // Dragged by its title bar towards the top left of the view.
  const UnitPoint at = roll->absolutePosition();
  moveTo(at.x + 5, at.y + 1);
  press();
  moveTo(at.x + 3, at.y + 1);
  moveTo(30, 10);
  release();
  const UnitPoint dragged{roll->x, roll->y};
  ASSERT_NE(dragged.x, asked.x);
  rollTyped(12);
  Roll* next = roller();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, roll);
  drawFrame();
  EXPECT_FLOAT_EQ(next->x, dragged.x);
  EXPECT_FLOAT_EQ(next->y, dragged.y);
  // Another kind of dialogue keeps its own place.
  rollTyped(8);
  ASSERT_EQ(requests().size(), 1u);
  NumActionRequest* request = requests().front();
  const Box requestAsked = boxOf(request);
  drawFrame();
  EXPECT_EQ(boxOf(request), requestAsked);
}

// The "Combat Log" opened from the menu bar lies over the combat tool; a dice roller the fight
// opens afterwards comes over the log and takes the clicks there.
TEST_F(DialoguePlacesTest, ARollerComesOverTheCombatLogOpenedBeforeIt) {
  auto* log = new LogWindow(&root, combat->log);
  log->x = 20;
  log->y = 20;
  join(ann, 0, 0);
  join(bob, 5, 3);
  pressBegin();
  Roll* roll = roller();
  ASSERT_NE(roll, nullptr);
  drawFrame();
  const UnitPoint at = roll->absolutePosition();
  ASSERT_GT(log->x + log->width, at.x + 2);
  ASSERT_GT(log->y + log->height, at.y + 2);
  const Window* hit = windowAt(&root, at.x + 2, at.y + 2);
  EXPECT_EQ(hit, roll) << "the log opened before it lies under it";
  clickOn(roll->typedField);
  EXPECT_EQ(inputState.keyboardFocus, roll->typedField);
}

// A grenade that goes off on impact: its "Kaboom" box waits, out of sight, until the throw's
// account is closed with its "OK", then comes up over what is open.
TEST_F(DialoguePlacesTest, TheKaboomBoxWaitsForResolvingThrowToClose) {
  startFight();
  ann->equip(itemOf<Item>(ann, "Frag"));
  combat->actionWindow->rebuild();
  hover(3, 0);
  clickHovered();
  auto* action = only<ThrowAction>();
  ASSERT_NE(action, nullptr);
  clickOn(action->timerWindow->impactButton);
  rollTyped(15);
  ASSERT_EQ(windowsOf<KaboomBox>().size(), 1u);
  KaboomBox* box = windowsOf<KaboomBox>().front();
  EXPECT_FALSE(box->visible) << "one \"OK\" at a time";
  ASSERT_NE(action->okButton, nullptr);
  clickOn(action->okButton);
  ASSERT_EQ(windowsOf<KaboomBox>().size(), 1u);
  EXPECT_TRUE(box->visible);
  for (Window* child : combat->children) {
    if (child->floating() && child != box) {
      EXPECT_LT(child->stackedAt(), box->stackedAt());
    }
  }
  clickOn(box->resolveButton);
  EXPECT_EQ(windowsOf<BlastAction>().size(), 1u);
}

}  // namespace
}  // namespace fight_test
