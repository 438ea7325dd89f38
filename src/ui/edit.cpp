/*
 * Turns key codes into edits at the end of a string and paints the result. keyPressed commits,
 * shortens the target or appends the character from keyToChar; edits finish in valueChanged, after
 * the string has changed. Drawing reads the target afresh through text, so no copy has to be kept
 * in step.
 */
#include "ui/edit.h"

#include <GL/gl.h>

#include <utility>

#include "platform/window_library.h"
#include "ui/input_state.h"

namespace {

constexpr char kCursor[] = "|";

// Reads Shift at dispatch, not when the key went down, so a Shift released before the queued key
// is handled no longer counts.
bool shiftHeld() {
  glfw2::WindowLibrary& library = glfw2::library();
  return library.getKey(glfw2::kKeyLShift) == glfw2::kPress ||
         library.getKey(glfw2::kKeyRShift) == glfw2::kPress;
}

}  // namespace

bool isEnterKey(int key) {
  return key == glfw2::kKeyEnter || key == glfw2::kKeyKpEnter;
}

char digitForKey(int key) {
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  if (key >= glfw2::kKeyKp0 && key <= glfw2::kKeyKp0 + 9) {
    return static_cast<char>('0' + (key - glfw2::kKeyKp0));
  }
  return 0;
}

DirectEdit::DirectEdit(Window* parent, std::string* target, float x, float y, float width,
                       float height, std::string name)
    : Window(parent, x, y, width, height, std::move(name)), target(target) {}

void DirectEdit::keyPressed(int key) {
  if (isEnterKey(key)) {
    commit();
    return;
  }
  if (target == nullptr) return;
  if (key == glfw2::kKeyBackspace) {
    if (!target->empty()) target->pop_back();
    valueChanged();
    return;
  }
  char c = keyToChar(key);
  if (c == 0) return;
  if (c >= 'a' && c <= 'z' && shiftHeld()) c = static_cast<char>(c - 'a' + 'A');
  target->push_back(c);
  valueChanged();
}

void DirectEdit::draw(float alpha) {
  drawField(alpha);
  drawText(displayedText());
}

std::string DirectEdit::displayedText() const {
  std::string shown = text();
  if (inputState.keyboardFocus == this) shown += kCursor;
  return shown;
}

// The focus moves before the callback, because the handler may delete this field and parent could
// not be read afterwards.
void DirectEdit::commit() {
  if (parent != nullptr) inputState.keyboardFocus = parent;
  onCommit(this);
}

void DirectEdit::valueChanged() {
  onChange(this);
}

void DirectEdit::drawField(float alpha) {
  glColor4f(1, 1, 1, alpha);
  fillBox(width, height);

  // Sunk in; the light edges are drawn at full opacity whatever the window's alpha.
  drawBevel(width, height, kBevelDark, alpha, kBevelLight, 1);

  glColor4f(0, 0, 0, alpha);
}

std::string DirectEdit::text() const {
  return target != nullptr ? *target : std::string();
}

char DirectEdit::keyToChar(int key) const {
  if (key == glfw2::kKeySpace) return ' ';
  if (const char digit = digitForKey(key)) return digit;
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
  return 0;
}

// The base gets the address of ownText before that string is constructed, so it may store the
// pointer but not read through it.
Edit::Edit(Window* parent, std::string initialText, float x, float y, float width, float height,
           std::string name)
    : DirectEdit(parent, &ownText, x, y, width, height, std::move(name)),
      ownText(std::move(initialText)) {}
