// Fuzzes the skill catalogue reader: any bytes must read without a crash, a hang or an
// out-of-bounds read, and the catalogue read must be safe for the character rules that follow
// group chains (which, in hostile data, may run in circles).

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "records/catalogue_files.h"
#include "rules/character.h"
#include "rules/skill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readSkillCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));

  auto* character = new Character(false);
  std::vector<Skill*> together;
  int level = 0;
  for (const Skill* skill : skillCatalogue) {
    groupOf(skill->name);
    // Every other skill with a zero code, so that addSkill looks up its group's code.
    DiceCode code = (level++ % 2) ? DiceCode(level % 7, level % 3) : DiceCode();
    character->addSkill(makeCharacterSkill(skill->name, code));
    together.push_back(makeCharacterSkill(skill->name, code));
    character->addPenalty(new Penalty("Fuzz", DiceCode(1, 0), 2, skill->name));
  }
  // Adding the same skills all at once must give exactly what adding them one by one gave.
  auto* atOnce = new Character(false);
  atOnce->addSkills(together);
  if (atOnce->skills.size() != character->skills.size()) std::abort();
  for (auto a = atOnce->skills.begin(), b = character->skills.begin(); a != atOnce->skills.end();
       ++a, ++b) {
    if ((*a)->name != (*b)->name || (*a)->code != (*b)->code) std::abort();
  }
  for (const Skill* skill : skillCatalogue) {
    character->getSkill(skill->name);
    character->penaltyFor(skill->name);
    character->getSkill(groupOf(skill->name));
  }
  character->update(1);

  playerCharacters.deleteAll();
  skillCatalogue.deleteAll();
  skillGroups.clear();
  return 0;
}
