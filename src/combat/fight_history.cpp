#include "combat/fight_history.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "combat/fight_view.h"
#include "fight/fight.h"
#include "records/atomic_file.h"
#include "records/save_report.h"

void FightHistory::begin() {
  ids_.clear();
  snapshots_.clear();
  snapshots_.push_back(capture(nullptr));
  write(journal_.rewrite(file_, snapshots_));
  unchanged_ = snapshots_.size();
}

void FightHistory::stepCompleted(const std::string& step) {
  if (!running()) return;
  snapshots_.push_back(capture(&snapshots_.back()));
  snapshots_.back().step = step;
  save();
}

void FightHistory::blastDismissed(const Blast& blast) {
  if (!running()) return;
  // The last step's snapshot and the edit snapshots after it show the box.
  std::size_t from = snapshots_.size() - 1;
  while (from > 0 && snapshots_[from].edit) --from;
  bool found = false;
  for (std::size_t i = from; i < snapshots_.size(); ++i) {
    std::vector<Blast>& blasts = snapshots_[i].blasts;
    if (const auto it = std::find(blasts.begin(), blasts.end(), blast); it != blasts.end()) {
      blasts.erase(it);
      found = true;
    }
  }
  if (!found) return;
  unchanged_ = std::min(unchanged_, from);
  save();
}

bool FightHistory::canUndo() const {
  for (size_t i = 1; i < snapshots_.size(); ++i) {
    if (!snapshots_[i].edit) return true;
  }
  return false;
}

void FightHistory::stepStarting() {
  if (!running()) return;
  FightSnapshot now = capture(&snapshots_.back());
  FightSnapshot& last = snapshots_.back();
  // Compared with the marks of the last snapshot, so that only the fight itself counts.
  now.edit = last.edit;
  now.step = last.step;
  const bool edited = !describeDifference(now, last).empty();
  now.edit = true;
  now.step.clear();
  if (!edited) return;
  if (last.edit) {
    last = std::move(now);  // further edits before the same step
    unchanged_ = std::min(unchanged_, snapshots_.size() - 1);
  } else {
    snapshots_.push_back(std::move(now));
  }
}

void FightHistory::actionsDeclared(Character& c) {
  if (!running()) return;
  const uint64_t id = ids_.idOf(&c);
  std::vector<Penalty> penalties;
  for (const Penalty* p : c.penalties) {
    if (p != nullptr) penalties.push_back(*p);
  }
  size_t from = snapshots_.size() - 1;
  while (from > 0 && snapshots_[from].edit) --from;
  unchanged_ = std::min(unchanged_, from);
  for (size_t i = from; i < snapshots_.size(); ++i) {
    FightSnapshot& s = snapshots_[i];
    s.busy = view_.busy();
    for (CharacterState& cs : s.characters) {
      if (cs.id != id || !cs.full) continue;
      cs.actionsLeft = c.actionsLeft;
      cs.penalties = penalties;
    }
  }
  save();
}

bool FightHistory::undo(std::string* undone) {
  if (!canUndo()) return false;
  // An edit snapshot at the end stands before a step that never completed (a refused action):
  // the state it holds is the state now, and the edits in it are kept by the restoration.
  while (snapshots_.back().edit) snapshots_.pop_back();
  const FightSnapshot after = std::move(snapshots_.back());
  snapshots_.pop_back();
  unchanged_ = std::min(unchanged_, snapshots_.size());
  if (undone != nullptr) *undone = after.step;
  restoreFight(fight_, view_, ids_, snapshots_.back(), &after);
  save();
  return true;
}

void FightHistory::end() {
  ids_.clear();
  snapshots_.clear();
  std::vector<FightSnapshot> ended{capture(nullptr)};
  ended.front().phase = FightSnapshot::Phase::NotStarted;
  ended.front().order.clear();
  ended.front().current = -1;
  ended.front().position = -1;
  ids_.clear();
  unchanged_ = 0;
  write(journal_.rewrite(file_, ended));
}

bool FightHistory::readSaved(LoadedFight& fight, std::string& reason) const {
  reason.clear();
  std::string bytes;
  // The size is checked before a byte is read: a huge file must not cost its reading.
  const FileReadResult read = readWholeFile(file_, bytes, kFightFileMaxBytes);
  const int error = errno;
  std::error_code ignored;
  // A link to nothing is named, not taken for no saved fight at all.
  if (read == FileReadResult::Failed ||
      (read == FileReadResult::Missing && std::filesystem::is_symlink(file_, ignored))) {
    reason = "The saved fight " + file_.filename().string() +
             " cannot be read: " + fileProblemText(file_, error) + ".";
    return false;
  }
  if (read == FileReadResult::Missing) return false;
  if (readFightFile(bytes, programContext(view_.fightMap()), fight, reason) !=
      FightReadResult::Read) {
    return false;
  }
  // A fight that was ended, or never begun, has nothing to resume.
  if (fight.history.back().phase == FightSnapshot::Phase::NotStarted && fight.history.size() == 1) {
    fight = LoadedFight();
    return false;
  }
  return true;
}

void FightHistory::resume(LoadedFight fight) {
  if (fight.history.empty()) return;
  resumeFight(fight_, view_, ids_, fight);
  // The live objects now answer to the file's numbers, so the file's snapshots are those of the
  // history. A journal the next step can append to is kept as it is; a torn tail, the records of
  // undone steps past their bound or the whole form of an older version are compacted.
  const bool adopted = journal_.adopt(fight);
  snapshots_ = std::move(fight.history);
  unchanged_ = snapshots_.size();
  if (!adopted) write(journal_.rewrite(file_, snapshots_));
}

void FightHistory::save() {
  const WriteResult result = journal_.save(file_, snapshots_, unchanged_);
  if (result) unchanged_ = snapshots_.size();
  write(result);
}

void FightHistory::write(const WriteResult& result) {
  if (!result) view_.saveFailed(result);
}

FightSnapshot FightHistory::capture(const FightSnapshot* previous) {
  return captureFight(fight_, view_, ids_, previous);
}

bool FightHistory::offerSaved(std::string& reason) {
  offered_ = LoadedFight();
  return readSaved(offered_, reason);
}
