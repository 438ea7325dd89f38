#pragma once
// The roll operations of the rules. Every die is one uniform(5) + 1, drawn in order, so a seeded
// source gives a known sequence of rolls. Sums wrap modulo 2^32 rather than overflow.

#include <span>
#include <vector>

#include "rules/dice_code.h"
#include "rules/random_source.h"

// One six-sided die, 1..6.
int rollDie(RandomSource& random);

// The sum of n dice; 0 when n < 1. The overload without a source draws from sharedRandom.
int rollDice(RandomSource& random, int n);
int rollDice(int n);

// The pips plus the sum of `dice` dice; just the pips when dice <= 0. The overload without a
// source draws from sharedRandom.
int rollDiceCode(RandomSource& random, const DiceCode& code);
int rollDiceCode(const DiceCode& code);

// One die that explodes: rolled again while it shows 6. Every face is appended to `rolls` and
// added to the result.
int rollExploding(RandomSource& random, std::vector<int>& rolls);

// The dice roller's roll of a code. With `wild` set, one of the code's dice is the wild die: it
// is rolled after the normal dice and rolled again while it shows 6; when its final face is 1, that
// 1 and the highest normal die are taken off the total. A code of no dice still rolls the wild die.
int rollWithWildDie(RandomSource& random, const DiceCode& code, bool wild,
                    std::vector<int>& normalRolls, std::vector<int>& wildRolls);

// The total of faces already known (rolled or read off physical dice): the pips plus every face;
// when the wild die's last face is 1, that 1 and the highest normal face are taken off again. An
// empty `wildFaces` is a roll without the wild die.
int totalOfFaces(int pips, std::span<const int> normalFaces, std::span<const int> wildFaces);
