#include "editors/delete_button.h"

#include <algorithm>

#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// Removes every entry equal to `record` from `list`; true when there was one. The list owned the
// record, so the caller takes over its ownership.
template <class List, class T>
bool takeOut(List& list, T* record) {
  const auto before = list.size();
  list.remove(record);
  return list.size() != before;
}

}  // namespace

template <>
int DeleteButton<Character, Skill>::remove(Window*) {
  if (owner == nullptr || record == nullptr) return 1;
  // A record that is no longer in the list belongs to nobody this button knows of; it is left
  // alone rather than deleted a second time.
  if (takeOut(owner->skills, record)) delete record;
  record = nullptr;
  owner->notify();
  return 1;
}

template <>
int DeleteButton<Character, Item>::remove(Window*) {
  if (owner == nullptr || record == nullptr) return 1;
  owner->unequip(record);
  // The inventory owned it: destroyed, which closes its editors.
  if (takeOut(owner->inventory, record)) delete record;
  record = nullptr;
  owner->notify();
  return 1;
}

template <>
int DeleteButton<Character, Penalty>::remove(Window*) {
  if (owner == nullptr || record == nullptr) return 1;
  if (takeOut(owner->penalties, record)) delete record;
  record = nullptr;
  owner->notify();
  return 1;
}

template <>
int DeleteButton<Faction, Character>::remove(Window*) {
  if (owner == nullptr || record == nullptr) return 1;
  // removeMember notifies the faction, and leaves a character that is no longer a member alone.
  removeMember(*owner, *record);
  return 1;
}
