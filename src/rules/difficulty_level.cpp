/*
 * Maps level indexes to names and numbers through one table, whose rows must follow the enum's
 * order and whose numbers must ascend, since levelOf stops at the first match.
 */
#include "rules/difficulty_level.h"

namespace {

struct Band {
  const char* name;
  int number;
};

constexpr Band bands[DifficultyLevel::count] = {
    {"Very Easy", 5},  {"Easy", 10},           {"Medium", 15},
    {"Difficult", 20}, {"Very Difficult", 30}, {"Heroic", 31},
};

int clampLevel(int level) {
  if (level < 0) return 0;
  if (level >= DifficultyLevel::count) return DifficultyLevel::count - 1;
  return level;
}

}  // namespace

const char* DifficultyLevel::name(int level) {
  return bands[clampLevel(level)].name;
}

int levelOf(int number) {
  for (int level = 0; level < DifficultyLevel::count; ++level) {
    // 12 passes 5 and 10 and stops at 15, level 2; 32 matches no row and falls through to Heroic.
    if (bands[level].number >= number) return level;
  }
  return DifficultyLevel::Heroic;
}

int numberOf(int level) {
  return bands[clampLevel(level)].number;
}
