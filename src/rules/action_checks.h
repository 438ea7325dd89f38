#pragma once
// Whether a character may attack or throw now: the checks both actions make before anything is
// rolled, in the order they are made. The dialogues say why in their own message boxes.

#include <string>

#include "rules/dice_code.h"

class Character;

enum class ActionRefusal {
  None,
  // No actions left this round.
  NoActionsLeft,
  // Something exclusive (a full-out move, a fall, a full reaction) bars any other action.
  Exclusive,
  // The target is out of the weapon's reach or the grenade's range.
  OutOfRange,
  // The skill less its penalties is nothing.
  NoDice
};

// The code `character` rolls for `skill`: its skill (or the attribute it falls back to) less the
// penalties on it, dice from dice and pips from pips.
DiceCode effectiveSkill(const Character& character, const std::string& skill);

// The first check `actor` fails for an action of `difficulty` (negative: out of range) rolled
// with `effective`, or None.
ActionRefusal checkAction(const Character& actor, int difficulty, const DiceCode& effective);
