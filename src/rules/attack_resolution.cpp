/*
 * Turns cover and reaction into a hit or miss without keeping state: startReaction or
 * rolledReaction supplies the reaction, attackDifficulty adds the cover roll, and attackResult
 * compares the attack roll with it.
 */
#include "rules/attack_resolution.h"

#include <cstdint>

#include "base/int32.h"
#include "rules/wrapping.h"

DiceCode coverCode(const DiceCode& light, const DiceCode& smoke, const DiceCode& protection) {
  return plus(isGreater(light, smoke) ? light : smoke, protection);
}

ReactionStart startReaction(int earlier, int actionsTaken, int rangeDifficulty) {
  const bool mayReact = actionsTaken >= 0;
  if (earlier >= 0 && mayReact) return {ReactionStart::Kind::Earlier, earlier};
  if (earlier >= 0) {
    // The target is barred from acting but has an earlier roll: 12 with range difficulty 10 gives
    // 22.
    return {ReactionStart::Kind::EarlierFull, addWrapping(earlier, rangeDifficulty)};
  }
  if (!mayReact) return {ReactionStart::Kind::CannotReact, rangeDifficulty};
  return {ReactionStart::Kind::Ask, rangeDifficulty};
}

int rolledReaction(int roll, bool fullReaction, int rangeDifficulty) {
  return fullReaction ? addWrapping(roll, rangeDifficulty) : roll;
}

int attackDifficulty(int coverRoll, int reaction) {
  return addWrapping(coverRoll, reaction);
}

ReactionChoices reactionChoices(int actionsLeft, int actionsTaken) {
  // With 0 left and 0 taken, both an extra action and a full reaction are offered.
  return {actionsLeft > 0, actionsTaken >= 0, actionsLeft < 1 && actionsTaken == 0};
}

bool extraActionPenalised(int actionsLeft, int actionsTaken) {
  return actionsLeft > 0 || actionsTaken > 0;
}

const char* reactionSkill(bool ranged, bool targetWieldsMelee) {
  if (ranged) return "Dodge";
  return targetWieldsMelee ? "Melee Parry" : "Brawling Parry";
}

AttackResult attackResult(int roll, int difficulty) {
  // Widened before subtracting because 2147483647 less -1 overflows an int; the clamp then gives
  // 2147483647.
  return {roll >= difficulty,
          clampToInt32(static_cast<int64_t>(roll) - static_cast<int64_t>(difficulty))};
}
