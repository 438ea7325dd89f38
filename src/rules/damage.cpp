/*
 * Turns two rolled totals into one margin for the victim; a tumble below the resistance stops
 * before any damage is applied.
 */
#include "rules/damage.h"

#include <cstdint>

#include "base/int32.h"
#include "rules/character.h"
#include "rules/item.h"

std::string resistanceRollName(int damageType) {
  return std::string(1, DamageType::name(damageType)[0]) + "Resist";
}

// Example: 2147483647 against -1 differs by 2147483648, clamped to 2147483647.
int damageMargin(int damage, int resist) {
  return clampToInt32(static_cast<int64_t>(damage) - static_cast<int64_t>(resist));
}

int applyHit(Character& victim, int damage, int resist) {
  return victim.applyDamage(damageMargin(damage, resist));
}

int applyTumble(Character& victim, int damage, int resist) {
  if (damage < resist) return -1;
  return applyHit(victim, damage, resist);
}
