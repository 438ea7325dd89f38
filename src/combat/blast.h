#pragma once
// A grenade's blast: who it catches and the damage each takes.
//
// When a grenade goes off, the combat tool shows the "Kaboom" box (KaboomBox) with what went off
// and where, and a "Resolve Blast" button beside its "OK". Closing the box leaves the blast to the
// game master, as before. "Resolve Blast" opens the "Resolving Blast" dialogue (BlastAction),
// which takes the characters on the map within the grenade's outer radius one by one, nearest
// first: the dice of its band are rolled in the dice roller as an attack's damage is, then the
// character's resistance ("PResist", or "EResist" for an energy grenade), and the margin goes
// through applyDamage like any hit. Every step is written to the dialogue's account and to the
// fight log; "OK" closes it when the last character is done.
//
// Walls. A character whom every line from the blast's cell reaches only through a wall (heights
// aside: map/sight.h, wallsBetween) is marked "behind a wall" before anything is rolled, and the
// dialogue asks first: "Walls stop the blast" spares those characters (each is logged), "Resolve
// all" takes everyone caught as the bands alone decide.
//
// Bands: band k reaches out to radii[k] inclusive, beyond the band before it. Distances are those
// between cell middles (heights included) from the cell where the grenade went off; a grenade
// that went off beyond the map's edge measures from its landing point in the plane. A band of no
// dice does no damage, so it catches nobody.
//
// Lifetime: the blast keeps a copy of the grenade's figures (the grenade itself is destroyed
// right after the box opens). Its dice rollers are windows of the combat tool; the destructor
// unhooks the one still open, so none reports to a dead dialogue. The characters are not owned.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "fight/fight.h"
#include "rules/blast_bands.h"
#include "rules/dice_code.h"
#include "ui/dialogue.h"
#include "ui/message_box.h"

class Button;
class Character;
class Combat;
class Grenade;
class Label;
class Map;
class Text;

struct BlastVictim {
  Character* who = nullptr;
  float distance = 0;
  int band = 0;
  // Every line from the blast's cell to the character's crosses a wall.
  bool behindWall = false;
};

// The characters standing on `map` whom `blast` reaches with dice, nearest first (map order
// among equals). Nobody when the blast has no place.
std::vector<BlastVictim> blastVictims(const Map& map, const Blast& blast);

// The "Kaboom" box with the blast's grenade and place added, and "Resolve Blast".
class KaboomBox : public MessageBox {
 public:
  KaboomBox(Combat& combat, Blast blast);

  // Opens the blast's dialogue and closes this box without raising its onClose.
  int resolvePressed(Window* sender);

  Combat& combat;
  Blast blast;
  Label* whatLabel = nullptr;
  Button* resolveButton = nullptr;
};

class BlastAction : public Dialogue {
 public:
  static constexpr float kWidth = 30;
  static constexpr float kHeight = 30;
  static constexpr int kResistPoints = 2;

  // Opens centred in the combat tool and starts with the nearest character caught.
  BlastAction(Combat& combat, Blast blast);
  ~BlastAction() override;

  // "Walls stop the blast" and "Resolve all" (callback form), offered while someone caught is
  // behind a wall: the first leaves those characters out, and either starts the rolls.
  int wallsStopPressed(Window* sender);
  int resolveAllPressed(Window* sender);

  // Dice roller close handlers; each does nothing when the sender is not a dice roller.
  int damageRollClosed(Window* sender);
  int resistClosed(Window* sender);

  Combat& combat;
  Blast blast;
  std::vector<BlastVictim> victims;
  // The victim being resolved.
  std::size_t next = 0;
  int damage = 0;
  Text* text = nullptr;
  Button* okButton = nullptr;
  // Offered while a character caught is behind a wall; none otherwise.
  Button* wallsStopButton = nullptr;
  Button* resolveAllButton = nullptr;

 private:
  // The damage roll of the next victim, or "OK" when there is none left.
  void resolveNext();
  // Takes away the two wall choices and starts the rolls.
  void startRolls();
  void openRoll(Character& who, const std::string& rollName, DiceCode code, int pointLimit,
                const std::string& purpose, int (BlastAction::*handler)(Window*));
  // The roller this dialogue waits for, unhooked should the dialogue go first.
  WindowTracker rollerTracker{nullptr};
};
