/*
 * Checks dice codes, difficulty bands, the random word generator and the die rolls built on it,
 * each layer against known answers. The generator is compared word by word with std::mt19937, so a
 * change to seeding or state refresh shows up at once. Rolls are then tested with scripted words,
 * where the wanted faces are fixed in advance, or with a twin generator that replays the same
 * seed. Many of these tests read one more word after the roll, because a roll that takes too many
 * or too few words would shift the rolls after it even when its own total is right.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <vector>

#include "rules/dice.h"
#include "rules/dice_code.h"
#include "rules/difficulty_level.h"
#include "rules/random_source.h"
#include "scripted_random.h"

// The sign of negative pips comes from the number itself, so a plus is added just for positive
// pips, and zero pips leave no trace in the text.
TEST(DiceCode, TextShowsPipsWithTheirSignAndNoneWhenZero) {
  EXPECT_EQ(toText(DiceCode(4, 0)), "4D");
  EXPECT_EQ(toText(DiceCode(3, 2)), "3D+2");
  EXPECT_EQ(toText(DiceCode(2, -1)), "2D-1");
  EXPECT_EQ(toText(DiceCode(0, 5)), "0D+5");
  EXPECT_EQ(toText(DiceCode(INT_MIN, INT_MIN)), "-2147483648D-2147483648");
  EXPECT_EQ(toText(DiceCode()), "0D");
}

TEST(DiceCode, ComparisonsAndArithmetic) {
  struct Case {
    DiceCode a, b;
    bool greater;
    DiceCode sum, difference;
  };
  // The dice count decides before the pips: 3D is greater than 2D+2 although 3 + 0 is less than 2
  // + 2. Pips count when the dice are equal, as in 3D+1 against 3D. Sum and difference work on
  // dice and pips separately, so 3D minus 2D+2 is 1D-2.
  const Case cases[] = {
      {{3, 0}, {2, 2}, true, {5, 2}, {1, -2}},
      {{2, 2}, {3, 0}, false, {5, 2}, {-1, 2}},
      {{3, 1}, {3, 0}, true, {6, 1}, {0, 1}},
      {{3, 0}, {3, 0}, false, {6, 0}, {0, 0}},
      {{4, 1}, {2, 2}, true, {6, 3}, {2, -1}},
      // No carrying: three pips stay pips.
      {{1, 2}, {0, 1}, true, {1, 3}, {1, 1}},
      // Values from files may be extreme: the components wrap instead of overflowing.
      {{INT_MAX, INT_MIN}, {1, 1}, true, {INT_MIN, INT_MIN + 1}, {INT_MAX - 1, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toText(c.a) + " vs " + toText(c.b));
    EXPECT_EQ(isGreater(c.a, c.b), c.greater);
    EXPECT_EQ(plus(c.a, c.b), c.sum);
    EXPECT_EQ(minus(c.a, c.b), c.difference);
  }
}

// A code is zero when dice plus pips give 0, so 1D-1 counts as zero though it still has a die to
// roll. Use a comparison with DiceCode() where both parts must be 0.
TEST(DiceCode, ZeroIsASumTest) {
  EXPECT_TRUE(isZero(DiceCode()));
  EXPECT_TRUE(isZero(DiceCode(1, -1)));
  EXPECT_TRUE(isZero(DiceCode(-2, 2)));
  EXPECT_FALSE(isZero(DiceCode(2, -1)));
  // 4D+1 minus 2D+2 is 2D-1, and 2 - 1 = 1 is not zero.
  EXPECT_FALSE(isZero(minus(DiceCode(4, 1), DiceCode(2, 2))));
  EXPECT_TRUE(isZero(DiceCode(INT_MIN, INT_MIN)));  // wraps to 0
  // This sum wraps as well, but to -2, so it stays different from zero.
  EXPECT_FALSE(isZero(DiceCode(INT_MAX, INT_MAX)));
}

TEST(DifficultyLevel, BandsAndNames) {
  // Both sides of each band edge are listed: 10 is still level 1 and 11 is level 2. Zero and
  // negative numbers fall into level 0, and everything above 30 into level 5.
  const std::pair<int, int> levels[] = {
      {INT_MIN, 0}, {-3, 0}, {0, 0},  {5, 0},  {6, 1},  {10, 1}, {11, 2},   {15, 2},
      {16, 3},      {20, 3}, {21, 4}, {30, 4}, {31, 5}, {32, 5}, {1000, 5}, {INT_MAX, 5}};
  for (auto [number, level] : levels) EXPECT_EQ(levelOf(number), level) << number;

  // A level's number is the top of its band, except for the last, which has no top and uses its
  // lowest number, 31. That keeps the round trip through levelOf on the same level.
  const int numbers[] = {5, 10, 15, 20, 30, 31};
  const char* names[] = {"Very Easy", "Easy", "Medium", "Difficult", "Very Difficult", "Heroic"};
  for (int level = 0; level < DifficultyLevel::count; ++level) {
    EXPECT_EQ(numberOf(level), numbers[level]);
    EXPECT_STREQ(DifficultyLevel::name(level), names[level]);
    EXPECT_EQ(levelOf(numberOf(level)), level);
  }
  // Indexes read from files outside the table are clamped into it.
  EXPECT_EQ(numberOf(-1), 5);
  EXPECT_EQ(numberOf(9), 31);
  EXPECT_STREQ(DifficultyLevel::name(INT_MIN), "Very Easy");
  EXPECT_STREQ(DifficultyLevel::name(INT_MAX), "Heroic");
}

TEST(RandomSource, SingleValueSeedIsTheReferenceGenerator) {
  RandomSource random;
  random.seedFromValue(5489);
  std::mt19937 reference(5489);
  uint32_t word = 0;
  // The state holds 624 words, so 10000 draws pass through many refreshes of it and not just the
  // first block.
  for (int i = 1; i <= 10000; ++i) {
    word = random.nextWord();
    ASSERT_EQ(word, reference()) << "word " << i;
  }
  // The C++ standard names this value as the 10000th output of a default std::mt19937, so the
  // check does not rest on the library's generator alone.
  EXPECT_EQ(word, 4123659995u);

  for (uint32_t seed : {0u, 1u, 19650218u, 0xffffffffu}) {
    random.seedFromValue(seed);
    std::mt19937 other(seed);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(random.nextWord(), other()) << seed << " " << i;
  }
}

TEST(RandomSource, UnseededSourceUsesTheReferenceDefault) {
  RandomSource random;
  std::mt19937 reference;
  // 700 draws go past the 624 words of one state block, so the first refresh is covered too.
  for (int i = 0; i < 700; ++i) ASSERT_EQ(random.nextWord(), reference());
}

TEST(RandomSource, ArraySeedIsTheReferenceInitialisation) {
  // The published output of the reference implementation for this key.
  const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
  RandomSource random;
  random.seedFromKey(key, 4);
  const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
  for (uint32_t word : expected) EXPECT_EQ(random.nextWord(), word);
}

TEST(RandomSource, WordSeedUsesAllOf624Words) {
  std::vector<uint32_t> key(RandomSource::stateSize);
  // The multiplication spreads the index over the word, and the cast keeps the low 32 bits, so the
  // key has no run of equal or small words.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint32_t>(i * 2654435761u);

  RandomSource words;
  // No length is passed here: the caller must supply a buffer of stateSize words. The result has
  // to match the general key seeding with the same 624 words.
  words.seedFromWords(key.data());
  RandomSource general;
  general.seedFromKey(key.data(), key.size());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(words.nextWord(), general.nextWord());

  // A difference in any word, the last one included, gives another state.
  for (std::size_t changed : {std::size_t{0}, std::size_t{311}, std::size_t{623}}) {
    std::vector<uint32_t> other = key;
    other[changed] ^= 1u;
    RandomSource a;
    a.seedFromWords(key.data());
    RandomSource b;
    b.seedFromWords(other.data());
    bool differs = false;
    // The states are compared directly, so a difference is found even if it would not yet show in
    // the first outputs.
    for (int i = 0; i < RandomSource::stateSize; ++i) differs |= a.state[i] != b.state[i];
    EXPECT_TRUE(differs) << changed;
  }
}

TEST(RandomSource, AutomaticSeedingFallsBackToTheClock) {
  EXPECT_EQ(RandomSource::clockSeed(0, 0, 0), 0u);
  // Bytes in memory order, h = h * 257 + byte: time 1 has byte 1 first, then 7 zero bytes.
  uint32_t h1 = 1;
  for (int i = 0; i < 7; ++i) h1 *= 257u;
  EXPECT_EQ(RandomSource::clockSeed(1, 0, 0), h1);
  // The second argument is hashed as four bytes, low byte first: the 2 is followed by three zero
  // bytes, each multiplying by 257.
  EXPECT_EQ(RandomSource::clockSeed(0, 2, 0), 2u * 257u * 257u * 257u);
  // The third argument is added to the hash of the first before the hash of the second is XORed
  // in. Changing that order changes the seed.
  EXPECT_EQ(RandomSource::clockSeed(1, 2, 5), (h1 + 5u) ^ (2u * 257u * 257u * 257u));

  // Without a device, two seedings in the same second and tick still differ (the counter).
  RandomSource a;
  RandomSource b;
  a.seedAutomatic("/nonexistent/random-device");
  b.seedAutomatic("/nonexistent/random-device");
  bool differs = false;
  for (int i = 0; i < 8; ++i) differs |= a.nextWord() != b.nextWord();
  EXPECT_TRUE(differs);

  // A device that ends early is a failed read: the clock is used, nothing is read out of bounds.
  RandomSource c;
  c.seedAutomatic("/dev/null");
  c.nextWord();

  // With the default source, two seedings in a row must also give different sequences.
  RandomSource d;
  RandomSource e;
  d.seedAutomatic();
  e.seedAutomatic();
  differs = false;
  for (int i = 0; i < 8; ++i) differs |= d.nextWord() != e.nextWord();
  EXPECT_TRUE(differs);
}

TEST(RandomSource, UniformMasksAndRejects) {
  struct Case {
    uint32_t n;
    std::vector<uint32_t> words;
    uint32_t result;
    int consumed;
  };
  // The bound n is itself a possible result. The mask is the smallest run of one bits that covers
  // n: for 100 it is 127, so 0x7f is rejected and 0x64, which is 100, is accepted. Rejecting,
  // where a remainder would fold the surplus values back, keeps the results equally likely.
  const Case cases[] = {
      // A die: mask 7, 6 and 7 are rejected, one word per attempt.
      {5, {0x10u}, 0, 1},
      {5, {6, 7, 0xfffffff6u, 0x5u}, 5, 4},
      {5, {0xffffff0fu, 3}, 3, 2},
      {0, {0xffffffffu}, 0, 1},
      {1, {2}, 0, 1},
      {2, {3, 7, 2}, 2, 3},
      {100, {0x7fu, 0x64u}, 100, 2},
      {0xffffffffu, {0xdeadbeefu}, 0xdeadbeefu, 1},
      {0x80000000u, {0xffffffffu, 0x80000000u}, 0x80000000u, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<uint32_t> words = c.words;
    // This marker follows the scripted words, so reading it next proves that uniform stopped
    // exactly where expected.
    words.push_back(0xabcdefu);
    RandomSource random = scriptedSource(words);
    EXPECT_EQ(random.uniform(c.n), c.result);
    EXPECT_EQ(random.nextWord(), 0xabcdefu) << "words consumed";
    EXPECT_EQ(random.left, static_cast<int>(words.size()) - c.consumed - 1);
  }
}

TEST(Dice, DieFacesCoverOneToSixOnly) {
  RandomSource random;
  random.seedFromValue(42);
  std::set<int> faces;
  for (int i = 0; i < 2000; ++i) {
    int face = rollDie(random);
    ASSERT_GE(face, 1);
    ASSERT_LE(face, 6);
    faces.insert(face);
    ASSERT_LE(random.uniform(5), 5u);
  }
  EXPECT_EQ(faces.size(), 6u);
}

TEST(Dice, SeededRollsFollowTheWordOrder) {
  // A die is one accepted uniform(5) + 1; a twin generator replays the same words by hand.
  auto face = [](RandomSource& twin) {
    uint32_t y;
    do y = twin.nextWord() & 7u;
    while (y > 5);
    return static_cast<int>(y) + 1;
  };
  RandomSource random;
  random.seedFromValue(2024);
  RandomSource twin;
  twin.seedFromValue(2024);

  int expected = 0;
  for (int i = 0; i < 7; ++i) expected += face(twin);
  EXPECT_EQ(rollDice(random, 7), expected);
  expected = 3;
  for (int i = 0; i < 4; ++i) expected += face(twin);
  EXPECT_EQ(rollDiceCode(random, DiceCode(4, 3)), expected);
  // Equal next words show that both generators have consumed the same number of words, rejected
  // ones included.
  EXPECT_EQ(random.nextWord(), twin.nextWord());

  // The shared generator is what the overloads without a source draw from.
  sharedRandom.seedFromValue(77);
  twin.seedFromValue(77);
  expected = 0;
  for (int i = 0; i < 3; ++i) expected += face(twin);
  EXPECT_EQ(rollDice(3), expected);
  expected = -2;
  for (int i = 0; i < 2; ++i) expected += face(twin);
  EXPECT_EQ(rollDiceCode(DiceCode(2, -2)), expected);
  EXPECT_EQ(sharedRandom.nextWord(), twin.nextWord());
}

TEST(Dice, NonPositiveCountsRollNothing) {
  RandomSource random = scriptedSource({0xabcu});
  EXPECT_EQ(rollDice(random, 0), 0);
  EXPECT_EQ(rollDice(random, -5), 0);
  EXPECT_EQ(rollDice(random, INT_MIN), 0);
  EXPECT_EQ(rollDiceCode(random, DiceCode(0, 2)), 2);
  EXPECT_EQ(rollDiceCode(random, DiceCode(-1, 7)), 7);
  EXPECT_EQ(rollDiceCode(random, DiceCode(INT_MIN, INT_MIN)), INT_MIN);
  EXPECT_EQ(random.nextWord(), 0xabcu) << "no word was consumed";
  // Pips from a file may be extreme: the sum wraps.
  RandomSource more = scriptedSource(dieWords({6}));
  // INT_MAX + 6 wraps to INT_MIN + 5.
  EXPECT_EQ(rollDiceCode(more, DiceCode(1, INT_MAX)), INT_MIN + 5);
}

TEST(Dice, ExplodingDieRollsAgainOnSix) {
  struct Case {
    std::vector<int> faces;
    int sum;
    std::vector<int> listed;
  };
  const Case cases[] = {
      {{3, 5}, 3, {3}},
      {{6, 2, 4}, 8, {6, 2}},
      {{6, 6, 6, 1}, 19, {6, 6, 6, 1}},
  };
  for (const Case& c : cases) {
    RandomSource random = scriptedSource(dieWords(c.faces));
    // 9 is no die face, so it is easy to see that the earlier content survives. For the faces 6,
    // 2, 4 the chain ends at 2: the sum is 8 and the 4 is not rolled.
    std::vector<int> rolls = {9};
    EXPECT_EQ(rollExploding(random, rolls), c.sum);
    std::vector<int> expected = {9};
    expected.insert(expected.end(), c.listed.begin(), c.listed.end());
    EXPECT_EQ(rolls, expected) << "appends to what is there";
  }
}

TEST(Dice, WildDie) {
  struct Case {
    const char* what;
    DiceCode code;
    bool wild;
    std::vector<int> faces;  // normal dice first, then the wild die
    int total;
    std::vector<int> normal, wildRolls;
  };
  // With the wild die, one of the code's dice is replaced by it, and it is rolled last. If its
  // chain ends on 1, that 1 and the highest normal die are left out of the total, but both stay in
  // the lists. For 4D with 6, 6, 2 and a wild 1, the total is 6 + 6 + 2 - 6 = 8. A normal 6 does
  // not roll again.
  const Case cases[] = {
      {"three dice, no wild die", {3, 2}, false, {4, 1, 6}, 13, {4, 1, 6}, {}},
      {"two normal, wild 6 then 4", {3, 2}, true, {2, 5, 6, 4}, 19, {2, 5}, {6, 4}},
      {"first wild roll 1 loses it and the best die", {3, 2}, true, {2, 5, 1}, 4, {2, 5}, {1}},
      {"wild 6 then 1 also loses", {3, 0}, true, {3, 4, 6, 1}, 9, {3, 4}, {6, 1}},
      {"one die: only the wild die", {1, 0}, true, {1}, 0, {}, {1}},
      {"one die wild 1 leaves the pips", {1, 3}, true, {1}, 3, {}, {1}},
      {"no dice still roll the wild die", {0, 2}, true, {5}, 7, {}, {5}},
      {"no dice, wild 1", {0, 2}, true, {1}, 2, {}, {1}},
      {"negative dice, wild", {-3, 1}, true, {6, 2}, 9, {}, {6, 2}},
      {"no dice, no wild die", {0, 4}, false, {}, 4, {}, {}},
      {"highest of several equal", {4, 0}, true, {6, 6, 2, 1}, 8, {6, 6, 2}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> words = dieWords(c.faces);
    words.push_back(0x1234u);
    RandomSource random = scriptedSource(words);
    std::vector<int> normal, wildRolls;
    EXPECT_EQ(rollWithWildDie(random, c.code, c.wild, normal, wildRolls), c.total);
    EXPECT_EQ(normal, c.normal);
    EXPECT_EQ(wildRolls, c.wildRolls);
    EXPECT_EQ(random.nextWord(), 0x1234u) << "every scripted die was used, no more";
  }
  // The least dice count with a wild die does not overflow.
  RandomSource random = scriptedSource(dieWords({3}));
  std::vector<int> normal, wildRolls;
  EXPECT_EQ(rollWithWildDie(random, DiceCode(INT_MIN, 0), true, normal, wildRolls), 3);
}

TEST(Dice, ReferenceSeedGivesAKnownRollSequence) {
  // Faces worked out from the reference generator's words (word & 7, 6 and 7 rejected): the
  // 2nd, 3rd, 6th and 15th words are rejected on the way.
  RandomSource random;
  random.seedFromValue(5489);
  std::vector<int> faces;
  for (int i = 0; i < 12; ++i) faces.push_back(rollDie(random));
  EXPECT_EQ(faces, (std::vector<int>{5, 2, 5, 6, 2, 3, 4, 4, 6, 5, 3, 1}));
  std::mt19937 reference(5489);
  reference.discard(16);
  EXPECT_EQ(random.nextWord(), reference()) << "exactly 16 words were consumed";

  random.seedFromValue(5489);
  std::vector<int> normal, wild;
  // The first two faces, 5 and 2, are the normal dice, the third, 5, is the wild die, and one pip
  // makes 13.
  EXPECT_EQ(rollWithWildDie(random, DiceCode(3, 1), true, normal, wild), 13);
  EXPECT_EQ(normal, (std::vector<int>{5, 2}));
  EXPECT_EQ(wild, (std::vector<int>{5}));
}
