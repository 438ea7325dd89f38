#pragma once
// The six named difficulty bands. A band's number is its difficulty and at the same time its upper
// bound; "Heroic" (31) starts right after "Very Difficult" and has no upper bound.

struct DifficultyLevel {
  enum : int { VeryEasy = 0, Easy = 1, Medium = 2, Difficult = 3, VeryDifficult = 4, Heroic = 5 };
  static constexpr int count = 6;

  // "Very Easy", "Easy", "Medium", "Difficult", "Very Difficult", "Heroic". An index outside 0..5
  // (a melee weapon's difficulty read from a file can be anything) is clamped into the table.
  static const char* name(int level);
};

// The index of the band a difficulty number falls in: the smallest level whose number is at least
// `number`; everything above 31 is "Heroic", everything up to 5 (negatives too) "Very Easy".
int levelOf(int number);

// 5, 10, 15, 20, 30, 31 for levels 0 to 5; levels outside the table are clamped into it.
int numberOf(int level);
