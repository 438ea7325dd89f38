/*
 * Decides where a thrown grenade comes down. resolveThrow compares the roll with the difficulty; a
 * miss takes its dice count from scatterDice, rolls metres and direction, and hands both to
 * landingPoint, which offsets the target relative to the line from thrower to target.
 */
#include "rules/throw_scatter.h"

#include <cmath>

#include "rules/dice.h"
#include "rules/item.h"

int scatterDice(const Grenade& grenade, float distance) {
  if (distance <= static_cast<float>(grenade.ranges[1])) return 1;
  if (distance <= static_cast<float>(grenade.ranges[2])) return 2;
  return 3;
}

GroundPoint landingPoint(GroundPoint s, GroundPoint t, int m, int die) {
  float ux = t.x - s.x;
  float uy = t.y - s.y;
  const float length = std::sqrt(ux * ux + uy * uy);
  // Coinciding points give no direction, and dividing by zero would make the coordinates NaN; the
  // negated test also catches a NaN length.
  if (!(length > 0)) return t;
  ux /= length;
  uy /= length;
  const auto along = static_cast<float>(m);
  // Truncated to whole metres per axis: m = 5 gives 3.53, so 3 along and 3 across, about 4.24
  // metres in all.
  const auto diag = static_cast<float>(std::trunc(static_cast<double>(m) / std::sqrt(2.0)));
  switch (die) {
    case 1:
      return {t.x + along * ux, t.y + along * uy};
    case 2:
      return {t.x + diag * (ux - uy), t.y + diag * (uy + ux)};
    case 3:
      return {t.x + along * -uy, t.y + along * ux};
    case 4:
      return {t.x - along * ux, t.y - along * uy};
    case 5:
      return {t.x + along * uy, t.y + along * -ux};
    case 6:
      return {t.x + diag * (ux + uy), t.y + diag * (uy - ux)};
    default:
      return t;
  }
}

const char* directionText(int die) {
  static const char* const texts[] = {"too far",   "to the far right", "to the right",
                                      "too short", "to the left",      "to the far left"};
  return die >= 1 && die <= 6 ? texts[die - 1] : "";
}

ThrowResult resolveThrow(int roll, int difficulty, const Grenade& grenade, float distance,
                         GroundPoint from, GroundPoint target, RandomSource& random) {
  ThrowResult result;
  result.hit = roll >= difficulty;
  if (result.hit) {
    result.landing = target;
    return result;
  }
  // Metres before direction: swapping the draws would change what a given random sequence
  // produces.
  result.metres = rollDiceCode(random, DiceCode(scatterDice(grenade, distance), 0));
  result.direction = rollDie(random);
  result.landing = landingPoint(from, target, result.metres, result.direction);
  return result;
}
