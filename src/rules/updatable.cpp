#include "rules/updatable.h"

#include <algorithm>
#include <vector>

Updatable::~Updatable() {
  updatableRegistry.remove(this);
}

void registerUpdatable(Updatable* object) {
  if (object != nullptr) updatableRegistry.push_back(object);
}

void updateAll() {
  // An update may destroy its object (a grenade going off) and, through the handlers it calls,
  // other registered objects too; a link taken from the live list could dangle. Walking a copy and
  // checking that each entry is still registered survives any removal.
  const std::vector<Updatable*> snapshot(updatableRegistry.begin(), updatableRegistry.end());
  for (Updatable* object : snapshot) {
    if (std::find(updatableRegistry.begin(), updatableRegistry.end(), object) ==
        updatableRegistry.end()) {
      continue;
    }
    object->update(1);
  }
}
