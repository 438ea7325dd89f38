// What the figures on the map show after the combat tool's own steps: the state mark a hit leaves
// on its target, and the grenade that lies counting down where a timed throw put it.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "attack_fixture.h"
#include "combat/grenade_marks.h"
#include "map/figure_marks.h"
#include "throw_fixture.h"

namespace {

class FigureMarksAfterAHit : public attack_test::AttackTest {};

// A shot that hits a target who cannot react, then the damage and resist totals typed: the state
// the target is left in is the one its figure shows, each with its own word and ring.
TEST_F(FigureMarksAfterAHit, TheTargetShowsTheStateTheHitLeft) {
  struct Case {
    int before;
    int damage, resist;
    FigureState shown;
    const char* word;
  };
  const Case cases[] = {
      {WoundLevel::Healthy, 5, 8, FigureState::Healthy, ""},
      {WoundLevel::Healthy, 10, 10, FigureState::Stunned, "Stunned"},
      {WoundLevel::Healthy, 12, 8, FigureState::Wounded, "Wounded"},
      {WoundLevel::Wounded, 16, 8, FigureState::WoundedTwice, "Wounded x2"},
      {WoundLevel::Healthy, 20, 8, FigureState::Incapacitated, "Incapacitated"},
      {WoundLevel::Healthy, 21, 8, FigureState::MortallyWounded, "Mortal wound"},
      {WoundLevel::Healthy, 24, 8, FigureState::Killed, "Killed"},
  };
  RangedWeapon* gun = carbine(ann);
  std::set<std::string> words;
  std::set<std::array<float, 3>> rings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    freshMap();
    bea->setWoundLevel(c.before);
    bea->stunCount = 0;
    bea->unconsciousRounds = 0;
    bea->penalties.deleteAll();
    bea->actionsTaken = -1;  // no reaction
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
    gun->ammo = 3;
    attack();
    ASSERT_TRUE(action->visible);
    rollTyped(50);
    rollTyped(c.damage);
    rollTyped(c.resist);
    EXPECT_EQ(figureState(*bea), c.shown);
    const FigureMark mark = figureMark(figureState(*bea));
    EXPECT_STREQ(mark.word, c.word);
    EXPECT_EQ(mark.ring, c.shown != FigureState::Healthy);
    if (mark.ring) {
      words.insert(mark.word);
      rings.insert(mark.colour);
    }
  }
  EXPECT_EQ(words.size(), 6u) << "every state its own word";
  EXPECT_EQ(rings.size(), 6u) << "and its own ring colour";
}

// Stuns that reach the target's Strength dice knock it out: the figure shows it out cold rather
// than stunned, and so does a wounded figure that a tumble knocked out.
TEST_F(FigureMarksAfterAHit, KnockedOutShowsUnconscious) {
  carbine(ann);
  for (int stun = 0; stun < 3; ++stun) {
    freshMap();
    bea->actionsTaken = -1;
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
    attack();
    ASSERT_TRUE(action->visible);
    rollTyped(50);
    rollTyped(10);
    rollTyped(10);
  }
  EXPECT_EQ(figureState(*bea), FigureState::Unconscious);
  EXPECT_STREQ(figureMark(FigureState::Unconscious).word, "Unconscious");

  bea->setWoundLevel(WoundLevel::Wounded);
  bea->unconsciousRounds = 2;
  EXPECT_EQ(figureState(*bea), FigureState::Unconscious);
  bea->unconsciousRounds = 0;
  EXPECT_EQ(figureState(*bea), FigureState::Wounded);
}

class GrenadeMarks : public throw_test::ThrowTest {};

// A grenade thrown with a fuse lies where it landed with its rounds left, one fewer at every round
// advance, until it goes off; one on impact never lies.
TEST_F(GrenadeMarks, ATimedGrenadeLiesWhereItLandedCountingDown) {
  EXPECT_TRUE(lyingGrenadesOf(combat->fight).empty());
  ThrowAction* action = startThrow();
  setTimer(action, 2);
  rollTyped(12);  // a hit: it lands on the target cell (4, 5)
  clickOn(action->okButton);
  for (int left = 2; left >= 0; --left) {
    const std::vector<LyingGrenade> lying = lyingGrenadesOf(combat->fight);
    ASSERT_EQ(lying.size(), 1u) << left;
    EXPECT_EQ(lying[0].name, "Frag");
    EXPECT_FLOAT_EQ(lying[0].x, cell(4, 5).centre.x);
    EXPECT_FLOAT_EQ(lying[0].y, cell(4, 5).centre.y);
    EXPECT_EQ(lying[0].roundsLeft, left);
    updateAll();
  }
  EXPECT_TRUE(lyingGrenadesOf(combat->fight).empty()) << "gone off";
  for (MessageBox* box : messageBoxes()) delete box;

  arm();
  action = startThrow();
  clickOn(action->timerWindow->impactButton);
  rollTyped(12);
  EXPECT_TRUE(lyingGrenadesOf(combat->fight).empty()) << "on impact it goes off at once";
  for (MessageBox* box : messageBoxes()) delete box;
}

}  // namespace
