#pragma once
// The "Resolving Attack" dialogue: one ranged shot or melee blow of the current combatant at
// another character, from the checks to the damage.
//
// The constructor checks that the attacker may act (actions left, no exclusive action going on,
// the target within the weapon's reach, an effective skill above nothing, ammunition) and refuses
// with its own message box otherwise: the dialogue then marks itself not visible and the combat
// tool destroys it. An open dialogue rolls the target cell's cover, works out the difficulty from
// the range or from the target's reaction (a dodge or parry rolled earlier this round, or one
// chosen in the "Reaction Request" dialogue and rolled), and then runs the chain of dice rollers:
//
//   [Reaction Request -> reaction roll] -> attack roll -> miss "OK"
//                                                     -> hit -> damage roll -> resist roll -> "OK"
//
// Nothing between the two parties is looked at: no walls, no cells rising into the line. Only the
// target's own cell shelters it, through its light, smoke (cover) and protection. (A target out
// of sight is asked about before the dialogue is built, see combat/sight_question.h; once the
// game master attacks anyway, the rules are the same.)
//
// Each roller is a child of the combat tool and reports back through its onClose; every step is
// appended to `text`. "OK" closes the dialogue, whose onClose (the combat tool's next turn) passes
// the turn.
//
// Lifetime: the request and the dice rollers are windows of the combat tool, not of this
// dialogue, and their onClose points back here. Should the dialogue be destroyed before the chain
// has ended (the tool going away, the action called off), its destructor destroys an open request
// and roller with it, so no callback reaches a dead dialogue.

#include <string>

#include "combat/action_dialogue.h"

class Button;
class Character;
class Map;
class Weapon;

class AttackAction : public ActionDialogue {
 public:
  static constexpr int kAttackPoints = 2;
  static constexpr int kReactionPoints = 5;
  static constexpr int kDamagePoints = 2;

  // `attacker` attacks `target` with its wielded weapon. The parent is the combat tool; the
  // dialogue is centred in it. When a check fails, a message box (child of the combat tool) says
  // why, nothing is changed and the dialogue is left not visible.
  AttackAction(Character& attacker, Combat& combat, Character& target, Map& map);
  ~AttackAction() override;

  // Whether the dialogue would open for this attack now: every check passes. Nothing is shown.
  static bool wouldOpen(const Character& attacker, const Character& target);

  // Reaction request buttons (callback form; answer 0).
  int dontReact(Window* sender);
  int useAction(Window* sender);
  int extraAction(Window* sender);
  int fullyReact(Window* sender);

  // Dice roller close handlers. Each does nothing when the sender is not a dice roller.
  int reactionRollClosed(Window* sender);
  int attackRollClosed(Window* sender);
  int damageRollClosed(Window* sender);
  int resistClosed(Window* sender);

  Map& map;
  Character& attacker;
  Character& target;
  bool ranged = false;
  // Cover roll plus the reaction value.
  int difficulty = 0;
  int attackRoll = 0;
  // The range difficulty, the target's reaction roll, or both added (fully reacting target).
  int reaction = 0;
  // The damage total; after the resist roll it holds the margin (damage less resist).
  int damage = 0;
  int resist = 0;
  float distance = 0;
  // The "Reaction Request" dialogue while it is open, else none.
  Dialogue* request = nullptr;

  // The request's buttons; none where the button is not offered.
  Button* dontReactButton = nullptr;
  Button* useActionButton = nullptr;
  Button* extraActionButton = nullptr;
  Button* fullyReactButton = nullptr;

 protected:
  void closeActionWindows() override;

 private:
  // What the checks of an attack find, in their order.
  struct Checks {
    float distance = 0;
    int reaction = 0;
    DiceCode effective;
    ActionRefusal refusal = ActionRefusal::None;
    bool outOfAmmo = false;
  };
  static Checks check(const Character& attacker, const Character& target);
  // The checks of an attack; shows the message box of the first that fails.
  bool refused();
  void decideReaction();
  void openRequest();
  void closeRequest();
  void openReactionRoll();
  void openAttackRoll();
  void openDamageRoll();
  void openResistRoll();
  // The attacker's weapon as it is now ("Unarmed" should it have none).
  const Weapon* weapon() const;
  // The target's recorded reaction for this kind of attack.
  int& priorReaction() const;
  const char* reactionName() const;

  // The request while it is open, so that the destructor can close it; a tracker, because it may
  // be destroyed first.
  WindowTracker requestTracker{nullptr};
};
