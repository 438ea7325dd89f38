// What the saved fight keeps besides the fight itself, so that resuming it is safe and complete:
// those taken out of the fight, the map's camera, and for each fighter the digest of its file as
// the program last read or wrote it. Read back byte for byte; refused with a reason when damaged;
// journals of the version before, which lack them, are still read.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "combat/fight_journal.h"
#include "fight_fixture.h"
#include "records/character_file.h"

namespace fight_test {
namespace {

// A journal of one record holding `body` ("tail|0|N" and the snapshots), framed as the program
// frames it, in `version`.
std::string framed(const std::string& body, int version = kFightJournalVersion) {
  char head[64];
  std::snprintf(head, sizeof head, "record|%zu|%08x\n", body.size(),
                static_cast<unsigned>(journalChecksum(body)));
  return std::string(kFightFormatName) + "|" + std::to_string(version) + "\n" + head + body;
}

// The body of the compacted journal of `history`.
std::string bodyOf(const std::vector<FightSnapshot>& history) {
  const std::string journal = writeFightJournal(history);
  const size_t header = journal.find('\n') + 1;
  return journal.substr(journal.find('\n', header) + 1);
}

// The text with its first line that begins with `prefix` changed by `change`.
std::string changingLine(const std::string& text, const std::string& prefix,
                         const std::function<std::string(std::string)>& change) {
  const size_t found = text.rfind(prefix, 0) == 0 ? 0 : text.find("\n" + prefix);
  if (found == std::string::npos) {
    ADD_FAILURE() << "no line begins with " << prefix;
    return text;
  }
  const size_t at = found == 0 ? 0 : found + 1;
  const size_t end = text.find('\n', at);
  return text.substr(0, at) + change(text.substr(at, end - at)) + text.substr(end);
}

class SavedFightKeepsTest : public FightTest {
 public:
  // A fight on Bob's turn with Cid taken out, the camera turned and moved, and the three
  // fighters' files saved, so that their digests are known.
  std::vector<FightSnapshot> history() {
    for (Character* c : {ann, bob, cid}) {
      EXPECT_TRUE(saveCharacter(*c, campaign().directory())) << c->name;
    }
    startFight();
    std::vector<FightSnapshot> h{snap()};
    other();  // Bob's turn
    declare(1);
    EXPECT_TRUE(combat->removeCombatant(cid));
    Camera& camera = combat->map->camera;
    const Vec3 pivot{2, 2, 0};
    camera.orbit(&pivot, 40, -25);
    camera.translate(3.5f, -1.25f, 0, true, 1);
    h.push_back(snap(&h.back()));
    return h;
  }

  LoadedFight read(const std::string& bytes, FightReadResult expected = FightReadResult::Read,
                   std::string* reason = nullptr) {
    LoadedFight fight;
    std::string why;
    EXPECT_EQ(readFightFile(bytes, programContext(combat->map), fight, why), expected) << why;
    if (reason != nullptr) *reason = why;
    return fight;
  }

