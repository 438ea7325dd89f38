/*
 * Checks clampToInt32 on 64-bit integers and on doubles with two tables of inputs and expected
 * results; a failure prints the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/int32.h"

namespace {

TEST(ClampToInt32, WideIntegersStopAtTheEndsOfTheRange) {
  struct Case {
    int64_t value;
    int32_t clamped;
  };
  // The casts widen before the + 1 and - 1, because the same sums in 32 bits would be signed
  // overflow.
  const Case cases[] = {
      {0, 0},
      {-7, -7},
      {INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN},
      {static_cast<int64_t>(INT32_MAX) + 1, INT32_MAX},
      {static_cast<int64_t>(INT32_MIN) - 1, INT32_MIN},
      {INT64_MAX, INT32_MAX},
      {INT64_MIN, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(clampToInt32(c.value), c.clamped) << c.value;
}

TEST(ClampToInt32, DoublesTruncateAndNoNumberIsTheSmallest) {
  struct Case {
    double value;
    int32_t clamped;
  };
  // A double holds halves this large exactly, so -2147483647.5 tests truncation toward zero: it
  // gives -2147483647, not INT32_MIN.
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {2147483646.5, 2147483646},
      {2147483647.0, INT32_MAX},
      {1e300, INT32_MAX},
      {std::numeric_limits<double>::infinity(), INT32_MAX},
      {-2147483647.5, -2147483647},
      {-2147483648.0, INT32_MIN},
      {-1e300, INT32_MIN},
      {-std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::nan(""), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(clampToInt32(c.value), c.clamped) << c.value;
}

}  // namespace
