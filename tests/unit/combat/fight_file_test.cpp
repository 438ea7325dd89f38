// The saved fight: a history written and read back field by field, the fight resumed from it,
// texts that hold the separator and line breaks, the atomic write, and a table of damaged,
// foreign and out-of-date files that are refused with a reason without touching any character.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/fight_journal.h"
#include "fight_fixture.h"
#include "records/atomic_file.h"
#include "records/character_file.h"
#include "rules/movement.h"

namespace fight_test {
namespace {

// Builds one three-snapshot history by driving a live fight, turns it into text and feeds that
// text, whole or altered, back to the reader. The intact text must give equal snapshots, resume a
// fight and be written again byte for byte. For the refusals, small helpers rewrite a single line
// or field of the good text, and tables pair each change with the result and the words expected in
// the reason. The reader resolves names against the characters and factions loaded by the fixture,
// so a text is only readable while those are alive. Line patterns in the tables depend on what
// `history` puts into the fight.
class FightFileTest : public FightTest {
 public:
  // Three snapshots of a started fight: Ann's turn; after "Other", with Bob asked for his count;
  // after Bob declared, with Bob's grenade in flight and a penalty whose texts need escapes.
  std::vector<FightSnapshot> history() {
    // The order of steps matters to the tables below: they look for fragments such as "|3|0|1|2"
    // and for a count of three snapshots, so a change to the scene here can leave their patterns
    // without a match.
    startFight();
    std::vector<FightSnapshot> h;
    h.push_back(snap());
    other();
    // The capture is finished before push_back can move the vector's elements, so pointing at
    // h.back() as the previous snapshot is valid for as long as the capture runs.
    h.push_back(snap(&h.back()));
    declare(3);
    auto* frag = itemOf<Grenade>(bob, "Frag");
    // The grenade leaves Bob's inventory first and stays alive, because the unique_ptr below takes
    // ownership of it. Left in the list, it would have two owners.
    bob->inventory.remove(frag);
    frag->timer = 1;
    frag->onExplode = DetonationCallback(combat, &Combat::grenadeExploded);
    // 4.25 and 3.0 are exact in binary, as are the places of the blast below, so a place can be
    // compared with == after its trip through text.
    combat->fight.launch(std::unique_ptr<Grenade>(frag), FightSpot{4.25f, 3.0f});
    cid->addPenalty(new Penalty("Odd | reason \\ with\nbreaks\r", {1, -2}, 3, "All|"));
    // A grenade that went off with its blast not resolved yet, and one in flight with its place.
    Blast blast;
    // The separator inside the name checks escaping in blast lines too, apart from the penalty's
    // texts.
    blast.grenade = "Smoke|Pot";
    blast.bandDice = {DiceCode(3, 0), DiceCode(2, 1), DiceCode(1, 0), DiceCode(0, 0)};
    blast.radii = {1, 2, 4, 8};
    blast.damageType = DamageType::Energy;
    blast.at = fight_log::Spot{2.75f, 1.5f};
    combat->blastWaits(blast);
    h.push_back(snap(&h.back()));
    return h;
  }

