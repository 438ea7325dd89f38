// Which dice code the dice roller rolls for a roll name.

#include <gtest/gtest.h>

#include <memory>

#include "roll_fixture.h"
#include "roller/roll.h"
#include "rules/item.h"

namespace {

// Checks the code that Roll::codeFor gives for damage, for the two resistances and for plain
// skills, then the heading built from such a code. skillGroups ties Pistols and Running to
// Dexterity, and the penalty test relies on that tie: a penalty on Dexterity must also reach both
// skills. Expected codes keep surplus pips as pips, as in 4D+3, instead of turning three of them
// into a die.
class RollCodeTest : public roll_test::RollTest {
 protected:
  RollCodeTest() {
    skillGroups["Dexterity"] = "";
    skillGroups["Strength"] = "";
    skillGroups["Pistols"] = "Dexterity";
    skillGroups["Running"] = "Dexterity";
  }
  Character* ann =
      character("Ann", {{"Dexterity", {3, 1}}, {"Pistols", {4, 0}}, {"Strength", {2, 2}}});
  Character* weak = character("Weak", {{"Dexterity", {2, 0}}});  // no "Strength" at all
};

TEST_F(RollCodeTest, DamageByWeapon) {
  auto melee = [](DiceCode damage, bool addsStrength, DiceCode maximum) {
    return new MeleeWeapon("Blade", "Melee Combat", damage, 0, 1, addsStrength, maximum);
  };
  struct Case {
    const char* what;
    Item* weapon;  // null: the character's default "Unarmed"
    DiceCode code;
  };
  // With Ann's Strength of 2D+2, a 1D blade with +STR gives 3D+2, which a maximum of 4D lifts to
  // 4D. A 2D+1 blade gives 4D+3, already past its 3D maximum, so it stays. The maximum therefore
  // acts as a floor under the result and not as a cap.
  const Case cases[] = {
      {"unarmed: +STR on 0D", nullptr, {2, 2}},
      {"ranged weapon: its damage alone",
       new RangedWeapon("Pistol", "Pistols", {4, 1}, 1, 3, 10, 30, 120, 20),
       {4, 1}},
      {"melee without +STR", melee({1, 0}, false, {}), {1, 0}},
      {"melee with +STR", melee({1, 0}, true, {}), {3, 2}},
      {"+STR below the maximum is raised to it", melee({1, 0}, true, {4, 0}), {4, 0}},
      {"+STR above the maximum stays", melee({2, 1}, true, {3, 0}), {4, 3}},
      {"maximum with equal dice and more pips raises", melee({1, 0}, true, {3, 2 + 1}), {3, 3}},
      {"a maximum that counts as zero is no maximum", melee({1, 0}, false, {1, -1}), {1, 0}},
      {"maximum applies without +STR too", melee({1, 0}, false, {2, 0}), {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.weapon != nullptr) {
      ann->addItem(c.weapon);
      ann->equip(c.weapon);
    } else {
      ann->unequip(ann->weapon);
    }
    EXPECT_EQ(Roll::codeFor(*ann, "Damage"), c.code);
  }
}

TEST_F(RollCodeTest, DamageWithoutAnyWeaponIsStrength) {
  // A null weapon is not the same as the default "Unarmed" item: there is no item to read damage
  // from, so the code must come from Strength itself.
  ann->weapon = nullptr;
  EXPECT_EQ(Roll::codeFor(*ann, "Damage"), DiceCode(2, 2));
  // A character without "Strength" rolls nothing for a bare hand.
  EXPECT_EQ(Roll::codeFor(*weak, "Damage"), DiceCode(0, 0));
}

TEST_F(RollCodeTest, ResistanceIsStrengthPlusTheArmourAndTakesNoPenalty) {
  // This penalty covers everything and would cost 1D, so the unchanged 2D+2 below shows that
  // resistances skip it.
  ann->addPenalty(new Penalty("Wound", {1, 0}, -1, "All"));
  EXPECT_EQ(Roll::codeFor(*ann, "PResist"), DiceCode(2, 2));
  EXPECT_EQ(Roll::codeFor(*ann, "EResist"), DiceCode(2, 2));
  // The first code goes to PResist, 2D+2 plus 1D, and the second to EResist, 2D+2 plus 0D+2, which
  // makes 2D+4.
  auto* vest = new Armor("Vest", {1, 0}, {0, 2}, {0, 0});
  ann->addItem(vest);
  ann->equip(vest);
  EXPECT_EQ(Roll::codeFor(*ann, "PResist"), DiceCode(3, 2));
  EXPECT_EQ(Roll::codeFor(*ann, "EResist"), DiceCode(2, 4));
  ann->armor = nullptr;
  EXPECT_EQ(Roll::codeFor(*ann, "PResist"), DiceCode(2, 2));
}

TEST_F(RollCodeTest, AnyOtherNameIsTheSkillLessItsPenalties) {
  ann->addPenalty(new Penalty("Wound", {1, 0}, -1, "All"));
  ann->addPenalty(new Penalty("Ankle", {0, 2}, 8, "Running"));
  ann->addPenalty(new Penalty("Cramp", {0, 1}, 8, "Dexterity"));
  // 4D less 1D for the wound and one pip for the cramp, which reaches Pistols through its
  // attribute. The ankle penalty is on Running and does not count here.
  EXPECT_EQ(Roll::codeFor(*ann, "Pistols"), DiceCode(3, -1));
  // A skill the character lacks is rolled at its attribute's code, less its own penalties.
  EXPECT_EQ(Roll::codeFor(*ann, "Running"), DiceCode(2, -2));
  // 3D+1 less 1D and one pip. A penalty on Running does not climb to its attribute.
  EXPECT_EQ(Roll::codeFor(*ann, "Dexterity"), DiceCode(2, 0));
  // Unknown names roll 0D+0 less the penalties on everything.
  EXPECT_EQ(Roll::codeFor(*ann, "Piloting"), DiceCode(-1, 0));
}

TEST_F(RollCodeTest, TheHeadingShowsWhoRollsWhatAndTheCode) {
  Roll* roll = roller(ann, "Pistols", 0);
  EXPECT_EQ(roll->heading->caption, "Ann rolls Pistols (4D)");
  EXPECT_EQ(roll->code, DiceCode(4, 0));
  Roll* damage = roller(ann, "Damage", 0);
  EXPECT_EQ(damage->heading->caption, "Ann rolls Damage (2D+2)");
}

}  // namespace
