#pragma once
// A RandomSource that hands out a chosen sequence of output words: the words are untempered into
// the state, so nextWord returns them in order. After the script the source regenerates from that
// state like any other, so a test must script every word it consumes.

#include <cstdint>
#include <vector>

#include "rules/random_source.h"

inline uint32_t untemper(uint32_t y) {
  // Each step inverts one tempering step, last first, by fixed-point iteration.
  uint32_t x = y;
  x = y ^ (x >> 18);
  uint32_t t = x;
  for (int i = 0; i < 3; ++i) t = x ^ ((t << 15) & 0xefc60000u);
  x = t;
  t = x;
  for (int i = 0; i < 5; ++i) t = x ^ ((t << 7) & 0x9d2c5680u);
  x = t;
  t = x;
  for (int i = 0; i < 3; ++i) t = x ^ (t >> 11);
  return t;
}

inline RandomSource scriptedSource(const std::vector<uint32_t>& words) {
  RandomSource random;
  for (std::size_t i = 0; i < words.size() && i < RandomSource::stateSize; ++i) {
    random.state[i] = untemper(words[i]);
  }
  random.next = 0;
  random.left = static_cast<int>(words.size());
  return random;
}

// Words that make uniform(5) give these die faces: a face f is the word f - 1.
inline std::vector<uint32_t> dieWords(const std::vector<int>& faces) {
  std::vector<uint32_t> words;
  for (int face : faces) words.push_back(static_cast<uint32_t>(face - 1));
  return words;
}
