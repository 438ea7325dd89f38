// After a hit: the damage roll against the resistance chosen by the weapon's damage type (the
// worn armour's physical or energy protection), the margin handed to applyDamage whatever its
// sign, and the resist line naming the level caused and the level now.

#include <gtest/gtest.h>

#include <string>

#include "attack_fixture.h"

namespace {

class AttackDamageTest : public attack_test::AttackTest {
 protected:
  // A shot that hits a target who cannot react, up to the resist roller.
  void hitFor(int damage) {
    bea->actionsTaken = -1;
    attack();
    ASSERT_TRUE(action->visible);
    rollTyped(50);
    ASSERT_NE(roller(), nullptr);
    ASSERT_EQ(roller()->rollName, "Damage");
    rollTyped(damage);
  }
  std::string lastLine() const {
    const std::string& t = action->text->text;
    const std::size_t end = t.size() - 1;
    const std::size_t start = t.rfind('\n', end - 1);
    return t.substr(start == std::string::npos ? 0 : start + 1);
  }
};

TEST_F(AttackDamageTest, TheMarginGoesToApplyDamageAndTheLineNamesBothLevels) {
  struct Case {
    const char* what;
    int before;  // the target's WoundLevel before the hit
    int damage, resist;
    const char* line;
    int after;
  };
  const Case cases[] = {
      {"equal totals stun", WoundLevel::Healthy, 10, 10,
       "Bea rolls resist of 10, is Stunned and is now Stunned\n", WoundLevel::Stunned},
      {"resistance above damage", WoundLevel::Healthy, 5, 8,
       "Bea rolls resist of 8, is Healthy and is now Healthy\n", WoundLevel::Healthy},
      {"resistance above damage on a wounded target", WoundLevel::Wounded, 2, 9,
       "Bea rolls resist of 9, is Healthy and is now Wounded\n", WoundLevel::Wounded},
      {"a wound", WoundLevel::Healthy, 12, 8,
       "Bea rolls resist of 8, is Wounded and is now Wounded\n", WoundLevel::Wounded},
      {"a second wound", WoundLevel::Wounded, 16, 8,
       "Bea rolls resist of 8, is Wounded and is now Wounded Twice\n", WoundLevel::WoundedTwice},
      {"incapacitated", WoundLevel::Healthy, 20, 8,
       "Bea rolls resist of 8, is Incapacitated and is now Incapacitated\n",
       WoundLevel::Incapacitated},
      {"mortally wounded", WoundLevel::Healthy, 21, 8,
       "Bea rolls resist of 8, is Mortally Wounded and is now Mortally Wounded\n",
       WoundLevel::MortallyWounded},
      {"a margin of 16 kills", WoundLevel::Healthy, 24, 8,
       "Bea rolls resist of 8, is Killed and is now Killed\n", WoundLevel::Killed},
  };
  RangedWeapon* gun = carbine(ann);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshMap();
    bea->setWoundLevel(c.before);
    bea->stunCount = 0;
    bea->penalties.deleteAll();
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
    gun->ammo = 3;
    ASSERT_NO_FATAL_FAILURE(hitFor(c.damage));
    rollTyped(c.resist);
    EXPECT_EQ(action->resist, c.resist);
    EXPECT_EQ(action->damage, c.damage - c.resist);
    EXPECT_EQ(lastLine(), c.line);
    EXPECT_EQ(bea->woundLevel, c.after);
    ASSERT_NE(action->okButton, nullptr);
    EXPECT_FLOAT_EQ(action->okButton->y, 26);
    EXPECT_EQ(roller(), nullptr);
  }
}

TEST_F(AttackDamageTest, AWoundEndsTheTargetsRound) {
  carbine(ann);
  ASSERT_NO_FATAL_FAILURE(hitFor(9));
  bea->actionsLeft = 2;
  bea->actionsTaken = 1;
  rollTyped(1);
  EXPECT_EQ(bea->actionsLeft, 0);
  EXPECT_EQ(bea->actionsTaken, -1);
}

