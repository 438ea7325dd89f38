#pragma once
// The common ground of the three map-driven action dialogues ("Resolving Movement", "Resolving
// Attack", "Resolving Throw"): the running account, the refusals, the dice roller the dialogue
// waits for and the "OK" button that ends it.
//
// An action dialogue is built by the combat tool and, in its constructor, either refuses (a
// message box in the combat tool says why, and the dialogue is left not visible for the tool to
// destroy) or opens and starts its chain of dice rollers. Each roller is a child of the combat
// tool, not of the dialogue, and reports back through its onClose to a member of the dialogue, so
// the dialogue keeps one tracker on the roller it waits for: opening the next roller replaces it,
// and the destructor unhooks a roller that is still open, so that no roller calls back into a
// dialogue that has gone. An action that is called off closes its roller instead.
//
// "OK" closes the dialogue; its onClose (the combat tool) passes the turn.
//
// The dialogue follows the characters it acts for (see CharacterWatch). One that goes calls the
// action off: the roller and any other window of the action close without reporting, a line says
// so, and "OK" passes the turn as after any action. Nothing of the characters is used afterwards.
//
// Ownership: the account, the "OK" button and any window a subclass adds are children of the
// dialogue. The combat tool is the parent and outlives it.

#include <string>

#include "combat/character_watch.h"
#include "rules/action_checks.h"
#include "ui/dialogue.h"

class Button;
class Character;
class Combat;
class Roll;
class Text;

class ActionDialogue : public Dialogue, public CharacterWatch {
 public:
  static constexpr float kWidth = 30;
  static constexpr float kHeight = 30;
  static constexpr float kTextSize = 1.5f;
  // Message texts are formatted into a buffer of this size: longer lines are cut, never overrun.
  static constexpr int kBufferSize = 512;

  // Unhooks the roller this dialogue still waits for, if any.
  ~ActionDialogue() override;

  Combat& combat;
  // The running account, once the dialogue has opened; none for a refused dialogue.
  Text* text = nullptr;
  // The "OK" button, once the outcome is shown.
  Button* okButton = nullptr;

  // The dice roller this dialogue waits for, or none.
  Roll* openRoller() const;

  // Ends the action where it stands: the roller and the action's other windows close without
  // reporting, `line` is added to the account, the characters are no longer followed and "OK"
  // ends the dialogue. Once called off, nothing more happens.
  void callOff(const std::string& line);
  bool calledOff() const { return calledOff_; }

 protected:
  // Starts closed and refused-looking (1 x 1 at the tool's origin) until `open` places it.
  // `action` names the action in the account ("move", "attack", "throw").
  ActionDialogue(Combat& combat, std::string title, const char* action);

  // The windows of the action besides the roller (a request, a timer window) close without
  // reporting; called when the action is called off.
  virtual void closeActionWindows() {}

  // A character the action is for notified a change; nothing by default.
  void characterChanged(Character& changed) override;
  // A character the action is for is going: the action is called off.
  void characterGone(Character& gone) override;

  // Sizes the dialogue to 30 x 30, centres it in the combat tool and adds the account at
  // (1, 4, 28, 21); a long account scrolls with the wheel (ui/scroll_text.h).
  void open();

  // Appends one formatted line to the account. Each call formats on its own, so a long account is
  // never cut off; only a single line longer than the buffer is.
  void append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends text as it is.
  void appendText(const std::string& line);

  // Refuses the action: a message box in the combat tool, and the dialogue is not visible.
  void refuse(const char* title, const std::string& message);
  // Refuses the action for a failed check (rules/action_checks.h) with its message box; false,
  // doing nothing, for None. `effective` is the skill the message names for NoDice.
  bool refuseFor(ActionRefusal refusal, const DiceCode& effective);

  // Opens the dice roller of the next step for `who` (centred in the combat tool) and waits for
  // it: its onClose is `handler`. A roller this dialogue was still waiting for is unhooked first.
  Roll* openRoll(Character& who, const std::string& rollName, int pointLimit, Callback handler);

  // The closing roller, when `sender` is a dice roller; the dialogue no longer waits for it. Any
  // other sender answers none and changes nothing.
  const Roll* rollerClosed(Window* sender);

  // Stops waiting for the open roller, if any: it stays on screen but reports to nobody.
  void unhookRoller();
  // Destroys the open roller, if any, without raising its onClose.
  void closeRoller();

  // The "OK" button at ((width - 5) / 2, height - 4, 5, 3), once; it closes the dialogue.
  void showOk();

  char buffer[kBufferSize] = {};

 private:
  const char* action_;
  bool calledOff_ = false;
  WindowTracker roller_{nullptr};
};
