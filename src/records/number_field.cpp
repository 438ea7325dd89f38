#include "records/number_field.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/int32.h"

namespace {

// The white space of the C locale, which is the only locale the program runs in.
bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t parseIntField(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The magnitude is kept in 64 bits and stops growing once it is past the 32-bit range, so no
  // number of digits can overflow it.
  constexpr int64_t limit = static_cast<int64_t>(INT32_MAX) + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude <= limit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  return clampToInt32(negative ? -magnitude : magnitude);
}

float parseFloatField(std::string_view text) {
  // strtod needs a terminated string; a field that holds a NUL byte ends there, as it would for
  // the C library. The program never changes the C locale, so the decimal point is always '.'.
  std::string terminated(text);
  double value = std::strtod(terminated.c_str(), nullptr);
  if (std::isnan(value)) return 0.0f;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

std::string formatIntField(int32_t value) {
  return std::to_string(value);
}
