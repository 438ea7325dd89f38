#include "rules/skill.h"

#include <utility>

Skill::Skill(std::string name, DiceCode code, int duration)
    : name(std::move(name)), code(code), duration(duration) {}

std::string groupOf(const std::string& name) {
  auto found = skillGroups.find(name);
  return found == skillGroups.end() ? std::string() : found->second;
}

Skill* makeCharacterSkill(const std::string& name, const DiceCode& code) {
  for (const Skill* entry : skillCatalogue) {
    if (entry->name == name) {
      Skill* skill = new Skill(*entry);
      skill->code = code;
      return skill;
    }
  }
  return nullptr;
}