  // Checks the result and hands back whatever was read. EXPECT is used because a fatal ASSERT
  // cannot stand in a function that returns a value, so after a mismatch the caller goes on with
  // the fight as the reader left it.
  LoadedFight read(const std::string& bytes, FightReadResult expected = FightReadResult::Read) {
    LoadedFight fight;
    std::string reason;
    EXPECT_EQ(readFightFile(bytes, programContext(combat->map), fight, reason), expected) << reason;
    return fight;
  }
};

TEST_F(FightFileTest, AHistoryReadsBackFieldByField) {
  const std::vector<FightSnapshot> h = history();
  const std::string text = writeFightFile(h);
  // The first line carries the format's name and version; the cases for foreign files and other
  // versions below replace exactly this line.
  EXPECT_EQ(text.substr(0, text.find('\n')), "tavrel-fight|1");

  const LoadedFight fight = read(text);
  ASSERT_EQ(fight.history.size(), h.size());
  for (size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    // An empty description means no difference; the trace gives the index of the snapshot that
    // fails.
    EXPECT_EQ(describeDifference(h[i], fight.history[i]), "");
  }
  // The file's numbers must lead to the very objects that are loaded, hence the comparison of
  // pointers. Dan is looked up as well, so someone outside the fight has to be in the table.
  EXPECT_EQ(fight.characters.at(ids.idOf(ann)), ann);
  EXPECT_EQ(fight.characters.at(ids.idOf(dan)), dan);
  EXPECT_EQ(fight.factions.at(ids.idOf(team)), team);
  // Index 2 is Cid, who joined third and was given the odd penalty last, so it is at the back of
  // his list.
  const CharacterState& odd = fight.history.back().characters[2];
  EXPECT_EQ(odd.penalties.back().reason, "Odd | reason \\ with\nbreaks\r");
  EXPECT_EQ(odd.penalties.back().applyTo, "All|");
  EXPECT_EQ(odd.penalties.back().dice, DiceCode(1, -2));
  // Writing what was read must give the same bytes, which checks the round trip without relying on
  // describeDifference.
  EXPECT_EQ(writeFightFile(fight.history), text);
  ASSERT_EQ(fight.history.back().blasts.size(), 1u);
  EXPECT_EQ(fight.history.back().blasts[0].grenade, "Smoke|Pot");
  ASSERT_EQ(fight.history.back().grenades.size(), 1u);
  EXPECT_EQ(fight.history.back().grenades[0].where, FlyingGrenade::Where::At);
  EXPECT_EQ(fight.history.back().grenades[0].x, 4.25f);
}

// Resuming makes the fight the last snapshot again, with new objects for the items where the
// characters now hold others, and the numbers of the file, so that the history still applies.
TEST_F(FightFileTest, AResumedFightIsTheFightAsSaved) {
  const std::vector<FightSnapshot> h = history();
  const LoadedFight fight = read(writeFightFile(h));

  // What a fresh start looks like: the characters as their files hold them, nobody fighting.
  for (Character* c : {ann, bob, cid}) {
    // Only the three fighters are put back; Dan never joined and keeps his state.
    c->resetForCombat();
    c->inventory.deleteAll();
    // Deleting the inventory destroyed the wielded rifle and the worn vest, so both pointers must
    // be moved off them before anything follows them.
    c->weapon = &unarmedWeapon;
    c->armor = &noArmor;
    // A marker: it must be gone after resuming, which shows that the saved items replace the
    // loaded ones instead of joining them.
    c->addItem(new Item("Loaded"));
  }
  combat->fight.restore(FightPhase::NotBegun, 0, {}, nullptr, -1);
  combat->fight.releaseAll();
  // With the live numbers forgotten, the identities after the resume have to come from the file.
  // Otherwise the comparison below could pass on numbers left over from before.
  ids.clear();

  resumeFight(combat->fight, *combat, ids, fight);
  // The last snapshot was captured with h[1] as its previous one, so the new capture is given the
  // same predecessor.
  EXPECT_EQ(describeDifference(h.back(), snap(&h[1])), "");
  EXPECT_EQ(rounds_test::namesOf(combat->fight.combatants()), "Ann Bob Cid");
  EXPECT_EQ(combat->fight.current(), bob);
  EXPECT_EQ(itemOf<Item>(ann, "Loaded"), nullptr);
  // The rifle was created anew, so the weapon must point at the object now in the inventory.
  EXPECT_EQ(ann->weapon, itemOf<RangedWeapon>(ann, "Rifle"));
  EXPECT_EQ(cell(5, 3).occupant, bob);
  // The undo history of the file still fits the live objects.
  restoreFight(combat->fight, *combat, ids, fight.history[1], &fight.history[2]);
  EXPECT_EQ(describeDifference(h[1], snap()), "");
  EXPECT_NE(itemOf<Grenade>(bob, "Frag"), nullptr) << "the grenade in flight is back in hand";
}

TEST_F(FightFileTest, SavingReplacesTheFileAtomically) {
  const std::vector<FightSnapshot> h = history();
  ASSERT_TRUE(saveFightFile(campaign().file(kFightFileName), h));
  std::string bytes;
  ASSERT_EQ(readWholeFile(campaign().file(kFightFileName), bytes), FileReadResult::Read);
  // The file on disk is in the form of writeFightJournal, not the plain text of writeFightFile
  // that the other tests read.
  EXPECT_EQ(bytes, writeFightJournal(h));

  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 10));
  // One snapshot instead of three, so that the bytes would differ if this save got through.
  EXPECT_FALSE(saveFightFile(campaign().file(kFightFileName), {h.front()}));
  // The fault is set by a free function and belongs to no object of this test, so it is cleared
  // here before anything else is written.
  setAtomicWriteFault(std::nullopt);
  std::string after;
  ASSERT_EQ(readWholeFile(campaign().file(kFightFileName), after), FileReadResult::Read);
  EXPECT_EQ(after, bytes) << "a failed save leaves the old file whole";
}

