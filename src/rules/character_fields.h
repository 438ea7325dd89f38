#pragma once
// The plain fields of a character (its health, points, Move and the per-round combat state), and
// the one description of them that copying a character, the fight's snapshot (capture, restore,
// comparison, the difference it names) and both file formats (the character file's "[Health]"
// and "[Points]" lines, the saved fight's character lines) walk. A field added here and to the
// table is added to all of them.
//
// Character derives from CharacterFields, and so does the snapshot's record of a character, so
// one member pointer reaches the field in both.

#include <cstddef>
#include <iterator>
#include <variant>

#include "base/int32.h"
#include "rules/member_count.h"

struct CharacterFields {
  int woundLevel = 0;
  // Number of "Stun Effect" penalties still running.
  int stunCount = 0;
  // Rounds until the character may act again; -1 means never.
  int unconsciousRounds = 0;
  int move = 10;
  int characterPoints = 0;
  int fatePoints = 0;
  int shadowPoints = 0;
  // kNoValue: the number of actions has not been declared yet.
  int actionsLeft = 0;
  // -1: the character may do nothing more this round.
  int actionsTaken = 0;
  // A MoveSpeed index; 0 is no movement.
  int moveSpeed = 0;
  // This round's dodge and parry totals; kNoValue means none.
  int dodgeRoll = kNoValue;
  int parryRoll = kNoValue;
  bool hasMoved = false;
  // -1: not rolled.
  int initiative = -1;
};

// How much of a fight a field belongs to. A step of the fight can change the round fields of any
// loaded character (dropping one on the map resets its round), so a snapshot keeps those for
// everybody; the standing fields only for the characters the fight touches.
enum class FieldScope { Standing, Round };

// The line of the character file that holds a field; None for what the file does not keep (Move
// and the round fields start afresh with every program start).
enum class CharacterFileLine { None, Health, Points };

struct CharacterField {
  // The member's name, as a difference names it.
  const char* name;
  std::variant<int CharacterFields::*, bool CharacterFields::*> member;
  FieldScope scope;
  CharacterFileLine fileLine;
};

// In the order of the saved fight's lines, which is also the order of the character file's
// lines: the standing fields first, then the round fields.
inline constexpr CharacterField kCharacterFields[] = {
    {"woundLevel", &CharacterFields::woundLevel, FieldScope::Standing, CharacterFileLine::Health},
    {"stunCount", &CharacterFields::stunCount, FieldScope::Standing, CharacterFileLine::Health},
    {"unconsciousRounds", &CharacterFields::unconsciousRounds, FieldScope::Standing,
     CharacterFileLine::Health},
    {"move", &CharacterFields::move, FieldScope::Standing, CharacterFileLine::None},
    {"characterPoints", &CharacterFields::characterPoints, FieldScope::Standing,
     CharacterFileLine::Points},
    {"fatePoints", &CharacterFields::fatePoints, FieldScope::Standing, CharacterFileLine::Points},
    {"shadowPoints", &CharacterFields::shadowPoints, FieldScope::Standing,
     CharacterFileLine::Points},
    {"actionsLeft", &CharacterFields::actionsLeft, FieldScope::Round, CharacterFileLine::None},
    {"actionsTaken", &CharacterFields::actionsTaken, FieldScope::Round, CharacterFileLine::None},
    {"moveSpeed", &CharacterFields::moveSpeed, FieldScope::Round, CharacterFileLine::None},
    {"dodgeRoll", &CharacterFields::dodgeRoll, FieldScope::Round, CharacterFileLine::None},
    {"parryRoll", &CharacterFields::parryRoll, FieldScope::Round, CharacterFileLine::None},
    {"hasMoved", &CharacterFields::hasMoved, FieldScope::Round, CharacterFileLine::None},
    {"initiative", &CharacterFields::initiative, FieldScope::Round, CharacterFileLine::None},
};

// The saved fight's "state" line holds the standing fields and then the round fields as its
// "round" line does: the standing rows come first.
constexpr bool standingFieldsFirst() {
  bool round = false;
  for (const CharacterField& row : kCharacterFields) {
    if (row.scope == FieldScope::Standing && round) return false;
    round = round || row.scope == FieldScope::Round;
  }
  return true;
}
static_assert(standingFieldsFirst());

// A member of CharacterFields without a row would be copied by a character's copy constructor
// and by nothing else: no snapshot, undo or file would know it.
static_assert(memberCount<CharacterFields>() == std::size(kCharacterFields),
              "every member of CharacterFields needs its row in kCharacterFields");

// Calls f(row, member pointer) for every row, in table order. The member pointer applies to a
// Character and to anything else derived from CharacterFields.
template <class F>
void forEachCharacterField(F&& f) {
  for (const CharacterField& row : kCharacterFields) {
    std::visit([&](auto member) { f(row, member); }, row.member);
  }
}

// The number of rows of a scope.
constexpr std::size_t characterFieldCount(FieldScope scope) {
  std::size_t count = 0;
  for (const CharacterField& row : kCharacterFields) count += row.scope == scope ? 1 : 0;
  return count;
}

// Copies the fields of the scopes wanted from `from` onto `to`: the round fields, and the standing
// ones too when `standing`.
inline void copyCharacterFields(const CharacterFields& from, CharacterFields& to, bool standing) {
  forEachCharacterField([&](const CharacterField& row, auto member) {
    if (standing || row.scope == FieldScope::Round) to.*member = from.*member;
  });
}
