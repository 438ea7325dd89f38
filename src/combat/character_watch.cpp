/*
 * Links a watch and its characters from both sides: `watched` here and `observers` in each record
 * are changed together, so either can find the other. Notifications from a record arrive in one
 * function, which sorts them into change or end.
 */
#include "combat/character_watch.h"

#include <algorithm>

#include "rules/character.h"

CharacterWatch::~CharacterWatch() {
  const std::vector<Observed*> records = watched;
  for (Observed* record : records) {
    auto& list = record->observers;
    list.erase(std::remove(list.begin(), list.end(), static_cast<_Observer*>(this)), list.end());
  }
  watched.clear();
}

void CharacterWatch::watch(Character& character) {
  Observed* record = &character;
  // Keeps a single entry per record, which is why unwatch() can erase just the one it finds.
  if (std::find(watched.begin(), watched.end(), record) != watched.end()) return;
  watched.push_back(record);
  character.observers.push_back(this);
}

void CharacterWatch::unwatch(Character& character) {
  const Observed* record = &character;
  const auto found = std::find(watched.begin(), watched.end(), record);
  if (found == watched.end()) return;
  watched.erase(found);
  auto& list = character.observers;
  list.erase(std::remove(list.begin(), list.end(), static_cast<_Observer*>(this)), list.end());
}

bool CharacterWatch::watches(const Character* character) const {
  const Observed* record = character;
  return character != nullptr && std::find(watched.begin(), watched.end(), record) != watched.end();
}

void CharacterWatch::changed(Observed* record) {
  // Only characters are ever watched here.
  auto& character = static_cast<Character&>(*record);
  // Membership is the only sign of which event this is: a record already taken out of `watched` is
  // treated as ending.
  if (std::find(watched.begin(), watched.end(), record) != watched.end()) {
    characterChanged(character);
  } else {
    characterGone(character);
  }
}
