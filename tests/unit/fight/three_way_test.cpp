// The three-way rule of taking a step back, over one value and over lists.

#include "fight/three_way.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the rule on one int: the step's old value 1 returns only if the field still holds what
// the step left, so 5 over 5 gives 1, while 7 over 5 stays 7. Without an after value the old one
// is written whatever the field holds.
TEST(ThreeWay, AValueGoesBackUnlessChangedSinceTheStep) {
  struct Case {
    const char* what;
    int now;
    std::optional<int> after;
    int restored;
  };
  const Case cases[] = {
      {"untouched since the step", 5, 5, 1},
      {"changed on a sheet since the step", 7, 5, 7},
      {"restoring exactly", 7, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int field = c.now;
    three_way::restore(field, 1, c.after ? &*c.after : nullptr);
    EXPECT_EQ(field, c.restored);
  }
}

// Makes one element per character, so "aab" becomes "a", "a", "b" and repeated letters test
// duplicates.
std::vector<std::string> list(const std::string& letters) {
  std::vector<std::string> result;
  for (char letter : letters) result.emplace_back(1, letter);
  return result;
}

TEST(ThreeWay, AListTakesBackOnlyWhatTheStepDid) {
  struct Case {
    const char* what;
    const char* target;
    const char* after;  // nullptr: restoring exactly
    const char* now;
    const char* merged;
  };
  // In the last row the step took b and c, and a has since given way to z; b returns at index 1
  // and c at index 2, giving "zbc".
  const Case cases[] = {
      {"nothing since the step", "abc", "ab", "ab", "abc"},
      {"restoring exactly", "abc", nullptr, "xyz", "abc"},
      {"what the step took comes back at its place", "abc", "ac", "acd", "abcd"},
      {"what the step added goes", "ab", "abx", "abxd", "abd"},
      {"what the game master took since stays gone", "abc", "abcx", "ac", "ac"},
      {"equal elements count one by one", "aab", "aabb", "aabbb", "aabb"},
      {"a place past the end goes to the end", "abc", "a", "z", "zbc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Null, not an empty list, asks for an exact restore.
    const std::vector<std::string> after = c.after ? list(c.after) : std::vector<std::string>();
    EXPECT_EQ(three_way::mergedList(list(c.target), c.after ? &after : nullptr, list(c.now)),
              list(c.merged));
  }
}

}  // namespace
