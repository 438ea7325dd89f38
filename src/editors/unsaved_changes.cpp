#include "editors/unsaved_changes.h"

#include <map>
#include <string>

#include "records/item_record.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// The fingerprints by character. A character that is destroyed and another made at the same
// address would inherit the old fingerprint; the name and the whole record would have to match
// too, so the worst case is an unchanged new character taken for saved.
std::map<const Character*, std::string>& savedStates() {
  static std::map<const Character*, std::string> states;
  return states;
}

void addCode(std::string& out, const DiceCode& code) {
  out += std::to_string(code.dice) + '|' + std::to_string(code.pips) + '|';
}

// What the character's file keeps, in one string; '\n' ends every part, as no name holds one
// that a file could keep.
std::string fingerprint(const Character& c) {
  std::string out = c.name + '\n' + (c.isNPC ? "npc\n" : "pc\n");
  for (const Skill* skill : c.skills) {
    if (skill == nullptr) continue;
    out += skill->name + '|';
    addCode(out, skill->code);
    out += '\n';
  }
  out += std::to_string(c.woundLevel) + '|' + std::to_string(c.stunCount) + '|' +
         std::to_string(c.unconsciousRounds) + '\n';
  out += std::to_string(c.characterPoints) + '|' + std::to_string(c.fatePoints) + '|' +
         std::to_string(c.shadowPoints) + '\n';
  for (const Penalty* penalty : c.penalties) {
    if (penalty == nullptr) continue;
    out += penalty->reason + '|';
    addCode(out, penalty->dice);
    out += std::to_string(penalty->duration) + '|' + penalty->applyTo + '\n';
  }
  for (const Item* item : c.inventory) {
    if (item == nullptr) continue;
    writeItemRecord(out, *item);
    const bool inUse =
        item == static_cast<const Item*>(c.weapon) || item == static_cast<const Item*>(c.armor);
    out += inUse ? "1\n" : "0\n";
  }
  return out;
}

}  // namespace

void rememberAsSaved(const Character& character) {
  savedStates()[&character] = fingerprint(character);
}

void rememberAllAsSaved() {
  for (const Character* c : playerCharacters) {
    if (c != nullptr) rememberAsSaved(*c);
  }
  for (const Character* c : nonPlayerCharacters) {
    if (c != nullptr) rememberAsSaved(*c);
  }
}

bool hasUnsavedChanges(const Character& character) {
  const auto found = savedStates().find(&character);
  return found == savedStates().end() || found->second != fingerprint(character);
}

void forgetSavedStates() {
  savedStates().clear();
}
