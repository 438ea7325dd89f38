// The rules of resolution on their own: damage against resistance and the choice of resistance,
// the steps of an attack, a failed move's mishap, a throw's scatter and a blast's bands, each a
// table of cases.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "rules/action_checks.h"
#include "rules/attack_resolution.h"
#include "rules/blast_bands.h"
#include "rules/character.h"
#include "rules/damage.h"
#include "rules/item.h"
#include "rules/move_mishap.h"
#include "rules/movement.h"
#include "rules/skill.h"
#include "rules/throw_scatter.h"
#include "rules_fixture.h"
#include "scripted_random.h"

namespace {

// Both ends of the int range matter: -2147483647 less 8 is -2147483655, which no int holds, so the
// margin stops at INT_MIN. Plain int subtraction would overflow there, which is undefined in C++.
TEST(DamageTest, TheMarginIsDamageLessResistanceAndNeverWraps) {
  struct Case {
    int damage;
    int resist;
    int margin;
  } cases[] = {
      {12, 12, 0},
      {9, 14, -5},
      {20, 4, 16},
      // A total typed over in the dice roller: the exact difference, clamped to the int range.
      {-2147483647, 8, INT_MIN},
      {INT_MAX, -1, INT_MAX},
      {INT_MIN, INT_MAX, INT_MIN},
      {INT_MAX, INT_MIN, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(damageMargin(c.damage, c.resist), c.margin) << c.damage << " against " << c.resist;
  }
}

// An unknown type is no error, whether it is above or below zero: 7 and -1 both still get a
// resistance roll, so damage from a bad file can be resolved.
TEST(DamageTest, TheResistanceRollFollowsTheDamageType) {
  struct Case {
    int damageType;
    const char* roll;
  } cases[] = {
      {DamageType::Physical, "PResist"},
      {DamageType::Energy, "EResist"},
      // A type read from a file that is neither counts as "Physical".
      {7, "PResist"},
      {-1, "PResist"},
  };
  for (const Case& c : cases) EXPECT_EQ(resistanceRollName(c.damageType), c.roll) << c.damageType;
}

// Needs the RulesTest fixture because characters and skills touch process-wide state, which the
// fixture resets before and after each test.
class DamageOnCharacterTest : public RulesTest {};

// Hits and tumbles share the wound scale but not the low end. A hit below resistance returns
// Healthy, while a resisted tumble returns -1, so callers can tell "no damage" from a level. A
// margin of 0 already stuns in both. If the margin wrapped, -2147483647 less 8 would come out as
// 2147483641 and kill a victim who should stay Healthy.
TEST_F(DamageOnCharacterTest, HitsAndTumblesApplyTheMargin) {
  struct Case {
    const char* label;
    bool tumble;
    int damage;
    int resist;
    int effect;  // -1: no damage at all
    int levelAfter;
  } cases[] = {
      {"hit equal to resistance stuns", false, 10, 10, WoundLevel::Stunned, WoundLevel::Stunned},
      {"hit below resistance", false, 3, 9, WoundLevel::Healthy, WoundLevel::Healthy},
      {"hit by 16 kills", false, 20, 4, WoundLevel::Killed, WoundLevel::Killed},
      // The blast's old overflow: a damage total typed as -2147483647 against resistance 8.
      {"hit typed far below", false, -2147483647, 8, WoundLevel::Healthy, WoundLevel::Healthy},
      {"hit typed far above", false, INT_MAX, -5, WoundLevel::Killed, WoundLevel::Killed},
      {"tumble resisted", true, 3, 4, -1, WoundLevel::Healthy},
      {"tumble equal to resistance", true, 4, 4, WoundLevel::Stunned, WoundLevel::Stunned},
      {"tumble by 5 wounds", true, 9, 4, WoundLevel::Wounded, WoundLevel::Wounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh victim for each case, so that wounds and penalties from one row cannot add to the
    // next.
    Character victim(false);
    victim.addSkill(new Skill("Strength", DiceCode(3, 0)));
    const int effect =
        c.tumble ? applyTumble(victim, c.damage, c.resist) : applyHit(victim, c.damage, c.resist);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(victim.woundLevel, c.levelAfter);
    if (c.effect < 0) {
      EXPECT_TRUE(victim.penalties.empty()) << "a resisted tumble leaves nothing";
    }
  }
}

class ActionChecksTest : public RulesTest {};

// The refusal rows break several rules at once, so the answer shows which check runs first. With 0
// actions left, -1 taken, difficulty -1 and 0D everything fails, and NoActionsLeft must win; each
// later row repairs the check before it. The dice check does not look at the dice count alone:
// 0D+1 may act, 1D-1 may not.
TEST_F(ActionChecksTest, TheFirstCheckThatFailsRefusesTheAction) {
  struct Case {
    const char* label;
    int actionsLeft;
    // -1 marks a round given over to one exclusive action; it is not a count.
    int actionsTaken;
    // A negative difficulty stands for a target out of range, while 0 is a valid difficulty.
    int difficulty;
    DiceCode effective;
    ActionRefusal refusal;
  } cases[] = {
      {"free to act", 2, 0, 10, {3, 0}, ActionRefusal::None},
      {"not declared yet counts as able", kNoValue, 0, 0, {0, 1}, ActionRefusal::None},
      {"no actions left, before all else", 0, -1, -1, {0, 0}, ActionRefusal::NoActionsLeft},
      {"exclusive, before the range", 1, -1, -1, {0, 0}, ActionRefusal::Exclusive},
      {"out of range, before the skill", 1, 0, -1, {0, 0}, ActionRefusal::OutOfRange},
      {"no dice", 1, 0, 5, {1, -1}, ActionRefusal::NoDice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Character actor(false);
    actor.actionsLeft = c.actionsLeft;
    actor.actionsTaken = c.actionsTaken;
    EXPECT_EQ(checkAction(actor, c.difficulty, c.effective), c.refusal);
  }
}

TEST_F(ActionChecksTest, TheEffectiveSkillIsTheSkillLessItsPenalties) {
  Character actor(false);
  actor.addSkill(new Skill("Dexterity", DiceCode(3, 1)));
  // The penalty on "All" takes 1D and the one on "Dexterity" takes 2 pips, so 3D+1 becomes 2D-1.
  // Dice and pips are subtracted separately: pips may go negative and no die is broken up to cover
  // them.
  actor.addPenalty(new Penalty("Wound", DiceCode(1, 0), -1, "All"));
  actor.addPenalty(new Penalty("Slip", DiceCode(0, 2), 1, "Dexterity"));
  // "Running" falls back to "Dexterity"; both penalties apply to it.
  EXPECT_EQ(effectiveSkill(actor, "Running"), DiceCode(2, -1));
}

// Light and smoke do not add up; just the larger code counts, and protection is added to it. 2D is
// darker than 1D+2, and with equal dice the pips decide, as 1D+1 against 1D shows. Smoke 2D with
// protection 1D gives 3D.
TEST(AttackRulesTest, CoverIsTheDarkerOfLightAndSmokePlusProtection) {
  struct Case {
    DiceCode light, smoke, protection, cover;
  } cases[] = {
      {{2, 0}, {1, 2}, {0, 0}, {2, 0}},
      {{1, 2}, {2, 0}, {1, 0}, {3, 0}},
      // On equality the smoke, which is the same code.
      {{1, 1}, {1, 1}, {0, 1}, {1, 2}},
      {{1, 1}, {1, 0}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coverCode(c.light, c.smoke, c.protection), c.cover)
        << toText(c.light) << " " << toText(c.smoke) << " " << toText(c.protection);
  }
}

// The earlier roll is tested against kNoValue, not against 0, since 0 is a real roll. Taken
// actions of -1 mean a full reaction, so the roll adds to the range: 14 + 8 = 22. Without that
// mark the roll stands alone as 14. Unlike the damage margin, this sum wraps instead of clamping:
// INT_MAX + 8 is INT_MIN + 7.
TEST(AttackRulesTest, TheReactionStartsFromWhatTheTargetDidThisRound) {
  using Kind = ReactionStart::Kind;
  const int range = 8;
  struct Case {
    const char* label;
    int earlier;
    int actionsTaken;
    Kind kind;
    int reaction;
  } cases[] = {
      {"dodged earlier: the roll replaces the range", 14, 1, Kind::Earlier, 14},
      {"an earlier roll of 0 still counts", 0, 0, Kind::Earlier, 0},
      {"dodged fully earlier: the roll adds to the range", 14, -1, Kind::EarlierFull, 22},
      {"barred without a roll: the range alone", kNoValue, -1, Kind::CannotReact, range},
      {"free to react: asked", kNoValue, 0, Kind::Ask, range},
      {"free after acting: asked", kNoValue, 2, Kind::Ask, range},
      {"a huge earlier roll wraps", INT_MAX, -1, Kind::EarlierFull, INT_MIN + range - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ReactionStart start = startReaction(c.earlier, c.actionsTaken, range);
    EXPECT_EQ(start.kind, c.kind);
    EXPECT_EQ(start.reaction, c.reaction);
  }
}

// The flag selects a full reaction: a roll of 11 at range 8 gives 11 without it and 19 with it.
// The difficulty then adds its two parts, 4 + 19 = 23.
TEST(AttackRulesTest, ReactionRollsAndTheDifficulty) {
  EXPECT_EQ(rolledReaction(11, false, 8), 11);
  EXPECT_EQ(rolledReaction(11, true, 8), 19);
  EXPECT_EQ(attackDifficulty(4, 19), 23);
  // The sum has to wrap on purpose, because overflow of a plain signed addition is undefined.
  EXPECT_EQ(attackDifficulty(INT_MAX, 1), INT_MIN);
}

// Using an action needs one left. Reacting fully needs none left and none taken. An extra action
// is open to everyone but a target barred with -1, and it is penalised at once if an action is
// left or already taken. An undeclared round counts here like 0 left, although checkAction lets
// such a character act.
TEST(AttackRulesTest, TheReactionRequestOffersWhatTheTargetCanStillDo) {
  struct Case {
    const char* label;
    int actionsLeft;
    int actionsTaken;
    bool useAction, extraAction, fullyReact, penalisedNow;
  } cases[] = {
      {"actions left", 2, 0, true, true, false, true},
      {"actions left, some taken", 1, 1, true, true, false, true},
      {"none left, none taken", 0, 0, false, true, true, false},
      {"not declared yet", kNoValue, 0, false, true, true, false},
      {"none left, some taken", 0, 2, false, true, false, true},
      {"barred for the round", 0, -1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ReactionChoices choices = reactionChoices(c.actionsLeft, c.actionsTaken);
    EXPECT_EQ(choices.useAction, c.useAction);
    EXPECT_EQ(choices.extraAction, c.extraAction);
    EXPECT_EQ(choices.fullyReact, c.fullyReact);
    EXPECT_EQ(extraActionPenalised(c.actionsLeft, c.actionsTaken), c.penalisedNow);
  }
}

TEST(AttackRulesTest, ReactionSkillsAndHits) {
  // Compared as C strings, by content and not by pointer. The second argument matters just when
  // the first is false.
  EXPECT_STREQ(reactionSkill(true, true), "Dodge");
  EXPECT_STREQ(reactionSkill(true, false), "Dodge");
  EXPECT_STREQ(reactionSkill(false, true), "Melee Parry");
  EXPECT_STREQ(reactionSkill(false, false), "Brawling Parry");

  // A roll equal to the difficulty hits with margin 0. The margin is roll less difficulty and
  // clamps like the damage margin, so INT_MIN against 1 remains a miss instead of wrapping into a
  // huge hit.
  struct Case {
    int roll, difficulty;
    bool hit;
    int margin;
  } cases[] = {
      {15, 15, true, 0},
      {14, 15, false, -1},
      {30, 12, true, 18},
      {INT_MIN, 1, false, INT_MIN},
      {INT_MAX, -1, true, INT_MAX},
  };
  for (const Case& c : cases) {
    const AttackResult result = attackResult(c.roll, c.difficulty);
    EXPECT_EQ(result.hit, c.hit) << c.roll << " against " << c.difficulty;
    EXPECT_EQ(result.margin, c.margin) << c.roll << " against " << c.difficulty;
  }
}

// Here a positive margin is a failure. The rows sit on the band edges: up to 0 nothing, 1 to 3 a
// slight slip, 4 to 6 a slip, 7 to 10 a fall, 11 to 15 a minor tumble, 16 to 20 a tumble, and a
// major tumble from 21. Speed changes the dice but not the band: margin 12 costs 1 die at FullOut
// and none at NormalSpeed.
TEST(MoveMishapTest, TheMarginAndTheSpeedGiveTheMishapAndItsDice) {
  struct Case {
    int margin;
    int speed;
    Mishap mishap;
    int dice;
  } cases[] = {
      {0, FullOut, Mishap::None, 0},
      {-4, NormalSpeed, Mishap::None, 0},
      {1, NormalSpeed, Mishap::SlightSlip, 0},
      {3, NormalSpeed, Mishap::SlightSlip, 0},
      {4, NormalSpeed, Mishap::Slip, 0},
      {6, HighSpeed, Mishap::Slip, 0},
      {7, HighSpeed, Mishap::Fall, 0},
      {10, HighSpeed, Mishap::Fall, 0},
      {11, FullOut, Mishap::MinorTumble, 1},
      {12, FullOut, Mishap::MinorTumble, 1},
      {12, NormalSpeed, Mishap::MinorTumble, 0},
      {15, HighSpeed, Mishap::MinorTumble, 0},
      {16, HighSpeed, Mishap::Tumble, 3},
      {20, NormalSpeed, Mishap::Tumble, 2},
      {21, HighSpeed, Mishap::MajorTumble, 5},
      {INT_MAX, FullOut, Mishap::MajorTumble, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("margin " + std::to_string(c.margin) + ", speed " + std::to_string(c.speed));
    // Faces 1, 2, 3 ...: the damage shows how many dice were drawn.
    RandomSource random = scriptedSource(dieWords({1, 2, 3, 4, 5, 6}));
    const MishapOutcome outcome = moveMishap(c.margin, c.speed, random);
    EXPECT_EQ(outcome.mishap, c.mishap);
    EXPECT_EQ(outcome.damageDice, c.dice);
    // The sum of faces 1 to n: 3 dice give 1 + 2 + 3 = 6, and no dice give 0. A die too many or
    // too few changes the total.
    EXPECT_EQ(outcome.damage, c.dice * (c.dice + 1) / 2);
  }
}

// The first throwing range, 3 m, starts no band of its own: 0 m and 4.9 m both scatter by 1D.
TEST(ThrowScatterTest, ScatterDiceByDistance) {
  // Throwing ranges 3/5/7/9: 1D up to and including 5 m, 2D up to 7 m, 3D beyond.
  const Grenade grenade("Frag", "Throwing", {3, 2, 1, 0}, {1, 2, 3, 4}, 0, {3, 5, 7, 9});
  const struct {
    float distance;
    int dice;
  } cases[] = {{0, 1}, {4.9f, 1}, {5, 1}, {5.01f, 2}, {7, 2}, {7.01f, 3}, {8.99f, 3}};
  for (const auto& c : cases) EXPECT_EQ(scatterDice(grenade, c.distance), c.dice) << c.distance;
}

// The die turns clockwise from the thrower's view: 1 is too far, 3 right, 4 too short, 5 left, and
// 2 and 6 are the far diagonals. A diagonal moves whole metres on both axes with the fraction
// dropped, so 3 m becomes 2 and 2, and 1 m becomes 0, which leaves the grenade on the target.
TEST(ThrowScatterTest, LandingPointsAlongAndAcrossTheLineOfTheThrow) {
  // Thrown along +x (y grows downwards on the map, so the thrower's right is +y).
  const GroundPoint s{0, 0}, t{10, 0};
  const struct {
    int m, die;
    float x, y;
  } cases[] = {
      {3, 1, 13, 0},  {3, 2, 12, 2},  {3, 3, 10, 3}, {3, 4, 7, 0},
      {3, 5, 10, -3}, {3, 6, 12, -2}, {1, 2, 10, 0}, {0, 1, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "m, die " << c.die);
    const GroundPoint p = landingPoint(s, t, c.m, c.die);
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
  }
  // A target at the thrower's own place gives no direction: the grenade stays on it.
  const GroundPoint p = landingPoint(t, t, 3, 1);
  // Normalising a direction of zero length would give NaN, which fails this comparison.
  EXPECT_FLOAT_EQ(p.x, 10);
  EXPECT_FLOAT_EQ(p.y, 0);
}

// At 8 m the ranges 5/10/20/40 call for one scatter die, so a miss draws two faces: metres, then
// direction. Faces 5 and 4 land 5 m short, at 8 - 5 = 3. How badly the roll misses plays no part:
// 11 and 2 against 12 both scatter by the die. A hit leaves metres and direction at 0.
TEST(ThrowScatterTest, AHitLandsOnTheTargetAndAMissScattersFromIt) {
  const Grenade grenade("Frag", "Throwing", {3, 2, 1, 0}, {1, 2, 3, 4}, 0, {5, 10, 20, 40});
  const GroundPoint from{0, 0};
  const GroundPoint target{8, 0};
  struct Case {
    const char* label;
    int roll;
    std::vector<int> faces;  // scatter dice, then the direction
    bool hit;
    int metres;
    int direction;
    GroundPoint landing;
  } cases[] = {
      {"a roll equal to the difficulty hits", 12, {}, true, 0, 0, {8, 0}},
      {"missed by 3, to the right", 11, {3, 3}, false, 3, 3, {8, 3}},
      {"missed by 3, to the far right", 2, {3, 2}, false, 3, 2, {10, 2}},
      {"missed by 5, too short", 2, {5, 4}, false, 5, 4, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RandomSource random = scriptedSource(dieWords(c.faces));
    const ThrowResult result = resolveThrow(c.roll, 12, grenade, 8, from, target, random);
    EXPECT_EQ(result.hit, c.hit);
    EXPECT_EQ(result.metres, c.metres);
    EXPECT_EQ(result.direction, c.direction);
    EXPECT_FLOAT_EQ(result.landing.x, c.landing.x);
    EXPECT_FLOAT_EQ(result.landing.y, c.landing.y);
    // Direction 0 of a hit is no die face, so a text is required just for misses.
    if (!c.hit) {
      EXPECT_STRNE(directionText(result.direction), "");
    }
  }
}

// The band is the innermost radius that still reaches the distance, edge included, or -1 beyond
// the last. A band of 0D catches nobody and does not pass the target outwards: 1.5 m lies in band
// 1, so nothing catches it although band 2 has dice and reaches further.
TEST(BlastBandsTest, ABandCatchesWithinItsRadiusWhenItHasDice) {
  const std::array<DiceCode, 4> dice = {DiceCode(4, 0), DiceCode(0, 0), DiceCode(2, 5),
                                        DiceCode(1, 0)};
  const std::array<int, 4> radii = {1, 2, 4, 8};
  struct Case {
    float distance;
    int band;
    // Optional because 0 is a real band and cannot also mean "none".
    std::optional<int> catching;
  } cases[] = {
      {0, 0, 0}, {1, 0, 0}, {1.5f, 1, std::nullopt},   {2, 1, std::nullopt},
      {3, 2, 2}, {8, 3, 3}, {8.01f, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blastBand(radii, c.distance), c.band) << c.distance;
    EXPECT_EQ(catchingBand(dice, radii, c.distance), c.catching) << c.distance;
  }
  // The pips of a band are never rolled.
  EXPECT_EQ(bandDamage(dice, 2), DiceCode(2, 0));
}

}  // namespace
