/*
 * Runs the shared life of a map action's dialogue: open or refuse, wait on one roller after
 * another, then offer "OK". The tracker roller_ is the shared state: openRoll fills it, and
 * rollerClosed, unhookRoller and closeRoller empty it. A followed character that goes ends the
 * chain early through callOff, which cuts off the roller before it adds the last line and the
 * button.
 */
#include "combat/action_dialogue.h"

#include <cstdarg>
#include <cstdio>

#include "combat/combat.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/scroll_text.h"
#include "ui/text.h"

namespace {

constexpr float kOkWidth = 5;
constexpr float kOkHeight = 3;

}  // namespace

// Only the pointer `action` is kept, so its text must outlive the dialogue.
ActionDialogue::ActionDialogue(Combat& combat, std::string title, const char* action)
    : Dialogue(&combat, std::move(title), 0, 0, 1, 1), combat(combat), action_(action) {
  textSize = kTextSize;
}

void ActionDialogue::callOff(const std::string& line) {
  if (calledOff_) return;
  calledOff_ = true;
  closeRoller();
  closeActionWindows();
  // The loop runs over a copy, so it holds even if unwatch alters `watched`. The cast relies on
  // every followed record being a Character.
  const std::vector<Observed*> followed = watched;
  for (Observed* record : followed) unwatch(static_cast<Character&>(*record));
  appendText(line);
  showOk();
}

void ActionDialogue::characterChanged(Character&) {}

void ActionDialogue::characterGone(Character& gone) {
  callOff(gone.name + " has gone: the " + action_ + " is called off\n");
}

ActionDialogue::~ActionDialogue() {
  unhookRoller();
}

Roll* ActionDialogue::openRoller() const {
  return dynamic_cast<Roll*>(roller_.get());
}

void ActionDialogue::open() {
  setSize(kWidth, kHeight);
  x = (combat.width - kWidth) * 0.5f;
  y = (combat.height - kHeight) * 0.5f;
  if (text == nullptr) text = new ScrollText(this, 1, 4, 28, 21);
}

void ActionDialogue::append(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // At most 511 characters and the terminator fit. No argument may point into `buffer`, which is
  // being overwritten.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  appendText(buffer);
}

void ActionDialogue::appendText(const std::string& line) {
  if (text != nullptr) text->text += line;
}

void ActionDialogue::refuse(const char* title, const std::string& message) {
  new MessageBox(&combat, title, message, kCentred, kCentred, 0, 0);
  visible = false;
}

bool ActionDialogue::refuseFor(ActionRefusal refusal, const DiceCode& effective) {
  switch (refusal) {
    case ActionRefusal::None:
      return false;
    case ActionRefusal::NoActionsLeft:
      refuse("Nope", "No more actions this round");
      break;
    case ActionRefusal::Exclusive:
      refuse("Too exclusive", "You're already doing something exclusive");
      break;
    case ActionRefusal::OutOfRange:
      refuse("Out of Range", "Think of something else");
      break;
    case ActionRefusal::NoDice:
      std::snprintf(buffer, sizeof buffer,
                    "Due to your penalties your skill is %s.\nBottom line: not gonna happen.",
                    toText(effective).c_str());
      refuse("No Dice", buffer);
      break;
  }
  return true;
}

Roll* ActionDialogue::openRoll(Character& who, const std::string& rollName, int pointLimit,
                               Callback handler) {
  // Replacing the tracked pointer alone would leave the earlier roller's onClose bound to this
  // dialogue.
  unhookRoller();
  auto* roll = new Roll(who, &combat, rollName, pointLimit, kCentred, kCentred);
  roll->onClose = handler;
  roller_.reset(roll);
  return roll;
}

const Roll* ActionDialogue::rollerClosed(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  if (roll == nullptr) return nullptr;
  // Closing: it is destroyed right after its onClose returns, so it is not destroyed here.
  if (roller_.get() == sender) roller_.reset(nullptr);
  // The result is valid only during the handler, so the roll must be read before it returns.
  return roll;
}

void ActionDialogue::unhookRoller() {
  // Safe from within the roller's own onClose: a callback runs on a copy of itself.
  if (Window* open = roller_.get()) open->onClose = Callback();
  roller_.reset(nullptr);
}

void ActionDialogue::closeRoller() {
  // The pointer is saved first because unhookRoller clears the tracker; with no roller, the delete
  // does nothing.
  Window* open = roller_.get();
  unhookRoller();
  delete open;
}

void ActionDialogue::showOk() {
  if (okButton != nullptr) return;
  // In the opened 30 x 30 dialogue this gives x = 12.5 and y = 26, one unit past the account's end
  // at 4 + 21 = 25.
  okButton = new Button(this, "OK", (width - kOkWidth) / 2, height - 4, kOkWidth, kOkHeight);
  okButton->onClick = Callback(static_cast<Window*>(this), &Window::close);
}
