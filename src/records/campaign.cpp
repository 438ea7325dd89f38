#include "records/campaign.h"

#include <memory>

#include "records/catalogue_files.h"
#include "records/character_file.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// The records are process-wide (the rosters and catalogues), and so is the campaign they belong
// to.
std::unique_ptr<Campaign>& loadedCampaign() {
  static std::unique_ptr<Campaign> campaign;
  return campaign;
}

}  // namespace

Campaign::Campaign(const std::filesystem::path& directory)
    : directory_(std::filesystem::absolute(directory).lexically_normal()) {}

void loadAllRecords(const Campaign& campaign) {
  loadedCampaign() = std::make_unique<Campaign>(campaign);
  const std::filesystem::path& directory = campaign.directory();
  loadItemCatalogue(directory);
  loadSkillCatalogue(directory);
  loadAllCharacters(directory);
  loadFactionCatalogue(directory);
}

const Campaign* recordsCampaign() {
  return loadedCampaign().get();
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
  loadedCampaign().reset();
}
