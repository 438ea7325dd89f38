#pragma once
// 32-bit arithmetic that wraps modulo 2^32 instead of overflowing. Values read from record files
// can be anything a 32-bit field holds, and signed overflow is undefined behaviour, so every rule
// that adds or multiplies such values computes on uint32_t and converts back (two's complement).

#include <cstdint>

#include "base/int32.h"

inline int32_t addWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t subtractWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t multiplyWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// For countdowns (durations, timers, unconsciousness) that must never wrap round from very negative
// to very positive: the exact difference, clamped to the 32-bit range.
inline int32_t subtractSaturating(int32_t a, int32_t b) {
  return clampToInt32(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}
