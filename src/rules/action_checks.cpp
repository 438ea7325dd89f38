/*
 * Subtracts penalties from a skill, then tests the result and the actor's state in a fixed order,
 * the first failure deciding.
 */
#include "rules/action_checks.h"

#include "rules/character.h"

DiceCode effectiveSkill(const Character& character, const std::string& skill) {
  return minus(character.getSkill(skill).code, character.penaltyFor(skill));
}

ActionRefusal checkAction(const Character& actor, int difficulty, const DiceCode& effective) {
  // An undeclared count is negative and passes here.
  if (actor.actionsLeft == 0) return ActionRefusal::NoActionsLeft;
  if (actor.actionsTaken < 0) return ActionRefusal::Exclusive;
  if (difficulty < 0) return ActionRefusal::OutOfRange;
  if (isZero(effective)) return ActionRefusal::NoDice;
  return ActionRefusal::None;
}
