/*
 * Builds its rolls from rollDie, so the order of the calls decides which die gets which face of a
 * seeded source. rollWithWildDie only collects faces and leaves the arithmetic to totalOfFaces, so
 * rolled faces and faces entered by hand follow the same wild die rule.
 */
#include "rules/dice.h"

#include <cstdint>

#include "rules/wrapping.h"

int rollDie(RandomSource& random) {
  return static_cast<int>(random.uniform(5)) + 1;
}

int rollDice(RandomSource& random, int n) {
  int32_t sum = 0;
  for (int i = 0; i < n; ++i) sum = addWrapping(sum, rollDie(random));
  return sum;
}

int rollDice(int n) {
  return rollDice(sharedRandom, n);
}

int rollDiceCode(RandomSource& random, const DiceCode& code) {
  return addWrapping(code.pips, rollDice(random, code.dice));
}

int rollDiceCode(const DiceCode& code) {
  return rollDiceCode(sharedRandom, code);
}

int rollExploding(RandomSource& random, std::vector<int>& rolls) {
  int32_t sum = 0;
  int die;
  // The 6 is added before the loop tests it: faces 6, 6, 2 give 14.
  do {
    die = rollDie(random);
    rolls.push_back(die);
    sum = addWrapping(sum, die);
  } while (die == 6);
  return sum;
}

int rollWithWildDie(RandomSource& random, const DiceCode& code, bool wild,
                    std::vector<int>& normalRolls, std::vector<int>& wildRolls) {
  // Sizes rather than iterators, since push_back may reallocate the lists.
  const std::size_t normalBefore = normalRolls.size();
  const std::size_t wildBefore = wildRolls.size();
  // In 64 bits: the least dice count less one must not overflow.
  int64_t normalCount = static_cast<int64_t>(code.dice) - (wild ? 1 : 0);
  for (int64_t i = 0; i < normalCount; ++i) normalRolls.push_back(rollDie(random));
  if (wild) {
    int die;
    do {
      die = rollDie(random);
      wildRolls.push_back(die);
    } while (die == 6);
  }
  // Only this roll's faces count, whatever the lists held before.
  return totalOfFaces(code.pips, std::span<const int>(normalRolls).subspan(normalBefore),
                      std::span<const int>(wildRolls).subspan(wildBefore));
}

// Example: 2 pips, normal 3 and 5, wild 6 then 1 add up to 17; the closing 1 takes off 1 + 5,
// leaving 11.
int totalOfFaces(int pips, std::span<const int> normalFaces, std::span<const int> wildFaces) {
  int32_t total = pips;
  // Stays 0 without normal dice, so a final wild 1 then cancels only itself.
  int highest = 0;
  for (int face : normalFaces) {
    total = addWrapping(total, face);
    if (face > highest) highest = face;
  }
  for (int face : wildFaces) total = addWrapping(total, face);
  // A wild die that ends on 1 cancels itself and the best normal die.
  if (!wildFaces.empty() && wildFaces.back() == 1) total = subtractWrapping(total, 1 + highest);
  return total;
}
