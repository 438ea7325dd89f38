/*
 * Keeps the two sides of membership in step: a faction's list and each character's pointer back to
 * it. Joining and leaving change both, then re-sort, and only then notify, so observers see the
 * finished order. A move between factions goes through the same dropMember step as a plain
 * removal.
 */
#include "rules/faction.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/character.h"

Faction::Faction(std::string name, float red, float green, float blue)
    : name(std::move(name)), initiative(0), colour{red, green, blue} {
  factionList.push_back(this);
}

Faction::~Faction() {
  // Done here, while the name and members still exist; the base destructor runs only after they
  // are gone.
  detachObservers();
  factionList.remove(this);
  for (Character* member : members) {
    if (member->faction == this) member->faction = nullptr;
  }
  members.clear();
}

namespace {

// Takes a member out without asking whether it is one; re-sorts and notifies.
void dropMember(Faction& faction, Character& character) {
  faction.members.remove(&character);
  character.faction = nullptr;
  sortMembers(faction);
  faction.notify();
}

}  // namespace

bool addMember(Faction& faction, Character* character) {
  if (character == nullptr) return false;
  if (std::find(faction.members.begin(), faction.members.end(), character) !=
      faction.members.end()) {
    return false;
  }
  // Leaving comes first, so the old faction's observers see a character with no faction, not one
  // listed twice.
  if (character->faction != nullptr && character->faction != &faction) {
    dropMember(*character->faction, *character);
  }
  faction.members.push_back(character);
  character->faction = &faction;
  sortMembers(faction);
  faction.notify();
  return true;
}

void removeMember(Faction& faction, Character& character) {
  if (std::find(faction.members.begin(), faction.members.end(), &character) ==
      faction.members.end()) {
    return;
  }
  dropMember(faction, character);
}

void sortMembers(Faction& faction) {
  // Each code is computed once, before sorting. A Perception of 3D+2 less a penalty of 1D+0 ranks
  // as 2D+2, behind a plain 3D+0.
  std::vector<std::pair<DiceCode, Character*>> ranked;
  ranked.reserve(faction.members.size());
  for (Character* member : faction.members) {
    ranked.emplace_back(
        minus(member->getSkill("Perception").code, member->penaltyFor("Perception")), member);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return isGreater(a.first, b.first); });
  faction.members.clear();
  for (const auto& entry : ranked) faction.members.push_back(entry.second);
}
