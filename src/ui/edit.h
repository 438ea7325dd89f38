#pragma once
// Text fields. A `DirectEdit` edits a string owned elsewhere (a record's name), an `Edit` a
// string of its own. Every key changes the value at once; editing happens only at the end of
// the text (keys append, Backspace removes the last character). The owner hears of changes
// through `onChange`, raised after every change, and of Enter through `onCommit`.
//
// The field has no editing state of its own besides the keyboard focus: what it shows is always
// computed from the target, followed by a bar while it has the focus. A field takes the focus
// like any window when clicked, and hands it to its parent on Enter.
//
// Hazards: a `DirectEdit` must not outlive the string it points to (editors destroy their
// fields with themselves). `onCommit` and `onChange` handlers may destroy the field (a dialogue
// that closes when its field is committed); nothing of it is touched after they return.

#include <string>

#include "ui/window.h"

class DirectEdit : public Window {
 public:
  // A null target gives a field that shows nothing and ignores every key but Enter.
  DirectEdit(Window* parent, std::string* target, float x, float y, float width, float height,
             std::string name = "");

  // Enter or keypad Enter commits; Backspace removes the last character (and raises onChange
  // even when there was none); other keys append their character, upper case for a letter
  // while a Shift key is held, and raise onChange. Keys without a character change nothing.
  void keyPressed(int key) override;
  // The sunken white field, then `text` (with a bar while focused) in black.
  void draw(float alpha) override;

  // Moves the keyboard focus to the parent (when there is one), then raises onCommit.
  virtual void commit();
  // Raises onChange.
  virtual void valueChanged();
  // A white box with a dark top-left and a light bottom-right edge; leaves the colour black.
  virtual void drawField(float alpha);
  // What the field shows, without the bar.
  virtual std::string text() const;
  // The character a key enters, or 0: space, the digit keys and keypad digits, and letters
  // (given in lower case).
  virtual char keyToChar(int key) const;

  // `text`, followed by the bar while the field has the keyboard focus: what `draw` writes.
  std::string displayedText() const;

  std::string* target;
  Callback onCommit;
  Callback onChange;
};

class Edit : public DirectEdit {
 public:
  Edit(Window* parent, std::string initialText, float x, float y, float width, float height,
       std::string name = "");

  // The target of the field.
  std::string ownText;
};

// Key helpers shared by the text and number fields.
bool isEnterKey(int key);
// The digit character of a digit key or keypad digit key, or 0.
char digitForKey(int key);
