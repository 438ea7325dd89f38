#pragma once
// Player characters and NPCs, and the rules that live on them: skill look-up with fall-back to the
// attribute, the penalties on a roll, the wound and stun state machine driven by damage margins,
// penalties that run down with combat rounds, equipment, and the initiative shared with factions.
//
// Ownership: a character owns its penalties, skills and inventory items. `weapon` and `armor`
// point into the inventory or at the process-wide "Unarmed" and "No Armor" items; `cell` and
// `faction` are not owned. The rosters own the characters in them for the whole run.

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "base/int32.h"
#include "rules/character_fields.h"
#include "rules/dice_code.h"
#include "rules/observed.h"
#include "rules/owned_list.h"
#include "rules/skill.h"
#include "rules/updatable.h"

class Armor;
class Cell;
class Faction;
class Item;
class Weapon;

struct Penalty {
  Penalty() = default;
  Penalty(std::string reason, DiceCode dice, int duration, std::string applyTo)
      : reason(std::move(reason)), dice(dice), duration(duration), applyTo(std::move(applyTo)) {}

  // The rules give meaning to "Wound", "Stun", "Stun Effect" and "Armor"; combat adds others.
  std::string reason;
  // Subtracted from the rolls it applies to.
  DiceCode dice;
  // Combat rounds left; -1 lasts until the rules remove it.
  int duration = 0;
  // "All", a skill name or an attribute name.
  std::string applyTo;
};

struct WoundLevel {
  enum : int {
    Healthy = 0,
    Wounded = 1,
    WoundedTwice = 2,
    Incapacitated = 3,
    MortallyWounded = 4,
    Killed = 5,
    Stunned = 6,
    Unconscious = 7
  };
  static constexpr int count = 8;

  // "Healthy", "Wounded", "Wounded Twice", "Incapacitated", "Mortally Wounded", "Killed",
  // "Stunned", "Unconscious"; the empty string for a level outside the table (a file can hold any).
  static const char* name(int level);
};

// The plain fields (health, points, Move, the round's combat state) come from CharacterFields,
// whose table every copy and file of a character follows.
class Character : public Observed, public Updatable, public CharacterFields {
 public:
  // All defaults; enters the roster for `isNPC` and, as its last step, the round-update registry.
  explicit Character(bool isNPC);

  // Copies the name and every scalar field (combat fields, cell and isNPC included), copies every
  // penalty and skill, clones every inventory item and points weapon and armor at the clones where
  // the source used its own items. Joins the source's faction. Starts with no observers and
  // registers for round updates, but enters no roster: the caller sets isNPC and appends it.
  Character(const Character& source);
  Character& operator=(const Character&) = delete;

  // Closes the editors, leaves the faction, both rosters and the round-update registry, and
  // deletes the owned penalties, skills and items.
  ~Character() override;

  // Queries.

  // A copy of the character's skill of that name; else, following the group chain, of the first
  // group the character has (a skill it lacks is rolled at its attribute's code, under the
  // attribute's name); else "Not found" with 0D+0.
  Skill getSkill(const std::string& name) const;

  // The sum of every penalty on "All" or on a name of the group chain of `skillName`; each penalty
  // counts at most once.
  DiceCode penaltyFor(const std::string& skillName) const;

  // The faction's initiative when the character has a faction, else its own.
  int getInitiative() const;

  // Changes; each notifies unless said otherwise.

  // Ignores a null skill. A name the character already has discards (deletes) the new skill and
  // notifies nobody. A skill with a zero code takes its group's current code.
  void addSkill(Skill* skill);
  // Adds the skills in order with exactly the outcome of addSkill for each, one after the other
  // (duplicates deleted, zero codes taken from the group as it is at that step), in time about
  // linear in their number and the length of their group chains; addSkill one by one walks the
  // chain and the skill list at every step. Takes ownership; null entries are ignored. Notifies
  // once when any skill was added.
  void addSkills(const std::vector<Skill*>& skills);
  // Takes ownership; ignores null.
  void addItem(Item* item);
  // Takes ownership; ignores null.
  void addPenalty(Penalty* penalty);

  // Rebuilds the "Wound" penalties for the level (none for 0, 6, 7; one for 1; two for 2 to 5)
  // and sets the unconsciousness: 0; 12 x 10D rounds for 3; never ending (-1) for 4 and 5.
  void setWoundLevel(int level);

  // Applies the margin of a damage roll over a resistance roll and returns the WoundLevel of the
  // effect: Healthy (below 0, nothing happens), Stunned or Unconscious (0-3, knocked out when the
  // stuns reach the "Strength" dice), Wounded (4-8), Incapacitated (9-12), Mortally Wounded
  // (13-15), Killed (16 and more).
  int applyDamage(int margin);

  // Runs the unconsciousness and the timed penalties down by `rounds`; a stunned character with no
  // "Stun" penalty left is healthy again, and a timed "Wound" that runs out heals one level.
  void update(int rounds) override;

  // A weapon is wielded; an armour is worn in place of the current one, and its penalty, when not
  // zero, is added as a permanent "Armor" penalty on "Dexterity". A null item is ignored.
  void equip(Item* item);
  // Puts down the weapon (back to "Unarmed") or takes off the armour (back to "No Armor", its
  // "Armor" penalty removed). The item stays in the inventory. A null item is ignored.
  void unequip(Item* item);

  // Sets the faction's initiative when the faction has none yet this round, or the character's
  // own when it has no faction. No notification.
  void setInitiative(int value);

  // How an action of the round is paid for: out of the declared count, or as an extra action
  // beyond it (a reaction taken on top of what was declared).
  enum class ActionUse { Declared, Extra };

  // One action of this round used; notifies. Every action counts as taken (`actionsTaken` + 1); a
  // declared one also leaves the declared count (`actionsLeft` - 1).
  //
  // The counts only move while they mean "may act": `actionsLeft` goes down only from above 0 (0
  // going to -1 would read as "not declared" and hand out a fresh count in the same round, and an
  // undeclared count has nothing to take from), and `actionsTaken` goes up only from 0 or more (-1
  // bars the character from acting again this round and stays) and stops at the top of the range.
  void spendAction(ActionUse use = ActionUse::Declared);

  // The start of a combat round: own initiative not rolled, no actions declared or taken, no dodge
  // or parry, not moved; a faction that has rolled initiative forgets it, re-sorts its members and
  // notifies. The character itself is not notified.
  void resetForCombat();

  std::string name;
  OwnedList<Penalty> penalties;
  OwnedList<Item> inventory;
  // Attributes and skills together; an attribute is a skill whose catalogue group is empty.
  OwnedList<Skill> skills;
  // Where the character stands on the tactical map; not owned.
  Cell* cell = nullptr;
  bool isNPC;
  Weapon* weapon;
  Armor* armor;
  Faction* faction = nullptr;

 private:
  // The effect of a margin of 0 to 3.
  int applyStun();
};

// The process-wide rosters, in order of loading. A character enters the roster for its isNPC when
// constructed (copies are appended by their creator) and leaves both when destroyed.
extern OwnedList<Character> playerCharacters;
extern OwnedList<Character> nonPlayerCharacters;

// The first player character with exactly that name, or none.
Character* findPlayerCharacter(const std::string& name);
