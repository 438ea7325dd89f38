#pragma once
// What the game master types into the dice roller's typed-result field, read against the roll it
// stands for. A game master who rolls physical dice types either the total or the faces the dice
// show, separated by spaces:
//
// - a single number is the total, as it always was (the pips are not added to it);
// - several numbers are the faces, each 1 to 6: for the first roll as many as the code has dice,
//   the last being the wild die when the wild die is on; a wild 6 is followed by the wild die's
//   next face, and so on until one is not 6. The pips are added and a wild die ending on 1
//   cancels itself and the best normal die, as when the roller rolls;
// - for a point roll, one die per point, each followed by its next face while it shows 6.
//
// Anything else (a face of 0 or 7, too many or too few faces, letters, a number too large) is
// refused with a one-line reason, and a wild or point die left on a 6 asks for its next face:
// nothing is rolled in either case.

#include <string>
#include <string_view>
#include <vector>

#include "rules/dice_code.h"

struct TypedDice {
  enum class Kind {
    Nothing,   // the field is empty (or only spaces): roll the dice
    Total,     // one number: `total`
    Faces,     // faces: `normal` and `wild` (point dice: `normal`), and their `total`
    NextFace,  // faces so far end on a 6 that rolls again: `message` asks for the next face
    Refused,   // `message` says why
  };
  Kind kind = Kind::Nothing;
  int total = 0;
  std::vector<int> normal;
  std::vector<int> wild;
  std::string message;
};

// The first roll of `code`, with or without the wild die.
TypedDice readTypedRoll(std::string_view text, const DiceCode& code, bool wild);

// A point roll of `points` exploding dice. `total` is what the dice add, without the pips.
TypedDice readTypedPointDice(std::string_view text, int points);
