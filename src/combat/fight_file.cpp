#include "combat/fight_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "combat/fight_journal.h"
#include "combat/fight_view.h"
#include "map/map.h"
#include "records/atomic_file.h"
#include "rules/character.h"
#include "rules/character_fields.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/item_fields.h"
#include "rules/movement.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

std::string escaped(std::string_view text) {
  // Bars and line ends give the file its structure, so none may appear inside a text. The
  // backslash is escaped as well, which keeps reading back unambiguous: `a|b` becomes `a\pb`, and
  // a literal `a\pb` becomes `a\\pb`.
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

// Appends fields to a string it does not own, which must outlive it. The bar goes before a field
// unless that field is the first of its line, so word("a").number(3).end() gives `a|3` and a line
// feed.
class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out) {}
  LineWriter& text(std::string_view s) {
    separate();
    out_ += escaped(s);
    return *this;
  }
  // Writes without escaping, so it is meant for fixed keywords that hold no bar, backslash or line
  // end.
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
  // Separate from number() because it takes the full unsigned 64-bit range.
  LineWriter& id(uint64_t n) {
    separate();
    out_ += std::to_string(n);
    return *this;
  }
  // A dice code takes two fields, dice then pips; the field counts that the reader checks include
  // both.
  LineWriter& code(const DiceCode& c) { return number(c.dice).number(c.pips); }
  // A map coordinate: the shortest text that reads back as the same float.
  LineWriter& real(float f) {
    separate();
    char buffer[32];
    // Does not depend on the locale, unlike the printf family. On an error the field stays empty,
    // which the reader refuses as a coordinate.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, f);
    out_.append(buffer, error == std::errc() ? end : buffer);
    return *this;
  }
  // Ends the line and makes the next field the first of a new one. Without it the following
  // keyword would become one more field of this line.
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

// The cells the players had seen, when the snapshot knows them: the map's size, then the lengths
// of the runs of cells alike in cell order, beginning with cells not seen (a first run of 0 when
// the first cell is seen). Seen cells lie in patches, so runs keep the line short.
void writeSeen(LineWriter& w, const FieldOfView& seen) {
  if (seen.cellCount() == 0) return;
  w.word("seen").number(seen.columns()).number(seen.rows());
  bool inSeen = false;
  int64_t run = 0;
  for (size_t i = 0; i < seen.cellCount(); ++i) {
    if (seen.contains(i) != inSeen) {
      w.number(run);
      run = 0;
      inSeen = !inSeen;
    }
    ++run;
  }
  w.number(run);
  w.end();
}

// From version 3 on: those taken out of the fight and the map's camera, after the snapshot line.
void writeTakenOutAndCamera(LineWriter& w, const FightSnapshot& s) {
  w.word("takenout").number(static_cast<int64_t>(s.takenOut.size()));
  for (int k : s.takenOut) w.number(k);
  w.end();
  w.word("camera");
  if (s.camera) {
    for (const Vec3& v : {s.camera->right, s.camera->up, s.camera->forward, s.camera->position}) {
      w.real(v.x).real(v.y).real(v.z);
    }
  }
  w.end();
  writeSeen(w, s.seen);
}

