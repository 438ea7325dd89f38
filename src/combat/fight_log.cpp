/*
 * Turns the events of a fight into lines of text, kept in memory and appended to a file, and reads
 * the lines of an interrupted fight back. An event goes through describe and lineFor into the
 * entry list, and from there writePending sends the file whatever follows the written mark. A
 * failed write leaves that mark where it was, so the next event sends the missed lines first.
 * Reading back recognises a fight by the wording that describe and lineFor produce, so the round
 * prefix and the begin and end lines are a file format as well as display text.
 */
#include "combat/fight_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/regular_file.h"
#include "records/atomic_file.h"
#include "records/save_report.h"

namespace fight_log {

namespace {

// Merges the call operators of several lambdas into one overload set, so that std::visit picks one
// by the event's type. None of the lambdas in describe is generic, so a new Event alternative
// without its own lambda does not compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string numbers(const std::vector<int>& values) {
  std::string text;
  for (int value : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(value);
  }
  return text;
}

std::string metres(float distance) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1fm", static_cast<double>(distance));
  return buffer;
}

// Builds the line in a fixed order: who and what, the dice, the point steps, the total. Normal
// dice 4 and 2 with a wild 5 and one pip give "dice 4 2, wild 5, pips 1". Typed rolls show just
// the typed numbers, without wild die or pips.
std::string rollText(const Rolled& r) {
  std::string text = r.who + " rolls " + r.rollName + " (" + toText(r.code) + ")";
  if (!r.purpose.empty()) text += " for " + r.purpose;
  text += ": ";
  if (r.typed) {
    text += "typed " + numbers(r.normalDice);
  } else {
    text += "dice " + (r.normalDice.empty() ? std::string("none") : numbers(r.normalDice));
    if (r.wild) {
      text += ", wild " + numbers(r.wildDice);
      if (!r.wildDice.empty() && r.wildDice.back() == 1) text += " (a 1 cancels the best die)";
    } else {
      text += ", no wild die";
    }
    if (r.code.pips != 0) text += ", pips " + std::to_string(r.code.pips);
  }
  for (const Rolled::PointStep& step : r.pointSteps) {
    text += "; " + std::to_string(step.points) + " CP " + (step.typed ? "typed " : "rolled ") +
            numbers(step.dice);
  }
  text += "; total " + std::to_string(r.total);
  // The dice's own total is added only where it differs from the reported one, so a line without
  // this note has a total that matches its dice.
  if (r.total != r.diceTotal)
    text += " (set by hand, dice gave " + std::to_string(r.diceTotal) + ")";
  return text;
}

// Equal levels read as "still X", which is also how a miss is told, since it leaves the level
// unchanged.
std::string levelChange(const std::string& before, const std::string& after) {
  if (before == after) return "still " + after;
  return before + " -> " + after;
}

}  // namespace

std::string spotText(const Spot& spot) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.2f,%.2f)", static_cast<double>(spot.x),
                static_cast<double>(spot.y));
  return buffer;
}

