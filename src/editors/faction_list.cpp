/*
 * Only supplies the title; the base constructor picks the catalogue and builds the rows.
 */
#include "editors/faction_list.h"

#include "rules/faction.h"

FactionList::FactionList(Window* parent) : List<Faction>(parent, "Faction List") {}
