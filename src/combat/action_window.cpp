#include "combat/action_window.h"

#include <GL/gl.h>

#include <string>
#include <vector>

#include "combat/combat.h"
#include "rules/character.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/select_button.h"
#include "ui/text_font.h"

namespace {
constexpr const char* kUnarmedOption = "unarmed";
// The free band between the name and the weapon choice, where the round's losses are listed.
constexpr float kLossX = 1;
constexpr float kLossY = 3.5f;
constexpr float kLossWidth = 17;
constexpr float kLossHeight = 11;
constexpr float kLossSize = 1.2f;
}  // namespace

std::string ActionWindow::fittedName(const std::string& name, float room, float size) {
  return textFont.fit(name, room, size);
}

void ActionWindow::noActionLeft() {
  Window* host = combat != nullptr ? static_cast<Window*>(combat) : parent;
  new MessageBox(host, "Nope", "No more actions this round", kCentred, kCentred, 0, 0);
}

ActionWindow::ActionWindow(Window* parent, Combat* combat, float x, float y)
    : Window(parent, x, y, kWidth, kHeight), combat(combat), step(CombatStep::EndTurn) {}

void ActionWindow::show(Character* shown) {
  if (character != nullptr && character != shown) unwatch(*character);
  character = shown;
  if (character != nullptr) watch(*character);
  rebuild();
}

void ActionWindow::characterChanged(Character&) {
  dirty = true;
}

void ActionWindow::characterGone(Character& gone) {
  if (character == &gone) character = nullptr;
  dirty = true;
}

void ActionWindow::draw(float alpha) {
  if (dirty) rebuild();
  Window::draw(alpha);
  const std::string text = lossText();
  if (text.empty()) return;
  glColor4f(0.55f, 0, 0, alpha);
  textFont.drawString(text, kLossX, kLossY, kLossSize);
}

std::string ActionWindow::lossText() const {
  if (combat == nullptr) return std::string();
  const auto most = static_cast<std::size_t>(kLossHeight / kLossSize);
  std::vector<std::string> shown;
  const std::vector<std::string>& lines = combat->roundLoss.lines;
  // From the newest back, as many whole lines as fit.
  for (std::size_t i = lines.size(); i-- > 0;) {
    std::string wrapped = textFont.wrap(lines[i], kLossWidth, kLossSize);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = wrapped.find('\n', start);
      parts.push_back(
          textFont.fit(wrapped.substr(start, end == std::string::npos ? end : end - start),
                       kLossWidth, kLossSize));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (shown.size() + parts.size() > most) break;
    shown.insert(shown.begin(), parts.begin(), parts.end());
  }
  std::string text;
  for (const std::string& line : shown) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void ActionWindow::rebuild() {
  dirty = false;
  destroyChildren();
  nameLabel = nullptr;
  weaponChoice = nullptr;
  reloadButton = nullptr;
  otherButton = nullptr;
  endTurnButton = nullptr;
  weapons.clear();
  if (character == nullptr) return;

  nameLabel = new FittedLabel(this, character->name, 10, 1, 10, 2);
  // The whole name stays the caption; only its drawing stops before the panel's right frame.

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
  return !combat->busy() && combat->fight.current() == character;
}

std::string ActionWindow::optionName(const Weapon* weapon) const {
  if (weapon == &unarmedWeapon) return kUnarmedOption;
  // The inventory has no other index: the first weapon after the default one is "item1".
  for (std::size_t i = 1; i < weapons.size(); ++i) {
    if (weapons[i] == weapon) return "item" + std::to_string(i);
  }
  return std::string();
}

Weapon* ActionWindow::weaponNamed(const std::string& option) const {
  if (character == nullptr) return nullptr;
  const Weapon* listed = nullptr;
  for (const Weapon* w : weapons) {
    if (optionName(w) == option) listed = w;
  }
  if (listed == &unarmedWeapon) return &unarmedWeapon;
  // Found again among the items the character has now, or it is gone (deleted, handed over).
  for (Item* item : character->inventory) {
    if (item == listed) return dynamic_cast<Weapon*>(item);
  }
  return nullptr;
}

int ActionWindow::weaponChosen(Window* sender) {
  const auto* chosen = dynamic_cast<const Button*>(sender);
  Weapon* weapon = chosen != nullptr ? weaponNamed(chosen->name) : nullptr;
  // Refused: the choice shows the weapon still wielded again. A combatant with no action left
  // spends none (a count below 0 reads as undeclared, and the next pass would ask for a fresh
  // count and hand out new actions in the same round) and is told so.
  if (weapon == nullptr || !mayAct() || character->actionsLeft <= 0) {
    weaponChoice->select(optionName(character != nullptr ? character->weapon : nullptr));
    // A weapon that has gone: the list is out of date, and the next draw brings it up to date.
    if (weapon == nullptr) dirty = true;
    if (weapon != nullptr && mayAct()) noActionLeft();
    return 0;
  }
  if (combat != nullptr) combat->stepStarting();
  character->equip(weapon);
  return spendAction(CombatStep::WeaponChange);
}

int ActionWindow::reloadPressed(Window*) {
  if (!mayAct()) return 0;
  if (character->actionsLeft <= 0) {
    noActionLeft();
    return 0;
  }
  auto* ranged = dynamic_cast<RangedWeapon*>(character->weapon);
  if (ranged == nullptr || ranged->ammo >= ranged->ammoMax) return 0;
  if (combat != nullptr) combat->stepStarting();
  ranged->ammo = ranged->ammoMax;
  ranged->notify();
  return spendAction(CombatStep::Reload);
}

int ActionWindow::otherPressed(Window*) {
  // No action left: nothing to spend (see weaponChosen); only "End Turn" passes the turn.
  if (!mayAct()) return 0;
  if (character->actionsLeft <= 0) {
    noActionLeft();
    return 0;
  }
  if (combat != nullptr) combat->stepStarting();
  return spendAction(CombatStep::Other);
}

int ActionWindow::endTurnPressed(Window*) {
  if (!mayAct()) return 0;
  if (combat != nullptr) combat->stepStarting();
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