// Names are inserted as they stand; it is lineFor that replaces line breaks in the result.
std::string describe(const Event& event) {
  return std::visit(
      Overloaded{
          [](const FightBegan& e) {
            // readBackCurrentFight looks for the start of this line, "--- Combat begins", to find
            // where a fight starts, so the two must change together.
            return "--- Combat begins" + (e.when.empty() ? std::string() : " " + e.when) + " ---";
          },
          [](const FightEnded& e) {
            // The start of this line, "--- Combat ends", makes readBackCurrentFight drop all it
            // has gathered so far.
            return "--- Combat ends after round " + std::to_string(e.round) + " ---";
          },
          [](const RoundBegan& e) { return "Round " + std::to_string(e.round) + " begins"; },
          [](const Rolled& e) { return rollText(e); },
          [](const TurnPassed& e) {
            if (e.actionsLeft < 0) return e.who + "'s turn, actions not declared yet";
            return e.who + "'s turn, " + std::to_string(e.actionsLeft) +
                   (e.actionsLeft == 1 ? " action left" : " actions left");
          },
          [](const ActionsDeclared& e) {
            std::string text = e.who + " declares " + std::to_string(e.actions) +
                               (e.actions == 1 ? " action" : " actions");
            // The count of a declaration of none is -1: a die more, not less.
            if (e.penaltyDice > 0) {
              text += ", -" + std::to_string(e.penaltyDice) + "D on everything this round";
            } else if (e.penaltyDice < 0) {
              // Widened before the sign is turned, because negating the smallest int would
              // overflow. A count of -1 gives "+1D".
              text += ", +" + std::to_string(-static_cast<long long>(e.penaltyDice)) +
                      "D on everything this round";
            }
            return text;
          },
          [](const CombatantAdded& e) { return e.who + " joins the fight at " + spotText(e.at); },
          [](const CombatantRemoved& e) { return e.who + " is taken out of the fight"; },
          [](const Moved& e) {
            std::string text = e.who + " moves from " + spotText(e.from) + " to " + spotText(e.to) +
                               " at " + e.speed + " speed";
            if (!e.mishap.empty()) text += ": " + e.mishap;
            return text;
          },
          [](const Attacked& e) {
            std::string text = e.who + " attacks " + e.target + " with " + e.weapon + ": ";
            text += e.hit ? "hit" : "miss";
            // The sign is dropped because "hit" or "miss" already tells the side: a miss with
            // margin -3 reads "miss by 3". Widening first keeps the absolute value of the smallest
            // int in range.
            text += " by " + std::to_string(std::abs(static_cast<long long>(e.margin)));
            if (e.damage && e.resist) {
              text += ", damage " + std::to_string(*e.damage) + " against resist " +
                      std::to_string(*e.resist);
            }
            text += ", " + e.target + " " + levelChange(e.levelBefore, e.levelAfter);
            return text;
          },
          [](const Tumbled& e) {
            return e.who + " takes tumble damage " + std::to_string(e.damage) + " against resist " +
                   std::to_string(e.resist) + ", " + levelChange(e.levelBefore, e.levelAfter);
          },
          [](const Thrown& e) {
            std::string text = e.who + " throws " + e.grenade + " at " + spotText(e.target) + ", ";
            text += e.landed ? "lands at " + spotText(*e.landed) : std::string("lands off the map");
            text += e.timer < 0 ? ", impact fuse"
                                : ", timer " + std::to_string(e.timer) +
                                      (e.timer == 1 ? " round" : " rounds");
            return text;
          },
          [](const Detonated& e) {
            return e.grenade + " goes off " + (e.at ? "at " + spotText(*e.at) : "off the map");
          },
          [](const BlastHit& e) {
            return e.grenade + " blast catches " + e.who + " at " + metres(e.distance) + ", band " +
                   std::to_string(e.band) + " (" + std::to_string(e.bandDice) + "D): damage " +
                   std::to_string(e.damage) + " against resist " + std::to_string(e.resist) + ", " +
                   levelChange(e.levelBefore, e.levelAfter);
          },
          [](const BlastEmpty& e) {
            return e.grenade + (e.skipped ? " blast left unresolved" : " blast catches nobody");
          },
          [](const GrenadeDiscarded& e) {
            return e.grenade + " is discarded unexploded as the fight ends";
          },
          [](const StepUndone& e) {
            return "Undo: " + (e.step.empty() ? std::string("the last step") : e.step) +
                   " taken back";
          },
          [](const MadeWay& e) {
            return e.holder + " makes way for " + e.who + " at " + spotText(e.at) + ", to " +
                   spotText(e.to);
          },
          [](const FightResumed& e) {
            return "--- Resumed after round " + std::to_string(e.round) + ", step " +
                   std::to_string(e.step) + (e.kind.empty() ? std::string() : " (" + e.kind + ")") +
                   " ---";
          },
          [](const EarlierLine& e) { return e.line; },
          [](const SightAnswered& e) {
            return "No line of sight from " + e.who + " to " + e.target + ": " +
                   (e.attacked ? "attacks anyway" : "attack called off");
          },
          [](const BlastWalled& e) {
            return e.grenade + " blast is stopped by a wall before " + e.who;
          },
          [](const RoundLost& e) { return e.who + " loses the rest of the round: " + e.reason; },
      },
      event);
}

