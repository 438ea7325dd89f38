/*
 * Hands the base a title; the rows exist once construction ends.
 */
#include "editors/item_list.h"

#include "rules/item.h"

ItemList::ItemList(Window* parent) : List<Item>(parent, "Item List") {}
