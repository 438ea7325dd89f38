#pragma once
// Which band of a grenade's blast reaches a distance, and with what: band k reaches out to
// radii[k] inclusive, beyond the band before it, with the dice of bandDice[k] (a band's pips are
// never rolled). A band of no dice does no damage, so it catches nobody.

#include <array>
#include <optional>

#include "rules/dice_code.h"

// The band a distance falls in: the first k with distance <= radii[k], or -1 beyond them all.
int blastBand(const std::array<int, 4>& radii, float distance);

// The band that catches someone at `distance`, or none (beyond every band, or in one of no dice).
std::optional<int> catchingBand(const std::array<DiceCode, 4>& bandDice,
                                const std::array<int, 4>& radii, float distance);

// The damage code rolled against someone caught in `band`: its dice, no pips.
DiceCode bandDamage(const std::array<DiceCode, 4>& bandDice, int band);