std::string FightLog::lineFor(const Event& event, int round) {
  // These events name their round themselves, stand outside the rounds, or carry a line that
  // already has its prefix. With the prefix, a new round would read "Round 2: Round 2 begins".
  const bool boundary =
      std::holds_alternative<FightBegan>(event) || std::holds_alternative<FightEnded>(event) ||
      std::holds_alternative<RoundBegan>(event) || std::holds_alternative<FightResumed>(event) ||
      std::holds_alternative<EarlierLine>(event);
  std::string line = describe(event);
  // A line is one line of the file whatever the names hold.
  for (char& c : line) {
    // One character is replaced by one space, so "\r\n" becomes two. A break left in a name would
    // make readBackCurrentFight see two lines where one event was logged.
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (round > 0 && !boundary) return "Round " + std::to_string(round) + ": " + line;
  return line;
}

FightLog::FightLog(std::string path) : path_(std::move(path)) {}

FightLog::~FightLog() {
  if (fd_ >= 0) ::close(fd_);
}

void FightLog::add(const Event& event, int round) {
  std::string line = lineFor(event, round);
  // Stored before the file is tried, so that the line is in memory whatever happens there and
  // writePending finds it among those still to write.
  entries_.push_back({event, round, std::move(line)});
  if (path_.empty()) return;
  // Has to be read before writePending, which clears problem_ when it succeeds.
  const bool hadFailed = !problem_.empty();
  if (writePending()) {
    if (hadFailed && failureTold_) {
      char text[512];
      std::snprintf(text, sizeof text,
                    "The fight log is written again: the lines it missed are in %s now.",
                    std::filesystem::path(path_).filename().c_str());
      // Replaces a notice nobody has taken yet, so takeNotice hands out only the latest change.
      notice_ = Notice{kWorksAgainTitle, text};
    }
    failureTold_ = false;
  } else if (!failureTold_) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "The fight log cannot be written: %s. The fight goes on; its lines are kept in "
                  "the Log window.",
                  problem_.c_str());
    notice_ = Notice{kFailedTitle, text};
    failureTold_ = true;
  }
  // The next fight (and what is done before it begins) is told of a file that still fails.
  if (std::holds_alternative<FightEnded>(event)) failureTold_ = false;
}

// Leaves written_ alone, so the lines that did not get through are still pending at the next try.
void FightLog::fail(const std::string& problem) {
  problem_ = problem;
  if (fd_ >= 0) ::close(fd_);
  // Opened afresh next time: whatever is under the name may have been mended meanwhile.
  fd_ = -1;
  // The file opened next may be another one, or end in part of a line, so its last byte has to be
  // looked at again.
  checkedEnd_ = false;
}

// Gathers all pending lines into one append and moves the mark only after it succeeds. With
// written_ at 3 and five entries, entries 3 and 4 go out; if that fails, the next event sends 3, 4
// and 5.
bool FightLog::writePending() {
  if (fd_ < 0) {
    // Opened at the first event, so that a run without a fight leaves no file behind.
    fd_ = openForAppending(path_);
    if (fd_ < 0) {
      fail(fileProblemText(path_, errno));
      return false;
    }
  }
  std::string bytes;
  if (!checkedEnd_) {
    // A file whose last line was cut off (a stop mid-write, an edit by hand) must not have the
    // next line run into it.
    struct stat info;
    // Starts as a line break, so an empty file, or one whose size or last byte cannot be read,
    // gets no extra break.
    char last = '\n';
    if (::fstat(fd_, &info) == 0 && info.st_size > 0 &&
        ::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') {
      bytes += '\n';
    }
  }
  for (std::size_t i = written_; i < entries_.size(); ++i) {
    if (std::holds_alternative<EarlierLine>(entries_[i].event)) continue;
    bytes += entries_[i].line;
    bytes += '\n';
  }
  // Empty when just EarlierLine entries were pending: nothing is written, but the mark still moves
  // past them.
  if (!bytes.empty()) {
    if (WriteResult result = appendToFile(fd_, path_, bytes); !result) {
      fail(fileProblemText(path_, result.error));
      return false;
    }
  }
  written_ = entries_.size();
  checkedEnd_ = true;
  problem_.clear();
  return true;
}

