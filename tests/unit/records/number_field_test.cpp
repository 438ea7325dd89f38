/*
 * Pins the number parsers to the C library's habits: leading blanks and a sign are accepted,
 * reading stops at the first character that does not fit, and text without a number gives zero.
 * Integers are compared with atoi inside its range and with fixed limits beyond it, and floats
 * must stay finite. The last test parses back what the formatter writes.
 */
#include "records/number_field.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>

namespace {

// Valid inputs, each of which atoi reads without overflow: the parser must agree with it.
TEST(ParseIntField, AgreesWithAtoiOnValidInput) {
  const char* inputs[] = {"0",           "7",    "-7",  "+7",  "  42", "\t\n\v\f\r 9",
                          "12abc",       "-0",   "",    "abc", "-",    "+",
                          "+-3",         " - 3", "3 4", "007", "1.9",  "2147483647",
                          "-2147483648", "0x1A", "9|4", "5\r", "   ",  "1e5"};
  for (const char* input : inputs) {
    SCOPED_TRACE(std::string("input \"") + input + "\"");
    EXPECT_EQ(parseIntField(input), std::atoi(input));
  }
}

// Overflow in atoi is undefined, so the expected values are written out. 4294967296 is 2 to the
// power 32 and would become 0 if merely truncated.
TEST(ParseIntField, SaturatesOutsideTheThirtyTwoBitRange) {
  struct Case {
    const char* input;
    int32_t expected;
  } cases[] = {
      {"2147483648", INT32_MAX},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999999999999999", INT32_MIN},
      {"  +4294967296xyz", INT32_MAX},
      {"00000000000000000000000000000000000012", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parseIntField(c.input), c.expected);
  }
}

TEST(ParseIntField, StopsAtAnEmbeddedNulLikeTheCLibrary) {
  // The explicit length of 5 keeps the bytes after the NUL in the view. The literal is split
  // because "\034" would be read as one octal escape.
  EXPECT_EQ(parseIntField(std::string_view("12\0"
                                           "34",
                                           5)),
            12);
}

TEST(ParseFloatField, ReadsLikeStrtodAndStaysFinite) {
  struct Case {
    const char* input;
    float expected;
  } cases[] = {
      {"0.5", 0.5f},      {" 1", 1.0f},       {"+.25", 0.25f},   {"-0.75x", -0.75f},
      {"1e-1", 0.1f},     {"", 0.0f},         {"red", 0.0f},     {"nan", 0.0f},
      {"1e999", FLT_MAX}, {"-inf", -FLT_MAX}, {"1e39", FLT_MAX}, {"0x1p-2", 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parseFloatField(c.input), c.expected);
  }
}

TEST(FormatIntField, WritesWhatTheParserReadsBack) {
  for (int32_t value : {0, 1, -1, 2, 1000, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(parseIntField(formatIntField(value)), value);
  }
  EXPECT_EQ(formatIntField(-12), "-12");
}

}  // namespace
