#pragma once
// The saved fight as a journal: "combat.sav" grows by one record per save instead of being
// rewritten whole, so that the cost of a step does not grow with the length of the fight.
//
// After the header line "tavrel-fight|3" come records, each
//
//   record|LENGTH|CHECKSUM     LENGTH: the bytes of the body that follows (decimal);
//                              CHECKSUM: the CRC-32 of those bytes, eight lower-case hex digits
//   tail|KEEP|ADD              the body: the first KEEP snapshots of the history so far stay,
//   snapshot...                the ones after them go, and ADD snapshots follow (fight_file.h
//                              gives the snapshot lines)
//
// Read in order, the records give the undo history; the last snapshot is the fight as it is
// now. Every save writes at least the last snapshot again, so the file's last snapshot is always
// the state now (an undo is "tail|N-1|1" with the snapshot it went back to). A record that a kill
// or a full disk cut short (too few bytes after its line, no line end, or a checksum that does
// not match where the file ends) is the torn tail: it is dropped, and the fight read is that of
// the last whole save. A bad record anywhere before the end is damage.
//
// The file is compacted, rewritten atomically (records/atomic_file.h) as one record that holds
// the whole history, when a fight begins or is resumed and when the records hold much more than
// the history they make (undone steps), so that a crash during the compaction leaves the old file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/fight_file.h"
#include "combat/fight_state.h"
#include "records/atomic_file.h"

// The version written now. Journals of version 2 are read as well; their snapshots lack what
// version 3 added (fight_file.h), and resuming one compacts it into the version written now.
inline constexpr int kFightJournalVersion = 3;
inline constexpr int kFightFirstJournalVersion = 2;

// The CRC-32 (the polynomial of zip and PNG) of `bytes`.
uint32_t journalChecksum(std::string_view bytes);

// Appends to `out` one record: the first `keep` snapshots of the history stay, and
// history[keep...] follow. `sizes`, when given, gets the length of each snapshot's text.
void appendJournalRecord(std::string& out, const std::vector<FightSnapshot>& history, size_t keep,
                         std::vector<size_t>* sizes = nullptr);

// The whole journal of `history`, compacted: the header and a single record.
std::string writeFightJournal(const std::vector<FightSnapshot>& history);

// The body of one whole record, and the number of the file's line before it.
struct JournalRecord {
  std::string_view body;
  size_t linesBefore = 0;
};

// Splits the records that follow the header (which ends at `start`, after `linesBefore` lines).
// A torn tail is left out. False on damage, with what is wrong in `what` and its line in `line`.
bool splitJournal(std::string_view bytes, size_t start, size_t linesBefore,
                  std::vector<JournalRecord>& records, std::string& what, size_t& line);

// The writing side, kept by the fight's history: which file it wrote and what that file holds,
// so that a save appends only what changed.
class FightJournal {
 public:
  // Bytes of records beyond those of the history they make, past which a save compacts.
  static constexpr size_t kSlackBytes = size_t{1} << 20;

  // Compacts: `file` is replaced atomically by the journal of `history`.
  WriteResult rewrite(const std::filesystem::path& file, const std::vector<FightSnapshot>& history);
  // Saves `history`, whose first `unchanged` snapshots are as the file holds them: one record
  // appended and synced, or a compaction when the file is not known to be the one written last
  // (a failed save, a change from outside) or the records grew past their bound. A failed
  // append is cut off again where possible; the next save compacts.
  WriteResult save(const std::filesystem::path& file, const std::vector<FightSnapshot>& history,
                   size_t unchanged);

  // Takes `fight`, just read from `file`, as what the file holds, so that the next save appends:
  // false, changing nothing, when the file needs a compaction first (an older form or version, a
  // torn tail, records of undone steps past their bound).
  bool adopt(const LoadedFight& fight);

  // The file's size as written last, and the part of it the history needs.
  size_t bytes() const { return bytes_; }
  size_t liveBytes() const { return liveBytes_; }

 private:
  bool known_ = false;  // the file is as the last save left it
  size_t bytes_ = 0;
  size_t liveBytes_ = 0;
  std::vector<size_t> sizes_;  // the text of each snapshot of the file's history
};

// A test seam: appends to the journal write only `bytes` bytes and then fail as a full disk
// does (ENOSPC), until cleared with std::nullopt.
void setJournalAppendFault(std::optional<size_t> bytes);
