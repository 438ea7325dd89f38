// A fight resumed after the program stopped keeps what the game master left: the view comes back
// where it was at the last step (an undo leaves the view alone), and those taken out of the fight
// before the stop still have their round state cleared by "End Combat".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "restart_fixture.h"

namespace fight_test {
namespace {

class ResumeRestartTest : public RestartTest {};

TEST_F(ResumeRestartTest, TheCameraComesBackOnResumeButAnUndoLeavesTheView) {
  startFight();
  Camera& camera = combat->map->camera;
  const Vec3 pivot{2, 1, 0};
  camera.orbit(&pivot, 60, -40);
  camera.translate(-2, 3, 0, true, 1);
  const Camera saved = camera;
  other();  // saved with the camera where it is
  restart();
  ASSERT_NE(combat->map->camera.location(), saved.location()) << "a new start has the start view";

  clickOn(combat->undoButton);  // "Resume Fight"
  ASSERT_TRUE(combat->fight.fighting());
  const Camera& resumed = combat->map->camera;
  EXPECT_EQ(resumed.location(), saved.location());
  EXPECT_EQ(resumed.right.xyz(), saved.right.xyz());
  EXPECT_EQ(resumed.up.xyz(), saved.up.xyz());
  EXPECT_EQ(resumed.forward.xyz(), saved.forward.xyz());

  combat->map->camera.translate(5, 0, 0, true, 1);
  const Vec3 moved = combat->map->camera.location();
  ASSERT_TRUE(combat->undoStep());
  EXPECT_EQ(combat->map->camera.location(), moved) << "the view is the game master's";
}

bool hasPenalty(const Character& c, const std::string& reason) {
  for (const Penalty* p : c.penalties) {
    if (p != nullptr && p->reason == reason) return true;
  }
  return false;
}

TEST_F(ResumeRestartTest, EndCombatAfterARestartClearsThoseTakenOutBeforeIt) {
  startFight();  // Ann declares two actions: an "Actions" penalty for the round
  ann->addPenalty(new Penalty("Reaction", DiceCode(1, 0), 1, "All"));
  ann->dodgeRoll = 11;
  other();  // Bob's turn
  declare(1);
  ASSERT_TRUE(combat->removeCombatant(ann));
  ASSERT_TRUE(hasPenalty(*ann, "Actions"));
  restart();
  clickOn(combat->undoButton);  // "Resume Fight"
  ASSERT_EQ(combat->fight.takenOut(), std::vector<Character*>{ann});
  EXPECT_EQ(ann->dodgeRoll, 11) << "the round as it was";

  clickOn(combat->endButton);
  for (const char* reason : {"Actions", "Reaction"})
    EXPECT_FALSE(hasPenalty(*ann, reason)) << reason;
  EXPECT_TRUE(hasPenalty(*ann, "Wound")) << "wounds outlast the fight";
  EXPECT_EQ(ann->actionsLeft, 0);
  EXPECT_EQ(ann->dodgeRoll, kNoValue);
}

}  // namespace
}  // namespace fight_test
