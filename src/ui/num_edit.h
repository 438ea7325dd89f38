#pragma once
// Number fields. A `DirectNumEdit` edits an int owned elsewhere (a record field), a `NumEdit` an
// int of its own. Digits are appended to the decimal value (v * 10 + digit), Backspace drops the
// last digit (v / 10), minus negates, Enter commits. The smallest 32-bit int, kNoValue, means "no
// value" and shows as an empty field.
//
// The arithmetic wraps like 32-bit two's complement and no range is enforced: a value that
// leaves the range wraps. It is computed on uint32_t, so wrapping is never signed overflow. With
// wrapping, a digit typed into an empty field gives the digit itself (kNoValue * 10 wraps to 0),
// minus leaves it empty, and Backspace turns it into -214748364.
//
// The inherited `ownText` stays empty; numbers are not kept as text. The hazards of the text
// fields apply (edit.h): a `DirectNumEdit` must not outlive its int, and handlers may destroy
// the field.

#include <cstdint>
#include <string>

#include "base/int32.h"
#include "ui/edit.h"

static_assert(sizeof(int) == sizeof(std::int32_t), "number fields edit 32-bit ints");

class DirectNumEdit : public Edit {
 public:
  // A null target gives a field that shows nothing and ignores every key but Enter.
  DirectNumEdit(Window* parent, int* target, float x, float y, float width, float height,
                std::string name = "");

  void keyPressed(int key) override;
  // The value in signed decimal, or empty text for kNoValue.
  std::string text() const override;
  // Only the digit keys and keypad digits have a character.
  char keyToChar(int key) const override;

  int* numberTarget;
};

class NumEdit : public DirectNumEdit {
 public:
  NumEdit(Window* parent, int initialValue, float x, float y, float width, float height,
          std::string name = "");

  // The target of the field.
  int ownValue;
};

// The wrapping steps of the number fields, on their own for reuse and testing.
int negateWrapped(int value);
int appendDigitWrapped(int value, int digit);
int dropDigit(int value);
