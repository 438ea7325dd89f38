#pragma once
// The one parser for the numbers in record files. Every input has a defined result, so a damaged
// or hostile file can never trigger the undefined behaviour of the C library's atoi on overflow.

#include <cstdint>
#include <string>
#include <string_view>

// Reads an integer the way atoi reads a valid one: leading white space (space, \t, \n, \v, \f, \r)
// is skipped, then an optional '+' or '-', then decimal digits up to the first non-digit. No digits
// read as 0. A value outside the 32-bit range saturates: it reads as INT32_MAX, or INT32_MIN when
// negative, however many digits follow.
int32_t parseIntField(std::string_view text);

// Reads a number with an optional fraction the way the C library's strtod does (white space, sign,
// digits, '.', exponent, and strtod's other forms); no number reads as 0. The result is always a
// finite float: NaN reads as 0, and values beyond the float range (infinities too) saturate at the
// largest finite float of their sign, because converting them to float would be undefined.
float parseFloatField(std::string_view text);

// The decimal text of a number as the files store it: a leading '-' when negative, no '+'.
std::string formatIntField(int32_t value);
