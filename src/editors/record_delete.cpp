/*
 * Decides whether a catalogue record may go, asks the user, and destroys it. askToDelete opens
 * either the refusal or a question, whose "Delete" checks the refusal again and then calls
 * deleteRecord. deleteRecord makes its own tests of membership and refusal, so callers that skip
 * the question are held to the same rules. Items and skills are removed from their catalogue
 * before the delete, while a faction first loses its members and leaves its list as it is
 * destroyed.
 */
#include "editors/record_delete.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "ui/button.h"
#include "ui/message_box.h"
#include "ui/text.h"

std::function<bool(const Character&)> characterFighting;

namespace {

constexpr const char* kNotDeletedTitle = "Not Deleted";

unsigned deletedCount = 0;

template <class T>
bool listed(const OwnedList<T>& catalogue, const T& record) {
  // Compares addresses, not contents: a copy in an inventory is not listed even when all its
  // fields equal those of the catalogue's item.
  return std::find(catalogue.begin(), catalogue.end(), &record) != catalogue.end();
}

// The first character of the rosters that has a skill of that name, or none.
const Character* holderOf(const std::string& skill) {
  // Player characters are searched first, so when both rosters have a holder the refusal names a
  // player character. Skills are matched by name, not by address.
  for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (const Character* character : *roster) {
      if (character == nullptr) continue;
      for (const Skill* held : character->skills) {
        if (held != nullptr && held->name == skill) return character;
      }
    }
  }
  return nullptr;
}

std::string questionText(const Item& item) {
  // A longer text is cut at 511 characters and still terminated.
  char text[512];
  std::snprintf(text, sizeof text,
                "%s leaves the item catalogue; inventories keep their own. \"Save\" in the Item "
                "List writes items.dat without it.",
                item.name.c_str());
  return text;
}

std::string questionText(const Skill& skill) {
  char text[512];
  std::snprintf(text, sizeof text,
                "%s leaves the skill catalogue. \"Save\" in the Skill List writes skills.dat "
                "without it.",
                skill.name.c_str());
  return text;
}

std::string questionText(const Faction& faction) {
  // Stays empty for a faction without members, so the sentence closes right after "campaign"; with
  // one member it becomes "; its 1 member has no faction".
  char members[128] = "";
  if (const size_t count = faction.members.size(); count > 0) {
    std::snprintf(members, sizeof members, "; its %zu %s no faction", count,
                  count == 1 ? "member has" : "members have");
  }
  char text[512];
  std::snprintf(text, sizeof text,
                "%s leaves the campaign%s. \"Save\" in the Faction List writes factions.dat "
                "without it.",
                faction.name.c_str(), members);
  return text;
}

}  // namespace

unsigned catalogueRecordsDeleted() {
  return deletedCount;
}

bool inCatalogue(const Item& item) {
  return listed(itemCatalogue, item);
}
bool inCatalogue(const Skill& skill) {
  return listed(skillCatalogue, skill);
}
bool inCatalogue(const Faction& faction) {
  return listed(factionList, faction);
}

std::string deleteRefusal(const Item&) {
  return std::string();
}

std::string deleteRefusal(const Skill& skill) {
  char text[512];
  std::vector<std::string> grouped;
  for (const Skill* other : skillCatalogue) {
    // Another catalogue skill with this same name does not count as grouped under it, even if that
    // name is recorded as its own group.
    if (other != nullptr && other != &skill && other->name != skill.name &&
        groupOf(other->name) == skill.name) {
      grouped.push_back(other->name);
    }
  }
  if (!grouped.empty()) {
    if (grouped.size() == 1) {
      std::snprintf(text, sizeof text, "%s is the group of %s: give it another group first.",
                    skill.name.c_str(), grouped.front().c_str());
    } else {
      // With three grouped skills the first is named and the others are counted: "and 2 more".
      std::snprintf(text, sizeof text,
                    "%s is the group of %s and %zu more: give them another group first.",
                    skill.name.c_str(), grouped.front().c_str(), grouped.size() - 1);
    }
    return text;
  }
  // Reached only when no skill is grouped under this one, so a skill with both obstacles reports
  // the group first and the holder on the next try.
  if (const Character* holder = holderOf(skill.name)) {
    std::snprintf(text, sizeof text, "%s has %s: take it off every sheet that has it first.",
                  holder->name.c_str(), skill.name.c_str());
    return text;
  }
  return std::string();
}

