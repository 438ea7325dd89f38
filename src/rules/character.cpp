#include "rules/character.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rules/dice.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/wrapping.h"

namespace {

const char* const woundLevelNames[WoundLevel::count] = {
    "Healthy",          "Wounded", "Wounded Twice", "Incapacitated",
    "Mortally Wounded", "Killed",  "Stunned",       "Unconscious",
};

const DiceCode oneDie(1, 0);

template <class T>
bool contains(const std::list<T*>& list, const T* element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

// Deletes every penalty with that reason; the others keep their order.
void deletePenalties(OwnedList<Penalty>& penalties, const std::string& reason) {
  for (auto it = penalties.begin(); it != penalties.end();) {
    if ((*it)->reason == reason) {
      delete *it;
      it = penalties.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

const char* WoundLevel::name(int level) {
  return level >= 0 && level < count ? woundLevelNames[level] : "";
}

Character::Character(bool isNPC) : isNPC(isNPC), weapon(&unarmedWeapon), armor(&noArmor) {
  (isNPC ? nonPlayerCharacters : playerCharacters).push_back(this);
  registerUpdatable(this);
}

Character::Character(const Character& source)
    : Observed(source),
      Updatable(source),
      CharacterFields(source),
      name(source.name),
      cell(source.cell),
      isNPC(source.isNPC),
      weapon(source.weapon),
      armor(source.armor),
      faction(nullptr) {
  for (const Penalty* penalty : source.penalties) penalties.push_back(new Penalty(*penalty));
  for (const Skill* skill : source.skills) skills.push_back(new Skill(*skill));
  for (const Item* item : source.inventory) {
    Item* copy = item->clone();
    inventory.push_back(copy);
    if (item == source.weapon) weapon = static_cast<Weapon*>(copy);
    if (item == source.armor) armor = static_cast<Armor*>(copy);
  }
  if (source.faction != nullptr) addMember(*source.faction, this);
  registerUpdatable(this);
}

Character::~Character() {
  // Editors close first, while every field they are bound to still exists.
  detachObservers();
  if (faction != nullptr) removeMember(*faction, *this);
  playerCharacters.remove(this);
  nonPlayerCharacters.remove(this);
  weapon = &unarmedWeapon;
  armor = &noArmor;
  inventory.deleteAll();
  skills.deleteAll();
  penalties.deleteAll();
}

Skill Character::getSkill(const std::string& name) const {
  // The first own skill along the group chain; the chain ends at an empty group or at a name
  // already tried (a cycle in the catalogue file). One pass over the skills finds the one nearest
  // the chain's start, where looking for each link in turn would pass over them once per link.
  const GroupChain chain(name);
  const Skill* nearest = nullptr;
  std::size_t nearestPosition = GroupChain::npos;
  for (const Skill* skill : skills) {
    // Strictly nearer: of two skills of one name, the first in the list counts.
    const std::size_t position = chain.position(skill->name);
    if (position < nearestPosition) {
      nearest = skill;
      nearestPosition = position;
      if (position == 0) break;
    }
  }
  return nearest != nullptr ? *nearest : Skill("Not found", DiceCode(), 0);
}

DiceCode Character::penaltyFor(const std::string& skillName) const {
  // The chain of names a penalty may name, each once: the skill, its group, the group's group...
  // An empty name has no chain at all.
  const GroupChain chain(skillName);
  DiceCode sum;
  for (const Penalty* penalty : penalties) {
    const bool onChain = !skillName.empty() && chain.position(penalty->applyTo) != GroupChain::npos;
    if (penalty->applyTo == "All" || onChain) sum = plus(sum, penalty->dice);
  }
  return sum;
}

int Character::getInitiative() const {
  return faction != nullptr ? faction->initiative : initiative;
}

void Character::addSkill(Skill* skill) {
  if (skill == nullptr) return;
  for (const Skill* own : skills) {
    if (own->name == skill->name) {
      delete skill;
      return;
    }
  }
  if (isZero(skill->code)) {
    std::string group = groupOf(skill->name);
    skill->code = group.empty() ? DiceCode() : getSkill(group).code;
  }
  skills.push_back(skill);
  notify();
}

void Character::addSkills(const std::vector<Skill*>& gained) {
  // The names in the order addSkill would meet them: the own skills (the first of a name, as
  // getSkill finds it), then the new ones that are not duplicates.
  std::vector<std::string_view> names;
  std::vector<DiceCode> codes;
  std::unordered_set<std::string_view> known;
  for (const Skill* own : skills) {
    if (known.insert(own->name).second) {
      names.push_back(own->name);
      codes.push_back(own->code);
    }
  }
  const std::size_t ownedAtStart = names.size();
  std::vector<Skill*> accepted;
  for (Skill* skill : gained) {
    if (skill == nullptr) continue;
    if (!known.insert(skill->name).second) {
      delete skill;
      continue;
    }
    names.push_back(skill->name);
    accepted.push_back(skill);
  }
  if (accepted.empty()) return;

  const std::vector<int> groupSkill = firstOwnedOnGroupChains(names, ownedAtStart);
  codes.resize(names.size());
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    Skill* skill = accepted[i];
    const std::size_t step = ownedAtStart + i;
    // As in addSkill: the group's code as it is at this step, 0D+0 without one.
    if (isZero(skill->code))
      skill->code = groupSkill[step] < 0 ? DiceCode() : codes[groupSkill[step]];
    codes[step] = skill->code;
    skills.push_back(skill);
  }
  notify();
}

void Character::addItem(Item* item) {
  if (item == nullptr) return;
  inventory.push_back(item);
  notify();
}

void Character::addPenalty(Penalty* penalty) {
  if (penalty == nullptr) return;
  penalties.push_back(penalty);
  notify();
}

void Character::setWoundLevel(int level) {
  deletePenalties(penalties, "Wound");
  unconsciousRounds = 0;
  int wounds = 0;
  switch (level) {
    case WoundLevel::Wounded:
      wounds = 1;
      break;
    case WoundLevel::WoundedTwice:
      wounds = 2;
      break;
    case WoundLevel::Incapacitated:
      unconsciousRounds = 12 * rollDice(10);
      wounds = 2;
      break;
    case WoundLevel::MortallyWounded:
    case WoundLevel::Killed:
      unconsciousRounds = -1;
      wounds = 2;
      break;
    default:
      break;
  }
  for (int i = 0; i < wounds; ++i) penalties.push_back(new Penalty("Wound", oneDie, -1, "All"));
  woundLevel = level;
  notify();
}

int Character::applyStun() {
  penalties.push_back(new Penalty("Stun", oneDie, 2, "All"));
  penalties.push_back(new Penalty("Stun Effect", DiceCode(), 360, "All"));
  if (woundLevel == WoundLevel::Healthy) setWoundLevel(WoundLevel::Stunned);
  stunCount = addWrapping(stunCount, 1);
  if (stunCount >= getSkill("Strength").code.dice) {
    // The dice are rolled in any case, so that the roll sequence does not depend on the state. A
    // character who will never act again (-1) stays so: a knock-out must not give a mortally
    // wounded or killed character a count that runs down to 0.
    int rounds = 12 * rollDice(2);
    if (unconsciousRounds != -1) unconsciousRounds = rounds;
    return WoundLevel::Unconscious;
  }
  return WoundLevel::Stunned;
}

int Character::applyDamage(int margin) {
  int effect;
  if (margin < 0) {
    effect = WoundLevel::Healthy;
  } else if (margin <= 3) {
    effect = applyStun();
  } else if (margin <= 8) {
    if (woundLevel >= WoundLevel::Healthy && woundLevel <= WoundLevel::Incapacitated) {
      setWoundLevel(woundLevel + 1);
    }
    actionsLeft = 0;
    actionsTaken = -1;
    effect = WoundLevel::Wounded;
  } else if (margin <= 12) {
    if (woundLevel == WoundLevel::MortallyWounded) {
      setWoundLevel(WoundLevel::Killed);
    } else if (woundLevel == WoundLevel::Incapacitated) {
      setWoundLevel(WoundLevel::MortallyWounded);
    } else if (woundLevel != WoundLevel::Killed) {
      setWoundLevel(WoundLevel::Incapacitated);
    }
    effect = WoundLevel::Incapacitated;
  } else if (margin <= 15) {
    if (woundLevel == WoundLevel::Incapacitated || woundLevel == WoundLevel::MortallyWounded) {
      setWoundLevel(WoundLevel::Killed);
    } else if (woundLevel != WoundLevel::Killed) {
      setWoundLevel(WoundLevel::MortallyWounded);
    }
    effect = WoundLevel::MortallyWounded;
  } else {
    setWoundLevel(WoundLevel::Killed);
    effect = WoundLevel::Killed;
  }
  notify();
  return effect;
}

void Character::update(int rounds) {
  if (unconsciousRounds > 0) {
    unconsciousRounds = subtractSaturating(unconsciousRounds, rounds);
    if (unconsciousRounds < 0) unconsciousRounds = 0;
  }
  // setWoundLevel below deletes "Wound" penalties and appends new ones while this walk runs, so
  // the walk goes over a copy and skips the penalties that are gone. Penalties appended meanwhile
  // are not in the copy; they are permanent and would be skipped anyway.
  int activeStuns = 0;
  const std::vector<Penalty*> walk(penalties.begin(), penalties.end());
  for (Penalty* penalty : walk) {
    if (!contains<Penalty>(penalties, penalty)) continue;
    if (penalty->duration == -1) continue;
    // Counted before the countdown: a stun that runs out in this update still holds this round.
    if (penalty->reason == "Stun") ++activeStuns;
    penalty->duration = subtractSaturating(penalty->duration, rounds);
    if (penalty->duration > 0) continue;
    if (penalty->reason == "Stun Effect") stunCount = subtractWrapping(stunCount, 1);
    bool wasWound = penalty->reason == "Wound";
    penalties.remove(penalty);
    delete penalty;
    if (wasWound) {
      setWoundLevel(woundLevel == WoundLevel::WoundedTwice ? WoundLevel::Wounded
                                                           : WoundLevel::Healthy);
    }
  }
  if (woundLevel == WoundLevel::Stunned && activeStuns == 0) setWoundLevel(WoundLevel::Healthy);
  notify();
}

void Character::equip(Item* item) {
  if (item == nullptr) return;
  if (auto* newWeapon = dynamic_cast<Weapon*>(item)) {
    weapon = newWeapon;
  } else if (auto* newArmor = dynamic_cast<Armor*>(item)) {
    unequip(armor);
    armor = newArmor;
    if (!isZero(newArmor->penalty)) {
      penalties.push_back(new Penalty("Armor", newArmor->penalty, -1, "Dexterity"));
    }
  }
  notify();
}

void Character::unequip(Item* item) {
  if (item == nullptr) return;
  if (item == weapon) weapon = &unarmedWeapon;
  if (item == armor) {
    if (!isZero(armor->penalty)) {
      const DiceCode code = armor->penalty;
      auto worn = std::find_if(penalties.begin(), penalties.end(), [&](const Penalty* penalty) {
        return penalty->reason == "Armor" && penalty->dice == code;
      });
      if (worn != penalties.end()) {
        delete *worn;
        penalties.erase(worn);
      }
    }
    armor = &noArmor;
  }
  notify();
}

void Character::setInitiative(int value) {
  if (faction == nullptr) {
    initiative = value;
  } else if (faction->initiative < 0) {
    faction->initiative = value;
  }
}

void Character::spendAction(ActionUse use) {
  if (use == ActionUse::Declared && actionsLeft > 0) --actionsLeft;
  if (actionsTaken >= 0 && actionsTaken < INT32_MAX) ++actionsTaken;
  notify();
}

void Character::resetForCombat() {
  initiative = -1;
  actionsTaken = 0;
  actionsLeft = kNoValue;
  dodgeRoll = kNoValue;
  parryRoll = kNoValue;
  hasMoved = false;
  if (faction != nullptr && faction->initiative >= 0) {
    faction->initiative = -1;
    sortMembers(*faction);
    faction->notify();
  }
}

Character* findPlayerCharacter(const std::string& name) {
  for (Character* character : playerCharacters) {
    if (character->name == name) return character;
  }
  return nullptr;
}
