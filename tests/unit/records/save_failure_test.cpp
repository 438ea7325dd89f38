// Saves that fail or are refused: what they report, and that the files on disk stay as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/atomic_file.h"
#include "records/character_file.h"
#include "records/save_report.h"
#include "records_fixture.h"
#include "rules/character.h"

namespace {

// Makes saves fail or be refused in a scratch campaign, by planting write faults, by putting a
// directory or FIFO in the way, or by using a name that is already taken. The usual course is to
// take a snapshot, plant the fault, save, clear the fault, and then compare the result and a
// second snapshot. A planted fault is shared state outside the fixture, so it is cleared before a
// later save that is meant to succeed. Characters count as holders of their name while they exist,
// which is why many tests delete them between cases. Later tests also load the directory again, to
// see how a start mends the index and what it reports.
class SaveFailureTest : public RecordsTest {
 protected:
  // Some tests delete the result themselves; otherwise it is left to the fixture's reset. The 5
  // points are what later tests look for as "[Points]\n5|" in a saved file.
  Character* makeCharacter(bool isNPC, const std::string& name) {
    auto* c = new Character(isNPC);
    c->name = name;
    c->characterPoints = 5;
    return c;
  }

  // The campaign's files and their bytes, to compare before and after a failed save.
  std::vector<std::pair<std::string, std::string>> snapshot() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : listing()) {
      // Anything but a regular file is entered as "<dir>", the FIFO included: opening a FIFO to
      // read would block until somebody opened it for writing.
      files.emplace_back(name, std::filesystem::is_regular_file(dir / name) ? read(name) : "<dir>");
    }
    return files;
  }
};

TEST_F(SaveFailureTest, AFailedReplacementNamesTheFileAndTheReasonAndKeepsTheOldBytes) {
  write("korvan.map6", "old map\n");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const auto before = snapshot();
  // Without an error number of its own, a fault is expected to give ENOSPC in the Write step and
  // EIO in the Sync and Rename steps. Rows without a fault rely on a real obstacle made above, or
  // on a directory that does not exist.
  struct Case {
    const char* label;
    std::string file;
    std::optional<AtomicWriteFault> fault;
    int error;
  } cases[] = {
      {"disk full at once", "korvan.map6", AtomicWriteFault(AtomicWriteFault::Step::Write, 0),
       ENOSPC},
      {"disk full midway", "korvan.map6", AtomicWriteFault(AtomicWriteFault::Step::Write, 3),
       ENOSPC},
      {"sync fails", "korvan.map6", AtomicWriteFault(AtomicWriteFault::Step::Sync), EIO},
      {"rename fails", "korvan.map6", AtomicWriteFault(AtomicWriteFault::Step::Rename), EIO},
      {"quota", "korvan.map6", AtomicWriteFault(AtomicWriteFault::Step::Write, 5, EDQUOT), EDQUOT},
      {"a directory has the name", "folder", std::nullopt, EISDIR},
      {"a FIFO has the name", "pipe", std::nullopt, EEXIST},
      {"no such directory", "missing/korvan.map6", std::nullopt, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    setAtomicWriteFault(c.fault);
    WriteResult result = replaceFileAtomically(dir / c.file, "new map contents\n");
    setAtomicWriteFault(std::nullopt);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, c.error) << std::strerror(result.error);
    // The result names the target the caller asked for, not the temporary file in which the step
    // may have failed.
    EXPECT_EQ(result.file, dir / c.file);
    EXPECT_EQ(snapshot(), before) << "the old file is whole and no temporary file is left";
  }

  // A fault aimed at another file leaves this one alone.
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 0, 0, "characters.idx"));
  // The planted fault is still active here. It carries the name of another file, so this
  // replacement must go through.
  EXPECT_TRUE(replaceFileAtomically(dir / "korvan.map6", "new\n"));
  EXPECT_EQ(read("korvan.map6"), "new\n");
}

