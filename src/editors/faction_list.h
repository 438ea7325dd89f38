#pragma once
// The "Faction List": the faction catalogue. A row's balloon shows the faction's initiative and
// its members; a right click opens the faction editor.

#include "editors/list.h"

class FactionList : public List<Faction> {
 public:
  explicit FactionList(Window* parent);
};