TEST_F(AttackDamageTest, AStunThatReachesTheStrengthDiceKnocksOut) {
  carbine(ann);
  bea->stunCount = 2;  // "Strength" 3D
  ASSERT_NO_FATAL_FAILURE(hitFor(6));
  rollTyped(6);
  EXPECT_EQ(lastLine(), "Bea rolls resist of 6, is Unconscious and is now Stunned\n");
  EXPECT_GE(bea->unconsciousRounds, 24);
}

TEST_F(AttackDamageTest, TheDamageTypeChoosesTheResistanceAndItsArmour) {
  struct Case {
    const char* what;
    int damageType;
    const char* rollName;
    DiceCode code;  // "Strength" 3D plus the armour's protection against that type
  };
  const Case cases[] = {
      {"energy", DamageType::Energy, "EResist", {4, 1}},
      {"physical", DamageType::Physical, "PResist", {5, 0}},
      // Anything but "Energy" is physical.
      {"unknown type", 7, "PResist", {5, 0}},
  };
  Armor vest("Vest", {2, 0}, {1, 1}, {0, 0});
  wield(bea, vest);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshMap();
    ann->weapon = &unarmedWeapon;
    ann->inventory.deleteAll();
    ann->actionsLeft = 2;
    ann->actionsTaken = 0;
    carbine(ann)->damageType = c.damageType;
    ASSERT_NO_FATAL_FAILURE(hitFor(10));
    ASSERT_NE(roller(), nullptr);
    EXPECT_EQ(&roller()->character, bea);
    EXPECT_EQ(roller()->rollName, c.rollName);
    EXPECT_EQ(roller()->code, c.code);
    EXPECT_EQ(roller()->pointLimit, 0);
  }
}

TEST_F(AttackDamageTest, TheDamageRollUsesTheAttackersWeaponAndAtMostTwoPoints) {
  carbine(ann);
  ann->characterPoints = 8;
  bea->characterPoints = 8;
  bea->actionsTaken = -1;
  attack();
  rollTyped(50);
  ASSERT_EQ(roller()->rollName, "Damage");
  EXPECT_EQ(&roller()->character, ann);
  EXPECT_EQ(roller()->code, DiceCode(4, 0));
  EXPECT_EQ(roller()->pointLimit, 2);
  rollTyped(7);
  EXPECT_EQ(roller()->pointLimit, 2);
  EXPECT_NE(action->text->text.find("Ann rolled 50 and hit\nAnn hits for 7 damage\n"),
            std::string::npos)
      << action->text->text;
}

TEST_F(AttackDamageTest, OneShotIsSpentPerAttackAndMeleeSpendsNothing) {
  RangedWeapon* gun = carbine(ann, 2);
  bea->actionsTaken = -1;
  attack();
  EXPECT_EQ(gun->ammo, 2);  // nothing is spent before the attack roll
  rollTyped(0);
  EXPECT_EQ(gun->ammo, 1);
  clickOn(action->okButton);
  attack();
  rollTyped(40);
  EXPECT_EQ(gun->ammo, 0);
  EXPECT_EQ(ann->actionsLeft, 0);
  EXPECT_EQ(ann->actionsTaken, 2);

  freshMap();
  ann->actionsLeft = 1;
  MeleeWeapon* blade = sword(ann);
  attack();
  rollTyped(0);
  EXPECT_EQ(ann->weapon, blade);
  EXPECT_EQ(gun->ammo, 0);
  EXPECT_EQ(ann->actionsLeft, 0);
}

TEST_F(AttackDamageTest, UsedUpCountsStayUsedUp) {
  // Between the opening and the attack roll the action window can still spend the attacker's
  // last action (its controls do not look at the busy flag); the attack must not turn 0 into -1,
  // which would read as undeclared and make the attacker eligible again.
  carbine(ann);
  bea->actionsTaken = -1;
  attack();
  ann->actionsLeft = 0;
  rollTyped(0);
  EXPECT_EQ(ann->actionsLeft, 0);
  EXPECT_EQ(ann->actionsTaken, 1);
}

}  // namespace
