/*
 * Grades the margin into a mishap, takes the damage dice from that mishap and the speed, then
 * rolls them, each step using the result before it.
 */
#include "rules/move_mishap.h"

#include "rules/dice.h"
#include "rules/movement.h"

namespace {

Mishap mishapOf(int margin) {
  // The bounds are inclusive and must stay in ascending order: 10 is still a Fall, 11 a
  // MinorTumble.
  if (margin <= 0) return Mishap::None;
  if (margin <= 3) return Mishap::SlightSlip;
  if (margin <= 6) return Mishap::Slip;
  if (margin <= 10) return Mishap::Fall;
  if (margin <= 15) return Mishap::MinorTumble;
  if (margin <= 20) return Mishap::Tumble;
  return Mishap::MajorTumble;
}

int damageDiceOf(Mishap mishap, int speed) {
  switch (mishap) {
    case Mishap::MinorTumble:
      return speed == FullOut ? 1 : 0;
    case Mishap::Tumble:
      return speed;
    case Mishap::MajorTumble:
      // A margin of 21 at FullOut (4) gives 6 dice.
      return speed + 2;
    default:
      return 0;
  }
}

}  // namespace

MishapOutcome moveMishap(int margin, int speed, RandomSource& random) {
  MishapOutcome outcome;
  outcome.mishap = mishapOf(margin);
  outcome.damageDice = damageDiceOf(outcome.mishap, speed);
  outcome.damage = rollDice(random, outcome.damageDice);
  return outcome;
}