  int indexOf(const FightSnapshot& s, const Character* c) {
    for (size_t i = 0; i < s.characters.size(); ++i) {
      if (s.characters[i].name == c->name && s.characters[i].isNPC == c->isNPC) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
};

TEST_F(SavedFightKeepsTest, TakenOutCameraAndFileDigestsReadBackByteForByte) {
  const std::vector<FightSnapshot> h = history();
  const FightSnapshot& now = h.back();
  ASSERT_EQ(now.takenOut, std::vector<int>{indexOf(now, cid)});
  ASSERT_TRUE(now.camera.has_value());
  EXPECT_EQ(now.camera->position, combat->map->camera.location());
  for (const CharacterState& c : now.characters) {
    SCOPED_TRACE(c.name);
    if (c.name == "Dan") {
      EXPECT_EQ(c.fileDigest, "") << "kept in part, and without a file";
      continue;
    }
    std::string bytes;
    ASSERT_EQ(readWholeFile(campaign().file(c.name + ".chr"), bytes), FileReadResult::Read);
    EXPECT_EQ(c.fileDigest, characterFileDigest(bytes));
  }

  const std::string text = writeFightJournal(h);
  EXPECT_EQ(text.substr(0, text.find('\n')), "tavrel-fight|3");
  const LoadedFight fight = read(text);
  ASSERT_EQ(fight.history.size(), h.size());
  EXPECT_EQ(fight.version, kFightJournalVersion);
  for (size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(describeDifference(h[i], fight.history[i]), "");
    EXPECT_EQ(fight.history[i].takenOut, h[i].takenOut);
    EXPECT_EQ(fight.history[i].camera, h[i].camera);
    for (size_t k = 0; k < h[i].characters.size(); ++k) {
      EXPECT_EQ(fight.history[i].characters[k].fileDigest, h[i].characters[k].fileDigest) << k;
    }
  }
  EXPECT_EQ(writeFightJournal(fight.history), text) << "written again byte for byte";
}

// A journal of version 2 holds the snapshots as they were before: it is read, with nobody taken
// out, no camera and no digests, and the journal does not take it as its own (resuming compacts
// it into the version written now, rather than appending records of another version to it).
TEST_F(SavedFightKeepsTest, AJournalOfTheVersionBeforeIsStillRead) {
  const std::vector<FightSnapshot> h = history();
  const std::string whole = writeFightFile(h);
  std::string body = "tail|0|" + std::to_string(h.size()) + "\n";
  const size_t first = whole.find("\nsnapshot|") + 1;
  body += whole.substr(first, whole.rfind("end\n") - first);
  const LoadedFight fight = read(framed(body, 2));
  ASSERT_EQ(fight.history.size(), h.size());
  EXPECT_EQ(fight.version, 2);
  for (const FightSnapshot& s : fight.history) {
    EXPECT_TRUE(s.takenOut.empty());
    EXPECT_FALSE(s.camera.has_value());
    for (const CharacterState& c : s.characters) EXPECT_EQ(c.fileDigest, "") << c.name;
  }
  FightJournal journal;
  EXPECT_FALSE(journal.adopt(fight));
  EXPECT_TRUE(journal.adopt(read(writeFightJournal(h))));
}

struct DamagedPart {
  const char* name;
  std::function<std::string(const std::string& body)> spoil;
  const char* reasonHas;
};

TEST_F(SavedFightKeepsTest, DamagedTakenOutCameraOrDigestIsRefusedWithAReason) {
  const std::vector<FightSnapshot> h = history();
  const std::string body = bodyOf(h);
  const std::string out = std::to_string(indexOf(h.back(), cid));
  const std::string ann = std::to_string(indexOf(h.back(), this->ann));
  auto line = [](const char* prefix, std::function<std::string(std::string)> change) {
    return [prefix, change](const std::string& b) { return changingLine(b, prefix, change); };
  };
  auto as = [](const std::string& whole) { return [whole](std::string) { return whole; }; };
  // The camera line of the first snapshot with one field replaced.
  auto cameraField = [](size_t index, const std::string& value) {
    return [index, value](std::string l) {
      size_t at = 0;
      for (size_t k = 0; k < index; ++k) at = l.find('|', at) + 1;
      return l.substr(0, at) + value + l.substr(l.find('|', at));
    };
  };
  const std::vector<DamagedPart> cases = {
      {"a taken-out line of a wrong length", line("takenout|", as("takenout|2|0")), "wrong length"},
      {"a taken-out index beyond the characters", line("takenout|", as("takenout|1|99")),
       "beyond the characters"},
      {"someone taken out who fights", line("takenout|", as("takenout|1|" + ann)), "fights"},
      {"someone taken out twice", line("takenout|", as("takenout|2|" + out + "|" + out)), "twice"},
      {"no taken-out line", line("takenout|", as("camera")), "\"takenout\" was expected"},
      {"a camera of a wrong number of fields", line("camera", as("camera|1|2|3")),
       "wrong number of fields"},
      {"a camera beyond its reach", line("camera", cameraField(10, "2e6")), "camera out of"},
      {"a camera axis longer than any", line("camera", cameraField(2, "-3")), "camera out of"},
      {"a camera field that is no number", line("camera", cameraField(5, "up")),
       "not a coordinate"},
      {"a digest too short",
       line("character|", [](std::string l) { return l.substr(0, l.size() - 1); }), "not one"},
      {"a digest in capitals",
       line("character|", [](std::string l) { return l.substr(0, l.size() - 1) + "A"; }),
       "not one"},
      {"a digest of someone kept in part",
       [](const std::string& b) {
         const size_t dan = b.find("|Dan|\n");
         return b.substr(0, dan) + "|Dan|0123456789abcdef" + b.substr(dan + 5);
       },
       "not one"},
      {"a character line of the version before",
       line("character|", [](std::string l) { return l.substr(0, l.rfind('|')); }),
       "wrong number of fields"},
  };
  read(framed(body));
  for (const DamagedPart& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string spoilt = c.spoil(body);
    ASSERT_NE(spoilt, body);
    std::string reason;
    const LoadedFight fight = read(framed(spoilt), FightReadResult::Damaged, &reason);
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    EXPECT_NE(reason.find("line "), std::string::npos) << reason;
    EXPECT_TRUE(fight.history.empty());
  }
}

struct ChangedCase {
  const char* name;
  // The digest each fighter's file has now, by name.
  std::function<std::string(const CharacterState& saved)> now;
  int version;
  std::vector<std::string> changed;
};

// Who a resume would overwrite: the fighters kept in full whose file differs from the one the
// fight was saved with, a file written since where there was none included; never those kept in
// part (resuming gives them only their round, which no file holds), and nobody for a fight of a
// version that kept no digests.
TEST_F(SavedFightKeepsTest, FilesChangedSinceTheFightWasSavedAreNamedInOrder) {
  const LoadedFight saved = read(writeFightJournal(history()));
  const std::vector<ChangedCase> cases = {
      {"nothing changed", [](const CharacterState& c) { return c.fileDigest; }, 3, {}},
      {"Bob's file edited",
       [](const CharacterState& c) {
         return c.name == "Bob" ? characterFileDigest("edited") : c.fileDigest;
       },
       3,
       {"Bob"}},
      {"every file gone",
       [](const CharacterState&) { return std::string(); },
       3,
       {"Ann", "Bob", "Cid"}},
      {"Dan's file written since",
       [](const CharacterState& c) {
         return c.name == "Dan" ? characterFileDigest("new") : c.fileDigest;
       },
       3,
       {}},
      {"a fight of the version before",
       [](const CharacterState&) { return std::string("x"); },
       2,
       {}},
  };
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedFight fight = saved;
    fight.version = c.version;
    std::vector<std::string> names;
    for (const ChangedFile& f : filesChangedSince(fight, [&](bool isNPC, const std::string&name) {
           for (const CharacterState& s : fight.history.back().characters) {
             if (s.name == name && s.isNPC == isNPC) return c.now(s);
           }
           return std::string("?");
         })) {
      names.push_back(f.name);
    }
    EXPECT_EQ(names, c.changed);
  }
}

}  // namespace
}  // namespace fight_test
