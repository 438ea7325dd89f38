// Ctrl+Z and the fight's step back: after a click on the map (which takes the keyboard focus) it
// takes the last step back as it does without a focus, and the notice beside "Undo" says which
// step for a few seconds.

#include <gtest/gtest.h>

#include "combat/fight_state.h"
#include "fight_fixture.h"
#include "map/map.h"
#include "ui/toast.h"

namespace fight_test {
namespace {

class UndoKeysTest : public FightTest {
 public:
  FightSnapshot state() {
    return captureFight(combat->fight, *combat, combat->history.ids(), nullptr);
  }
};

TEST_F(UndoKeysTest, ControlZAfterAClickOnTheMap) {
  startFight();
  const FightSnapshot before = state();
  other();
  declare(1);
  // A click on the map where no cell lies: nothing happens in the fight, but the map has the keys.
  const UnitPoint corner = combat->map->absolutePosition();
  click(corner.x + combat->map->width - 1, corner.y + combat->map->height - 1);
  ASSERT_EQ(inputState.keyboardFocus, combat->map);
  ASSERT_NE(describeDifference(before, state()), "") << "\"Other\" was a step";
  typeKeys({glfw2::kKeyLCtrl, 'Z'});
  EXPECT_EQ(describeDifference(before, state()), "");
  EXPECT_EQ(inputState.keyboardFocus, combat->map) << "the map keeps the keys";
}

TEST_F(UndoKeysTest, TheNoticeSaysWhichStepWasTakenBackForAFewSeconds) {
  double now = 100;
  combat->undoToast->clock = [&now] { return now; };
  startFight();
  other();
  declare(1);
  EXPECT_FALSE(combat->undoToast->visible);
  clickOn(combat->undoButton);
  EXPECT_TRUE(combat->undoToast->showing());
  EXPECT_EQ(combat->undoToast->message, "Undo: Other taken back");
  EXPECT_EQ(combat->children.back(), combat->undoToast) << "over the map";
  now += Toast::kShownSeconds - 0.5;
  combat->undoToast->draw(1);
  EXPECT_TRUE(combat->undoToast->visible);
  EXPECT_TRUE(inputState.redrawWanted) << "frames keep coming until it goes";
  now += 1;
  inputState.redrawWanted = false;
  combat->undoToast->draw(1);
  EXPECT_FALSE(combat->undoToast->visible);
  EXPECT_FALSE(inputState.redrawWanted);
}

}  // namespace
}  // namespace fight_test
