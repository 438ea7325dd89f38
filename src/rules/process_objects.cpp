// Every process-wide object of the rules model, defined in one place so that their order of
// construction and destruction is fixed: within one file, objects are built in the order written
// and destroyed in the reverse order.
//
// At exit the records are deleted by `teardown`, the last object defined and so the first
// destroyed, while every collection still exists: a character's destructor looks for itself in
// both rosters and the registry, and a roster destroyed before the other would leave it searching
// a dead list. Factions go first (clearing their members' faction), then the characters, then the
// catalogues; the default items and the registry outlive them all.

#include <list>
#include <map>
#include <string>

#include "rules/character.h"
#include "rules/difficulty_level.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/random_source.h"
#include "rules/skill.h"
#include "rules/updatable.h"

std::list<Updatable*> updatableRegistry;

MeleeWeapon unarmedWeapon("Unarmed", "Brawling", DiceCode(), DamageType::Physical,
                          DifficultyLevel::VeryEasy, true, DiceCode());
Armor noArmor("No Armor", DiceCode(), DiceCode(), DiceCode());

namespace {

RandomSource automaticallySeeded() {
  RandomSource random;
  random.seedAutomatic();
  return random;
}

}  // namespace

RandomSource sharedRandom = automaticallySeeded();

std::map<std::string, std::string> skillGroups;
OwnedList<Skill> skillCatalogue;
OwnedList<Item> itemCatalogue;
OwnedList<Character> playerCharacters;
OwnedList<Character> nonPlayerCharacters;
OwnedList<Faction> factionList;

namespace {

struct Teardown {
  ~Teardown() {
    factionList.deleteAll();
    nonPlayerCharacters.deleteAll();
    playerCharacters.deleteAll();
    itemCatalogue.deleteAll();
    skillCatalogue.deleteAll();
  }
};

Teardown teardown;

}  // namespace