std::optional<FightLog::Notice> FightLog::takeNotice() {
  std::optional<Notice> notice = std::move(notice_);
  // A moved-from optional still counts as holding a value, so without the reset the next call
  // would return an emptied notice.
  notice_.reset();
  return notice;
}

namespace {

// A line logged while a fight ran: a round's ("Round N: ...", "Round N begins") or a boundary
// ("--- ..."). The lines before a fight begins have neither.
bool partOfARunningFight(const std::string& line) {
  // rfind with position 0 tests whether the line starts with the text, without searching further
  // along.
  if (line.rfind("--- ", 0) == 0) return true;
  constexpr std::string_view kRound = "Round ";
  if (line.rfind(kRound, 0) != 0) return false;
  std::size_t at = kRound.size();
  const std::size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  // At least one digit is required, so a line about a fighter whose name starts with "Round " is
  // not taken for a round's. In "Round 12: ..." the scan stops at index 8 and the rest starts with
  // ": ".
  if (at == digits) return false;
  const std::string_view rest = std::string_view(line).substr(at);
  return rest.rfind(": ", 0) == 0 || rest == " begins";
}

}  // namespace

// Reads the end of the file through a descriptor of its own, then walks its lines, keeping those
// that can belong to the current fight. A begin line trims what was gathered before it and an end
// line clears it, so what remains at the end is the last fight's.
void FightLog::readBackCurrentFight() {
  if (path_.empty()) return;
  const int fd = openRegularFile(path_.c_str());
  if (fd < 0) return;
  struct stat info;
  std::string bytes;
  off_t start = 0;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const auto limit = static_cast<off_t>(kReadBackBytes);
    // A file of 5,000,000 bytes is read from offset 805,696, which leaves exactly the 4,194,304
    // bytes of the limit.
    start = info.st_size > limit ? info.st_size - limit : 0;
    bytes.resize(static_cast<std::size_t>(info.st_size - start));
    std::size_t got = 0;
    while (got < bytes.size()) {
      // One pread may return fewer bytes than asked for, so it is repeated from where the last one
      // stopped. An error or an early end of the file keeps what has been read.
      const ssize_t n =
          ::pread(fd, bytes.data() + got, bytes.size() - got, start + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes of the buffer that were never filled.
    bytes.resize(got);
  }
  ::close(fd);

  std::vector<std::string> lines;
  std::string_view rest(bytes);
  // Read from the middle of the file, the first line is only the end of one.
  bool cut = start > 0;
  if (cut) {
    const std::size_t firstBreak = rest.find('\n');
    rest = firstBreak == std::string_view::npos ? std::string_view() : rest.substr(firstBreak + 1);
  }
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Without a further line break, end is npos and the view takes all that is left, so an
    // unfinished last line is kept too.
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.rfind("--- Combat begins", 0) == 0) {
      // What was logged before "Begin Combat" (the fighters joining) belongs to this fight; what
      // comes before that, to an earlier one that was never ended.
      const auto earlier = std::find_if(lines.rbegin(), lines.rend(), partOfARunningFight);
      // The search runs backwards, and base() points just past the line it found, so that line and
      // all before it go. When none matches, base() is the beginning and nothing is erased.
      lines.erase(lines.begin(), earlier.base());
      cut = false;
    } else if (line.rfind("--- Combat ends", 0) == 0) {
      lines.clear();
      // The end of an earlier fight lies within the part read, so whatever follows it is complete
      // and needs no note about a missing beginning.
      cut = false;
      continue;
    }
    lines.emplace_back(line);
  }
  // Still set only when the read started mid-file and met neither a begin nor an end line.
  if (cut) {
    lines.insert(lines.begin(), "... the beginning of this fight is further up in " +
                                    std::filesystem::path(path_).filename().string());
  }
  // None of it is written again (writePending passes over it).
  for (std::string& line : lines) {
    for (char& c : line) {
      if (c == '\r') c = ' ';
    }
    // Round 0, because the text already carries the prefix it was logged with.
    entries_.push_back({EarlierLine{line}, 0, line});
  }
}

}  // namespace fight_log
