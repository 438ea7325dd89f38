/*
 * Produces 32-bit random words from a block of state that is renewed as a whole. Each seeding path
 * fills `state` and ends in regenerate(), which mixes the block and resets `next` and `left`.
 * nextWord() then hands the words out in order, tempering a copy of each, and regenerates once
 * none is left. uniform() draws through nextWord(), so both advance the same sequence.
 */
#include "rules/random_source.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int N = RandomSource::stateSize;
constexpr int M = 397;
constexpr uint32_t matrixA = 0x9908b0dfu;
constexpr uint32_t upperMask = 0x80000000u;
constexpr uint32_t lowerMask = 0x7fffffffu;

// Counts the fallback seedings of the whole process, so that two seedings within the same second
// and clock tick still differ. This is the only state the generator keeps outside its objects.
uint32_t fallbackDiffer = 0;

}  // namespace

RandomSource::RandomSource() {
  seedFromValue(5489u);
}

void RandomSource::fillFromValue(uint32_t seed) {
  state[0] = seed;
  for (int i = 1; i < N; ++i) {
    state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
}

void RandomSource::seedFromValue(uint32_t seed) {
  fillFromValue(seed);
  regenerate();
}

void RandomSource::seedFromWords(const uint32_t key[stateSize]) {
  seedFromKey(key, stateSize);
}

void RandomSource::seedFromKey(const uint32_t* key, std::size_t length) {
  static const uint32_t emptyKey[1] = {0};
  if (length == 0 || key == nullptr) {
    key = emptyKey;
    length = 1;
  }
  fillFromValue(19650218u);
  std::size_t i = 1;
  std::size_t j = 0;
  // Runs for the longer of state and key, so that every key word is used and every state word is
  // mixed: a 3-word key repeats through 624 steps. When `i` wraps, the last word is copied to
  // state[0], because the next step reads state[i - 1].
  for (std::size_t k = (static_cast<std::size_t>(N) > length ? N : length); k > 0; --k) {
    state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1664525u)) + key[j] +
               static_cast<uint32_t>(j);
    ++i;
    ++j;
    if (i >= static_cast<std::size_t>(N)) {
      state[0] = state[N - 1];
      i = 1;
    }
    if (j >= length) j = 0;
  }
  for (int k = N - 1; k > 0; --k) {
    state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1566083941u)) -
               static_cast<uint32_t>(i);
    ++i;
    if (i >= static_cast<std::size_t>(N)) {
      state[0] = state[N - 1];
      i = 1;
    }
  }
  // The set top bit guarantees a state that is not all zero; from an all-zero state the generator
  // would yield zeros for ever.
  state[0] = 0x80000000u;
  regenerate();
}

void RandomSource::regenerate() {
  // Works in place, so the ascending order matters: from k = 227 on, (k + M) % N reaches words
  // already renewed in this pass, starting with state[0].
  for (int k = 0; k < N; ++k) {
    uint32_t y = (state[k] & upperMask) | (state[(k + 1) % N] & lowerMask);
    state[k] = state[(k + M) % N] ^ (y >> 1) ^ ((y & 1u) ? matrixA : 0u);
  }
  next = 0;
  left = N;
}

uint32_t RandomSource::nextWord() {
  if (left <= 0) regenerate();
  --left;
  uint32_t y = state[next++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

uint32_t RandomSource::uniform(uint32_t n) {
  // Sets every bit below the highest set bit of `n`: 5 gives mask 7, and draws of 6 and 7 are
  // rejected. More than half of the masked values are always accepted.
  uint32_t mask = n;
  mask |= mask >> 1;
  mask |= mask >> 2;
  mask |= mask >> 4;
  mask |= mask >> 8;
  mask |= mask >> 16;
  uint32_t y;
  do {
    y = nextWord() & mask;
  } while (y > n);
  return y;
}

uint32_t RandomSource::clockSeed(int64_t time, uint32_t clockTicks, uint32_t differ) {
  unsigned char timeBytes[sizeof time];
  unsigned char clockBytes[sizeof clockTicks];
  std::memcpy(timeBytes, &time, sizeof time);
  std::memcpy(clockBytes, &clockTicks, sizeof clockTicks);
  uint32_t h1 = 0;
  for (unsigned char byte : timeBytes) h1 = h1 * 257u + byte;
  uint32_t h2 = 0;
  for (unsigned char byte : clockBytes) h2 = h2 * 257u + byte;
  return (h1 + differ) ^ h2;
}

void RandomSource::seedAutomatic() {
  seedAutomatic("/dev/urandom");
}

void RandomSource::seedAutomatic(const char* devicePath) {
  if (std::FILE* device = std::fopen(devicePath, "rb")) {
    uint32_t key[N];
    int read = 0;
    while (read < N && std::fread(&key[read], sizeof key[read], 1, device) == 1) ++read;
    std::fclose(device);
    if (read == N) {
      seedFromWords(key);
      return;
    }
  }
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  uint32_t ticks = static_cast<uint32_t>(std::clock());
  seedFromValue(clockSeed(now, ticks, fallbackDiffer++));
}