void writeSnapshot(std::string& out, const FightSnapshot& s, int version) {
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
  const bool current = version >= kFightJournalVersion;
  if (current) writeTakenOutAndCamera(w, s);
  for (const CharacterState& c : s.characters) {
    w.word("character").id(c.id).number(c.full ? 1 : 0).number(c.isNPC ? 1 : 0);
    w.number(c.ordinal).text(c.name);
    if (current) w.word(c.fileDigest.c_str());
    w.end();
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
  // `linesBefore`: the lines of the file before `bytes`, so that a fault names the file's line.
  explicit LineReader(std::string_view bytes, size_t linesBefore = 0)
      : bytes_(bytes), line_(linesBefore) {}

  bool ok() const { return result_ == FightReadResult::Read; }
  FightReadResult result() const { return result_; }
  const std::string& reason() const { return reason_; }

  // Later faults are dropped, because they are often mere consequences of the first one.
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
  void next(std::string_view keyword, size_t count, bool atLeast = false) {
    fields_.clear();
    field_ = 0;
    if (!ok()) return;
    if (position_ >= bytes_.size()) {
      damagedAt(line_ + 1, "it ends before \"" + std::string(keyword) + "\"");
      return;
    }
    const size_t end = bytes_.find('\n', position_);
    if (end == std::string_view::npos) {
      damagedAt(line_ + 1, "the last line is cut off");
      return;
    }
    const char* const first = bytes_.data() + position_;
    const char* const last = bytes_.data() + end;
    position_ = end + 1;
    ++line_;
    // Fields are short: one pass over the line costs less than a search call per field.
    const char* start = first;
    for (const char* p = first; p != last; ++p) {
      if (*p != '|') continue;
      fields_.emplace_back(start, static_cast<size_t>(p - start));
      start = p + 1;
    }
    fields_.emplace_back(start, static_cast<size_t>(last - start));
    field_ = 1;
    if (fields_[0] != keyword) {
      damaged("\"" + std::string(keyword) + "\" was expected");
      return;
    }
    const size_t given = fields_.size() - 1;
    if (atLeast ? given < count : given != count) {
      damaged("a \"" + std::string(keyword) + "\" line with a wrong number of fields");
    }
  }

  // Whether the next line begins with `keyword` as its first field; reads nothing.
  bool nextIs(std::string_view keyword) const {
    if (!ok() || position_ >= bytes_.size()) return false;
    const std::string_view rest = bytes_.substr(position_);
    if (rest.size() <= keyword.size() || rest.substr(0, keyword.size()) != keyword) return false;
    const char after = rest[keyword.size()];
    return after == '|' || after == '\n';
  }

  size_t fieldsLeft() const { return field_ < fields_.size() ? fields_.size() - field_ : 0; }
  bool atEnd() const { return position_ >= bytes_.size(); }
  size_t line() const { return line_; }
  size_t position() const { return position_; }

  int32_t number() {
    const std::string_view f = take();
    int32_t value = 0;
    const char* first = f.data();
    const char* last = f.data() + f.size();
    const bool leadingZero = f.size() > 1 && (f[0] == '0' || (f[0] == '-' && f[1] == '0'));
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (f.empty() || ec != std::errc() || ptr != last || leadingZero || f == "-0") {
      notA(f, "number");
      return 0;
    }
    return value;
  }
  // `what` names the number in the reason.
  int32_t number(int32_t low, int32_t high, const char* what = "a number") {
    const int32_t value = number();
    if (value < low || value > high) {
      damaged(std::string(what) + " out of its range");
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
      notA(f, "valid number");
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
      notA(f, "coordinate");
      return 0;
    }
    return value;
  }
  std::string text() {
    const std::string_view f = take();
    // Most texts hold no escape and are taken as they stand.
    if (f.find('\\') == std::string_view::npos) return std::string(f);
    std::string out;
    out.reserve(f.size());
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
  // Every field passes here: the fault is kept out of line so that the common path stays small.
  std::string_view take() {
    if (field_ >= fields_.size()) [[unlikely]] {
      missing();
      return std::string_view();
    }
    return fields_[field_++];
  }
  [[gnu::noinline]] void missing() { damaged("a field is missing"); }
  [[gnu::noinline]] void notA(std::string_view f, const char* what) {
    damaged("\"" + std::string(f) + "\" is not a " + what);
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

// A character field that only play sets, never a typed number, and so has a range of its own.
// The others stay the whole 32-bit range: the sheet takes any count of digits for points, Move,
// stuns, unconscious rounds and actions (an emptied field is kNoValue), rolls give the dodge,
// parry and initiative totals, and a character file may hold any wound level, so a narrower
// bound would refuse a fight that play made. Those counters saturate where they run down or up.
struct FieldBound {
  int CharacterFields::*member;
  int32_t low;
  int32_t high;
  const char* what;
};
constexpr FieldBound kFieldBounds[] = {
    {&CharacterFields::moveSpeed, 0, kMoveSpeedCount - 1, "a move speed"},
};

const FieldBound* boundOf(int CharacterFields::*member) {
  for (const FieldBound& bound : kFieldBounds) {
    if (bound.member == member) return &bound;
  }
  return nullptr;
}

// An index into `count` things, or -1 when `noneAllowed`.
int readIndex(LineReader& in, size_t count, bool noneAllowed) {
  // Checked first against the fixed limit, then against the real count. After a fault the answer
  // is -1 or 0, never the bad index: with 3 characters, index 5 is a fault and gives 0.
  const int32_t value = in.number(noneAllowed ? -1 : 0, static_cast<int32_t>(kFightMaxCharacters));
  if (value >= 0 && static_cast<size_t>(value) >= count) {
    in.damaged("an index beyond the characters");
    return noneAllowed ? -1 : 0;
  }
  return value;
}

// The bound keeps a bad count from driving a loop or filling a list beyond the limits of the
// format.
size_t readCount(LineReader& in, size_t bound) {
  return static_cast<size_t>(in.number(0, static_cast<int32_t>(bound)));
}

// The numbers of a snapshot's items: a snapshot holds hundreds, and a tree node per number cost
// more than all the rest of an item's checks. Open addressing, with 0 marking an empty slot (the
// reader never gives an item the number 0, but it is kept apart all the same).
class IdSet {
 public:
  // False when `id` was in already.
  bool insert(uint64_t id) {
    if (id == 0) return !std::exchange(zero_, true);
    if ((size_ + 1) * 2 > slots_.size()) grow();
    uint64_t& slot = slots_[slotOf(id)];
    if (slot == id) return false;
    slot = id;
    ++size_;
    return true;
  }
  bool contains(uint64_t id) const {
    if (id == 0) return zero_;
    return !slots_.empty() && slots_[slotOf(id)] == id;
  }

 private:
  // The slot holding `id`, or the empty one where it would go.
  size_t slotOf(uint64_t id) const {
    const size_t mask = slots_.size() - 1;
    // Numbers are often consecutive: mixing them keeps the probes short.
    size_t at = static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (slots_[at] != 0 && slots_[at] != id) at = (at + 1) & mask;
    return at;
  }
  void grow() {
    std::vector<uint64_t> old(std::max<size_t>(64, slots_.size() * 2), 0);
    old.swap(slots_);
    for (uint64_t id : old) {
      if (id != 0) slots_[slotOf(id)] = id;
    }
  }

  std::vector<uint64_t> slots_;
  size_t size_ = 0;
  bool zero_ = false;
};

// The kind of item each number stands for, across the whole file.
using ItemKinds = std::unordered_map<uint64_t, const std::type_info*>;

// How the file names a character without a pointer: the kind, the name, and the ordinal among
// characters of that kind with the same name.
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
  // Looked up first: the same characters come again in every snapshot.
  if (auto it = characterIds.find(c.id); it == characterIds.end()) {
    characterIds.emplace(c.id, Who{c.isNPC, c.name, c.ordinal});
  } else if (!(it->second.isNPC == c.isNPC && it->second.name == c.name &&
               it->second.ordinal == c.ordinal)) {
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

// One snapshot line group read in its phases: the header with the turn order, every character
// (round fields only, or its whole state with penalties and items), the factions, the blasts
// waiting and the grenades in flight, then the checks across them. A phase that finds the file
// unusable stops the reading: false.
class SnapshotReader {
 public:
  SnapshotReader(LineReader& in, const FightFileContext& context, LoadedFight& fight,
                 std::map<uint64_t, Who>& characterIds, ItemKinds& itemKinds, int version)
      : in_(in),
        context_(context),
        fight_(fight),
        characterIds_(characterIds),
        itemKinds_(itemKinds),
        current_(version >= kFightJournalVersion) {}

  FightSnapshot read() {
    readHeader();
    if (current_) {
      readTakenOut();
      readCamera();
      if (in_.nextIs("seen")) readSeen();
    }
    for (size_t i = 0; i < characters_; ++i) {
      if (!readCharacter()) return std::move(s_);
    }
    for (size_t i = 0; i < factions_; ++i) {
      if (!readFaction()) return std::move(s_);
    }
    for (size_t i = 0; i < blasts_ && in_.ok(); ++i) readBlast();
    for (size_t i = 0; i < grenades_; ++i) {
      if (!readGrenade()) return std::move(s_);
    }
    checkAcross();
    return std::move(s_);
  }

 private:
  // The snapshot line: its marks, the fight's state, the counts of what follows and the order.
  void readHeader() {
    in_.next("snapshot", 14, true);
    s_.edit = in_.flag();
    s_.step = in_.text();
    s_.phase = static_cast<FightSnapshot::Phase>(in_.number(0, 3));
    s_.busy = in_.flag();
    s_.fighting = in_.flag();
    // Beyond the highest round the fight counts to, the next round would go past it.
    s_.round = in_.number(0, kFightMaxRound, "the round");
    const int current = in_.number(-1, static_cast<int32_t>(kFightMaxCharacters));
    const int shown = in_.number(-1, static_cast<int32_t>(kFightMaxCharacters));
    const int position = in_.number(-1, static_cast<int32_t>(kFightMaxCharacters));
    characters_ = readCount(in_, kFightMaxCharacters);
    factions_ = readCount(in_, kFightMaxEntries);
    grenades_ = readCount(in_, kFightMaxEntries);
    blasts_ = readCount(in_, kFightMaxEntries);
    const size_t order = readCount(in_, characters_);
    if (in_.fieldsLeft() != order) in_.damaged("the turn order has a wrong length");
    std::set<int> inOrder;
    s_.order.reserve(order);
    s_.characters.reserve(characters_);
    for (size_t k = 0; k < order; ++k) {
      const int index = readIndex(in_, characters_, false);
      if (!inOrder.insert(index).second) in_.damaged("a combatant is listed twice");
      s_.order.push_back(index);
    }
    if (current >= static_cast<int>(characters_) || shown >= static_cast<int>(characters_)) {
      in_.damaged("an index beyond the characters");
    }
    if (position >= static_cast<int>(order)) in_.damaged("a list position beyond the list");
    if (current >= 0 && inOrder.count(current) == 0) {
      in_.damaged("the current combatant is not in the fight");
    }
    s_.current = current;
    s_.shown = shown;
    s_.position = position;
  }

  // Those taken out of the fight: characters of the snapshot, none twice, none fighting now.
  void readTakenOut() {
    in_.next("takenout", 1, true);
    const size_t count = readCount(in_, characters_);
    if (in_.fieldsLeft() != count) in_.damaged("a \"takenout\" line of a wrong length");
    std::set<int> seen(s_.order.begin(), s_.order.end());
    s_.takenOut.reserve(count);
    for (size_t k = 0; k < count && in_.ok(); ++k) {
      const int index = readIndex(in_, characters_, false);
      if (!seen.insert(index).second) in_.damaged("someone taken out is listed twice or fights");
      s_.takenOut.push_back(index);
    }
  }

  // The camera's three axes and its position, or nothing without a map. Axes are directions
  // (within 2 of the origin) and the position lies within a thousand kilometres of the map.
  void readCamera() {
    in_.next("camera", 0, true);
    if (in_.fieldsLeft() == 0) return;
    if (in_.fieldsLeft() != 12) {
      in_.damaged("a \"camera\" line with a wrong number of fields");
      return;
    }
    CameraPlace camera;
    for (Vec3* v : {&camera.right, &camera.up, &camera.forward, &camera.position}) {
      const float bound = v == &camera.position ? kCameraReach : 2.0f;
      for (float* f : {&v->x, &v->y, &v->z}) {
        *f = in_.real();
        if (std::fabs(*f) > bound) in_.damaged("a camera out of its range");
      }
    }
    s_.camera = camera;
  }

  // The runs of the cells the players had seen, which must fill the map exactly. Kept only for a
  // map of the size the fight's map has now: an undo never applies cells of another map.
  void readSeen() {
    in_.next("seen", 3, true);
    const int32_t columns = in_.number(1, INT32_MAX);
    const int32_t rows = in_.number(1, INT32_MAX);
    if (!in_.ok()) return;
    const uint64_t cells = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows);
    if (in_.fieldsLeft() > cells + 1) {
      in_.damaged("a \"seen\" line with more runs than cells");
      return;
    }
    const bool kept = columns == context_.columns && rows == context_.rows;
    FieldOfView seen = kept ? FieldOfView(columns, rows) : FieldOfView();
    uint64_t at = 0;
    bool inSeen = false;
    for (size_t k = 0; in_.fieldsLeft() > 0 && in_.ok(); ++k, inSeen = !inSeen) {
      const int32_t run = in_.number(k == 0 ? 0 : 1, INT32_MAX, "a run of cells");
      if (static_cast<uint64_t>(run) > cells - at) {
        in_.damaged("a \"seen\" line with more cells than the map");
        return;
      }
      if (kept && inSeen) {
        for (uint64_t i = at; i < at + static_cast<uint64_t>(run); ++i) seen.insert(i);
      }
      at += static_cast<uint64_t>(run);
    }
    if (in_.ok() && at != cells) in_.damaged("a \"seen\" line with fewer cells than the map");
    if (in_.ok()) s_.seen = std::move(seen);
  }

  // The fields in table order, the round ones alone or every one, then the cell.
  void readFields(CharacterState& c, bool standing) {
    forEachCharacterField([&](const CharacterField& row, auto member) {
      if (!standing && row.scope != FieldScope::Round) return;
      if constexpr (std::is_same_v<decltype(member), int CharacterFields::*>) {
        if (const FieldBound* bound = boundOf(member)) {
          c.*member = in_.number(bound->low, bound->high, bound->what);
          return;
        }
      }
      get(in_, c.*member);
    });
    c.column = in_.number(-1, INT32_MAX);
    c.row = in_.number(-1, INT32_MAX);
    if ((c.column < 0) != (c.row < 0) ||
        (c.column >= 0 && (c.column >= context_.columns || c.row >= context_.rows))) {
      in_.damaged("a cell that is not on the map");
    }
  }

  bool readCharacter() {
    CharacterState c;
    in_.next("character", current_ ? 6 : 5);
    c.id = in_.id(false);
    c.full = in_.flag();
    c.isNPC = in_.flag();
    c.ordinal = in_.number(0, INT32_MAX);
    c.name = in_.text();
    if (current_) readDigest(c);
    Character* loaded =
        context_.findCharacter ? context_.findCharacter(c.isNPC, c.name, c.ordinal) : nullptr;
    if (!c.full) {
      // Someone the fight did not touch, kept for their round fields: when not loaded (any more)
      // there is nothing to restore.
      in_.next("round", characterFieldCount(FieldScope::Round) + 2);
      readFields(c, false);
      if (loaded != nullptr) noteCharacter(in_, fight_, characterIds_, seen_, c, loaded);
      if (!in_.ok()) return false;
      s_.characters.push_back(std::move(c));
      return true;
    }
    if (loaded == nullptr) {
      in_.refuse(FightReadResult::Unknown, "The saved fight names " +
                                               std::string(c.isNPC ? "the NPC" : "the character") +
                                               " \"" + c.name + "\", who is not loaded.");
      return false;
    }
    noteCharacter(in_, fight_, characterIds_, seen_, c, loaded);
    if (!readState(c)) return false;
    s_.characters.push_back(std::move(c));
    return true;
  }

  // The digest of the file of a character kept in full, as characterFileDigest writes it, or
  // none.
  void readDigest(CharacterState& c) {
    const std::string_view digest = in_.word();
    const bool hex = std::all_of(digest.begin(), digest.end(), [](char d) {
      return (d >= '0' && d <= '9') || (d >= 'a' && d <= 'f');
    });
    if (!digest.empty() && (!c.full || digest.size() != 16 || !hex)) {
      in_.damaged("a file digest that is not one");
    }
    c.fileDigest = std::string(digest);
  }

  // Every field and the cell, then the weapon, the armour, the penalties and the items.
  bool readState(CharacterState& c) {
    in_.next("state", std::size(kCharacterFields) + 6);
    readFields(c, true);
    c.weapon = in_.id(true);
    c.armor = in_.id(true);
    const size_t penalties = readCount(in_, kFightMaxEntries);
    const size_t items = readCount(in_, kFightMaxEntries);
    c.penalties.reserve(penalties);
    c.inventory.reserve(items);
    for (size_t k = 0; k < penalties; ++k) {
      in_.next("penalty", 5);
      Penalty p;
      p.reason = in_.text();
      p.dice = in_.code();
      p.duration = in_.number();
      p.applyTo = in_.text();
      c.penalties.push_back(std::move(p));
    }
    bool weaponFound = c.weapon == 0;
    bool armorFound = c.armor == 0;
    for (size_t k = 0; k < items; ++k) {
      in_.next("item", 2, true);
      ItemState item;
      item.id = in_.id(false);
      item.value = readItem(in_);
      if (!in_.ok()) return false;
      noteItem(item);
      if (item.id == c.weapon) weaponFound = dynamic_cast<const Weapon*>(item.value.get());
      if (item.id == c.armor) armorFound = dynamic_cast<const Armor*>(item.value.get());
      c.inventory.push_back(std::move(item));
    }
    if (!weaponFound) in_.damaged("the weapon is not among the character's items");
    if (!armorFound) in_.damaged("the armour is not among the character's items");
    return in_.ok();
  }

  // An item read: its number is its own, and stands for items of one kind only.
  void noteItem(const ItemState& item) {
    if (!itemIds_.insert(item.id)) in_.damaged("an item is listed twice");
    const Item& value = *item.value;
    const std::type_info& kind = typeid(value);
    if (auto [it, fresh] = itemKinds_.try_emplace(item.id, &kind); !fresh && *it->second != kind) {
      in_.damaged("one number stands for items of two kinds");
    }
    fight_.highestId = std::max(fight_.highestId, item.id);
  }

  bool readFaction() {
    FactionState f;
    in_.next("faction", 5, true);
    f.id = in_.id(false);
    f.ordinal = in_.number(0, INT32_MAX);
    f.name = in_.text();
    f.initiative = in_.number();
    const size_t members = readCount(in_, characters_);
    if (in_.fieldsLeft() != members) in_.damaged("a faction with a wrong number of members");
    std::set<int> memberSet;
    for (size_t k = 0; k < members; ++k) {
      const int m = readIndex(in_, characters_, false);
      if (!memberSet.insert(m).second) in_.damaged("a faction member listed twice");
      f.members.push_back(m);
    }
    Faction* loaded = context_.findFaction ? context_.findFaction(f.name, f.ordinal) : nullptr;
    if (loaded == nullptr) {
      in_.refuse(FightReadResult::Unknown,
                 "The saved fight names the faction \"" + f.name + "\", which is not loaded.");
      return false;
    }
    if (auto found = fight_.factions.find(f.id); found != fight_.factions.end()) {
      if (found->second != loaded) in_.damaged("one number stands for two factions");
    } else {
      fight_.factions[f.id] = loaded;
    }
    fight_.highestId = std::max(fight_.highestId, f.id);
    s_.factions.push_back(std::move(f));
    return true;
  }

  void readBlast() {
    Blast b;
    in_.next("blast", 17);
    b.grenade = in_.text();
    for (DiceCode& band : b.bandDice) band = in_.code();
    for (int& r : b.radii) r = in_.number();
    b.damageType = in_.number();
    const bool placed = in_.flag();
    const float x = in_.real();
    const float y = in_.real();
    if (placed) b.at = FightSpot{x, y};
    s_.blasts.push_back(std::move(b));
  }

  bool readGrenade() {
    FlyingGrenade g;
    in_.next("grenade", 6, true);
    g.owner = readIndex(in_, characters_, true);
    g.where = static_cast<FlyingGrenade::Where>(in_.number(0, 2));
    g.x = in_.real();
    g.y = in_.real();
    g.item.id = in_.id(false);
    g.item.value = readItem(in_);
    if (!in_.ok()) return false;
    if (dynamic_cast<const Grenade*>(g.item.value.get()) == nullptr) {
      in_.damaged("something other than a grenade is in flight");
    }
    noteItem(g.item);
    s_.grenades.push_back(std::move(g));
    return true;
  }

  // Combatants and faction members are kept in full, and numbers are shared by characters,
  // factions and items: none may stand for two of them.
  void checkAcross() {
    for (int index : s_.order) {
      if (!s_.characters[static_cast<size_t>(index)].full)
        in_.damaged("a combatant is kept in part");
    }
    for (const FactionState& f : s_.factions) {
      for (int m : f.members) {
        if (!s_.characters[static_cast<size_t>(m)].full) {
          in_.damaged("a faction member kept in part");
        }
      }
    }
    for (const CharacterState& c : s_.characters) {
      if (itemIds_.contains(c.id) || fight_.factions.count(c.id) != 0) {
        in_.damaged("one number stands for two things");
      }
    }
    for (const FactionState& f : s_.factions) {
      if (itemIds_.contains(f.id)) in_.damaged("one number stands for two things");
    }
  }

  LineReader& in_;
  const FightFileContext& context_;
  LoadedFight& fight_;
  std::map<uint64_t, Who>& characterIds_;
  ItemKinds& itemKinds_;
  FightSnapshot s_;
  size_t characters_ = 0;
  size_t factions_ = 0;
  size_t grenades_ = 0;
  size_t blasts_ = 0;
  IdSet itemIds_;
  std::set<Character*> seen_;
  // A snapshot of the version written now, with those taken out, the camera and file digests.
  const bool current_;
};

FightSnapshot readSnapshot(LineReader& in, const FightFileContext& context, LoadedFight& fight,
                           std::map<uint64_t, Who>& characterIds, ItemKinds& itemKinds,
                           int version) {
  return SnapshotReader(in, context, fight, characterIds, itemKinds, version).read();
}

// The records of a journal after its header line: first which snapshots of which record make
// the history (each record keeps a part of it and adds to it), then those snapshots read as in
// the whole form, with the same checks across them. Snapshots that a later record cut away are
// not read: they are no part of the fight.
void readJournal(LineReader& in, std::string_view bytes, const FightFileContext& context,
                 LoadedFight& fight, std::map<uint64_t, Who>& characterIds, ItemKinds& itemKinds,
                 int version) {
  std::vector<JournalRecord> records;
  std::string what;
  size_t line = 0;
  if (!splitJournal(bytes, in.position(), in.line(), records, what, line)) {
    in.damagedAt(line, what);
    return;
  }
  struct Part {
    size_t record;
    size_t count;    // its first snapshots in the history
    size_t written;  // all it holds
  };
  std::vector<Part> parts;
  size_t total = 0;
  for (size_t r = 0; r < records.size(); ++r) {
    LineReader head(records[r].body, records[r].linesBefore);
    head.next("tail", 2);
    const size_t keep = readCount(head, kFightMaxSnapshots);
    const size_t add = readCount(head, kFightMaxSnapshots);
    if (keep > total) head.damaged("a record keeps more snapshots than there are");
    if (keep + add > kFightMaxSnapshots) head.damaged("a number out of its range");
    if (!head.ok()) {
      in.refuse(head.result(), head.reason());
      return;
    }
    while (total > keep) {
      const size_t dropped = std::min(parts.back().count, total - keep);
      parts.back().count -= dropped;
      total -= dropped;
      if (parts.back().count == 0) parts.pop_back();
    }
    if (add > 0) parts.push_back(Part{r, add, add});
    total += add;
  }
  if (total == 0) {
    in.damagedAt(records.empty() ? in.line() + 1 : line, "it holds no snapshot");
    return;
  }
  fight.fileBytes = bytes.size();
  const std::string_view last = records.back().body;
  fight.journalBytes = static_cast<size_t>(last.data() + last.size() - bytes.data());
  for (const Part& part : parts) {
    LineReader body(records[part.record].body, records[part.record].linesBefore);
    body.next("tail", 2);
    for (size_t i = 0; i < part.count && body.ok(); ++i) {
      const size_t from = body.position();
      fight.history.push_back(readSnapshot(body, context, fight, characterIds, itemKinds, version));
      fight.snapshotBytes.push_back(body.position() - from);
    }
    if (body.ok() && part.count == part.written && !body.atEnd()) {
      body.damagedAt(body.line() + 1, "something follows the record's snapshots");
    }
    if (!body.ok()) {
      in.refuse(body.result(), body.reason());
      return;
    }
  }
}

// Whether the axes are those of a camera, one at right angles to the others and of length 1 (a
// little off after many turns): a file may hold any numbers in range, but the view needs a frame.
bool isCameraFrame(const CameraPlace& camera) {
  constexpr float kSlack = 0.01f;
  const Vec3 axes[] = {camera.right, camera.up, camera.forward};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dot(axes[i], axes[i]) - 1) > kSlack) return false;
    for (int j = i + 1; j < 3; ++j) {
      if (std::fabs(dot(axes[i], axes[j])) > kSlack) return false;
    }
  }
  return true;
}

}  // namespace

