#pragma once
// The "Resolving Throw" dialogue: the current combatant throws the grenade it wields at the cell
// the map has under the pointer.
//
// The constructor checks the thrower (actions left, nothing exclusive going on, the target within
// the grenade's range, a skill left after penalties) and either
//   - refuses after a message box in the combat tool ("Nope", "Too exclusive", "Out of Range",
//     "No Dice"; silently when there is no grenade, no target cell or the thrower is not on the
//     map), or
//   - stays open, shows the distance and difficulty and opens a "Set Timer" window over itself.
// A refused dialogue is not visible; the combat tool destroys it at once. For an open one the
// combat tool sets the grenade's onExplode. Closing the timer window sets the fuse and opens the
// throw roll in a dice roller; closing that resolves the throw (hit, or scatter around the target),
// takes the grenade out of the thrower's inventory and either sets it off at once (impact) or
// registers it for the round updates. The "OK" button closes the dialogue and its onClose passes
// the turn.
//
// Lifetime hazards: the dice roller is a sibling in the combat tool and its onClose is a member of
// this dialogue; destroying the dialogue while the roller is open destroys the roller with it. The
// timer window is a child of this dialogue. Once thrown, the grenade is owned by nobody in the
// rules: the combat tool's explosion handler deletes it. An impact grenade without a handler is
// deleted by the throw itself; a timed one without a handler stays registered and would be lost, so
// the combat tool must set onExplode before the throw roll closes.
//
// The action window does not wait for this dialogue: the thrower may change weapons while it is
// open. A different grenade taken up is the one thrown (with the first one's handler when it has
// none); no grenade at all when the roll closes calls the throw off, spending nothing.
//
// Neither the thrower nor the map is owned; both must outlive the dialogue.

#include <string>

#include "combat/action_dialogue.h"
#include "rules/throw_scatter.h"
#include "ui/dialogue.h"

class Button;
class Cell;
class Character;
class Combat;
class Grenade;
class Label;
class Map;
class NumEdit;
class Text;

// The "Set Timer" window: "Impact" or a number of rounds.
class TimerWindow : public Dialogue {
 public:
  static constexpr float kWidth = 10;
  static constexpr float kHeight = 10;

  // Centred in `parent` (the throw dialogue).
  explicit TimerWindow(Window* parent);

  // "Impact": the field becomes -1 and the window closes.
  int impactPressed(Window* sender);
  // Committing the field closes the window, whatever it holds (empty counts as impact).
  int fieldCommitted(Window* sender);

  // The chosen fuse: the field's value (kNoValue while empty).
  int value() const;

  Button* impactButton;
  NumEdit* field;
  Label* roundsLabel;
};

class ThrowAction : public ActionDialogue {
 public:
  // The target is the map's hovered cell; the grenade is the thrower's weapon.
  ThrowAction(Character& current, Combat& combat, Map& map);

  // onClose of the timer window: the fuse, then the throw roll.
  int timerClosed(Window* sender);
  // onClose of the throw roll's dice roller: hit or scatter, the grenade leaves the inventory and
  // goes off or starts counting down; then "OK". The scatter is measured from where the thrower
  // stood when the throw started.
  int throwRollClosed(Window* sender);

  // A place in the ground plane (the scatter's rules are rules/throw_scatter.h).
  using Point = GroundPoint;

  Map& map;
  int difficulty = 0;
  int roll = 0;
  float distance = 0;
  Character& thrower;
  // The map's hovered cell when the throw started.
  Cell* target = nullptr;
  TimerWindow* timerWindow = nullptr;

 protected:
  // A thrower left without any grenade while the fuse is set calls the throw off.
  void characterChanged(Character& changed) override;
  void closeActionWindows() override;

 private:
  // Whether the thrower wields a grenade or still has the one the throw began with.
  bool hasAGrenade() const;
  void callOffWithoutGrenade();

  // The grenade wielded when the throw started. Only compared, never followed, until it has been
  // found again in the thrower's inventory (it may have been deleted meanwhile).
  const Grenade* startGrenade_ = nullptr;
  // Where the thrower stood when the throw started: the line of the throw, for the scatter.
  Point from_{0, 0};
};
