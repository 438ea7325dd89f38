// The fight log's file under hostile conditions: whatever stands under the name "combat.log" (a
// FIFO with or without a reader, a directory, a link to a file or to /dev/full, a dangling link, an
// immutable file) is never waited on, never written through and never changed, and the game master
// is told why, once per fight; a disk that fills up mid-line leaves whole lines only and, once it
// has room again, gets the lines it missed. A resumed fight reads its earlier lines back, bounded.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "records/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using namespace fight_log;

std::string failedText(const std::string& reason) {
  return "The fight log cannot be written: " + reason +
         ". The fight goes on; its lines are kept in the Log window.";
}
const char* const kWorksAgain =
    "The fight log is written again: the lines it missed are in combat.log now.";

// Sets or clears the immutable attribute; false where the file system or the user cannot.
bool setImmutable(const fs::path& path, bool on) {
  // Never waits on a FIFO, never follows a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

class FightLogHostileFile : public ::testing::Test {
 protected:
  FightLogHostileFile() {
    dir = fs::temp_directory_path() / ("tavrel-fightlog-hostile-" + std::to_string(getpid()));
    clear();
    path = dir / "combat.log";
  }
  ~FightLogHostileFile() override {
    setAtomicWriteFault(std::nullopt);
    std::error_code ignored;
    setImmutable(path, false);
    fs::remove_all(dir, ignored);
  }

  void clear() {
    setImmutable(dir / "combat.log", false);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  static std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The texts of every notice the log hands out while `events` are added, one fight after another.
  static std::vector<std::string> noticesWhile(FightLog& log, const std::vector<Event>& events) {
    std::vector<std::string> texts;
    for (const Event& event : events) {
      log.add(event, 1);
      if (std::optional<FightLog::Notice> notice = log.takeNotice()) texts.push_back(notice->text);
    }
    return texts;
  }

  fs::path dir;
  fs::path path;
};

TEST_F(FightLogHostileFile, NothingButARegularFileIsWrittenAndTheReasonIsToldOnce) {
  struct Case {
    const char* label;
    std::function<bool(const fs::path&)> make;  // false: the case cannot be set up here
    std::string reason;
    std::function<void(const fs::path&)> check;  // what must still be so afterwards
  };
  const fs::path target = dir / "elsewhere.txt";
  int reader = -1;
  const Case cases[] = {
      {"a FIFO nobody reads", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       "combat.log is a FIFO, not a regular file", nullptr},
      {"a FIFO with a reader",
       [&](const fs::path& p) {
         if (::mkfifo(p.c_str(), 0600) != 0) return false;
         reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         return reader >= 0;
       },
       "combat.log is a FIFO, not a regular file",
       [&](const fs::path&) {
         char byte;
         EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went down the FIFO";
         ::close(reader);
       }},
      {"a directory", [](const fs::path& p) { return fs::create_directory(p); },
       "combat.log is a directory", [](const fs::path& p) { EXPECT_TRUE(fs::is_empty(p)); }},
      {"a link to a file",
       [&](const fs::path& p) {
         std::ofstream(target) << "not a log\n";
         fs::create_symlink(target, p);
         return true;
       },
       "combat.log is a symbolic link",
       [&](const fs::path&) { EXPECT_EQ(contents(target), "not a log\n"); }},
      {"a link to /dev/full",
       [](const fs::path& p) {
         fs::create_symlink("/dev/full", p);
         return true;
       },
       "combat.log is a symbolic link to a device, not a regular file", nullptr},
      {"a dangling link",
       [&](const fs::path& p) {
         fs::create_symlink(target, p);
         return true;
       },
       "combat.log is a symbolic link to nothing",
       [&](const fs::path&) { EXPECT_FALSE(fs::exists(target)) << "no file made at its end"; }},
      {"an immutable file",
       [](const fs::path& p) {
         std::ofstream(p) << "kept\n";
         return setImmutable(p, true);
       },
       "Operation not permitted",
       [](const fs::path& p) {
         setImmutable(p, false);
         EXPECT_EQ(contents(p), "kept\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clear();
    if (!c.make(path)) {
      std::cout << "[ SKIPPED  ] " << c.label << ": cannot be made here\n";
      continue;
    }
    std::vector<std::string> notices;
    {
      FightLog log(path.string());
      notices = noticesWhile(log, {FightBegan{"today"}, RoundBegan{1}, TurnPassed{"Ann", 2}});
      EXPECT_EQ(log.entries().size(), 3u) << "every line is kept in memory";
      EXPECT_EQ(log.fileProblem(), c.reason);
    }
    EXPECT_EQ(notices, std::vector<std::string>{failedText(c.reason)});
    if (c.check) c.check(path);
  }
}

TEST_F(FightLogHostileFile, AFullDiskLeavesWholeLinesAndGetsTheMissedOnesBack) {
  std::ofstream(path) << "an earlier fight\n";
  FightLog log(path.string());
  EXPECT_TRUE(noticesWhile(log, {FightBegan{"today"}}).empty());

  // Room for a few bytes only: the line is cut off again rather than left half written.
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Append, 4, 0, "combat.log"));
  EXPECT_EQ(noticesWhile(log, {RoundBegan{1}, TurnPassed{"Ann", 2}, TurnPassed{"Bob", 1}}),
            std::vector<std::string>{failedText("No space left on device")});
  EXPECT_EQ(contents(path), "an earlier fight\n--- Combat begins today ---\n");

  setAtomicWriteFault(std::nullopt);
  EXPECT_EQ(noticesWhile(log, {RoundBegan{2}}), std::vector<std::string>{kWorksAgain});
  EXPECT_EQ(log.fileProblem(), "");
  EXPECT_EQ(contents(path),
            "an earlier fight\n--- Combat begins today ---\nRound 1 begins\n"
            "Round 1: Ann's turn, 2 actions left\nRound 1: Bob's turn, 1 action left\n"
            "Round 2 begins\n");
}

TEST_F(FightLogHostileFile, AFileThatKeepsFailingIsToldOncePerFightAndItsMendingOnce) {
  fs::create_directory(path);
  FightLog log(path.string());
  const std::string failed = failedText("combat.log is a directory");
  EXPECT_EQ(noticesWhile(log, {FightBegan{"one"}, RoundBegan{1}, RoundBegan{2}, FightEnded{2}}),
            std::vector<std::string>{failed});
  EXPECT_EQ(noticesWhile(log, {FightBegan{"two"}, RoundBegan{1}}), std::vector<std::string>{failed})
      << "the next fight is told again";

  // The game master moves the directory away: the lines of the second fight reach the file.
  fs::remove(path);
  EXPECT_EQ(noticesWhile(log, {RoundBegan{2}, RoundBegan{3}}),
            std::vector<std::string>{kWorksAgain});
  EXPECT_EQ(contents(path),
            "--- Combat begins one ---\nRound 1 begins\nRound 2 begins\n"
            "--- Combat ends after round 2 ---\n--- Combat begins two ---\nRound 1 begins\n"
            "Round 2 begins\nRound 3 begins\n");
}

TEST_F(FightLogHostileFile, AResumedFightReadsBackItsOwnLinesAndWritesNoneTwice) {
  struct Case {
    const char* label;
    std::string file;
    std::vector<std::string> shown;
  } cases[] = {
      {"after an ended fight",
       "--- Combat begins one ---\nRound 1 begins\n--- Combat ends after round 1 ---\n"
       "--- Combat begins two ---\nRound 1 begins\nRound 1: Ann's turn, 1 action left\n",
       {"--- Combat begins two ---", "Round 1 begins", "Round 1: Ann's turn, 1 action left"}},
      {"its begin line lost",
       "old\n--- Combat ends after round 4 ---\nRound 5 begins\n",
       {"Round 5 begins"}},
      {"a last line without its line feed",
       "--- Combat begins x ---\nRound 1: cut",
       {"--- Combat begins x ---", "Round 1: cut"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clear();
    std::ofstream(path) << c.file;
    FightLog log(path.string());
    log.readBackCurrentFight();
    std::vector<std::string> shown;
    for (const FightLog::Entry& entry : log.entries()) shown.push_back(entry.line);
    EXPECT_EQ(shown, c.shown);
    log.add(FightResumed{1, 7, "Attack"}, 1);
    EXPECT_EQ(contents(path), c.file + (c.file.empty() || c.file.back() == '\n' ? "" : "\n") +
                                  "--- Resumed after round 1, step 7 (Attack) ---\n");
  }

  // A fight longer than the part read back: its beginning is pointed at, and only whole lines of
  // the bounded tail are shown.
  clear();
  {
    std::ofstream out(path);
    out << "--- Combat begins long ago ---\n";
    const std::string line(99, 'x');
    for (std::size_t written = 0; written < FightLog::kReadBackBytes + 1000; written += 100) {
      out << line << '\n';
    }
  }
  FightLog log(path.string());
  log.readBackCurrentFight();
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().front().line,
            "... the beginning of this fight is further up in combat.log");
  EXPECT_EQ(log.entries().size(), FightLog::kReadBackBytes / 100 + 1);
  EXPECT_EQ(log.entries().back().line, std::string(99, 'x'));
}

}  // namespace
