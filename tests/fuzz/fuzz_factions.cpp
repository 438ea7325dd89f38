// Fuzzes the faction catalogue reader: any bytes must read without a crash, a hang or an
// out-of-bounds read, the colours must come out finite, and membership must stay consistent (a
// character in at most one faction, which is its own, and never an NPC).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/catalogue_files.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/skill.h"

namespace {

void makeCharacter(bool isNPC, const char* name, int perception) {
  auto* c = new Character(isNPC);
  c->name = name;
  c->skills.push_back(new Skill("Perception", DiceCode(perception, 0), 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  makeCharacter(false, "Teodor Kell", 3);
  makeCharacter(false, "Mira Tessel", 4);
  makeCharacter(false, "Oskar Vane", 2);
  makeCharacter(false, "Juno Rask", 3);
  makeCharacter(false, "", 1);
  makeCharacter(true, "Cutter", 2);

  readFactionCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));

  for (Faction* faction : factionList) {
    for (float component : faction->colour) {
      if (!std::isfinite(component)) std::abort();
    }
    for (Character* member : faction->members) {
      if (member->faction != faction || member->isNPC) std::abort();
    }
    if (!faction->members.empty()) faction->members.front()->resetForCombat();
  }
  for (Character* c : playerCharacters) {
    int memberships = 0;
    for (Faction* faction : factionList) {
      for (Character* member : faction->members) memberships += member == c;
    }
    if (memberships != (c->faction ? 1 : 0)) std::abort();
    c->getInitiative();
  }

  factionList.deleteAll();
  playerCharacters.deleteAll();
  nonPlayerCharacters.deleteAll();
  return 0;
}
