#pragma once
// Where a thrown grenade comes down: on the target cell after a hit, otherwise scattered a number
// of metres that grows with the range band, in one of six directions around the target seen from
// the thrower.

class Grenade;
class RandomSource;

struct GroundPoint {
  float x;
  float y;
};

// The number of dice of the scatter for a throw at `distance` with the grenade's range bands: 1
// up to ranges[1], 2 up to ranges[2], 3 beyond.
int scatterDice(const Grenade& grenade, float distance);

// Where a scattered grenade lands, in the ground plane: `m` metres from the target `t` in the
// direction `die` (1 "too far", 2 "to the far right", 3 "to the right", 4 "too short", 5 "to
// the left", 6 "to the far left"), seen from the thrower at `s`. The far directions go
// trunc(m / sqrt 2) metres along and across. A target at the thrower's own place has no
// direction: the grenade lands on the target.
GroundPoint landingPoint(GroundPoint s, GroundPoint t, int m, int die);

// The direction text of a scatter die ("too far" ...); empty outside 1..6.
const char* directionText(int die);

struct ThrowResult {
  bool hit = false;
  // For a miss: the metres of the scatter, the direction die and where it comes down.
  int metres = 0;
  int direction = 0;
  GroundPoint landing{0, 0};
};

// The throw of `grenade` from `from` at `target`, `distance` away, whose roll met `difficulty` or
// not. A miss rolls the scatter's metres and then its direction from `random`.
ThrowResult resolveThrow(int roll, int difficulty, const Grenade& grenade, float distance,
                         GroundPoint from, GroundPoint target, RandomSource& random);
