/*
 * Finds the blast band for a distance and its damage dice; bandDamage needs a band index from 0 to
 * 3.
 */
#include "rules/blast_bands.h"

int blastBand(const std::array<int, 4>& radii, float distance) {
  for (int k = 0; k < 4; ++k) {
    if (distance <= static_cast<float>(radii[k])) return k;
  }
  return -1;
}

std::optional<int> catchingBand(const std::array<DiceCode, 4>& bandDice,
                                const std::array<int, 4>& radii, float distance) {
  const int band = blastBand(radii, distance);
  // The sign is tested first, since -1 must not index bandDice.
  if (band < 0 || bandDice[band].dice <= 0) return std::nullopt;
  return band;
}

DiceCode bandDamage(const std::array<DiceCode, 4>& bandDice, int band) {
  return DiceCode(bandDice[band].dice, 0);
}
