/*
 * Turns key presses into arithmetic on an int reached through a pointer; the number is the state,
 * and its text is derived from it on request. An edit writes through the pointer first and then
 * calls valueChanged, while Enter goes to commit instead.
 */
#include "ui/num_edit.h"

#include <utility>

#include "platform/window_library.h"

int negateWrapped(int value) {
  return static_cast<int>(std::uint32_t{0} - static_cast<std::uint32_t>(value));
}

int appendDigitWrapped(int value, int digit) {
  return static_cast<int>(static_cast<std::uint32_t>(value) * 10u +
                          static_cast<std::uint32_t>(digit));
}

// Division truncates towards zero and cannot overflow: only kNoValue / -1 would, and the
// divisor is 10.
int dropDigit(int value) {
  return value / 10;
}

DirectNumEdit::DirectNumEdit(Window* parent, int* target, float x, float y, float width,
                             float height, std::string name)
    : Edit(parent, std::string(), x, y, width, height, std::move(name)), numberTarget(target) {}

void DirectNumEdit::keyPressed(int key) {
  if (isEnterKey(key)) {
    commit();
    return;
  }
  if (numberTarget == nullptr) return;
  int& v = *numberTarget;
  if (key == '-' || key == glfw2::kKeyKpSubtract) {
    v = negateWrapped(v);
    valueChanged();
  } else if (key == glfw2::kKeyBackspace) {
    // 57 becomes 5, and a single digit such as 7 becomes 0, not the empty field.
    v = dropDigit(v);
    valueChanged();
  } else if (const char d = keyToChar(key)) {
    // The digit 0 arrives as the character '0', which is not zero, so it passes the test above.
    v = appendDigitWrapped(v, d - '0');
    valueChanged();
  }
}

std::string DirectNumEdit::text() const {
  if (numberTarget == nullptr || *numberTarget == kNoValue) return std::string();
  return std::to_string(*numberTarget);
}

char DirectNumEdit::keyToChar(int key) const {
  return digitForKey(key);
}

// The base is built before ownValue is initialised, so the DirectNumEdit constructor may store
// this address but must not read through it.
NumEdit::NumEdit(Window* parent, int initialValue, float x, float y, float width, float height,
                 std::string name)
    : DirectNumEdit(parent, &ownValue, x, y, width, height, std::move(name)),
      ownValue(initialValue) {}
