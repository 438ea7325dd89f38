/*
 * Ties each record type to its global catalogue, returned by reference, so lists read the live
 * collection.
 */
#include "editors/list.h"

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
