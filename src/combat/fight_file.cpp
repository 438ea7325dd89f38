#include "combat/fight_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>
#include <typeinfo>

#include "combat/combat.h"
#include "map/map.h"
#include "records/atomic_file.h"
#include "rules/character.h"
#include "rules/character_fields.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/item_fields.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '|':
        out += "\\p";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out) {}
  LineWriter& text(std::string_view s) {
    separate();
    out_ += escaped(s);
    return *this;
  }
  LineWriter& word(const char* s) {
    separate();
    out_ += s;
    return *this;
  }
  LineWriter& number(int64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
  }
  LineWriter& id(uint64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
  }
  LineWriter& code(const DiceCode& c) { return number(c.dice).number(c.pips); }
  // A map coordinate: the shortest text that reads back as the same float.
  LineWriter& real(float f) {
    separate();
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, f);
    out_.append(buffer, error == std::errc() ? end : buffer);
    return *this;
  }
  void end() {
    out_ += '\n';
    first_ = true;
  }

 private:
  void separate() {
    if (!first_) out_ += '|';
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

// A field of an item's line, written as its value.
void put(LineWriter& w, const std::string& value) {
  w.text(value);
}
void put(LineWriter& w, int value) {
  w.number(value);
}
void put(LineWriter& w, bool value) {
  w.number(value ? 1 : 0);
}
void put(LineWriter& w, const DiceCode& value) {
  w.code(value);
}
template <class T, size_t n>
void put(LineWriter& w, const std::array<T, n>& values) {
  for (const T& value : values) put(w, value);
}
void put(LineWriter&, const DetonationCallback&) {}

// The kind's word, then the fields of its value in the order of its table.
void writeItem(LineWriter& w, const Item& item) {
  withItemKind(item, [&w](const auto& value, auto kind) {
    w.word(decltype(kind)::fightWord.data());
    forEachItemField(kind, value, [&w](const auto& row, const auto& field) {
      if (row.use == FieldUse::Value) put(w, field);
    });
  });
}

void writeCharacterFields(LineWriter& w, const CharacterState& c, bool standing) {
  forEachCharacterField([&](const CharacterField& row, auto member) {
    if (standing || row.scope == FieldScope::Round) put(w, c.*member);
  });
}

void writeSnapshot(std::string& out, const FightSnapshot& s) {
  LineWriter w(out);
  w.word("snapshot").number(s.edit ? 1 : 0).text(s.step).number(static_cast<int>(s.phase));
  w.number(s.busy ? 1 : 0).number(s.fighting ? 1 : 0).number(s.round).number(s.current);
  w.number(s.shown).number(s.position).number(static_cast<int64_t>(s.characters.size()));
  w.number(static_cast<int64_t>(s.factions.size()));
  w.number(static_cast<int64_t>(s.grenades.size()));
  w.number(static_cast<int64_t>(s.blasts.size()));
  w.number(static_cast<int64_t>(s.order.size()));
  for (int o : s.order) w.number(o);
  w.end();
  for (const CharacterState& c : s.characters) {
    w.word("character").id(c.id).number(c.full ? 1 : 0).number(c.isNPC ? 1 : 0);
    w.number(c.ordinal).text(c.name).end();
    // A "round" line holds the round fields, a "state" line every field, each in table order
    // (the standing ones first); both end with the cell.
    w.word(c.full ? "state" : "round");
    writeCharacterFields(w, c, c.full);
    w.number(c.column).number(c.row);
    if (!c.full) {
      w.end();
      continue;
    }
    w.id(c.weapon).id(c.armor).number(static_cast<int64_t>(c.penalties.size()));
    w.number(static_cast<int64_t>(c.inventory.size())).end();
    for (const Penalty& p : c.penalties) {
      w.word("penalty").text(p.reason).code(p.dice).number(p.duration).text(p.applyTo).end();
    }
    for (const ItemState& item : c.inventory) {
      w.word("item").id(item.id);
      writeItem(w, *item.value);
      w.end();
    }
  }
  for (const FactionState& f : s.factions) {
    w.word("faction").id(f.id).number(f.ordinal).text(f.name).number(f.initiative);
    w.number(static_cast<int64_t>(f.members.size()));
    for (int m : f.members) w.number(m);
    w.end();
  }
  for (const Blast& b : s.blasts) {
    w.word("blast").text(b.grenade);
    for (const DiceCode& band : b.bandDice) w.code(band);
    for (int r : b.radii) w.number(r);
    w.number(b.damageType).number(b.at ? 1 : 0).real(b.at ? b.at->x : 0).real(b.at ? b.at->y : 0);
    w.end();
  }
  for (const FlyingGrenade& g : s.grenades) {
    w.word("grenade").number(g.owner).number(static_cast<int>(g.where)).real(g.x).real(g.y);
    w.id(g.item.id);
    writeItem(w, *g.item.value);
    w.end();
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

// The lines of a saved fight, read field by field. The first fault is remembered with its reason;
// from then on every read gives a neutral value (0, an empty text) and changes nothing, so the
// reader above needs to look for a fault only where it would otherwise go on with a bad value.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return result_ == FightReadResult::Read; }
  FightReadResult result() const { return result_; }
  const std::string& reason() const { return reason_; }

  void refuse(FightReadResult result, std::string reason) {
    if (!ok()) return;
    result_ = result;
    reason_ = std::move(reason);
  }
  void damaged(const std::string& what) { damagedAt(line_, what); }
  void damagedAt(size_t line, const std::string& what) {
    refuse(FightReadResult::Damaged,
           "The saved fight is damaged at line " + std::to_string(line) + ": " + what + ".");
  }

  // The fields of the next line, which must begin with `keyword` and, unless `atLeast`, have
  // exactly `count` fields after it.
  void next(const char* keyword, size_t count, bool atLeast = false) {
    fields_.clear();
    field_ = 0;
    if (!ok()) return;
    if (position_ >= bytes_.size()) {
      damagedAt(line_ + 1, std::string("it ends before \"") + keyword + "\"");
      return;
    }
    const size_t end = bytes_.find('\n', position_);
    if (end == std::string_view::npos) {
      damagedAt(line_ + 1, "the last line is cut off");
      return;
    }
    const std::string_view line = bytes_.substr(position_, end - position_);
    position_ = end + 1;
    ++line_;
    size_t start = 0;
    for (;;) {
      const size_t bar = line.find('|', start);
      fields_.push_back(
          line.substr(start, bar == std::string_view::npos ? line.npos : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    field_ = 1;
    if (fields_[0] != keyword) {
      damaged(std::string("\"") + keyword + "\" was expected");
      return;
    }
    const size_t given = fields_.size() - 1;
    if (atLeast ? given < count : given != count) {
      damaged(std::string("a \"") + keyword + "\" line with a wrong number of fields");
    }
  }

  size_t fieldsLeft() const { return field_ < fields_.size() ? fields_.size() - field_ : 0; }
  bool atEnd() const { return position_ >= bytes_.size(); }
  size_t line() const { return line_; }

  int32_t number() {
    const std::string_view f = take();
    int32_t value = 0;
    const char* first = f.data();
    const char* last = f.data() + f.size();
    const bool leadingZero = f.size() > 1 && (f[0] == '0' || (f[0] == '-' && f[1] == '0'));
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (f.empty() || ec != std::errc() || ptr != last || leadingZero || f == "-0") {
      damaged("\"" + std::string(f) + "\" is not a number");
      return 0;
    }
    return value;
  }
  int32_t number(int32_t low, int32_t high) {
    const int32_t value = number();
    if (value < low || value > high) {
      damaged("a number out of its range");
      return low < 0 && high >= 0 ? 0 : low;
    }
    return value;
  }
  bool flag() { return number(0, 1) == 1; }
  uint64_t id(bool zeroAllowed) {
    const std::string_view f = take();
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
    if (f.empty() || ec != std::errc() || ptr != f.data() + f.size() ||
        (f.size() > 1 && f[0] == '0') || value > (uint64_t{1} << 62) ||
        (value == 0 && !zeroAllowed)) {
      damaged("\"" + std::string(f) + "\" is not a valid number");
      return 0;
    }
    return value;
  }
  DiceCode code() {
    const int32_t dice = number();
    return DiceCode(dice, number());
  }
  // A finite float as `LineWriter::real` writes it.
  float real() {
    const std::string_view f = take();
    float value = 0;
    const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
    if (f.empty() || ec != std::errc() || ptr != f.data() + f.size() || !std::isfinite(value)) {
      damaged("\"" + std::string(f) + "\" is not a coordinate");
      return 0;
    }
    return value;
  }
  std::string text() {
    const std::string_view f = take();
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
      if (f[i] != '\\') {
        out += f[i];
        continue;
      }
      if (++i >= f.size()) {
        damaged("a text ends in an escape");
        break;
      }
      switch (f[i]) {
        case '\\':
          out += '\\';
          break;
        case 'p':
          out += '|';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          damaged("a text holds an unknown escape");
      }
    }
    return out;
  }
  std::string_view word() { return take(); }

 private:
  std::string_view take() {
    if (field_ >= fields_.size()) {
      damaged("a field is missing");
      return std::string_view();
    }
    return fields_[field_++];
  }

  std::string_view bytes_;
  size_t position_ = 0;
  size_t line_ = 0;
  std::vector<std::string_view> fields_;
  size_t field_ = 0;
  FightReadResult result_ = FightReadResult::Read;
  std::string reason_;
};

// How many fields a member fills on an item line.
size_t width(const std::string&) {
  return 1;
}
size_t width(int) {
  return 1;
}
size_t width(bool) {
  return 1;
}
size_t width(const DiceCode&) {
  return 2;
}
template <class T, size_t n>
size_t width(const std::array<T, n>& values) {
  return n * width(values[0]);
}
// The detonation handler is bound again by the program, never written.
size_t width(const DetonationCallback&) {
  return 0;
}

void get(LineReader& in, std::string& value) {
  value = in.text();
}
void get(LineReader& in, int& value) {
  value = in.number();
}
void get(LineReader& in, bool& value) {
  value = in.flag();
}
void get(LineReader& in, DiceCode& value) {
  value = in.code();
}
template <class T, size_t n>
void get(LineReader& in, std::array<T, n>& values) {
  for (T& value : values) get(in, value);
}
void get(LineReader&, DetonationCallback&) {}

// Reads the item fields that follow the number on an item or grenade line; none after a fault.
std::shared_ptr<const Item> readItem(LineReader& in) {
  const std::string_view word = in.word();
  if (!in.ok()) return nullptr;
  std::shared_ptr<Item> item;
  forEachItemKind([&](auto kind) {
    using Kind = decltype(kind);
    if (item != nullptr || word != Kind::fightWord) return;
    auto made = std::shared_ptr<std::remove_pointer_t<decltype(Kind::make())>>(Kind::make());
    size_t fields = 0;
    forEachItemField(kind, *made, [&fields](const auto& row, const auto& field) {
      if (row.use == FieldUse::Value) fields += width(field);
    });
    if (in.fieldsLeft() != fields) in.damaged("an item line with a wrong number of fields");
    forEachItemField(kind, *made, [&in](const auto& row, auto& field) {
      if (row.use == FieldUse::Value) get(in, field);
    });
    item = std::move(made);
  });
  if (item == nullptr) in.damaged("an item of an unknown kind");
  if (!in.ok()) return nullptr;
  return item;
}

// An index into `count` things, or -1 when `noneAllowed`.
int readIndex(LineReader& in, size_t count, bool noneAllowed) {
  const int32_t value = in.number(noneAllowed ? -1 : 0, static_cast<int32_t>(kFightMaxCharacters));
  if (value >= 0 && static_cast<size_t>(value) >= count) {
    in.damaged("an index beyond the characters");
    return noneAllowed ? -1 : 0;
  }
  return value;
}

size_t readCount(LineReader& in, size_t bound) {
  return static_cast<size_t>(in.number(0, static_cast<int32_t>(bound)));
}

struct Who {
  bool isNPC;
  std::string name;
  int ordinal;
  bool operator==(const Who&) const = default;
};

// Records that the character numbered `c.id` is `loaded`, and checks that numbers and characters
// agree one to one across the whole file.
void noteCharacter(LineReader& in, LoadedFight& fight, std::map<uint64_t, Who>& characterIds,
                   std::set<Character*>& seen, const CharacterState& c, Character* loaded) {
  if (!seen.insert(loaded).second) in.damaged("a character is listed twice");
  const Who who{c.isNPC, c.name, c.ordinal};
  if (auto [it, fresh] = characterIds.emplace(c.id, who); !fresh && !(it->second == who)) {
    in.damaged("one number stands for two characters");
  }
  if (auto found = fight.characters.find(c.id); found != fight.characters.end()) {
    if (found->second != loaded) in.damaged("one number stands for two characters");
  } else {
    for (const auto& [id, other] : fight.characters) {
      if (other == loaded) in.damaged("one character has two numbers");
    }
    fight.characters[c.id] = loaded;
  }
  fight.highestId = std::max(fight.highestId, c.id);
}

FightSnapshot readSnapshot(LineReader& in, const FightFileContext& context, LoadedFight& fight,
                           std::map<uint64_t, Who>& characterIds,
                           std::map<uint64_t, std::string>& itemKinds) {
  FightSnapshot s;
  in.next("snapshot", 14, true);
  s.edit = in.flag();
  s.step = in.text();
  s.phase = static_cast<FightSnapshot::Phase>(in.number(0, 3));
  s.busy = in.flag();
  s.fighting = in.flag();
  s.round = in.number(0, INT32_MAX);
  const int current = in.number(-1, static_cast<int32_t>(kFightMaxCharacters));
  const int shown = in.number(-1, static_cast<int32_t>(kFightMaxCharacters));
  const int position = in.number(-1, static_cast<int32_t>(kFightMaxCharacters));
  const size_t characters = readCount(in, kFightMaxCharacters);
  const size_t factions = readCount(in, kFightMaxEntries);
  const size_t grenades = readCount(in, kFightMaxEntries);
  const size_t blasts = readCount(in, kFightMaxEntries);
  const size_t order = readCount(in, characters);
  if (in.fieldsLeft() != order) in.damaged("the turn order has a wrong length");
  std::set<int> inOrder;
  for (size_t k = 0; k < order; ++k) {
    const int index = readIndex(in, characters, false);
    if (!inOrder.insert(index).second) in.damaged("a combatant is listed twice");
    s.order.push_back(index);
  }
  if (current >= static_cast<int>(characters) || shown >= static_cast<int>(characters)) {
    in.damaged("an index beyond the characters");
  }
  if (position >= static_cast<int>(order)) in.damaged("a list position beyond the list");
  if (current >= 0 && inOrder.count(current) == 0) {
    in.damaged("the current combatant is not in the fight");
  }
  s.current = current;
  s.shown = shown;
  s.position = position;

  std::set<uint64_t> itemIds;
  std::set<Character*> seen;
  for (size_t i = 0; i < characters; ++i) {
    CharacterState c;
    in.next("character", 5);
    c.id = in.id(false);
    c.full = in.flag();
    c.isNPC = in.flag();
    c.ordinal = in.number(0, INT32_MAX);
    c.name = in.text();
    Character* loaded =
        context.findCharacter ? context.findCharacter(c.isNPC, c.name, c.ordinal) : nullptr;
    auto cellOnMap = [&in, &context](int column, int row) {
      if ((column < 0) != (row < 0) ||
          (column >= 0 && (column >= context.columns || row >= context.rows))) {
        in.damaged("a cell that is not on the map");
      }
    };
    // The fields in table order, the round ones alone or every one, then the cell.
    auto readFields = [&in, &c, &cellOnMap](bool standing) {
      forEachCharacterField([&](const CharacterField& row, auto member) {
        if (standing || row.scope == FieldScope::Round) get(in, c.*member);
      });
      c.column = in.number(-1, INT32_MAX);
      c.row = in.number(-1, INT32_MAX);
      cellOnMap(c.column, c.row);
    };
    if (!c.full) {
      // Someone the fight did not touch, kept for their round fields: when not loaded (any more)
      // there is nothing to restore.
      in.next("round", characterFieldCount(FieldScope::Round) + 2);
      readFields(false);
      if (loaded != nullptr) noteCharacter(in, fight, characterIds, seen, c, loaded);
      if (!in.ok()) return s;
      s.characters.push_back(std::move(c));
      continue;
    }
    if (loaded == nullptr) {
      in.refuse(FightReadResult::Unknown, "The saved fight names " +
                                              std::string(c.isNPC ? "the NPC" : "the character") +
                                              " \"" + c.name + "\", who is not loaded.");
      return s;
    }
    noteCharacter(in, fight, characterIds, seen, c, loaded);

    // Every field and the cell, then the weapon, the armour and the two counts.
    in.next("state", std::size(kCharacterFields) + 6);
    readFields(true);
    c.weapon = in.id(true);
    c.armor = in.id(true);
    const size_t penalties = readCount(in, kFightMaxEntries);
    const size_t items = readCount(in, kFightMaxEntries);
    for (size_t k = 0; k < penalties; ++k) {
      in.next("penalty", 5);
      Penalty p;
      p.reason = in.text();
      p.dice = in.code();
      p.duration = in.number();
      p.applyTo = in.text();
      c.penalties.push_back(std::move(p));
    }
    bool weaponFound = c.weapon == 0;
    bool armorFound = c.armor == 0;
    for (size_t k = 0; k < items; ++k) {
      in.next("item", 2, true);
      ItemState item;
      item.id = in.id(false);
      item.value = readItem(in);
      if (!in.ok()) return s;
      if (!itemIds.insert(item.id).second) in.damaged("an item is listed twice");
      const Item& value = *item.value;
      const std::string kind = typeid(value).name();
      if (auto [it, fresh] = itemKinds.emplace(item.id, kind); !fresh && it->second != kind) {
        in.damaged("one number stands for items of two kinds");
      }
      fight.highestId = std::max(fight.highestId, item.id);
      if (item.id == c.weapon) weaponFound = dynamic_cast<const Weapon*>(item.value.get());
      if (item.id == c.armor) armorFound = dynamic_cast<const Armor*>(item.value.get());
      c.inventory.push_back(std::move(item));
    }
    if (!weaponFound) in.damaged("the weapon is not among the character's items");
    if (!armorFound) in.damaged("the armour is not among the character's items");
    if (!in.ok()) return s;
    s.characters.push_back(std::move(c));
  }

  for (size_t i = 0; i < factions; ++i) {
    FactionState f;
    in.next("faction", 5, true);
    f.id = in.id(false);
    f.ordinal = in.number(0, INT32_MAX);
    f.name = in.text();
    f.initiative = in.number();
    const size_t members = readCount(in, characters);
    if (in.fieldsLeft() != members) in.damaged("a faction with a wrong number of members");
    std::set<int> memberSet;
    for (size_t k = 0; k < members; ++k) {
      const int m = readIndex(in, characters, false);
      if (!memberSet.insert(m).second) in.damaged("a faction member listed twice");
      f.members.push_back(m);
    }
    Faction* loaded = context.findFaction ? context.findFaction(f.name, f.ordinal) : nullptr;
    if (loaded == nullptr) {
      in.refuse(FightReadResult::Unknown,
                "The saved fight names the faction \"" + f.name + "\", which is not loaded.");
      return s;
    }
    if (auto found = fight.factions.find(f.id); found != fight.factions.end()) {
      if (found->second != loaded) in.damaged("one number stands for two factions");
    } else {
      fight.factions[f.id] = loaded;
    }
    fight.highestId = std::max(fight.highestId, f.id);
    s.factions.push_back(std::move(f));
  }

  for (size_t i = 0; i < blasts && in.ok(); ++i) {
    Blast b;
    in.next("blast", 17);
    b.grenade = in.text();
    for (DiceCode& band : b.bandDice) band = in.code();
    for (int& r : b.radii) r = in.number();
    b.damageType = in.number();
    const bool placed = in.flag();
    const float x = in.real();
    const float y = in.real();
    if (placed) b.at = fight_log::Spot{x, y};
    s.blasts.push_back(std::move(b));
  }
  for (size_t i = 0; i < grenades; ++i) {
    FlyingGrenade g;
    in.next("grenade", 6, true);
    g.owner = readIndex(in, characters, true);
    g.where = static_cast<FlyingGrenade::Where>(in.number(0, 2));
    g.x = in.real();
    g.y = in.real();
    g.item.id = in.id(false);
    g.item.value = readItem(in);
    if (!in.ok()) return s;
    if (dynamic_cast<const Grenade*>(g.item.value.get()) == nullptr) {
      in.damaged("something other than a grenade is in flight");
    }
    if (!itemIds.insert(g.item.id).second) in.damaged("an item is listed twice");
    const Item& value = *g.item.value;
    const std::string kind = typeid(value).name();
    if (auto [it, fresh] = itemKinds.emplace(g.item.id, kind); !fresh && it->second != kind) {
      in.damaged("one number stands for items of two kinds");
    }
    fight.highestId = std::max(fight.highestId, g.item.id);
    s.grenades.push_back(std::move(g));
  }
  for (int index : s.order) {
    if (!s.characters[static_cast<size_t>(index)].full) in.damaged("a combatant is kept in part");
  }
  for (const FactionState& f : s.factions) {
    for (int m : f.members) {
      if (!s.characters[static_cast<size_t>(m)].full) in.damaged("a faction member kept in part");
    }
  }
  // Numbers are shared by characters, factions and items: none may stand for two of them.
  for (const CharacterState& c : s.characters) {
    if (itemIds.count(c.id) != 0 || fight.factions.count(c.id) != 0) {
      in.damaged("one number stands for two things");
    }
  }
  for (const FactionState& f : s.factions) {
    if (itemIds.count(f.id) != 0) in.damaged("one number stands for two things");
  }
  return s;
}

}  // namespace

std::string writeFightFile(const std::vector<FightSnapshot>& history) {
  std::string out;
  LineWriter w(out);
  w.word(kFightFormatName).number(kFightFormatVersion).end();
  w.word("snapshots").number(static_cast<int64_t>(history.size())).end();
  for (const FightSnapshot& s : history) writeSnapshot(out, s);
  w.word("end").end();
  return out;
}

WriteResult saveFightFile(const std::filesystem::path& path,
                          const std::vector<FightSnapshot>& history) {
  return replaceFileAtomically(path, writeFightFile(history));
}

FightFileContext programContext(const Combat& combat) {
  FightFileContext context;
  context.findCharacter = [](bool isNPC, const std::string& name, int ordinal) -> Character* {
    int seen = 0;
    for (Character* c : isNPC ? nonPlayerCharacters : playerCharacters) {
      if (c->name != name) continue;
      if (seen++ == ordinal) return c;
    }
    return nullptr;
  };
  context.findFaction = [](const std::string& name, int ordinal) -> Faction* {
    int seen = 0;
    for (Faction* f : factionList) {
      if (f->name != name) continue;
      if (seen++ == ordinal) return f;
    }
    return nullptr;
  };
  if (combat.map != nullptr) {
    context.columns = combat.map->columns;
    context.rows = combat.map->rows;
  }
  return context;
}

FightReadResult readFightFile(std::string_view bytes, const FightFileContext& context,
                              LoadedFight& fight, std::string& reason) {
  fight = LoadedFight();
  reason.clear();
  const std::string prefix = std::string(kFightFormatName) + "|";
  if (bytes.substr(0, prefix.size()) != prefix) {
    reason = "The file is not a saved fight of this program.";
    return FightReadResult::Foreign;
  }
  if (bytes.size() > kFightFileMaxBytes) {
    reason = "The saved fight is larger than any fight this program writes.";
    return FightReadResult::Damaged;
  }
  LineReader in(bytes);
  in.next(kFightFormatName, 1);
  const std::string versionText(in.word());
  if (in.ok() && versionText != std::to_string(kFightFormatVersion)) {
    in.refuse(FightReadResult::OtherVersion, "The saved fight was written in version " +
                                                 versionText +
                                                 " of its format; this program reads version " +
                                                 std::to_string(kFightFormatVersion) + " only.");
  }
  in.next("snapshots", 1);
  const int32_t count = in.number(1, static_cast<int32_t>(kFightMaxSnapshots));
  std::map<uint64_t, Who> characterIds;
  std::map<uint64_t, std::string> itemKinds;
  for (int32_t i = 0; i < count && in.ok(); ++i) {
    fight.history.push_back(readSnapshot(in, context, fight, characterIds, itemKinds));
  }
  in.next("end", 0);
  if (in.ok() && !in.atEnd()) in.damagedAt(in.line() + 1, "something follows its end");
  if (!in.ok()) {
    fight = LoadedFight();
    reason = in.reason();
    return in.result();
  }
  return FightReadResult::Read;
}

void resumeFight(Combat& combat, FightIdentities& ids, const LoadedFight& fight) {
  if (fight.history.empty()) return;
  ids.clear();
  for (const auto& [id, character] : fight.characters) ids.adopt(character, id);
  for (const auto& [id, faction] : fight.factions) ids.adopt(faction, id);
  ids.reserve(fight.highestId);
  // Figures dragged onto the map before the fight was resumed stay there, outside the fight.
  restoreFight(combat, ids, fight.history.back(), nullptr, FiguresOffTarget::Stay);
}
