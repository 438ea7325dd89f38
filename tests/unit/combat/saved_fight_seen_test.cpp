// The players' seen cells in the saved fight: kept in every snapshot of the journal, so that after
// "Resume Fight" undoing a move still hides what only that move revealed; read back cell for
// cell, dropped for a map of another size, refused with a reason when damaged; a journal whose
// snapshots lack them still reads and leaves the seen cells as they are.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "combat/fight_journal.h"
#include "map/party_sight.h"
#include "map/sight_seen_file.h"
#include "walled_fight_fixture.h"

namespace fight_test {
namespace {

class SavedFightSeenTest : public WalledFightTest {
 public:
  // Ann steps into the gap; the first cell that only this move shows.
  std::size_t moveIntoTheGap() {
    const FieldOfView before = sight().seenCells();
    hover(2, 3);
    clickHovered();
    EXPECT_EQ(cell(2, 3).occupant, ann);
    const FieldOfView moved = sight().seenCells();
    std::size_t revealed = 0;
    while (revealed < moved.cellCount() &&
           !(moved.contains(revealed) && !before.contains(revealed)))
      ++revealed;
    EXPECT_LT(revealed, moved.cellCount()) << "the move into the gap shows cells beyond the wall";
    return revealed;
  }

  // The program closes and starts again on the same campaign.
  void restart() {
    FightTest::restart({nix});
    putWall();
  }

  LoadedFight read(const std::string& bytes, FightReadResult expected = FightReadResult::Read,
                   std::string* reason = nullptr) {
    LoadedFight fight;
    std::string why;
    EXPECT_EQ(readFightFile(bytes, programContext(combat->map), fight, why), expected) << why;
    if (reason != nullptr) *reason = why;
    return fight;
  }
};

TEST_F(SavedFightSeenTest, AResumedFightsUndoHidesAgainWhatAMoveRevealed) {
  const FieldOfView before = sight().seenCells();
  const std::size_t revealed = moveIntoTheGap();
  // The game master reveals by hand, after the move, a cell nobody has seen: saved beside the map.
  const FieldOfView moved = sight().seenCells();
  std::size_t unseen = 0;
  while (unseen < moved.cellCount() && moved.contains(unseen)) ++unseen;
  ASSERT_LT(unseen, moved.cellCount());
  sight().brush(unseen, 0, true);
  sight().save();

  restart();
  ASSERT_TRUE(combat->offersResume());
  clickOn(combat->undoButton);  // "Resume Fight"
  ASSERT_FALSE(combat->offersResume());
  ASSERT_EQ(cell(2, 3).occupant, ann);
  EXPECT_TRUE(sight().seenCells().contains(unseen)) << "resuming keeps the file beside the map";
  sight().update();  // as the next frame does
  EXPECT_EQ(sight().fogAt(revealed), Fog::InView);

  clickOn(combat->undoButton);  // the move taken back
  EXPECT_EQ(cell(1, 3).occupant, ann);
  FieldOfView expected = before;
  expected.insert(unseen);
  EXPECT_EQ(sight().seenCells(), expected);
  EXPECT_EQ(sight().fogAt(revealed), Fog::Unseen);
  EXPECT_EQ(loadSeenCells(campaign().file("korvan.seen"), kColumns, kRows), expected);
}

// The seen line of the first snapshot of the journal replaced by `line` (none: taken out).
std::string withSeenLine(const std::string& journal, const std::string& line) {
  const size_t at = journal.find("\nseen|") + 1;
  const size_t end = journal.find('\n', at) + 1;
  return journal.substr(0, at) + (line.empty() ? "" : line + "\n") + journal.substr(end);
}

// The body of the journal's one record, framed again with its checksum.
std::string reframed(const std::string& journal) {
  const size_t header = journal.find('\n') + 1;
  const std::string body = journal.substr(journal.find('\n', header) + 1);
  char head[64];
  std::snprintf(head, sizeof head, "record|%zu|%08x\n", body.size(),
                static_cast<unsigned>(journalChecksum(body)));
  return journal.substr(0, header) + head + body;
}

TEST_F(SavedFightSeenTest, TheSeenCellsReadBackCellForCellOrNotAtAll) {
  std::vector<FightSnapshot> h{snap()};
  moveIntoTheGap();
  h.push_back(snap(&h.back()));
  ASSERT_NE(h[0].seen, h[1].seen);
  const std::string text = writeFightJournal(h);

  const LoadedFight fight = read(text);
  ASSERT_EQ(fight.history.size(), h.size());
  for (size_t i = 0; i < h.size(); ++i) EXPECT_EQ(fight.history[i].seen, h[i].seen) << i;
  EXPECT_EQ(writeFightJournal(fight.history), text) << "written again byte for byte";

  // Snapshots that did not keep them (a journal of this version written before) still read.
  std::string without = text;
  while (without.find("\nseen|") != std::string::npos) without = withSeenLine(without, "");
  const LoadedFight old = read(reframed(without));
  ASSERT_EQ(old.history.size(), h.size());
  for (const FightSnapshot& s : old.history) EXPECT_EQ(s.seen.cellCount(), 0u);

  // A map of another size now: the cells belong to no cell of it and are dropped.
  FightFileContext wider = programContext(combat->map);
  wider.columns = kColumns + 1;
  LoadedFight elsewhere;
  std::string reason;
  ASSERT_EQ(readFightFile(text, wider, elsewhere, reason), FightReadResult::Read) << reason;
  for (const FightSnapshot& s : elsewhere.history) EXPECT_EQ(s.seen.cellCount(), 0u);
}

TEST_F(SavedFightSeenTest, ADamagedSeenLineIsRefusedWithAReason) {
  const std::string text = writeFightJournal({snap()});
  const std::string cells = std::to_string(kColumns * kRows);
  const struct {
    const char* name;
    std::string line;
    const char* reasonHas;
  } cases[] = {
      {"runs that fall short of the map", "seen|6|4|3|4", "fewer cells"},
      {"runs beyond the map", "seen|6|4|20|5", "more cells"},
      {"one run beyond the map", "seen|6|4|" + std::to_string(kColumns * kRows + 1), "more cells"},
      {"an empty run after the first", "seen|6|4|10|0|14", "run of cells out of its range"},
      {"a negative run", "seen|6|4|-1|25", "run of cells out of its range"},
      {"a run that is no number", "seen|6|4|x", "not a number"},
      {"no size", "seen|6", "wrong number of fields"},
      {"a map of no columns", "seen|0|4|0", "out of its range"},
      {"more runs than cells", "seen|1|1|0|1|0", "more runs than cells"},
      {"an empty field at the end", "seen|6|4|" + cells + "|", "not a number"},
  };
  ASSERT_NE(text.find("\nseen|6|4|"), std::string::npos);
  read(reframed(withSeenLine(text, "seen|6|4|0|" + cells)));  // all seen: a first run of none
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    const LoadedFight fight =
        read(reframed(withSeenLine(text, c.line)), FightReadResult::Damaged, &reason);
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    EXPECT_NE(reason.find("line "), std::string::npos) << reason;
    EXPECT_TRUE(fight.history.empty());
  }
}

}  // namespace
}  // namespace fight_test
