#include "combat/action_window.h"

#include "combat/combat.h"
#include "rules/character.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/select_button.h"

namespace {
constexpr const char* kUnarmedOption = "unarmed";
}  // namespace

ActionWindow::ActionWindow(Window* parent, Combat* combat, float x, float y)
    : Window(parent, x, y, kWidth, kHeight), combat(combat), step(CombatStep::EndTurn) {}

void ActionWindow::show(Character* shown) {
  character = shown;
  rebuild();
}

void ActionWindow::rebuild() {
  destroyChildren();
  nameLabel = nullptr;
  weaponChoice = nullptr;
  reloadButton = nullptr;
  otherButton = nullptr;
  endTurnButton = nullptr;
  weapons.clear();
  if (character == nullptr) return;

  nameLabel = new Label(this, character->name, 10, 1, 10, 2);

  weaponChoice = new SelectButton(this, 1, 15, 17, 3);
  weapons.push_back(&unarmedWeapon);
  weaponChoice->addOption(unarmedWeapon.name, kUnarmedOption);
  for (Item* item : character->inventory) {
    auto* weapon = dynamic_cast<Weapon*>(item);
    if (weapon == nullptr) continue;
    weapons.push_back(weapon);
    weaponChoice->addOption(weapon->name, optionName(weapon));
  }
  weaponChoice->select(optionName(character->weapon));
  weaponChoice->onSelect = Callback(this, &ActionWindow::weaponChosen);

  const auto* ranged = dynamic_cast<const RangedWeapon*>(character->weapon);
  if (ranged != nullptr && ranged->ammo < ranged->ammoMax) {
    reloadButton = new Button(this, "Reload", 1, 20, 6, 3);
    reloadButton->onClick = Callback(this, &ActionWindow::reloadPressed);
  }
  otherButton = new Button(this, "Other", 12, 20, 6, 3);
  otherButton->onClick = Callback(this, &ActionWindow::otherPressed);
  endTurnButton = new Button(this, "End Turn", 1, 27, 17, 3);
  endTurnButton->onClick = Callback(this, &ActionWindow::endTurnPressed);
}

bool ActionWindow::mayAct() const {
  if (character == nullptr) return false;
  if (combat == nullptr) return true;
  return !combat->busy && combat->current == character;
}

std::string ActionWindow::optionName(const Weapon* weapon) const {
  if (weapon == &unarmedWeapon) return kUnarmedOption;
  // The inventory has no other index: the first weapon after the default one is "item1".
  for (std::size_t i = 1; i < weapons.size(); ++i) {
    if (weapons[i] == weapon) return "item" + std::to_string(i);
  }
  return std::string();
}

int ActionWindow::weaponChosen(Window* sender) {
  const auto* chosen = dynamic_cast<const Button*>(sender);
  Weapon* weapon = nullptr;
  if (chosen != nullptr) {
    for (Weapon* w : weapons) {
      if (optionName(w) == chosen->name) weapon = w;
    }
  }
  // Refused: the choice shows the weapon still wielded again. A combatant with no action left
  // spends none: a count below 0 reads as undeclared, and the next pass would ask for a fresh
  // count and hand out new actions in the same round.
  if (weapon == nullptr || !mayAct() || character->actionsLeft <= 0) {
    weaponChoice->select(optionName(character != nullptr ? character->weapon : nullptr));
    return 0;
  }
  character->equip(weapon);
  return spendAction(CombatStep::WeaponChange);
}

int ActionWindow::reloadPressed(Window*) {
  if (!mayAct() || character->actionsLeft <= 0) return 0;
  auto* ranged = dynamic_cast<RangedWeapon*>(character->weapon);
  if (ranged == nullptr || ranged->ammo >= ranged->ammoMax) return 0;
  ranged->ammo = ranged->ammoMax;
  ranged->notify();
  return spendAction(CombatStep::Reload);
}

int ActionWindow::otherPressed(Window*) {
  // No action left: nothing to spend (see weaponChosen); only "End Turn" passes the turn.
  if (!mayAct() || character->actionsLeft <= 0) return 0;
  return spendAction(CombatStep::Other);
}

int ActionWindow::endTurnPressed(Window*) {
  if (!mayAct()) return 0;
  step = CombatStep::EndTurn;
  // Rebuilds this panel: the button that was pressed is gone afterwards.
  Callback done = completion;
  return done(this);
}

int ActionWindow::spendAction(CombatStep kind) {
  character->spendAction();
  step = kind;
  Callback done = completion;
  return done(this);
}
