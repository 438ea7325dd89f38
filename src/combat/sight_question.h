#pragma once
// "No line of sight. Attack anyway?": asked when the current combatant attacks a figure that it
// cannot see (map/sight.h, standing figures), before the attack dialogue is built. "Attack" goes
// on with the attack exactly as without the question; "Cancel" leaves the turn as it was. The
// combat tool writes the answer to the fight log.
//
// The question is a window of the combat tool; while it is open the tool is busy. It follows the
// two characters: should either go, it closes without an answer (its onClose is not raised).

#include "combat/character_watch.h"
#include "ui/dialogue.h"

class Button;
class Character;
class Combat;
class Map;

class SightQuestion : public Dialogue, public CharacterWatch {
 public:
  static constexpr float kWidth = 30;
  static constexpr float kHeight = 12;

  // Whether an attack of `attacker` on `target` asks first: the attack would open (every check of
  // the attack dialogue passes) and no point of the target is seen from the attacker's eye. A map
  // without hexagons knows no sight, and asks nothing.
  static bool wanted(const Map& map, const Character& attacker, const Character& target);

  // Centred in the combat tool.
  SightQuestion(Combat& combat, Character& attacker, Character& target);

  // "Attack" and "Cancel" (callback form): set the answer and close, raising onClose.
  int attackPressed(Window* sender);
  int cancelPressed(Window* sender);

  Character& attacker;
  Character& target;
  // The answer, for the onClose handler: true for "Attack".
  bool attack = false;
  Button* attackButton = nullptr;
  Button* cancelButton = nullptr;

 protected:
  void characterChanged(Character&) override {}
  // Closes without an answer.
  void characterGone(Character& gone) override;
};
