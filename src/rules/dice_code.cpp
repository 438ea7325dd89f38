/*
 * Formats, compares and combines dice codes field by field; dice and pips never carry into each
 * other.
 */
#include "rules/dice_code.h"

#include <cstdio>

#include "rules/wrapping.h"

std::string toText(const DiceCode& code) {
  // The longest text, two times -2147483648 around the "D", takes 23 characters and the
  // terminator.
  char buffer[32];
  if (code.pips == 0) {
    std::snprintf(buffer, sizeof buffer, "%dD", code.dice);
  } else {
    // "%+d" gives the sign either way, so "2D+-1" never appears.
    std::snprintf(buffer, sizeof buffer, "%dD%+d", code.dice, code.pips);
  }
  return buffer;
}

// Dice decide first: 3D-5 is greater than 2D+9.
bool isGreater(const DiceCode& a, const DiceCode& b) {
  return a.dice > b.dice || (a.dice == b.dice && a.pips > b.pips);
}

bool isZero(const DiceCode& code) {
  return addWrapping(code.dice, code.pips) == 0;
}

DiceCode plus(const DiceCode& a, const DiceCode& b) {
  return DiceCode(addWrapping(a.dice, b.dice), addWrapping(a.pips, b.pips));
}

DiceCode minus(const DiceCode& a, const DiceCode& b) {
  return DiceCode(subtractWrapping(a.dice, b.dice), subtractWrapping(a.pips, b.pips));
}
