#pragma once
// The "Item List": the item catalogue. Its rows are dragged onto character sheets, which receive
// a clone of the item; an inventory row dropped on the list is accepted, so the sheet it came
// from gives the item up.

#include "editors/list.h"

class ItemList : public List<Item> {
 public:
  explicit ItemList(Window* parent);
};