// One line of `text` (counting from 0) replaced by `line`.
std::string withLine(const std::string& text, size_t index, const std::string& line) {
  // Every line is written out with a line feed, even if the last one had none. An index past the
  // end changes no line.
  std::istringstream in(text);
  std::string out;
  std::string current;
  for (size_t i = 0; std::getline(in, current); ++i) out += (i == index ? line : current) + "\n";
  return out;
}

// The number of the first line of `text` that begins with `prefix`.
size_t lineOf(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string current;
  for (size_t i = 0; std::getline(in, current); ++i) {
    // rfind with position 0 can only match at the start of the line, so this asks whether the line
    // begins with the prefix without searching the rest.
    if (current.rfind(prefix, 0) == 0) return i;
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so an index is still needed; 0 is
  // then the header line.
  ADD_FAILURE() << "no line begins with " << prefix;
  return 0;
}

// The line comes without its line feed. Past the end the result is an empty string, the same as
// for an empty line.
std::string lineAt(const std::string& text, size_t index) {
  std::istringstream in(text);
  std::string current;
  for (size_t i = 0; std::getline(in, current); ++i) {
    if (i == index) return current;
  }
  return std::string();
}

// One row of the refusal table: `spoil` makes the bad text from the good one, and `reasonHas` is a
// part of the message, not the whole of it.
struct BadFile {
  const char* name;
  std::function<std::string(const std::string& good)> spoil;
  FightReadResult result;
  const char* reasonHas;
};

TEST_F(FightFileTest, DamagedForeignAndOutOfDateFilesAreRefusedWithAReason) {
  const std::string good = writeFightFile(history());
  // The unspoilt text must be accepted first, so that each refusal below is due to its own change.
  read(good);
  // Builds a spoiler that passes the first line with the prefix through `change`. Both are
  // captured by value because the returned function is called later, from the table, when these
  // parameters are gone.
  auto replacingLine = [](const char* prefix, std::function<std::string(std::string)> change) {
    return [prefix, change](const std::string& g) {
      const size_t i = lineOf(g, prefix);
      return withLine(g, i, change(lineAt(g, i)));
    };
  };
  auto replacing = [](const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. If `from` is not in the line, find gives npos and
    // replace throws std::out_of_range, so an outdated pattern fails the test instead of leaving
    // the line as it was.
    return [from, to](std::string line) { return line.replace(line.find(from), from.size(), to); };
  };
  const std::string firstState = lineAt(good, lineOf(good, "state|"));

  // Some values are chosen to catch a particular slip. 4294967297 is 2^32 + 1, which cut to 32
  // bits would be 1 again, the value it replaces, and so would pass unseen. "snapshots|4" is
  // within range but one more than the three written, so the reader meets another line where a
  // fourth snapshot should begin.
  const std::vector<BadFile> cases = {
      {"empty", [](auto&) { return std::string(); }, FightReadResult::Foreign, "not a saved fight"},
      {"a character file", [](auto&) { return std::string("[Stats]\nStrength|3|0\n"); },
       FightReadResult::Foreign, "not a saved fight"},
      {"a later version", [](auto& g) { return withLine(g, 0, "tavrel-fight|4"); },
       FightReadResult::OtherVersion, "version 4"},
      {"a version that is no number", [](auto& g) { return withLine(g, 0, "tavrel-fight|x"); },
       FightReadResult::OtherVersion, "version x"},
      {"cut off in the middle", [](auto& g) { return g.substr(0, g.size() / 2); },
       FightReadResult::Damaged, "line"},
      {"without its end", [](auto& g) { return g.substr(0, g.rfind("end\n")); },
       FightReadResult::Damaged, "ends before \"end\""},
      {"the last line without its line feed", [](auto& g) { return g.substr(0, g.size() - 1); },
       FightReadResult::Damaged, "cut off"},
      {"something after the end", [](auto& g) { return g + "end\n"; }, FightReadResult::Damaged,
       "follows its end"},
      {"no snapshots", [](auto& g) { return withLine(g, 1, "snapshots|0"); },
       FightReadResult::Damaged, "out of its range"},
      {"too many snapshots", [](auto& g) { return withLine(g, 1, "snapshots|99999999"); },
       FightReadResult::Damaged, "out of its range"},
      {"more snapshots than written", [](auto& g) { return withLine(g, 1, "snapshots|4"); },
       FightReadResult::Damaged, "\"snapshot\" was expected"},
      {"a number with letters", replacingLine("state|", replacing("state|1", "state|1x")),
       FightReadResult::Damaged, "\"1x\" is not a number"},
      {"a number with a leading zero", replacingLine("state|", replacing("state|1", "state|01")),
       FightReadResult::Damaged, "not a number"},
      {"a number beyond 32 bits", replacingLine("state|", replacing("state|1", "state|4294967297")),
       FightReadResult::Damaged, "not a number"},
      {"a field too many", replacingLine("state|", [](std::string l) { return l + "|0"; }),
       FightReadResult::Damaged, "wrong number of fields"},
      {"a field too few",
       replacingLine("penalty|", [](std::string l) { return l.substr(0, l.rfind('|')); }),
       FightReadResult::Damaged, "wrong number of fields"},
      {"an unknown escape", replacingLine("character|", [](std::string l) { return l + "\\q"; }),
       FightReadResult::Damaged, "unknown escape"},
      {"an unknown item kind", replacingLine("item|", replacing("|ranged|", "|laser|")),
       FightReadResult::Damaged, "unknown kind"},
      {"an item line of the wrong length", replacingLine("item|", replacing("|ranged|", "|plain|")),
       FightReadResult::Damaged, "wrong number of fields"},
      {"a character that is not loaded", replacingLine("character|", replacing("|Ann", "|Zed")),
       FightReadResult::Unknown, "\"Zed\", who is not loaded"},
      {"a faction that is not loaded", replacingLine("faction|", replacing("|Blue|", "|Red|")),
       FightReadResult::Unknown, "\"Red\", which is not loaded"},
      {"a cell off the map",
       replacingLine("state|",
                     [&firstState](std::string) {
                       // The line passed in is ignored: `firstState` is the same line, taken from
                       // the good text, and it outlives the table that refers to it.
                       std::string l = firstState;
                       // the row is the 16th field after the keyword; the map has 4 rows
                       std::vector<std::string> f;
                       std::stringstream ss(l);
                       for (std::string x; std::getline(ss, x, '|');) f.push_back(x);
                       // The keyword is f[0], so index 16 is the 16th field after it. Rows run
                       // from 0 to 3 and columns from 0 to 5, so 6 is off the map on either axis.
                       f[16] = "6";
                       std::string out;
                       for (size_t i = 0; i < f.size(); ++i) out += (i ? "|" : "") + f[i];
                       return out;
                     }),
       FightReadResult::Damaged, "not on the map"},
      {"a turn order naming someone twice",
       replacingLine("snapshot|", replacing("|3|0|1|2", "|3|0|1|1")), FightReadResult::Damaged,
       "listed twice"},
      {"an index beyond the characters",
       replacingLine("snapshot|", replacing("|3|0|1|2", "|3|0|1|9")), FightReadResult::Damaged,
       "beyond the characters"},
      {"a weapon that is not among the items",
       replacingLine("state|",
                     [&firstState](std::string) {
                       std::vector<std::string> f;
                       std::stringstream ss(firstState);
                       for (std::string x; std::getline(ss, x, '|');) f.push_back(x);
                       // 777 must stay a number that none of this character's items has, or the
                       // case would no longer be refused.
                       f[17] = "777";  // the weapon
                       std::string out;
                       for (size_t i = 0; i < f.size(); ++i) out += (i ? "|" : "") + f[i];
                       return out;
                     }),
       FightReadResult::Damaged, "weapon is not among"},
      {"one item twice",
       [](auto& g) {
         const size_t i = lineOf(g, "item|");
         // The copy overwrites the following item instead of being inserted, so the number of
         // lines still agrees with the counts and the repeated item is what gets refused.
         return withLine(g, i + 1, lineAt(g, i));
       },
       FightReadResult::Damaged, "listed twice"},
      {"a faction numbered as an item",
       [](const std::string& g) {
         const std::string item = lineAt(g, lineOf(g, "item|"));
         // "item|" is 5 characters long, so the number starts at 5 and ends before the next
         // separator: in "item|12|..." that separator is at 7, and substr(5, 2) gives "12".
         const std::string id = item.substr(5, item.find('|', 5) - 5);
         const size_t i = lineOf(g, "faction|");
         const std::string faction = lineAt(g, i);
         // "faction|" is 8 characters long. Everything from the separator after the old number is
         // kept, so "faction|7|Blue|..." becomes "faction|12|Blue|..." and only the number
         // clashes.
         return withLine(g, i, "faction|" + id + faction.substr(faction.find('|', 8)));
       },
       FightReadResult::Damaged, "two things"},
      {"a huge count", replacingLine("snapshot|", replacing("|4|1|", "|4000000|1|")),
       FightReadResult::Damaged, "out of its range"},
  };
  // Writes all four loaded characters as their files would be, as one string to compare before and
  // after the refusals.
  const auto characterFiles = [this] {
    std::string all;
    for (Character* c : {ann, bob, cid, dan}) all += writeCharacter(*c);
    return all;
  };
  // Taken after `history` has run, since the fight itself changes the characters.
  const std::string charactersBefore = characterFiles();
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.name);
    const std::string bytes = bad.spoil(good);
    // A spoiler that changes nothing would test nothing, so this stops the test at once.
    ASSERT_NE(bytes, good);
    LoadedFight fight;
    std::string reason;
    EXPECT_EQ(readFightFile(bytes, programContext(combat->map), fight, reason), bad.result)
        << reason;
    EXPECT_NE(reason.find(bad.reasonHas), std::string::npos) << reason;
    // A refusal must hand out nothing, not even the snapshots read before the bad line.
    EXPECT_TRUE(fight.history.empty());
    EXPECT_TRUE(fight.characters.empty());
  }
  // Compared once after the loop, so a mismatch here does not tell which case caused it.
  EXPECT_EQ(characterFiles(), charactersBefore);
}

