#pragma once
// What a failed "Running" roll does to a move, by the margin it failed by: slips, a fall and
// tumbles, and the damage dice of a tumble. The penalties, the shortened way and the lost actions
// are applied by the map's move (moveFailure); the tumble damage is resisted as any damage is
// (rules/damage.h).

class RandomSource;

enum class Mishap { None, SlightSlip, Slip, Fall, MinorTumble, Tumble, MajorTumble };

struct MishapOutcome {
  Mishap mishap = Mishap::None;
  // The dice of the tumble damage: a minor tumble's one die only at full-out speed, a tumble's
  // as many as the speed, a major tumble's two more; 0 where there is no damage to roll.
  int damageDice = 0;
  // The damage rolled; 0 without dice.
  int damage = 0;
};

// The mishap of a move at `speed` (a MoveSpeed) that failed by `margin` (0 or less: none), with
// its damage rolled from `random`.
MishapOutcome moveMishap(int margin, int speed, RandomSource& random);
