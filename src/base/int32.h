#pragma once
// The 32-bit integers of the record files: the marker of "no value" and clamping to their range.

#include <cstdint>

// The smallest 32-bit int marks "no value": an empty number field, actions not yet declared, no
// dodge or parry this round.
inline constexpr int32_t kNoValue = INT32_MIN;

// `value` clamped to the 32-bit range; for sums and differences computed in 64 bits.
constexpr int32_t clampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// `value` clamped to the 32-bit range and truncated towards zero; NaN gives INT32_MIN. For
// doubles from outside (pointer positions, wheel offsets), whose conversion would otherwise be
// undefined when out of range.
constexpr int32_t clampToInt32(double value) {
  if (!(value > INT32_MIN)) return INT32_MIN;  // also NaN
  if (!(value < INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}
