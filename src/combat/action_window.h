#pragma once
// The panel of the current combatant in the combat tool: its name, the weapon choice and the
// buttons that end a turn without the map ("Reload", "Other", "End Turn").
//
// Choosing another weapon, "Reload" and "Other" each spend one action and then run the completion
// callback (the combat tool's next turn); "End Turn" runs it without spending anything. The panel
// is rebuilt whenever a turn starts: the completion callback does that, so every control is
// destroyed by its own click and must not be touched after the callback.
//
// The controls act only while the combat tool is free and the character shown still has the turn
// (see `mayAct`): while a dice roller, the action count or an action dialogue is open, that
// dialogue passes the turn itself when it closes, and a second pass from here would skip a
// combatant.
//
// Between the name and the weapon choice the panel lists who has lost the rest of this round
// (the combat tool's RoundLossWatch), newest at the bottom; the oldest go when they do not fit.
//
// The panel follows its character (see CharacterWatch): any change (a weapon deleted or handed
// over on the sheet, another one taken up) rebuilds it at the next draw, never inside the handler
// that made the change, and a character that goes leaves an empty panel. The weapons it lists are
// only compared, never followed, until they have been found again in the character's inventory.
//
// Ownership: the children are owned through the window tree; the character is not owned.

#include <string>
#include <vector>

#include "combat/character_watch.h"
#include "ui/window.h"

class Button;
class Character;
class Combat;
enum class CombatStep;
class Label;
class SelectButton;
class Weapon;

class ActionWindow : public Window, public CharacterWatch {
 public:
  static constexpr float kWidth = 19;
  static constexpr float kHeight = 31;

  // An empty panel at (x, y). `combat` (may be null: no guard) is asked whether the controls may
  // act.
  ActionWindow(Window* parent, Combat* combat, float x, float y);

  // Shows `shown` (none: an empty panel) and rebuilds.
  void show(Character* shown);
  // Removes every child, then builds the name, the weapon choice and the buttons for `character`.
  void rebuild();

  // Rebuilds first when the character has changed since the last build; then the lines of the
  // round's losses.
  void draw(float alpha) override;
  // The lines of the round's losses as the panel shows them now, wrapped to its width.
  std::string lossText() const;

  // Whether the controls may act now: the combat tool is not busy and `character` has the turn.
  bool mayAct() const;

  // Control handlers (callback form). Each spends one action and runs the completion callback,
  // except "End Turn", which spends nothing.
  int weaponChosen(Window* sender);
  int reloadPressed(Window* sender);
  int otherPressed(Window* sender);
  int endTurnPressed(Window* sender);

  // `name` as it fits in `room` units at text size `size`: whole, or cut and ended with "...".
  static std::string fittedName(const std::string& name, float room, float size);

  // The option name of `weapon` in the weapon choice ("unarmed", or "item" and its place in the
  // inventory).
  std::string optionName(const Weapon* weapon) const;

  Character* character = nullptr;
  // The combat tool's next turn.
  Callback completion;
  Combat* combat;

  Label* nameLabel = nullptr;
  SelectButton* weaponChoice = nullptr;
  Button* reloadButton = nullptr;
  Button* otherButton = nullptr;
  Button* endTurnButton = nullptr;
  // The kind of step of the control used last, set before the completion callback runs.
  CombatStep step;
  // The weapons offered, by option: the default weapon first, then the inventory's weapons as
  // they were at the last build. Compare only: an entry may name an item that is gone.
  std::vector<Weapon*> weapons;
  // The character changed since the last build.
  bool dirty = false;

 protected:
  void characterChanged(Character& changed) override;
  void characterGone(Character& gone) override;

 private:
  // The "No more actions this round" message box of a control used with no action left.
  void noActionLeft();
  // The weapon of option `optionName` if the character still has it, else none.
  Weapon* weaponNamed(const std::string& optionName) const;
  // One action spent, then the completion callback for a step of kind `kind`. Nothing may be
  // touched afterwards.
  int spendAction(CombatStep kind);
};
