#include "combat/num_action_request.h"

#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/num_edit.h"

NumActionRequest::NumActionRequest(Window* parent)
    : Dialogue(parent, "Number of Actions", kCentred, kCentred, kWidth, kHeight) {
  textSize = 1.5f;
  question = new Label(this, "How many actions?", 1, 4, 10, textSize);
  field = new NumEdit(this, kNoValue, 1.5f, 6.5f, 4, textSize + 0.5f);
  field->onCommit = Callback(this, &NumActionRequest::fieldCommitted);
  // The count is typed at once, without a click into the field first.
  inputState.keyboardFocus = field;
}

int NumActionRequest::fieldCommitted(Window*) {
  // kNoValue (an empty field) is negative too.
  if (value() < 0) return 0;
  return close(this);
}

int NumActionRequest::value() const {
  return field->ownValue;
}
