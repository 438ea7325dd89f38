// Fuzzes the character file reader: any bytes must read without a crash, a hang or an
// out-of-bounds read, and what the program then does with a loaded character (writing it back,
// looking up skills and penalties, running rounds down) must be safe too.
//
// The writer and reader must also agree: once a character has been written and read back, writing
// it again gives the same bytes. (The first write may still differ from the input: it normalises
// numbers and drops unknown skills and flags.) Two things take more than one round by definition
// and are left out of that check:
// - A carriage return at the end of a line is not part of the line, so a penalty's `applyTo`
//   (the last field of its line) that ends in carriage returns loses one at every reading.
// - Taking armour off removes the first "Armor" penalty with the armour's code, which may be one
//   from the file rather than the one the armour added; a character with "Armor" penalties of its
//   own beside the armour's therefore sheds one of them per save until only the armour's is left.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/catalogue_files.h"
#include "records/character_file.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

constexpr const char* skills =
    "Dexterity||0\nRunning|Dexterity|1\nDodge|Dexterity|1\nMelee Parry|Dexterity|1\n"
    "Brawling Parry|Dexterity|1\nPistols|Dexterity|1\nRifles|Dexterity|1\n"
    "Heavy Weapons|Dexterity|1\nMelee Combat|Dexterity|1\nThrown Weapons|Dexterity|1\n"
    "Perception||0\nSearch|Perception|1\nKnowledge||0\nSurvival|Knowledge|10\n"
    "Strength||0\nBrawling|Strength|1\nStamina|Strength|1\nTechnical||0\n"
    "First Aid|Technical|5\nPresence||0\nCommand|Presence|1\n";

void exercise(Character& c) {
  for (const Skill* skill : skillCatalogue) {
    c.getSkill(skill->name);
    c.penaltyFor(skill->name);
  }
  for (const Penalty* penalty : c.penalties) c.penaltyFor(penalty->applyTo);
  for (Item* item : c.inventory) {
    infoText(*item);
    if (auto* weapon = dynamic_cast<Weapon*>(item)) {
      for (float distance : {-1.0f, 0.0f, 1.0f, 4.9f, 5.0f, 99.9f, 1e30f}) {
        weapon->difficultyAt(distance);
      }
    }
  }
  c.getInitiative();
}

bool settlesInOneRound(const Character& c) {
  int armorPenalties = 0;
  for (const Penalty* penalty : c.penalties) {
    if (!penalty->applyTo.empty() && penalty->applyTo.back() == '\r') return false;
    armorPenalties += penalty->reason == "Armor";
  }
  int wornPenalty = c.armor && !isZero(c.armor->penalty) ? 1 : 0;
  return armorPenalties == wornPenalty;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool catalogueLoaded = [] {
    readSkillCatalogue(skills);
    return true;
  }();
  (void)catalogueLoaded;

  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Character* first = readCharacter(bytes, size > 0 && (data[0] & 1), "Fuzzed");
  exercise(*first);
  std::string once = writeCharacter(*first);
  Character* second = readCharacter(once, first->isNPC, first->name);
  std::string twice = writeCharacter(*second);
  Character* third = readCharacter(twice, first->isNPC, first->name);
  if (settlesInOneRound(*second) && writeCharacter(*third) != twice) std::abort();

  for (int round = 0; round < 3; ++round) third->update(1);
  exercise(*third);

  playerCharacters.deleteAll();
  nonPlayerCharacters.deleteAll();
  return 0;
}
