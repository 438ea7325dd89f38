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
// Ownership: the children are owned through the window tree; the character is not owned.

#include <string>
#include <vector>

#include "ui/window.h"

class Button;
class Character;
class Combat;
enum class CombatStep;
class Label;
class SelectButton;
class Weapon;

class ActionWindow : public Window {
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

  // Whether the controls may act now: the combat tool is not busy and `character` has the turn.
  bool mayAct() const;

  // Control handlers (callback form). Each spends one action and runs the completion callback,
  // except "End Turn", which spends nothing.
  int weaponChosen(Window* sender);
  int reloadPressed(Window* sender);
  int otherPressed(Window* sender);
  int endTurnPressed(Window* sender);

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
  // The weapons offered, by option: the default weapon first, then the inventory's weapons.
  std::vector<Weapon*> weapons;

 private:
  // One action spent, then the completion callback for a step of kind `kind`. Nothing may be
  // touched afterwards.
  int spendAction(CombatStep kind);
};