// The results are put together by hand and no save runs, so the wording alone is under test. The
// result holds a full path but the message shows just the last part: dir / "Scout Two.chr" becomes
// "Scout Two.chr". The reasons are the system's own texts for the error numbers, such as "Is a
// directory" for EISDIR.
TEST_F(SaveFailureTest, MessagesNameTheFileAndTheReason) {
  Character* pc = makeCharacter(false, "Scout Two");
  Character* npc = makeCharacter(true, "Raider");
  Character* bad = makeCharacter(false, "a/b");
  using Outcome = CharacterSaveResult::Outcome;
  struct Case {
    const Character* character;
    CharacterSaveResult result;
    std::string text;
  } cases[] = {
      {pc,
       {Outcome::WriteFailed, {dir / "Scout Two.chr", ENOSPC}},
       "Could not save \"Scout Two.chr\": No space left on device. Nothing on disk was changed."},
      {npc,
       {Outcome::WriteFailed, {dir / "npcs.idx", EISDIR}},
       "Could not save \"npcs.idx\": Is a directory. Nothing on disk was changed."},
      {pc,
       {Outcome::NameTaken, {}},
       "Another player character is already named \"Scout Two\". Saving would overwrite its "
       "file: rename this one first."},
      {npc,
       {Outcome::NameTaken, {}},
       "Another NPC is already named \"Raider\". Saving would overwrite its file: rename this "
       "one first."},
      {bad,
       {Outcome::UnsafeName, {}},
       "\"a/b\" cannot be a file name: a name must not hold '/', '\\' or a line break."},
  };
  for (const Case& c : cases) EXPECT_EQ(saveFailureText(*c.character, c.result), c.text);
  EXPECT_EQ(writeFailureText({"korvan.map6", EIO}),
            "Could not save \"korvan.map6\": Input/output error. Nothing on disk was changed.");

  // A name too long for the message is cut, never overflowed.
  pc->name = std::string(600, 'x');
  const std::string longText = saveFailureText(*pc, {Outcome::NameTaken, {}});
  // The name alone has 600 characters, so a text of exactly 511 shows that the limit was applied.
  EXPECT_EQ(longText.size(), 511u);
}

// A new character's file and its index line are written together or not at all, whichever of
// the two files fails, and however it fails.
TEST_F(SaveFailureTest, ANewCharacterGetsItsFileAndItsIndexLineOrNeither) {
  using Step = AtomicWriteFault::Step;
  // The 0 given as a fault's third argument leaves the error to the step, as the expected values
  // show. The last argument picks the file that fails, so the same step can be broken for the
  // index in one row and for the character's file in another.
  struct Case {
    const char* label;
    std::optional<AtomicWriteFault> fault;
    const char* directoryInTheWay;  // a directory standing where a file must go
    std::string failedFile;
    int error;
  } cases[] = {
      {"index write", AtomicWriteFault(Step::Write, 2, 0, "characters.idx"), nullptr,
       "characters.idx", ENOSPC},
      {"index sync", AtomicWriteFault(Step::Sync, 0, 0, "characters.idx"), nullptr,
       "characters.idx", EIO},
      {"index rename", AtomicWriteFault(Step::Rename, 0, 0, "characters.idx"), nullptr,
       "characters.idx", EIO},
      {"file write", AtomicWriteFault(Step::Write, 10, 0, "Newcomer.chr"), nullptr, "Newcomer.chr",
       ENOSPC},
      {"file sync", AtomicWriteFault(Step::Sync, 0, 0, "Newcomer.chr"), nullptr, "Newcomer.chr",
       EIO},
      // The index has been replaced by then, and must be put back.
      {"file rename", AtomicWriteFault(Step::Rename, 0, 0, "Newcomer.chr"), nullptr, "Newcomer.chr",
       EIO},
      {"index is a directory", std::nullopt, "characters.idx", "characters.idx", EISDIR},
      {"file is a directory", std::nullopt, "Newcomer.chr", "Newcomer.chr", EISDIR},
  };
  for (bool indexExists : {true, false}) {
    for (const Case& c : cases) {
      const bool indexInTheWay =
          c.directoryInTheWay != nullptr && std::string(c.directoryInTheWay) == "characters.idx";
      // An old index and a directory cannot both have the name characters.idx, so this pairing is
      // left out.
      if (indexExists && indexInTheWay) continue;
      SCOPED_TRACE(std::string(c.label) + (indexExists ? ", old index" : ", no index"));
      // Each case ends with a successful save, so the directory is made anew to keep those files
      // out of the next one.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directory(dir);
      if (indexExists) {
        // The last line has no line end on purpose of the check. A failed save must restore
        // exactly these bytes, while the successful one further down has to end Beta's line before
        // it adds Newcomer.
        write("characters.idx", "Alpha\nBeta");
        write("Alpha.chr", "[Points]\n1|0|0\n");
        // An unusual mode, which a newly created file would hardly get by default. An index put
        // back without its old permissions is thereby noticed.
        ASSERT_EQ(chmod((dir / "characters.idx").c_str(), 0604), 0);
      }
      if (c.directoryInTheWay != nullptr) {
        std::filesystem::create_directory(dir / c.directoryInTheWay);
      }
      const auto before = snapshot();
      struct stat oldIndex {};
      stat((dir / "characters.idx").c_str(), &oldIndex);

      Character* newcomer = makeCharacter(false, "Newcomer");
      setAtomicWriteFault(c.fault);
      CharacterSaveResult result = saveCharacter(*newcomer, dir);
      setAtomicWriteFault(std::nullopt);
      EXPECT_EQ(result.outcome, CharacterSaveResult::Outcome::WriteFailed);
      EXPECT_EQ(result.write.file.filename(), c.failedFile);
      EXPECT_EQ(result.write.error, c.error);
      EXPECT_EQ(snapshot(), before);
      // Permissions are compared only where there was an old index and the failure came from a
      // planted fault.
      if (indexExists && c.directoryInTheWay == nullptr) {
        struct stat index {};
        ASSERT_EQ(stat((dir / "characters.idx").c_str(), &index), 0);
        // The mask keeps the nine permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(index.st_mode & 0777, 0604u) << "the old index is back with its permissions";
      }

      // Nothing is left half done: the next save, without the fault, writes both.
      if (c.directoryInTheWay != nullptr) std::filesystem::remove(dir / c.directoryInTheWay);
      ASSERT_TRUE(saveCharacter(*newcomer, dir));
      EXPECT_EQ(read("characters.idx"), indexExists ? "Alpha\nBeta\nNewcomer\n" : "Newcomer\n");
      EXPECT_TRUE(exists("Newcomer.chr"));
      // Without this the next round's character would meet another one named "Newcomer" and be
      // refused before the fault is reached.
      delete newcomer;
    }
  }
}

