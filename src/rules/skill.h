#pragma once
// Skills and attributes, and the skill catalogue read once at start.
//
// An attribute is a catalogue skill whose group is empty; every other skill names its attribute
// (or, in unusual data, another skill) as its group. Group chains in the catalogue file may even
// form a cycle; every walk along a chain stops when it comes back to a name it has seen.

#include <map>
#include <string>

#include "rules/dice_code.h"
#include "rules/observed.h"
#include "rules/owned_list.h"

class Skill : public Observed {
 public:
  explicit Skill(std::string name = std::string(), DiceCode code = DiceCode(), int duration = 0);
  // Copies the three fields; the copy has no observers.
  Skill(const Skill&) = default;
  Skill& operator=(const Skill&) = default;
  ~Skill() override = default;

  // The key everywhere: case-sensitive, compared as a whole string.
  std::string name;
  // 0D+0 in the catalogue; in a character's list the character's level in the skill.
  DiceCode code;
  // Carried with the catalogue entry and copied into character skills; no rule reads it.
  int duration;
};

// The catalogue in file order; owns its skills for the whole run.
extern OwnedList<Skill> skillCatalogue;

// Skill name to group name; an attribute's group is empty, and so is that of a missing name.
extern std::map<std::string, std::string> skillGroups;

// The entry of skillGroups, or the empty string.
std::string groupOf(const std::string& name);

// A new copy of the first catalogue skill with exactly that name, with `code` as its code; none
// when the catalogue has no such skill. The caller owns the result (normally for addSkill).
Skill* makeCharacterSkill(const std::string& name, const DiceCode& code);
