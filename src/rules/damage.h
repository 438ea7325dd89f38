#pragma once
// Damage against resistance, the one contest behind every hurt in a fight: an attack's hit, a
// tumble after a failed move and a grenade's blast all roll a damage total against the victim's
// resistance total and hand the margin to applyDamage.

#include <string>

class Character;

// The resistance roll against damage of a DamageType: the first letter of the type's name and
// "Resist", so "PResist" or "EResist". Any type but "Energy" counts as "Physical".
std::string resistanceRollName(int damageType);

// Damage less resistance. Either total may have been typed over with any number in the dice
// roller, so the difference is taken exactly and clamped to the int range: a huge damage against
// a negative resistance is a huge margin, never a wrapped-round negative one.
int damageMargin(int damage, int resist);

// The hit of an attack or a blast: the margin goes to `victim`'s applyDamage whatever its sign (a
// negative margin changes nothing and reports "Healthy"). Answers the WoundLevel the hit caused.
int applyHit(Character& victim, int damage, int resist);

// A tumble's damage: none when it is below the resist total (nothing happens; answers -1),
// otherwise applied as a hit, a margin of 0 included. Answers the WoundLevel caused, or -1.
int applyTumble(Character& victim, int damage, int resist);