std::string writeFightFile(const std::vector<FightSnapshot>& history) {
  std::string out;
  LineWriter w(out);
  w.word(kFightFormatName).number(kFightFormatVersion).end();
  w.word("snapshots").number(static_cast<int64_t>(history.size())).end();
  for (const FightSnapshot& s : history) writeSnapshot(out, s, kFightFormatVersion);
  w.word("end").end();
  return out;
}

void writeSnapshotText(std::string& out, const FightSnapshot& s) {
  writeSnapshot(out, s, kFightJournalVersion);
}

WriteResult saveFightFile(const std::filesystem::path& path,
                          const std::vector<FightSnapshot>& history) {
  return replaceFileAtomically(path, writeFightJournal(history));
}

FightFileContext programContext(const Map* map) {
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
  if (map != nullptr) {
    context.columns = map->columns;
    context.rows = map->rows;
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
  int version = 0;
  for (int known = kFightFormatVersion; known <= kFightJournalVersion; ++known) {
    if (versionText == std::to_string(known)) version = known;
  }
  if (in.ok() && version == 0) {
    in.refuse(FightReadResult::OtherVersion, "The saved fight was written in version " +
                                                 versionText +
                                                 " of its format; this program reads versions " +
                                                 std::to_string(kFightFormatVersion) + " to " +
                                                 std::to_string(kFightJournalVersion) + " only.");
  }
  std::map<uint64_t, Who> characterIds;
  ItemKinds itemKinds;
  fight.version = version;
  if (version >= kFightFirstJournalVersion) {
    if (in.ok()) readJournal(in, bytes, context, fight, characterIds, itemKinds, version);
  } else {
    in.next("snapshots", 1);
    const int32_t count = in.number(1, static_cast<int32_t>(kFightMaxSnapshots));
    for (int32_t i = 0; i < count && in.ok(); ++i) {
      fight.history.push_back(readSnapshot(in, context, fight, characterIds, itemKinds, version));
    }
    in.next("end", 0);
    if (in.ok() && !in.atEnd()) in.damagedAt(in.line() + 1, "something follows its end");
  }
  if (!in.ok()) {
    fight = LoadedFight();
    reason = in.reason();
    return in.result();
  }
  return FightReadResult::Read;
}

void resumeFight(Fight& model, FightView& view, FightIdentities& ids, const LoadedFight& fight) {
  if (fight.history.empty()) return;
  ids.clear();
  for (const auto& [id, character] : fight.characters) ids.adopt(character, id);
  for (const auto& [id, faction] : fight.factions) ids.adopt(faction, id);
  ids.reserve(fight.highestId);
  // Figures dragged onto the map before the fight was resumed stay there, outside the fight. The
  // seen cells stay as the file beside the map keeps them, which every change since the last
  // step (the game master's brush too) has already been written to; the history's seen cells
  // serve the undo.
  FightSnapshot last = fight.history.back();
  last.seen = FieldOfView();
  restoreFight(model, view, ids, last, nullptr, FiguresOffTarget::Stay);
  const std::optional<CameraPlace>& camera = fight.history.back().camera;
  Map* map = view.fightMap();
  if (map != nullptr && camera && isCameraFrame(*camera)) {
    Camera& c = map->camera;
    c.right.set(camera->right);
    c.up.set(camera->up);
    c.forward.set(camera->forward);
    c.position.set(camera->position);
  }
}

std::vector<ChangedFile> filesChangedSince(
    const LoadedFight& fight,
    const std::function<std::string(bool isNPC, const std::string& name)>& digestNow) {
  std::vector<ChangedFile> changed;
  if (fight.history.empty() || fight.version < kFightJournalVersion) return changed;
  for (const CharacterState& c : fight.history.back().characters) {
    if (c.full && digestNow(c.isNPC, c.name) != c.fileDigest) {
      changed.push_back(ChangedFile{c.isNPC, c.name});
    }
  }
  return changed;
}
