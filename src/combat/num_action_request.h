#pragma once
// The "Number of Actions" dialogue: asks the combatant whose turn starts how many actions it
// takes this round. The number field starts empty and has the keyboard focus; Enter closes the
// dialogue only on a number of 0 or more, and the close raises onClose (the combat tool's actions
// chosen), which reads `value`.

#include "ui/dialogue.h"

class Label;
class NumEdit;

class NumActionRequest : public Dialogue {
 public:
  static constexpr float kWidth = 20;
  static constexpr float kHeight = 10;

  // Centred in `parent`.
  explicit NumActionRequest(Window* parent);

  // Enter in the number field: closes the dialogue when the number is 0 or more; an empty field
  // or a negative number keeps it open. Nothing of the dialogue may be touched after a close.
  int fieldCommitted(Window* sender);

  // The number entered (kNoValue while the field is empty).
  int value() const;

  Label* question;
  NumEdit* field;
};
