// The saved fight as a journal of records: a record cut at every byte of its length or with a
// bad checksum at the end is dropped and the fight of the save before is read; the same faults
// before the end are damage; undo records cut the history back; the file written step by step
// reads as the history, and compacting it (as an older whole-form file is on resume) gives the
// same fight; a process killed at random moments while it saves leaves the last whole save.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "combat/fight_journal.h"
#include "fight_fixture.h"
#include "records/atomic_file.h"

namespace fight_test {
namespace {

class FightJournalTest : public FightTest {
 public:
  // Three snapshots: Ann's turn, after "Other" with Bob asked for his count, after Bob declared.
  std::vector<FightSnapshot> history() {
    startFight();
    std::vector<FightSnapshot> h;
    h.push_back(snap());
    other();
    h.push_back(snap(&h.back()));
    declare(3);
    h.push_back(snap(&h.back()));
    return h;
  }

  // The history read from `bytes` in the whole form, or the reason it was refused.
  std::string readBack(const std::string& bytes, FightReadResult* result = nullptr) {
    LoadedFight fight;
    std::string reason;
    const FightReadResult r = readFightFile(bytes, programContext(combat->map), fight, reason);
    if (result != nullptr) *result = r;
    return r == FightReadResult::Read ? writeFightFile(fight.history) : reason;
  }

  std::string saved() {
    std::string bytes;
    readWholeFile(campaign().file(kFightFileName), bytes);
    return bytes;
  }
};

std::vector<FightSnapshot> first(const std::vector<FightSnapshot>& h, size_t n) {
  return std::vector<FightSnapshot>(h.begin(), h.begin() + static_cast<ptrdiff_t>(n));
}

// The journal of the three snapshots saved one step at a time.
std::string stepByStep(const std::vector<FightSnapshot>& h) {
  std::string out = writeFightJournal(first(h, 1));
  appendJournalRecord(out, first(h, 2), 1);
  appendJournalRecord(out, h, 2);
  return out;
}

TEST_F(FightJournalTest, ARecordCutAtAnyByteIsDroppedAndTheSaveBeforeIsRead) {
  const std::vector<FightSnapshot> h = history();
  const std::string whole = stepByStep(h);
  std::string before = writeFightJournal(first(h, 1));
  appendJournalRecord(before, first(h, 2), 1);
  const size_t length = whole.size() - before.size();
  ASSERT_GT(length, 100u);
  const std::string twoSteps = writeFightFile(first(h, 2));
  for (size_t cut = 0; cut < length; ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_EQ(readBack(whole.substr(0, before.size() + cut)), twoSteps);
  }
  EXPECT_EQ(readBack(whole), writeFightFile(h));
}

struct JournalCase {
  const char* what;
  std::function<std::string(const std::vector<FightSnapshot>& h)> bytes;
  FightReadResult result;
  // The history read (its first snapshots, as many as this), or what the reason says.
  size_t snapshots;
  const char* reasonHas;
};

// One byte of the snapshots of the record that begins at the `index`-th "record|" line changed.
std::string spoilRecord(std::string bytes, size_t index) {
  size_t at = 0;
  for (size_t i = 0; i <= index; ++i) at = bytes.find("record|", at + 1);
  const size_t body = bytes.find("\nsnapshot|", at) + 2;
  bytes[body] = 'S';
  return bytes;
}

TEST_F(FightJournalTest, RecordsAreCheckedAndAppliedInOrder) {
  const std::vector<JournalCase> cases = {
      {"saved step by step", stepByStep, FightReadResult::Read, 3, ""},
      {"compacted", [](auto& h) { return writeFightJournal(h); }, FightReadResult::Read, 3, ""},
      {"an undo: cut back with the state now written again",
       [](auto& h) {
         std::string out = stepByStep(h);
         appendJournalRecord(out, first(h, 2), 1);
         return out;
       },
       FightReadResult::Read, 2, ""},
      {"undone to the start, then a step again",
       [](auto& h) {
         std::string out = stepByStep(h);
         appendJournalRecord(out, first(h, 1), 0);
         appendJournalRecord(out, first(h, 2), 1);
         return out;
       },
       FightReadResult::Read, 2, ""},
      {"the whole form of version 1", [](auto& h) { return writeFightFile(h); },
       FightReadResult::Read, 3, ""},
      {"a bad checksum in the last record: dropped",
       [](auto& h) { return spoilRecord(stepByStep(h), 2); }, FightReadResult::Read, 2, ""},
      {"a bad checksum before the last", [](auto& h) { return spoilRecord(stepByStep(h), 1); },
       FightReadResult::Damaged, 0, "does not match its checksum"},
      {"a line that is no record",
       [](auto& h) {
         std::string out = writeFightJournal(first(h, 1)) + "snapshots|1\n";
         appendJournalRecord(out, first(h, 2), 1);
         return out;
       },
       FightReadResult::Damaged, 0, "a record line was expected"},
      {"a record length with a leading zero",
       [](auto& h) {
         std::string out = writeFightJournal(h);
         return out.insert(out.find('|', out.find("record|")) + 1, "0");
       },
       FightReadResult::Damaged, 0, "record line was expected"},
      {"a record keeping snapshots it never had",
       [](auto& h) {
         std::string out = writeFightJournal(first(h, 1));
         appendJournalRecord(out, first(h, 3), 2);
         return out;
       },
       FightReadResult::Damaged, 0, "keeps more snapshots than there are"},
      {"only the header", [](auto&) { return std::string("tavrel-fight|2\n"); },
       FightReadResult::Damaged, 0, "holds no snapshot"},
      {"its first record torn", [](auto& h) { return writeFightJournal(h).substr(0, 40); },
       FightReadResult::Damaged, 0, "holds no snapshot"},
      {"a record holding more than it says",
       [](auto& h) {
         std::string body = "tail|0|1\n";
         writeSnapshotText(body, h[0]);
         writeSnapshotText(body, h[1]);
         char head[64];
         std::snprintf(head, sizeof head, "record|%zu|%08x\n", body.size(),
                       static_cast<unsigned>(journalChecksum(body)));
         return "tavrel-fight|" + std::to_string(kFightJournalVersion) + "\n" + std::string(head) +
                body;
       },
       FightReadResult::Damaged, 0, "something follows the record's snapshots"},
      {"a damaged snapshot inside a whole record",
       [](auto& h) {
         std::string body = "tail|0|1\n";
         writeSnapshotText(body, h[0]);
         body.replace(body.find("\nstate|") + 1, 6, "state|x");
         char head[64];
         std::snprintf(head, sizeof head, "record|%zu|%08x\n", body.size(),
                       static_cast<unsigned>(journalChecksum(body)));
         return "tavrel-fight|" + std::to_string(kFightJournalVersion) + "\n" + std::string(head) +
                body;
       },
       FightReadResult::Damaged, 0, "\"x"},
  };
  const std::vector<FightSnapshot> h = history();
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.what);
    FightReadResult result = FightReadResult::Read;
    const std::string read = readBack(c.bytes(h), &result);
    EXPECT_EQ(result, c.result) << read;
    if (c.result == FightReadResult::Read) {
      EXPECT_EQ(read, writeFightFile(first(h, c.snapshots)));
    } else {
      EXPECT_NE(read.find(c.reasonHas), std::string::npos) << read;
    }
  }
}

