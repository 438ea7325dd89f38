/*
 * Checks reading a whole file into a string and replacing a file in one step, using real files in
 * the fixture's directory. Reads must tell a missing file from one that can't be read, and
 * replacements must leave no extra files behind, which the directory listings confirm.
 */
#include "records/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "records_fixture.h"

namespace {

using AtomicFileTest = RecordsTest;

TEST_F(AtomicFileTest, ReadTellsMissingFromUnreadable) {
  write("regular", "bytes\0more");
  write("empty", "");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A path below a regular file counts as missing, not failed. The pipe has no writer, so reading
  // it must fail instead of waiting.
  struct Case {
    const char* name;
    FileReadResult result;
    std::string contents;
  } cases[] = {
      {"regular", FileReadResult::Read, "bytes"},
      {"empty", FileReadResult::Read, ""},
      {"missing", FileReadResult::Missing, ""},
      {"missing/below", FileReadResult::Missing, ""},
      {"regular/below", FileReadResult::Missing, ""},
      {"folder", FileReadResult::Failed, ""},
      {"pipe", FileReadResult::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty to prove that contents is cleared even when the read gives nothing.
    std::string contents = "left over";
    EXPECT_EQ(readWholeFile(dir / c.name, contents), c.result);
    EXPECT_EQ(contents, c.contents);
  }
  std::string big(300 * 1024, 'x');
  // A zero byte in the middle must not end the read early.
  big[123456] = '\0';
  write("big", big);
  std::string contents;
  ASSERT_EQ(readWholeFile(dir / "big", contents), FileReadResult::Read);
  EXPECT_EQ(contents, big);
}

TEST_F(AtomicFileTest, ReplacesWholeFilesAndCreatesNewOnesWithTheUmask) {
  // New files get 0666 without the umask bits: 0666 & ~027 = 0640. The umask belongs to the whole
  // process, so it is put back straight away.
  mode_t old = umask(027);
  EXPECT_TRUE(replaceFileAtomically(dir / "new", std::string("a\0b", 3)));
  umask(old);
  EXPECT_EQ(read("new"), std::string("a\0b", 3));
  struct stat info;
  ASSERT_EQ(stat((dir / "new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  EXPECT_TRUE(replaceFileAtomically(dir / "new", "shorter"));
  EXPECT_EQ(read("new"), "shorter");
  EXPECT_TRUE(replaceFileAtomically(dir / "new", ""));
  EXPECT_EQ(read("new"), "");
  EXPECT_EQ(listing(), std::vector<std::string>{"new"});
}

TEST_F(AtomicFileTest, NeverReplacesWhatIsNoRegularFile) {
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(replaceFileAtomically(dir / "folder", "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  // The missing parent folder is not created.
  EXPECT_FALSE(replaceFileAtomically(dir / "no-such-folder" / "file", "x"));
  EXPECT_EQ(listing(), std::vector<std::string>{"folder"});
}

}  // namespace