TEST_F(SaveFailureTest, AKnownCharacterWhoseFileFailsLeavesTheIndexUntouched) {
  Character* c = makeCharacter(true, "Raider");
  // This first save lists Raider in the index, which makes the second one the save of a known
  // character.
  ASSERT_TRUE(saveCharacter(*c, dir));
  const auto before = snapshot();
  c->characterPoints = 77;
  // The fault names no file, so a rename of the index would fail as well. That the error is
  // reported for Raider.npc shows that the index was not replaced ahead of it.
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Rename));
  CharacterSaveResult result = saveCharacter(*c, dir);
  setAtomicWriteFault(std::nullopt);
  EXPECT_EQ(result.write.file.filename(), "Raider.npc");
  EXPECT_EQ(snapshot(), before);
}

// Player characters and NPCs keep separate files and indexes, so only a name taken in the same
// roster is refused.
TEST_F(SaveFailureTest, ANameTakenByAnotherCharacterOfTheSameRosterIsRefused) {
  Character* alpha = makeCharacter(false, "Alpha");
  Character* raider = makeCharacter(true, "Raider");
  ASSERT_TRUE(saveCharacter(*alpha, dir));
  ASSERT_TRUE(saveCharacter(*raider, dir));
  const auto saved = snapshot();

  // The refused rows must stay first. They are compared with a snapshot taken before the loop, and
  // the later rows add files and index lines that would no longer match it.
  struct Case {
    bool isNPC;
    const char* newName;
    bool refused;
    const char* file;  // written when not refused
  } cases[] = {
      {false, "Alpha", true, nullptr},        {true, "Raider", true, nullptr},
      {false, "Raider", false, "Raider.chr"}, {true, "Alpha", false, "Alpha.npc"},
      {false, "alpha", false, "alpha.chr"},  // names are case-sensitive
      {false, "Gamma", false, "Gamma.chr"},  // a copy under a new name, as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newName);
    Character* renamed = makeCharacter(c.isNPC, "Before");
    renamed->characterPoints = 42;
    // The name is changed after construction, as a rename would do it, so the clash has to be
    // found when saving.
    renamed->name = c.newName;
    CharacterSaveResult result = saveCharacter(*renamed, dir);
    if (c.refused) {
      EXPECT_EQ(result.outcome, CharacterSaveResult::Outcome::NameTaken);
      EXPECT_EQ(snapshot(), saved) << "the other character's file stays as it was";
    } else {
      EXPECT_TRUE(result);
      EXPECT_NE(read(c.file).find("[Points]\n42|"), std::string::npos);
      // The snapshot is sorted by byte, which puts "Alpha.chr" ahead of "Raider.npc" and the
      // lower-case index names, so entry 0 is Alpha's file. The row "alpha" needs a file system
      // that tells upper and lower case apart, or it would replace this very file.
      EXPECT_EQ(read("Alpha.chr"), saved[0].second);
    }
    delete renamed;
  }
  // The characters themselves still save.
  EXPECT_TRUE(saveCharacter(*alpha, dir));
  EXPECT_TRUE(saveCharacter(*raider, dir));
  // So does a renamed character once the other one has gone.
  Character* copy = makeCharacter(false, "Alpha");
  // The original still exists at this point, so the copy is refused.
  EXPECT_FALSE(saveCharacter(*copy, dir));
  delete alpha;
  // Nobody else holds the name any more. The index already lists Alpha, so the file on disk counts
  // as this character's own and may be replaced.
  EXPECT_TRUE(saveCharacter(*copy, dir));
}