// Saved as the program saves: every step one appended record, undo too; the file reads as the
// history after each, and a compaction gives the same history in one record.
TEST_F(FightJournalTest, SavesAppendAndACompactionKeepsTheHistory) {
  const std::vector<FightSnapshot> h = history();
  FightJournal journal;
  ASSERT_TRUE(journal.rewrite(campaign().file(kFightFileName), first(h, 1)));
  const struct {
    const char* what;
    size_t snapshots;
    size_t unchanged;
  } saves[] = {
      {"a step", 2, 1}, {"another", 3, 2},         {"an undo", 2, 2},
      {"a redo", 3, 2}, {"a rewritten one", 3, 1}, {"back to the start", 1, 1},
  };
  std::string last = saved();
  for (const auto& s : saves) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(journal.save(campaign().file(kFightFileName), first(h, s.snapshots), s.unchanged));
    const std::string now = saved();
    EXPECT_EQ(now.substr(0, last.size()), last) << "appended";
    EXPECT_EQ(now.size(), journal.bytes());
    EXPECT_EQ(readBack(now), writeFightFile(first(h, s.snapshots)));
    last = now;
  }
  ASSERT_TRUE(journal.rewrite(campaign().file(kFightFileName), h));
  EXPECT_EQ(saved(), writeFightJournal(h));
  EXPECT_EQ(readBack(saved()), writeFightFile(h));
}

// A save that cannot append leaves the file as it was; one that finds the file changed from
// outside writes it whole rather than append to bytes it did not write.
TEST_F(FightJournalTest, AFailedAppendOrAChangedFileLeadsToACompaction) {
  const std::vector<FightSnapshot> h = history();
  FightJournal journal;
  ASSERT_TRUE(journal.rewrite(campaign().file(kFightFileName), first(h, 1)));
  const std::string before = saved();
  setJournalAppendFault(20);
  EXPECT_FALSE(journal.save(campaign().file(kFightFileName), first(h, 2), 1));
  setJournalAppendFault(std::nullopt);
  EXPECT_EQ(saved(), before) << "the torn record cut off again";
  ASSERT_TRUE(journal.save(campaign().file(kFightFileName), first(h, 2), 1));
  EXPECT_EQ(saved(), writeFightJournal(first(h, 2))) << "compacted";

  ASSERT_TRUE(replaceFileAtomically(campaign().file(kFightFileName), writeFightFile(first(h, 2))));
  ASSERT_TRUE(journal.save(campaign().file(kFightFileName), h, 2));
  EXPECT_EQ(saved(), writeFightJournal(h));
}

