#pragma once
// The step-by-step way of giving a character its skills, kept as the reference that the faster
// Character::addSkills must agree with (tests) and is measured against (bench/skill_loading):
// each skill is looked up by a walk over the catalogue, and each zero code by a walk along the
// group chain that scans the character's skills at every link.

#include <set>
#include <string>
#include <vector>

#include "rules/character.h"
#include "rules/skill.h"

namespace reference {

// Character::getSkill as a walk that scans the skill list at every link of the chain.
inline Skill getSkill(const Character& character, const std::string& name) {
  std::set<std::string> tried;
  std::string current = name;
  while (tried.insert(current).second) {
    for (const Skill* skill : character.skills) {
      if (skill->name == current) return *skill;
    }
    current = groupOf(current);
    if (current.empty()) break;
  }
  return Skill("Not found", DiceCode(), 0);
}

// Character::addSkill on its own: a duplicate name is deleted, a zero code takes the group's.
// Notifies nobody.
inline void addSkill(Character& character, Skill* skill) {
  if (skill == nullptr) return;
  for (const Skill* own : character.skills) {
    if (own->name == skill->name) {
      delete skill;
      return;
    }
  }
  if (isZero(skill->code)) {
    std::string group = groupOf(skill->name);
    skill->code = group.empty() ? DiceCode() : getSkill(character, group).code;
  }
  character.skills.push_back(skill);
}

struct SkillLine {
  std::string name;
  DiceCode code;
};

// The "[Stats]" section of a character file read line by line.
inline void addSkillLines(Character& character, const std::vector<SkillLine>& lines) {
  for (const SkillLine& line : lines) addSkill(character, makeCharacterSkill(line.name, line.code));
}

}  // namespace reference

namespace reference {

// Character::penaltyFor with the chain kept in a list that is searched at every link.
inline DiceCode penaltyFor(const Character& character, const std::string& skillName) {
  std::vector<std::string> chain;
  for (std::string current = skillName; !current.empty(); current = groupOf(current)) {
    bool seen = false;
    for (const std::string& name : chain) seen = seen || name == current;
    if (seen) break;
    chain.push_back(current);
  }
  DiceCode sum;
  for (const Penalty* penalty : character.penalties) {
    bool applies = penalty->applyTo == "All";
    for (const std::string& name : chain) applies = applies || name == penalty->applyTo;
    if (applies) sum = plus(sum, penalty->dice);
  }
  return sum;
}

}  // namespace reference
