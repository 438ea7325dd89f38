#pragma once
// A dice pool: a number of six-sided dice and a number of pips added to their sum, shown as a
// game master writes it ("2D-1", "3D", "1D+2"). The value is never normalised (three or more pips
// are not carried into a die) and both fields may be negative. Dice codes are never parsed from
// text: they are entered and stored as two separate integers.

#include <cstdint>
#include <string>

struct DiceCode {
  int32_t dice = 0;
  int32_t pips = 0;

  constexpr DiceCode() = default;
  constexpr DiceCode(int32_t dice, int32_t pips) : dice(dice), pips(pips) {}

  friend constexpr bool operator==(const DiceCode&, const DiceCode&) = default;
};

// The one text form of a code, everywhere it is shown: the dice, "D", then the pips with their
// sign, none when there are no pips ("2D-1", "3D", "1D+2", "0D+2").
std::string toText(const DiceCode& code);

// More dice, or as many dice and more pips.
bool isGreater(const DiceCode& a, const DiceCode& b);

// The system's test for a missing code: dice + pips is 0 (so 1D-1 also counts as zero). The sum
// wraps modulo 2^32.
bool isZero(const DiceCode& code);

// Componentwise, without carrying; each component wraps modulo 2^32.
DiceCode plus(const DiceCode& a, const DiceCode& b);
DiceCode minus(const DiceCode& a, const DiceCode& b);
