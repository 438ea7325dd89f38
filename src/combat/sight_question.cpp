/*
 * Decides whether an attack needs a confirmation and shows a two-button dialogue for it. Both
 * buttons store the answer in `attack` before they close, so the onClose handler finds it set.
 */
#include "combat/sight_question.h"

#include "combat/attack_action.h"
#include "combat/combat.h"
#include "map/map.h"
#include "map/sight.h"
#include "rules/character.h"
#include "ui/button.h"
#include "ui/label.h"

bool SightQuestion::wanted(const Map& map, const Character& attacker, const Character& target) {
  const auto* hex = dynamic_cast<const HexMap*>(&map);
  if (hex == nullptr || !hex->ownsCell(attacker.cell) || !hex->ownsCell(target.cell)) return false;
  // The attack's own checks go first, so sight is worked out only for an attack that would open.
  return AttackAction::wouldOpen(attacker, target) &&
         !standingSight(*hex, attacker.cell, target.cell);
}

SightQuestion::SightQuestion(Combat& combat, Character& attacker, Character& target)
    : Dialogue(&combat, "No Line of Sight", kCentred, kCentred, kWidth, kHeight),
      attacker(attacker),
      target(target) {
  textSize = 1.5f;
  new Label(this, "No line of sight. Attack anyway?", 1.5f, 4.5f, 27, 1.5f);
  attackButton = new Button(this, "Attack", 3, 7.5f, 10, 3);
  attackButton->onClick = Callback(this, &SightQuestion::attackPressed);
  cancelButton = new Button(this, "Cancel", 17, 7.5f, 10, 3);
  cancelButton->onClick = Callback(this, &SightQuestion::cancelPressed);
  watch(attacker);
  watch(target);
}

int SightQuestion::attackPressed(Window*) {
  attack = true;
  return close(this);
}

int SightQuestion::cancelPressed(Window*) {
  attack = false;
  return close(this);
}

void SightQuestion::characterGone(Character&) {
  // Emptied before the delete, so the handler cannot be called for a question without an answer.
  // Nothing of the object may be touched afterwards.
  onClose = Callback();
  delete this;
}
