#pragma once
// Factions: player characters that act together in combat. The members share one initiative,
// rolled by the first member (the best Perception), and the map draws their tokens in the
// faction's colour.
//
// Invariant: a character is in the members of at most one faction, and that faction is the
// character's `faction`. Only addMember and removeMember change membership.

#include <array>
#include <list>
#include <string>

#include "rules/observed.h"
#include "rules/owned_list.h"

class Character;

class Faction : public Observed {
 public:
  // No members, initiative 0; appends itself to factionList.
  Faction(std::string name, float red, float green, float blue);
  Faction(const Faction&) = delete;
  Faction& operator=(const Faction&) = delete;
  // Closes the editors, leaves factionList and sets the members' faction to none.
  ~Faction() override;

  std::string name;
  // Not owned; kept sorted by sortMembers.
  std::list<Character*> members;
  // The shared initiative; -1 when not rolled in the current round.
  int initiative;
  // Red, green, blue, each 0.0 to 1.0.
  std::array<float, 3> colour;
};

// The factions in creation order; owns them for the whole run.
extern OwnedList<Faction> factionList;

// False for a null character or one already a member. Otherwise takes the character out of its
// old faction (which re-sorts and is notified), appends it, re-sorts, notifies, and returns true.
bool addMember(Faction& faction, Character* character);

// Removes a member, clears its faction, re-sorts and notifies; a non-member changes nothing.
void removeMember(Faction& faction, Character& character);

// Orders the members by effective Perception (the "Perception" code less its penalties), highest
// first; members with equal codes keep their order. Notifies nobody.
void sortMembers(Faction& faction);
