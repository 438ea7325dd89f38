/*
 * Derives the longest and shortest next move from a character's Move, speed so far and actions.
 */
#include "rules/movement.h"

#include <algorithm>

#include "rules/character.h"

double moveReach(const Character& c) {
  int k = std::clamp(c.moveSpeed, 0, 2);
  // With Move 10, a fast mover reaches 40 only on a single unspent action; otherwise k drops to 1
  // and the reach to 20.
  if (k == 2 && (c.actionsLeft > 1 || c.actionsTaken != 0)) k = 1;
  return static_cast<double>(c.move) * static_cast<double>(1 << k);
}

int minimumMove(const Character& c) {
  if (c.moveSpeed == FullOut) return c.move / 2;
  if (c.moveSpeed == HighSpeed) return 1;
  return 0;
}
