#include "editors/list.h"

#include <cerrno>
#include <filesystem>

#include "records/campaign.h"

#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

template <>
OwnedList<Item>& fixedCollection<Item>() {
  return itemCatalogue;
}

template <>
OwnedList<Faction>& fixedCollection<Faction>() {
  return factionList;
}

template <>
OwnedList<Skill>& fixedCollection<Skill>() {
  return skillCatalogue;
}

Character* makeNewRecord(List<Character>& list) {
  const bool isNPC = list.records == &nonPlayerCharacters;
  const std::string name = freeName(*list.records, isNPC ? "New NPC" : "New Character");
  // Enters its roster by itself.
  auto* character = new Character(isNPC);
  character->name = name;
  if (list.records != &playerCharacters && list.records != &nonPlayerCharacters) {
    list.records->push_back(character);
  }
  // Every attribute, so that the sheet has rows to type the codes into and skills to take.
  for (const Skill* skill : skillCatalogue) {
    if (skill != nullptr && groupOf(skill->name).empty()) {
      character->addSkill(new Skill(skill->name, DiceCode(), skill->duration));
    }
  }
  return character;
}

Item* makeNewRecord(List<Item>& list) {
  auto* item = new Item(freeName(*list.records, "New Item"));
  list.records->push_back(item);
  return item;
}

Skill* makeNewRecord(List<Skill>& list) {
  const std::string name = freeName(*list.records, "New Skill");
  auto* skill = new Skill(name);
  // An attribute until the editor gives it a group.
  skillGroups[name] = "";
  list.records->push_back(skill);
  return skill;
}

Faction* makeNewRecord(List<Faction>& list) {
  // Enters factionList by itself; grey until a colour is chosen in the file.
  return new Faction(freeName(*list.records, "New Faction"), 0.5f, 0.5f, 0.5f);
}

Character* copyRecord(List<Character>& list, const Character& source) {
  // The copy enters no roster by itself (see copyCharacterIn): it is appended here.
  auto* copy = new Character(source);
  copy->isNPC = source.isNPC;
  copy->name = freeName(*list.records, source.name);
  // The cell knows only the original; a copy pointing at it would stand where nobody sees it.
  copy->cell = nullptr;
  list.records->push_back(copy);
  return copy;
}

Item* copyRecord(List<Item>& list, const Item& source) {
  Item* copy = source.clone();
  copy->name = freeName(*list.records, source.name);
  list.records->push_back(copy);
  return copy;
}

namespace {

// Into the campaign the records came from. With none loaded there is nowhere the file belongs:
// the save fails as one into a missing directory would, rather than land in some other place.
CatalogueSaveResult saveIntoCampaign(CatalogueSaveResult (*save)(const std::filesystem::path&),
                                     const char* fileName) {
  if (const Campaign* campaign = recordsCampaign()) return save(campaign->directory());
  CatalogueSaveResult result;
  result.write.file = fileName;
  result.write.error = ENOENT;
  return result;
}

}  // namespace

CatalogueSaveResult saveCatalogueOf(const Item*) {
  return saveIntoCampaign(saveItemCatalogue, "items.dat");
}

CatalogueSaveResult saveCatalogueOf(const Skill*) {
  return saveIntoCampaign(saveSkillCatalogue, "skills.dat");
}

CatalogueSaveResult saveCatalogueOf(const Faction*) {
  return saveIntoCampaign(saveFactionCatalogue, "factions.dat");
}
