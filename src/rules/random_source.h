#pragma once
// The MT19937 Mersenne Twister with its reference seedings. Both seedings regenerate the state at
// once, so the output sequence for a given initialisation is that of the reference generator
// (and of std::mt19937 seeded with the same value).

#include <cstddef>
#include <cstdint>

class RandomSource {
 public:
  static constexpr int stateSize = 624;

  // Unseeded sources behave as if seeded with seedFromValue(5489), the reference default.
  RandomSource();

  // Seeds from 624 words of "/dev/urandom"; where that cannot be opened or read to the end, from a
  // hash of the calendar time and the processor clock (see clockSeed).
  void seedAutomatic();
  // The same with another random device, so that the fallback can be exercised.
  void seedAutomatic(const char* devicePath);

  // The reference single-value initialisation, then a regeneration.
  void seedFromValue(uint32_t seed);

  // The reference array initialisation with a key of 624 words, then a regeneration.
  void seedFromWords(const uint32_t key[stateSize]);

  // The reference array initialisation (init_by_array) for a key of any length, then a
  // regeneration. seedFromWords is this routine with a length of 624; other lengths exist so that
  // the routine can be checked against the reference output for published keys. An empty key is
  // taken as the one-word key {0}.
  void seedFromKey(const uint32_t* key, std::size_t length);

  // The next tempered output word.
  uint32_t nextWord();

  // A uniformly distributed integer in 0..n inclusive, by masking and rejection: each attempt
  // consumes one word, and uniform(0) consumes one word and returns 0.
  uint32_t uniform(uint32_t n);

  // The fallback seed: the bytes of `time` (8) and of `clockTicks` (4), in memory order, each
  // hashed as h = h * 257 + byte; the seed is (h1 + differ) XOR h2, all modulo 2^32.
  static uint32_t clockSeed(int64_t time, uint32_t clockTicks, uint32_t differ);

  uint32_t state[stateSize];
  // Index of the next state word to hand out (0..623).
  int next;
  // Words still to hand out before the state is regenerated (0..624).
  int left;

 private:
  void regenerate();
  void fillFromValue(uint32_t seed);
};

// The process-wide generator of every rule roll outside the dice roller, seeded automatically at
// static initialisation, before the entry function runs.
extern RandomSource sharedRandom;