// A file name may have 255 bytes; the temporary file must not need more than the record does.
TEST_F(SaveFailureTest, NamesUpToTheFileSystemsLimitSaveAndLoad) {
  // The longest length is worked out from the ending: 251 plus the 4 bytes of ".chr" or ".npc" is
  // exactly 255.
  for (std::size_t length : {1u, 100u, 244u, 248u, 251u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    // Even lengths make NPCs and odd ones player characters, so 100, 244 and 248 try the ".npc"
    // ending while 1 and 251 try ".chr".
    Character* c = makeCharacter(length % 2 == 0, name);
    c->characterPoints = static_cast<int>(length);
    ASSERT_TRUE(saveCharacter(*c, dir));
    // Gone before loading, so the points checked below can come only from the file.
    delete c;
    Character* loaded = loadCharacter(length % 2 == 0, name, dir);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->characterPoints, static_cast<int>(length));
  }
  // One byte more cannot be a file name; the save says so and leaves no trace.
  const auto before = snapshot();
  // 252 plus 4 is 256, one byte over the limit.
  Character* tooLong = makeCharacter(false, std::string(252, 'n'));
  CharacterSaveResult result = saveCharacter(*tooLong, dir);
  EXPECT_EQ(result.write.error, ENAMETOOLONG);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(SaveFailureTest, TemporaryNamesHaveOneFixedForm) {
  // A temporary name is the fixed prefix, exactly six letters or digits, and ".tmp" in lower case.
  // "a1B2c3" fits; five or seven characters, or a "!" among the six, do not. The rule must stay
  // narrow, because files with such names are deleted by removeLeftoverTemporaries.
  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {
      {".tavrel~partial~a1B2c3.tmp", true},
      {".tavrel~partial~ZZZZZZ.tmp", true},
      {".tavrel~partial~a1B2c.tmp", false},
      {".tavrel~partial~a1B2c3d.tmp", false},
      {".tavrel~partial~a1B2c!.tmp", false},
      {".tavrel~partial~a1B2c .tmp", false},
      {"tavrel~partial~a1B2c3.tmp", false},
      {".tavrel~partial~a1B2c3.tmpx", false},
      {".tavrel~partial~a1B2c3.TMP", false},
      // Names a person gives: the old form of six letters between ".tavrel-" and ".tmp" too.
      {".tavrel-backup.tmp", false},
      {".tavrel-a1B2c3.tmp", false},
      {".Scout Two.chr.a1B2c3", false},
      {"Scout Two.chr", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isTemporaryFileName(c.name), c.temporary) << c.name;
}

TEST_F(SaveFailureTest, LeftoverTemporariesAreRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {".tavrel~partial~a1B2c3.tmp",
                                              ".tavrel~partial~000000.tmp"};
  for (const std::string& name : leftovers) write(name, "[Stats]\n");
  // Several of these miss the form by a single detail, so a looser match would delete them and the
  // listing would show it.
  const std::vector<std::string> kept = {".tavrel~partial~a1B2c.tmp",
                                         ".tavrel~partial~a1B2c3.tmpx",
                                         "tavrel~partial~a1B2c3.tmp",
                                         ".Scout Two.chr.a1B2c3",
                                         "Scout Two.chr",
                                         "characters.idx",
                                         ".tavrel~partial~abc!ef.tmp",
                                         ".tavrel-backup.tmp",
                                         ".tavrel-a1B2c3.tmp"};
  for (const std::string& name : kept) write(name, "keep");
  // A directory and a link that merely carry such a name are not the writer's.
  std::filesystem::create_directory(dir / ".tavrel~partial~folder.tmp");
  writeFile(root / "outside", "outside");
  // "folder" and "linked" have six letters each, so both names fit the form and nothing but the
  // kind of entry can save them. The link's target lies outside the campaign, where a removal or
  // write that followed the link would be noticed.
  std::filesystem::create_symlink(root / "outside", dir / ".tavrel~partial~linked.tmp");

  removeLeftoverTemporaries(dir);
  std::vector<std::string> expected = kept;
  expected.push_back(".tavrel~partial~folder.tmp");
  expected.push_back(".tavrel~partial~linked.tmp");
  // listing() returns sorted names, so the expected ones need the same order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listing(), expected);
  for (const std::string& name : kept) EXPECT_EQ(read(name), "keep");
  std::ifstream outside(root / "outside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "outside");

  // A directory that is not there must be accepted quietly; an exception here would fail the test.
  removeLeftoverTemporaries(dir / "does-not-exist");
}

}  // namespace

namespace {

// The new character's file fails and then so does putting the old index back: the message says
// what is on disk, and the next start makes the index and the files agree, telling it once.
TEST_F(SaveFailureTest, AFailedRevertIsToldAndTheNextStartTakesTheNameOutOnce) {
  using Step = AtomicWriteFault::Step;
  // In the first row Beta's line gains a line end: saving Newcomer had to finish that line, and
  // mending afterwards takes out Newcomer's line alone.
  struct Case {
    const char* label;
    const char* oldIndex;  // null: there was none
    const char* mendedIndex;
  } cases[] = {
      {"an old index", "Alpha\nBeta", "Alpha\nBeta\n"},
      {"no index before", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    if (c.oldIndex != nullptr) {
      write("characters.idx", c.oldIndex);
      write("Alpha.chr", "[Points]\n1|0|0\n");
      // Beta needs a file here, or the next start would report that name too and take it out of
      // the index.
      write("Beta.chr", "[Points]\n2|0|0\n");
    }
    Character* newcomer = makeCharacter(false, "Newcomer");
    // Two faults work together. The first stops the character's file after the index has already
    // been replaced, and the second stops the old index from being put back, which leaves a name
    // listed without its file.
    setAtomicWriteFaults({AtomicWriteFault(Step::Rename, 0, 0, "Newcomer.chr"),
                          AtomicWriteFault(Step::Revert, 0, 0, "characters.idx")});
    const CharacterSaveResult result = saveCharacter(*newcomer, dir);
    setAtomicWriteFault(std::nullopt);
    EXPECT_EQ(result.outcome, CharacterSaveResult::Outcome::WriteFailed);
    EXPECT_EQ(saveFailureText(*newcomer, result),
              "Could not save \"Newcomer.chr\": Input/output error. Nor could characters.idx be "
              "put back (Input/output error): it lists \"Newcomer\", whose file was not written. "
              "The next start takes the name out of the index.");
    EXPECT_NE(read("characters.idx").find("Newcomer\n"), std::string::npos);
    EXPECT_FALSE(exists("Newcomer.chr"));
    // Must go before loading, as the roster's size is checked against the loaded characters alone.
    delete newcomer;

    // Taking the problems also empties the list, so whatever was collected earlier cannot mix with
    // the report of this load.
    takeCharacterLoadProblems();
    loadAllCharacters(dir);
    EXPECT_EQ(takeCharacterLoadProblems(),
              "characters.idx named \"Newcomer\" without a .chr file: the index no longer lists "
              "it.");
    EXPECT_EQ(read("characters.idx"), c.mendedIndex) << "the other lines stay byte for byte";
    EXPECT_EQ(playerCharacters.size(), c.oldIndex != nullptr ? 2u : 0u);
    playerCharacters.deleteAll();
    // The second load finds a mended index and has nothing to tell. The roster was emptied first,
    // so nobody is loaded on top of an existing character.
    loadAllCharacters(dir);
    EXPECT_EQ(takeCharacterLoadProblems(), "") << "told once";
    playerCharacters.deleteAll();
  }
}

TEST_F(SaveFailureTest, IndexLinesThatLoadNothingAreToldAtStart) {
  // In the second row Ghost goes together with its CR LF and Nobody goes without any line end,
  // which leaves "\nAnn\r\n". A FIFO exists but cannot be read as a record, so its name stays and
  // nothing is told. The backslash row does have a file of that name, which shows that the name
  // itself is the reason for not loading it; such lines stay in the index.
  struct Case {
    const char* label;
    std::string index;
    std::function<void()> files;
    std::string told;
    std::string indexAfter;
  } cases[] = {
      {"every file there", "Ann\n", [this] { write("Ann.chr", ""); }, "", "Ann\n"},
      {"two files missing, an empty line and CR LF kept", "Ghost\r\n\nAnn\r\nNobody",
       [this] { write("Ann.chr", ""); },
       "characters.idx named \"Ghost\", \"Nobody\" without a .chr file: the index no longer "
       "lists them.",
       "\nAnn\r\n"},
      {"a file that cannot be read now keeps its name", "Pipe\n",
       [this] { ASSERT_EQ(mkfifo((dir / "Pipe.chr").c_str(), 0600), 0); }, "", "Pipe\n"},
      {"a name that cannot make a file name", "back\\slash\nsub/dir\n",
       [this] { write("back\\slash.chr", ""); },
       "characters.idx names \"back\\slash\", \"sub/dir\", not loaded: a name must not hold "
       "'/', '\\' or a line break, since it makes the file name.",
       "back\\slash\nsub/dir\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    write("characters.idx", c.index);
    // Runs once the directory has been made anew, since files created while the table was built
    // would have been removed. An ASSERT inside it leaves just the lambda, not the test.
    c.files();
    takeCharacterLoadProblems();
    loadAllCharacters(dir);
    EXPECT_EQ(takeCharacterLoadProblems(), c.told);
    EXPECT_EQ(read("characters.idx"), c.indexAfter);
    playerCharacters.deleteAll();
  }
}

// A file of the name that the index does not list was loaded by nobody: a new character saved
// under that name must not overwrite it. Listed in the index, the file is the character's own.
TEST_F(SaveFailureTest, AFileTheIndexDoesNotListIsNotOverwritten) {
  write("characters.idx", "Alpha\n");
  write("Alpha.chr", "alpha's file\n");
  write("Ghost.chr", "left here by hand\n");
  write("Ghost.npc", "an NPC's file\n");
  const auto before = snapshot();
  // The refused rows come first here as well, because the snapshot they are compared with holds
  // only until a row writes something.
  struct Case {
    bool isNPC;
    const char* name;
    bool refused;
  } cases[] = {
      {false, "Ghost", true},
      {true, "Ghost", true},
      {false, "Alpha", false},  // its own file, listed
      {true, "Alpha", false},   // an NPC's file of that name is not there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character* made = makeCharacter(c.isNPC, c.name);
    // Nothing has been loaded, so no other character holds these names. The decision rests on the
    // index and the files: Ghost is refused with FileTaken, not NameTaken, while a listed Alpha
    // may be replaced.
    const CharacterSaveResult result = saveCharacter(*made, dir);
    if (c.refused) {
      EXPECT_EQ(result.outcome, CharacterSaveResult::Outcome::FileTaken);
      EXPECT_EQ(snapshot(), before) << "nothing written";
      EXPECT_EQ(saveFailureText(*made, result),
                std::string("A file \"Ghost.") + (c.isNPC ? "npc" : "chr") +
                    "\" is in the campaign already, though " +
                    (c.isNPC ? "npcs.idx" : "characters.idx") +
                    " does not list it. Saving would overwrite it: rename this one first.");
    } else {
      EXPECT_TRUE(result) << saveFailureText(*made, result);
    }
    // Frees the name for the next row of the same roster.
    delete made;
  }
  // The 5 points come from makeCharacter, so the old text of Alpha.chr has been replaced by a real
  // record.
  EXPECT_NE(read("Alpha.chr").find("[Points]\n5|"), std::string::npos);
  EXPECT_EQ(read("Ghost.chr"), "left here by hand\n");

  // Once the index lists it, the file is the character's to replace.
  write("characters.idx", "Alpha\nGhost\n");
  Character* ghost = makeCharacter(false, "Ghost");
  // No load comes between changing the index and this save, so the save has to go by the index as
  // it now stands on disk.
  EXPECT_TRUE(saveCharacter(*ghost, dir));
  EXPECT_NE(read("Ghost.chr").find("[Points]\n5|"), std::string::npos);
  delete ghost;
}

}  // namespace