// The field `index` (the keyword is field 0) of the first line beginning with `prefix` set to
// `value`. The line must not hold an escaped separator before the field.
std::string withField(const std::string& text, const std::string& prefix, size_t index,
                      const std::string& value) {
  const size_t i = lineOf(text, prefix);
  std::vector<std::string> f;
  std::stringstream ss(lineAt(text, i));
  for (std::string x; std::getline(ss, x, '|');) f.push_back(x);
  EXPECT_LT(index, f.size()) << prefix;
  // EXPECT_LT only records the failure, so this return is what keeps the assignment below inside
  // the vector.
  if (index >= f.size()) return text;
  f[index] = value;
  std::string line;
  for (size_t k = 0; k < f.size(); ++k) line += (k ? "|" : "") + f[k];
  return withLine(text, i, line);
}

// One row of the bounds table: the field to change, a value that must be read and, where there is
// one, the nearest value that must be refused.
struct CounterBound {
  const char* name;
  const char* prefix;
  size_t index;
  int32_t atBound;
  // Empty when the bound is the top of the 32-bit range: nothing beyond it can be written.
  std::optional<int32_t> beyond;
  const char* reasonHas;
};

// Every counter a saved fight holds is read up to what play can bring it to and refused just
// beyond with a reason that names its line; counters a game master may type stay open to the
// whole range, so no fight of a real session is ever refused.
TEST_F(FightFileTest, EveryCounterIsReadUpToItsBoundAndRefusedBeyond) {
  const std::string good = writeFightFile(history());
  // A lower limit uses the same two columns as an upper one: the first round is 0 and its refused
  // neighbour is -1. Each prefix picks the first such line of the text, so only that line is
  // changed.
  const std::vector<CounterBound> cases = {
      {"the round at the top", "snapshot|", 6, kFightMaxRound, kFightMaxRound + 1, "the round"},
      {"the round below the first", "snapshot|", 6, 0, -1, "the round"},
      {"a move speed above the fastest", "state|", 10, kMoveSpeedCount - 1, kMoveSpeedCount,
       "a move speed"},
      {"a move speed below none", "state|", 10, 0, -1, "a move speed"},
      {"a move speed of someone kept in part", "round|", 3, kMoveSpeedCount - 1, kMoveSpeedCount,
       "a move speed"},
      {"a wound level a character file may hold", "state|", 1, INT32_MAX, std::nullopt, ""},
      {"stuns typed on the sheet", "state|", 2, INT32_MAX, std::nullopt, ""},
      {"unconscious rounds typed on the sheet", "state|", 3, INT32_MAX, std::nullopt, ""},
      {"unconscious for ever", "state|", 3, -1, std::nullopt, ""},
      {"actions typed on the sheet", "state|", 8, INT32_MAX, std::nullopt, ""},
      {"actions not declared", "state|", 8, kNoValue, std::nullopt, ""},
      {"actions taken typed on the sheet", "state|", 9, INT32_MAX, std::nullopt, ""},
      {"an initiative rolled high", "state|", 14, INT32_MAX, std::nullopt, ""},
  };
  for (const CounterBound& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = withField(good, c.prefix, c.index, std::to_string(c.atBound));
    LoadedFight fight;
    std::string reason;
    ASSERT_EQ(readFightFile(at, programContext(combat->map), fight, reason), FightReadResult::Read)
        << reason;
    // Comparing the whole text shows that the value was kept as it stood, not clamped, and that no
    // other line changed with it.
    EXPECT_EQ(writeFightFile(fight.history), at) << "read back as it was written";
    if (!c.beyond) continue;
    const std::string over = withField(good, c.prefix, c.index, std::to_string(*c.beyond));
    LoadedFight refused;
    // Emptied so that the checks below can only see the reason given for this refusal.
    reason.clear();
    EXPECT_EQ(readFightFile(over, programContext(combat->map), refused, reason),
              FightReadResult::Damaged);
    const std::string line = "line " + std::to_string(lineOf(over, c.prefix) + 1) + ":";
    EXPECT_NE(reason.find(line), std::string::npos) << reason << " should name " << line;
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    EXPECT_TRUE(refused.history.empty());
  }
}

}  // namespace
}  // namespace fight_test
