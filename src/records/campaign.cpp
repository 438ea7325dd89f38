#include "records/campaign.h"

#include "records/catalogue_files.h"
#include "records/character_file.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

void loadAllRecords(const std::filesystem::path& directory) {
  loadItemCatalogue(directory);
  loadSkillCatalogue(directory);
  loadAllCharacters(directory);
  loadFactionCatalogue(directory);
}

void clearAllRecords() {
  // Factions point at their members and characters at their factions; both sides unlink in
  // their destructors, but going from the factions down keeps every step simple.
  factionList.deleteAll();
  playerCharacters.deleteAll();
  nonPlayerCharacters.deleteAll();
  itemCatalogue.deleteAll();
  skillCatalogue.deleteAll();
  skillGroups.clear();
}
