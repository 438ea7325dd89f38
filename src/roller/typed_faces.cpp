/*
 * Reads typed text as a total or as the faces of dice, and answers with a TypedDice whose kind
 * tells the caller what to do. Both public functions first call readWords, which settles empty
 * text, a single number and bad words by itself; only a list of valid faces goes on to be matched
 * against the dice expected. Nothing is kept between calls, so after a request for another face
 * the whole text is read again.
 */
#include "roller/typed_faces.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "rules/dice.h"
#include "rules/wrapping.h"

namespace {

// Longer words are cut in a reason, which must stay one line of the dialogue.
constexpr std::size_t kQuotedAtMost = 10;

std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

std::string quoted(std::string_view word) {
  if (word.size() <= kQuotedAtMost) return std::string(word);
  return std::string(word.substr(0, kQuotedAtMost)) + "...";
}

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    // After the last word `find` gives npos, which the minimum turns into the end of the text.
    // Only spaces separate words; a tab stays in its word and is refused later as not a number.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// A word of digits as a number up to the largest int; nothing for anything else.
std::optional<int> numberOf(std::string_view word) {
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long run of digits is given up long before `value` could
    // overflow its 64 bits.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

TypedDice refused(std::string message) {
  TypedDice typed;
  typed.kind = TypedDice::Kind::Refused;
  typed.message = std::move(message);
  return typed;
}

// The words as numbers: a total when there is one word, faces of 1 to 6 when there are more.
// Sets `typed` to Nothing, Total or Refused and answers false when there are no faces to read.
bool readWords(std::string_view text, TypedDice& typed, std::vector<int>& faces) {
  const std::vector<std::string_view> words = wordsOf(text);
  if (words.empty()) return false;
  for (std::string_view word : words) {
    for (char c : word) {
      if (c < '0' || c > '9') {
        typed = refused(format("\"%s\" is not a number", quoted(word).c_str()));
        return false;
      }
    }
    // Only digits are left at this point, so having no number can only mean that the word exceeds
    // the largest int.
    if (!numberOf(word)) {
      typed = refused(format("%s is too large", quoted(word).c_str()));
      return false;
    }
  }
  // One word is a total whatever the code, even for a single die: "6" is a total of 6 and no
  // further face is asked for.
  if (words.size() == 1) {
    typed.kind = TypedDice::Kind::Total;
    typed.total = *numberOf(words.front());
    return false;
  }
  for (std::string_view word : words) {
    const int face = *numberOf(word);
    if (face < 1 || face > 6) {
      typed = refused(format("A die shows 1 to 6, not %s", quoted(word).c_str()));
      return false;
    }
    faces.push_back(face);
  }
  return true;
}

TypedDice nextFace(const char* which) {
  TypedDice typed;
  typed.kind = TypedDice::Kind::NextFace;
  typed.message = format("%s die shows 6: type its next face", which);
  return typed;
}

}  // namespace

TypedDice readTypedRoll(std::string_view text, const DiceCode& code, bool wild) {
  TypedDice typed;
  std::vector<int> faces;
  if (!readWords(text, typed, faces)) return typed;

  const std::string rolled = toText(code) + (wild ? " with WD" : "");
  // The wild die is one of the code's dice: 4D with it takes 3 normal faces and 1 wild one.
  // Widening first keeps the subtraction from overflowing, and 0D with the wild die still expects
  // one face.
  const int64_t normalCount =
      std::max<int64_t>(0, static_cast<int64_t>(code.dice) - (wild ? 1 : 0));
  const int64_t expected = normalCount + (wild ? 1 : 0);
  const auto typedCount = static_cast<long long>(faces.size());
  if (expected == 0) return refused(format("%s has no dice: type the total", rolled.c_str()));
  // Has to be checked before the split below, which would otherwise point past the end of `faces`.
  // It also ensures at least one wild face for the test of the last one.
  if (typedCount < expected) {
    return refused(format("Too few faces: %s takes %lld, %lld typed", rolled.c_str(),
                          static_cast<long long>(expected), typedCount));
  }
  const auto split = faces.begin() + static_cast<std::ptrdiff_t>(normalCount);
  typed.normal.assign(faces.begin(), split);
  if (!wild) {
    if (typedCount > expected) {
      return refused(format("Too many faces: %s takes %lld, %lld typed", rolled.c_str(),
                            static_cast<long long>(expected), typedCount));
    }
  } else {
    // What follows the normal faces belongs to the wild die, which goes on only after a 6. For 3D,
    // "3 5 6 6 2" gives normal 3 5 and wild 6 6 2; "3 5 2 4" is refused by count, and "3 5 6 2 4"
    // because the wild die stopped at 2.
    for (auto face = split; face != faces.end(); ++face) {
      const bool last = face + 1 == faces.end();
      typed.wild.push_back(*face);
      if (*face == 6 || last) continue;
      // The wild die stopped here, yet more faces follow.
      if (face == split) {
        return refused(format("Too many faces: %s takes %lld, %lld typed", rolled.c_str(),
                              static_cast<long long>(expected), typedCount));
      }
      return refused(format("Too many faces: the wild die stopped at %d", *face));
    }
    if (typed.wild.back() == 6) return nextFace("The wild");
  }
  typed.kind = TypedDice::Kind::Faces;
  typed.total = totalOfFaces(code.pips, typed.normal, typed.wild);
  return typed;
}

// Here every die goes on after a 6, so faces and dice are counted apart. For 2 points, "6 3 5" is
// one die of 6 and 3 and another of 5, 14 in all; a further 2 would start a third die and is
// refused.
TypedDice readTypedPointDice(std::string_view text, int points) {
  TypedDice typed;
  std::vector<int> faces;
  if (!readWords(text, typed, faces)) return typed;

  const char* dice = points == 1 ? "die" : "dice";
  int started = 0;
  bool rollsAgain = false;
  for (int face : faces) {
    if (!rollsAgain) {
      if (started == points) {
        return refused(format("Too many faces: %d CP roll %d %s", points, points, dice));
      }
      ++started;
    }
    typed.normal.push_back(face);
    typed.total = addWrapping(typed.total, face);
    rollsAgain = face == 6;
  }
  // Comes before the count of dice: for 3 points, "4 6" first asks for the face after the 6, and
  // dice not yet typed are reported only once that die has stopped.
  if (rollsAgain) return nextFace("A point");
  if (started < points) {
    return refused(
        format("Too few faces: %d CP roll %d %s, %d typed", points, points, dice, started));
  }
  typed.kind = TypedDice::Kind::Faces;
  return typed;
}
