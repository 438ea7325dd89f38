#pragma once
// Skills and attributes, and the skill catalogue read once at start.
//
// An attribute is a catalogue skill whose group is empty; every other skill names its attribute
// (or, in unusual data, another skill) as its group. Group chains in the catalogue file may even
// form a cycle; every walk along a chain stops when it comes back to a name it has seen.

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rules/dice_code.h"
#include "rules/observed.h"
#include "rules/owned_list.h"

class Skill : public Observed {
 public:
  explicit Skill(std::string name = std::string(), DiceCode code = DiceCode(), int duration = 0);
  // Copies the three fields; the copy has no observers.
  Skill(const Skill&) = default;
  Skill& operator=(const Skill&) = default;
  ~Skill() override = default;

  // The key everywhere: case-sensitive, compared as a whole string.
  std::string name;
  // 0D+0 in the catalogue; in a character's list the character's level in the skill.
  DiceCode code;
  // Carried with the catalogue entry and copied into character skills; no rule reads it.
  int duration;
};

// The catalogue in file order; owns its skills for the whole run.
extern OwnedList<Skill> skillCatalogue;

// Skill name to group name; an attribute's group is empty, and so is that of a missing name.
extern std::map<std::string, std::string> skillGroups;

// The entry of skillGroups, or the empty string.
std::string groupOf(const std::string& name);

// A new copy of the first catalogue skill with exactly that name, with `code` as its code; none
// when the catalogue has no such skill. The caller owns the result (normally for addSkill).
Skill* makeCharacterSkill(const std::string& name, const DiceCode& code);

// The names of the group chain that starts at a name: the name itself, its group, the group's
// group and so on, up to an empty group or a name already on the chain (a cycle in the catalogue
// file), each name once. Positions count from 0 at the start. Short chains, the usual skill ->
// attribute, are searched directly; long ones through a hash index, so that a deep chain costs
// its length and not its length squared.
class GroupChain {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit GroupChain(const std::string& start);
  // The place of `name` on the chain, or npos.
  std::size_t position(std::string_view name) const;
  std::size_t size() const { return names_.size(); }

 private:
  static constexpr std::size_t kDirectSearchLimit = 8;
  // A deque, so that the index's views stay valid as names are added.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, std::size_t> index_;  // empty while the chain is short
};

// The first catalogue skill of every name, found in constant time: for resolving many skill lines
// at once (a character file), where makeCharacterSkill would walk the catalogue for every line.
// Built in one pass over skillCatalogue; it must not be used once the catalogue has changed.
class SkillCatalogueIndex {
 public:
  SkillCatalogueIndex();
  // As makeCharacterSkill.
  Skill* makeCharacterSkill(const std::string& name, const DiceCode& code) const;

 private:
  std::unordered_map<std::string_view, const Skill*> first_;
};

// The group-chain walk of Character::getSkill for a character that gains names one after the
// other, answered for every step at once. `names` are distinct; the first `ownedAtStart` of them
// are owned from the start, the others are gained in order. For each gained entry i the answer is
// the entry j < i whose name the walk from groupOf(names[i]) reaches first among the names owned
// before step i (the walk stops at an empty group or at a name it has seen), or -1 when it
// reaches none or names[i] has no group; entries below ownedAtStart answer -1.
//
// Walking each chain afresh costs the chain's length at every step, which for a deep chain makes
// a character's skills quadratic (and the scan of the owned names at each link cubic). Here the
// steps are answered backwards, from the last, so that owned names only ever leave the set; a
// walk then never needs to pass again over the names it passed without finding an owned one
// (union-find with path compression), and the whole takes time about linear in the number of
// names and chain links involved.
std::vector<int> firstOwnedOnGroupChains(const std::vector<std::string_view>& names,
                                         std::size_t ownedAtStart);
