// What stands under the name "combat.sav" when the combat tool starts and is not a saved fight
// it can read: the game master is told what it is, and nothing of it is read first. A FIFO must
// not be waited on, a huge file must be refused by its size before its bytes are read, and a link
// whose file is gone is named rather than taken for no saved fight at all.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "combat/fight_file.h"
#include "rounds_fixture.h"
#include "ui/message_box.h"

namespace {

namespace fs = std::filesystem;
using rounds_test::RoundsTest;

// A file of `size` bytes that takes no room on disk.
bool makeSparse(const fs::path& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

TEST_F(RoundsTest, ASavedFightThatCannotBeReadIsIgnoredWithItsReason) {
  struct Case {
    const char* label;
    std::function<bool(const fs::path&)> make;  // false: cannot be made here
    std::string reason;
  } cases[] = {
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       "combat.sav is a FIFO, not a regular file"},
      {"a directory", [](const fs::path& p) { return fs::create_directory(p); },
       "combat.sav is a directory"},
      {"a device",
       [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; },
       "combat.sav is a device, not a regular file"},
      {"a link to a device",
       [](const fs::path& p) {
         fs::create_symlink("/dev/zero", p);
         return true;
       },
       "combat.sav is a symbolic link to a device, not a regular file"},
      {"a link to nothing",
       [](const fs::path& p) {
         fs::create_symlink("gone.sav", p);
         return true;
       },
       "combat.sav is a symbolic link to nothing"},
      {"4 GiB", [](const fs::path& p) { return makeSparse(p, off_t{4} << 30); },
       "combat.sav is too large to be read"},
      {"a byte over the bound",
       [](const fs::path& p) { return makeSparse(p, off_t{kFightFileMaxBytes} + 1); },
       "combat.sav is too large to be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    root.destroyChildren();
    fs::remove_all(campaign().file(kFightFileName));
    if (!c.make(campaign().file(kFightFileName))) {
      std::cout << "[ SKIPPED  ] " << c.label << ": cannot be made here\n";
      continue;
    }
    build();
    EXPECT_FALSE(combat->offersResume());
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes().front()->title, "Saved Fight Ignored");
    EXPECT_EQ(messageBoxes().front()->messageText->text,
              "The saved fight combat.sav cannot be read: " + c.reason +
                  ".\nThe fight in combat.sav cannot be resumed; the next fight replaces it.");
  }
  root.destroyChildren();
  fs::remove_all(campaign().file(kFightFileName));
}

}  // namespace