// A saved fight resumes from each form its file can have; the file is compacted when it holds
// more than the history (a torn tail, the whole form of version 1) and kept as it is otherwise,
// and the next step appends to it.
TEST_F(FightJournalTest, AFightResumesFromEveryFormAndIsCompactedWhenItNeedsIt) {
  const struct {
    const char* what;
    std::function<std::string(const std::vector<FightSnapshot>&)> bytes;
    bool compacted;
  } cases[] = {
      {"the whole form of version 1", [](auto& h) { return writeFightFile(h); }, true},
      {"a journal with a torn tail",
       [](auto& h) {
         std::string out = writeFightJournal(h);
         appendJournalRecord(out, h, h.size() - 1);
         return out.substr(0, out.size() - 7);
       },
       true},
      {"a journal saved step by step",
       [](auto& h) {
         std::string out = writeFightJournal(first(h, 1));
         appendJournalRecord(out, h, 1);
         return out;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    startFight();
    other();
    const std::vector<FightSnapshot> before = combat->history.snapshots();
    const std::string bytes = c.bytes(before);
    ASSERT_TRUE(replaceFileAtomically(campaign().file(kFightFileName), bytes));
    // Compacted, the file holds what the form read had: version 1 kept no camera.
    LoadedFight read;
    std::string reason;
    ASSERT_EQ(readFightFile(bytes, programContext(combat->map), read, reason),
              FightReadResult::Read);
    const std::string compacted = writeFightJournal(read.history);
    restart();
    ASSERT_TRUE(combat->offersResume());
    clickOn(combat->undoButton);
    EXPECT_EQ(writeFightFile(combat->history.snapshots()), writeFightFile(before));
    EXPECT_EQ(saved(), c.compacted ? compacted : bytes);
    const std::string resumed = saved();
    declare(1);
    other();
    EXPECT_EQ(saved().substr(0, resumed.size()), resumed) << "appended";
    EXPECT_EQ(readBack(saved()), writeFightFile(combat->history.snapshots()));
  }
}

// The history of the `k`-th save of a fight that steps, undoes twice every fifth save and is
// compacted every eleventh: its length, and how many snapshots the save before left untouched.
struct KilledSave {
  size_t snapshots;
  size_t unchanged;
  bool compacted;
};
KilledSave killedSave(size_t k) {
  size_t n = 1;
  KilledSave save{1, 1, true};
  for (size_t i = 1; i <= k; ++i) {
    const size_t before = n;
    n = i % 5 == 0 && n > 2 ? n - 2 : n + 1;
    save = KilledSave{n, std::min(before, n), i % 11 == 0};
  }
  return save;
}

// A process saving a fight is killed at random moments, in appends and compactions alike: the
// file always reads, as the last save that returned or the one under way.
TEST_F(FightJournalTest, AKillAtAnyMomentLeavesTheLastWholeSave) {
  const std::vector<FightSnapshot> h = history();
  const auto historyOf = [&h](size_t n) {
    std::vector<FightSnapshot> out;
    for (size_t i = 0; i < n; ++i) out.push_back(h[i % h.size()]);
    return out;
  };
  std::mt19937 random(24);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(channel[0]);
      FightJournal journal;
      journal.rewrite(campaign().file(kFightFileName), historyOf(1));
      for (uint32_t k = 1;; ++k) {
        const KilledSave s = killedSave(k);
        const bool saved =
            s.compacted ? static_cast<bool>(journal.rewrite(campaign().file(kFightFileName),
                                                            historyOf(s.snapshots)))
                        : static_cast<bool>(journal.save(campaign().file(kFightFileName),
                                                         historyOf(s.snapshots), s.unchanged));
        if (!saved || write(channel[1], &k, sizeof k) != sizeof k) _exit(1);
      }
    }
    close(channel[1]);
    const uint32_t wanted = std::uniform_int_distribution<uint32_t>(1, 30)(random);
    uint32_t acknowledged = 0;
    while (acknowledged < wanted && read(channel[0], &acknowledged, sizeof acknowledged) > 0) {
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(channel[0], &acknowledged, sizeof acknowledged) > 0) {
    }
    close(channel[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process failed by itself";
    const std::string read = readBack(saved());
    const std::string last = writeFightFile(historyOf(killedSave(acknowledged).snapshots));
    const std::string next = writeFightFile(historyOf(killedSave(acknowledged + 1).snapshots));
    EXPECT_TRUE(read == last || read == next) << "after save " << acknowledged << ": " << read;
  }
}

TEST(JournalChecksum, IsTheCrc32OfZipAndPng) {
  EXPECT_EQ(journalChecksum(""), 0u);
  EXPECT_EQ(journalChecksum("123456789"), 0xCBF43926u);
  EXPECT_EQ(journalChecksum("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

}  // namespace
}  // namespace fight_test
