// The combat tool in the tilted view: a click on the upper half of a target's standing figure is
// a click on the target, so the current combatant attacks it rather than walking to the cell the
// figure hides.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/attack_action.h"
#include "combat/move_action.h"
#include "fight_fixture.h"
#include "map_view_points.h"

namespace fight_test {
namespace {

class StandeeClick : public FightTest {};

TEST_F(StandeeClick, AClickOnATargetsStandeeStartsAnAttackNotAMove) {
  startFight();  // Ann's turn, rifle in hand; Bob stands on (5, 3) with (5, 2) empty behind him
  Map& map = *combat->map;
  const Cell& target = *bob->cell;
  for (const float tilt : {40.0f, 60.0f}) {
    SCOPED_TRACE(tilt);
    map_test::tiltView(map, target, tilt);
    for (const float up : {0.55f, 0.9f}) {
      SCOPED_TRACE(up);
      const auto p = map_test::pixelOf(map, map_test::onStandee(map, target, 0.05f, up));
      const int px = static_cast<int>(std::lround(p[0]));
      const int py = static_cast<int>(std::lround(p[1]));
      // The ground under that pixel is the empty cell behind Bob: the click the game master
      // meant for Bob would walk Ann there if the figure were not picked first.
      Vec3 ground;
      map.planeHit(static_cast<float>(px), static_cast<float>(py), ground, 0);
      const Cell* behind = map.cellAt(ground.x, ground.y);
      ASSERT_NE(behind, nullptr);
      ASSERT_NE(behind, &target);
      ASSERT_EQ(behind->occupant, nullptr);

      moveToPixel(px, py);
      EXPECT_EQ(map.hoveredCell, &target);
      press();
      release();
      EXPECT_EQ(windowsOf<MoveAction>().size(), 0u) << "no move starts";
      const auto attacks = windowsOf<AttackAction>();
      ASSERT_EQ(attacks.size(), 1u) << "the attack on Bob starts";
      delete attacks.front();
      moveTo(0.5f, 0.5f);  // off the map, so that the next aim enters the figure afresh
    }
  }
}

}  // namespace
}  // namespace fight_test
