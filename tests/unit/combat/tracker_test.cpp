// The combatant list as a tracker: each row's initiative, wound level and actions, the lit row of
// the combatant whose turn it is and the greyed fallen; and the fighters who lose the rest of the
// round to a hit, told in the log right after the hit and in the panel until the round ends.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/list_window.h"
#include "combat/round_loss.h"
#include "fight_fixture.h"

namespace fight_test {
namespace {

std::string rowText(const TrackerRow& row) {
  return row.initiative + " | " + row.wound + " | " + row.actions +
         (row.current ? " current" : "") + (row.fallen ? " fallen" : "");
}

class TrackerTest : public FightTest {
 public:
  std::string rows() const {
    std::string text;
    for (std::size_t k = 0; k < combat->fight.combatants().size(); ++k) {
      text += (text.empty() ? "" : "\n") + rowText(combat->listWindow->rowFor(k));
    }
    return text;
  }
  // The log line after the last line that begins with `prefix`, or "" for none.
  std::string lineAfter(const std::string& prefix) const {
    const auto& entries = combat->log.entries();
    for (std::size_t i = entries.size(); i-- > 0;) {
      if (entries[i].line.rfind(prefix, 0) != 0) continue;
      return i + 1 < entries.size() ? entries[i + 1].line : std::string();
    }
    return "no line " + prefix;
  }
  int linesWith(const std::string& part) const {
    int count = 0;
    for (const auto& entry : combat->log.entries()) {
      if (entry.line.find(part) != std::string::npos) ++count;
    }
    return count;
  }
};

// The rows follow the fight without a rebuild: initiative, wound level, actions declared and
// spent, whose turn it is.
TEST_F(TrackerTest, RowsShowInitiativeWoundAndActionsAndLightTheTurn) {
  join(ann, 0, 0);
  join(bob, 5, 3);
  join(cid, 2, 3);
  EXPECT_EQ(rows(),
            "- | Wounded | not declared\n"
            "- | Healthy | not declared\n"
            "- | Healthy | not declared");
  pressBegin();
  rollTyped(12);
  rollTyped(8);
  EXPECT_EQ(rows(),
            "12 | Wounded | not declared current\n"
            "8 | Healthy | not declared\n"
            "8 | Healthy | not declared");
  declare(2);
  other();
  EXPECT_EQ(rows(),
            "12 | Wounded | 1 left\n"
            "8 | Healthy | not declared current\n"
            "8 | Healthy | not declared");
  declare(1);
  cid->setWoundLevel(WoundLevel::Incapacitated);
  EXPECT_EQ(rows(),
            "12 | Wounded | 1 left\n"
            "8 | Healthy | 1 left current\n"
            "8 | Incapacitated | out fallen");
}

TEST(TrackerRow, EachStateReadsInWords) {
  struct Case {
    const char* what;
    std::function<void(Character&)> set;
    bool current;
    const char* row;
  };
  const Case cases[] = {
      {"before the rolls", [](Character&) {}, false, "- | Healthy | not declared"},
      {"declared, its turn",
       [](Character& c) {
         c.initiative = 14;
         c.actionsLeft = 3;
         c.actionsTaken = 0;
       },
       true, "14 | Healthy | 3 left current"},
      {"no action left", [](Character& c) { c.actionsLeft = 0; }, false, "- | Healthy | 0 left"},
      {"a full reaction", [](Character& c) { c.actionsTaken = -1; }, false, "- | Healthy | done"},
      {"wounded twice", [](Character& c) { c.woundLevel = WoundLevel::WoundedTwice; }, false,
       "- | Wounded Twice | not declared"},
      {"stunned and knocked out",
       [](Character& c) {
         c.woundLevel = WoundLevel::Stunned;
         c.unconsciousRounds = 20;
       },
       false, "- | Stunned | out fallen"},
      {"mortally wounded", [](Character& c) { c.setWoundLevel(WoundLevel::MortallyWounded); },
       false, "- | Mortally Wounded | out fallen"},
      {"killed", [](Character& c) { c.setWoundLevel(WoundLevel::Killed); }, true,
       "- | Killed | out current fallen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Character fighter(false);
    fighter.resetForCombat();
    c.set(fighter);
    EXPECT_EQ(rowText(ListWindow::trackerRow(fighter, c.current)), c.row);
  }
}

TEST(RoundLossReason, OnlyAHurtThatStopsAFighterWhoCouldActCounts) {
  struct Case {
    const char* what;
    Standing before, now;
    const char* reason;  // "" for none
  };
  const Case cases[] = {
      {"a wound", {true, WoundLevel::Healthy, 0}, {false, WoundLevel::Wounded, 0}, "Wounded"},
      {"a second wound",
       {true, WoundLevel::Wounded, 0},
       {false, WoundLevel::WoundedTwice, 0},
       "Wounded Twice"},
      {"a stun that knocks out",
       {true, WoundLevel::Healthy, 0},
       {false, WoundLevel::Stunned, 30},
       "Unconscious"},
      {"knocked out again while stunned",
       {true, WoundLevel::Stunned, 0},
       {false, WoundLevel::Stunned, 24},
       "Unconscious"},
      {"incapacitated",
       {true, WoundLevel::Healthy, 0},
       {false, WoundLevel::Incapacitated, 60},
       "Incapacitated"},
      {"killed", {true, WoundLevel::Wounded, 0}, {false, WoundLevel::Killed, -1}, "Killed"},
      {"a stun that leaves it standing",
       {true, WoundLevel::Healthy, 0},
       {true, WoundLevel::Stunned, 0},
       ""},
      {"its last action spent",
       {true, WoundLevel::Healthy, 0},
       {false, WoundLevel::Healthy, 0},
       ""},
      {"hurt when it could not act anyway",
       {false, WoundLevel::Healthy, 0},
       {false, WoundLevel::Wounded, 0},
       ""},
      {"healed on a sheet", {true, WoundLevel::Wounded, 0}, {true, WoundLevel::Healthy, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(roundLossReason(c.before, c.now).value_or(""), c.reason);
  }
}

// Ann shoots Bob, who dodges with an extra action: the hit's outcome decides whether Bob loses
// the rest of the round. The line follows the attack's own line in the log, and the panel lists
// it until the round ends; taking the attack back takes the panel's line back too.
TEST_F(TrackerTest, AHitThatStopsAFighterIsToldInTheLogAndThePanel) {
  struct Case {
    const char* what;
    int stunsBefore;
    std::vector<int> rolls;  // dodge, attack, damage, resistance
    const char* line;        // "" for none
  };
  const Case cases[] = {
      {"a wound", 0, {6, 20, 14, 8}, "Round 1: Bob loses the rest of the round: Wounded"},
      {"incapacitated",
       0,
       {6, 20, 14, 5},
       "Round 1: Bob loses the rest of the round: Incapacitated"},
      {"a stun that knocks out",
       2,
       {6, 20, 10, 10},
       "Round 1: Bob loses the rest of the round: Unconscious"},
      {"a stun that leaves Bob standing", 0, {6, 20, 10, 10}, ""},
      {"a miss", 0, {6, 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    startFight();
    bob->stunCount = c.stunsBefore;
    hover(5, 3);
    clickHovered();
    ASSERT_EQ(windowsOf<AttackAction>().size(), 1u);
    clickOn(windowsOf<AttackAction>().front()->extraActionButton);
    rollAll(c.rolls);
    if (*c.line == '\0') {
      EXPECT_EQ(linesWith("loses the rest of the round"), 0);
      EXPECT_TRUE(combat->roundLoss.lines.empty());
      continue;
    }
    EXPECT_EQ(lineAfter("Round 1: Ann attacks Bob"), c.line);
    EXPECT_EQ(linesWith("loses the rest of the round"), 1);
    ASSERT_EQ(combat->roundLoss.lines.size(), 1u);
    EXPECT_EQ("Round 1: " + combat->roundLoss.lines.front(), c.line);
    EXPECT_EQ(combat->actionWindow->lossText(), combat->roundLoss.lines.front());
    clickOn(windowsOf<AttackAction>().front()->okButton);
    EXPECT_EQ(combat->roundLoss.lines.size(), 1u) << "the panel keeps it for the round";
    clickOn(combat->undoButton);
    EXPECT_TRUE(combat->roundLoss.lines.empty()) << "the hurt was taken back";
    EXPECT_EQ(linesWith("loses the rest of the round"), 1) << "taking back tells of nobody";
  }
}

// The wounded fighter's row says it is done for the round; the fight's end clears the panel.
TEST_F(TrackerTest, TheRowOfOneWhoLostTheRoundAndTheFightsEnd) {
  startFight();
  hover(5, 3);
  clickHovered();
  clickOn(windowsOf<AttackAction>().front()->extraActionButton);
  rollAll({6, 20, 14, 8});
  clickOn(windowsOf<AttackAction>().front()->okButton);
  ASSERT_EQ(combat->roundLoss.lines.size(), 1u);
  EXPECT_EQ(rowText(combat->listWindow->rowFor(1)), "8 | Wounded | done");
  clickOn(combat->endButton);
  EXPECT_TRUE(combat->roundLoss.lines.empty());
}

}  // namespace
}  // namespace fight_test