std::string deleteRefusal(const Faction& faction) {
  // Calling an empty std::function throws, so this test must come before the loop; while nothing
  // is set, no faction is refused.
  if (!characterFighting) return std::string();
  for (const Character* member : faction.members) {
    if (member != nullptr && characterFighting(*member)) {
      char text[512];
      std::snprintf(text, sizeof text,
                    "%s of %s is in the running fight: end the fight before deleting %s.",
                    member->name.c_str(), faction.name.c_str(), faction.name.c_str());
      return text;
    }
  }
  return std::string();
}

bool deleteRecord(Item& item) {
  if (!inCatalogue(item) || !deleteRefusal(item).empty()) return false;
  // Taken out before the delete, so that the catalogue never holds a pointer to a destroyed item.
  itemCatalogue.remove(&item);
  // Raised before the record is destroyed, so code run by its destruction already reads the new
  // count.
  ++deletedCount;
  delete &item;
  return true;
}

bool deleteRecord(Skill& skill) {
  if (!inCatalogue(skill) || !deleteRefusal(skill).empty()) return false;
  // Must come before the search below, which would otherwise find this skill itself and keep its
  // group entry for good.
  skillCatalogue.remove(&skill);
  // A second catalogue skill of the same name keeps the group the name has.
  bool nameStays = false;
  for (const Skill* other : skillCatalogue) {
    if (other != nullptr && other->name == skill.name) nameStays = true;
  }
  // Needs the skill's name, so it has to run before the delete.
  if (!nameStays) skillGroups.erase(skill.name);
  ++deletedCount;
  delete &skill;
  return true;
}

bool deleteRecord(Faction& faction) {
  if (!inCatalogue(faction) || !deleteRefusal(faction).empty()) return false;
  // One by one, so that each member's sheet and list hear of it.
  const std::list<Character*> members = faction.members;
  // Walks a copy of the list, so that a removal from faction.members cannot invalidate the
  // iterator.
  for (Character* member : members) {
    if (member != nullptr) removeMember(faction, *member);
  }
  ++deletedCount;
  // Leaves factionList and closes its editors.
  delete &faction;
  return true;
}

template <class T>
Window* askToDelete(Window* parent, T& record) {
  // Null means that no window was opened, either for want of a parent or because the record is not
  // in the catalogue, such as an inventory item.
  if (parent == nullptr || !inCatalogue(record)) return nullptr;
  if (std::string refusal = deleteRefusal(record); !refusal.empty()) {
    return new MessageBox(parent, kNotDeletedTitle, refusal, kCentred, kCentred, 0, 0);
  }
  return new RecordDeleteQuestion<T>(parent, record);
}

template <class T>
RecordDeleteQuestion<T>::RecordDeleteQuestion(Window* parent, T& record)
    : Dialogue(parent, "Delete " + record.name + "?", kCentred, kCentred, kWidth, kHeight),
      record_(&record) {
  observe(record);
  auto* text = new Text(this, 1, 4, 33, 8);
  text->text = questionText(record);
  auto* remove = new Button(this, "Delete", 4, 14, 11, 3);
  remove->onClick = Callback(this, &RecordDeleteQuestion::deletePressed);
  auto* keep = new Button(this, "Keep", 20, 14, 11, 3);
  keep->onClick = Callback(this, &RecordDeleteQuestion::keepPressed);
}

template <class T>
int RecordDeleteQuestion<T>::deletePressed(Window*) {
  // Told again now: a member may have joined a fight while the question was open.
  if (std::string refusal = deleteRefusal(*record_); !refusal.empty()) {
    if (parent != nullptr) {
      // A child of the question's parent rather than of the question, which closes next and would
      // take the box with it.
      new MessageBox(parent, kNotDeletedTitle, refusal, kCentred, kCentred, 0, 0);
    }
    close(this);
    return 0;
  }
  T* record = record_;
  // Stops watching first: the record's end must not destroy the question inside the click.
  for (Observed* watched : std::vector<Observed*>(this->watched)) {
    // The cast selects the observer part of this object: with two base classes its address can
    // differ from that of the window part.
    std::erase(watched->observers, static_cast<_Observer*>(this));
  }
  // Cuts the link from the question's side too, so that its list keeps no pointer to the record
  // once that is destroyed.
  this->watched.clear();
  deleteRecord(*record);
  close(this);
  return 0;
}

template <class T>
int RecordDeleteQuestion<T>::keepPressed(Window*) {
  close(this);
  return 0;
}

// The template bodies are in this file, so the record types used elsewhere must be instantiated
// here; another type would compile against the header and fail to link.
template class RecordDeleteQuestion<Item>;
template class RecordDeleteQuestion<Skill>;
template class RecordDeleteQuestion<Faction>;
template Window* askToDelete(Window*, Item&);
template Window* askToDelete(Window*, Skill&);
template Window* askToDelete(Window*, Faction&);
