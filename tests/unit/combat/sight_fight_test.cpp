// Sight in the combat tool: the "No line of sight. Attack anyway?" question asked before an
// attack on a figure out of sight (and only then), its two answers and what each leaves behind;
// the line of sight under the pointer with its panel line; and the "Sight" shade.
//
// The map is the rounds fixture's flat 6 x 4. Walling every side of the cells of column 2 puts a
// wall across every line from column 0 to column 4: Ann on (0, 1) at (0.5, 1.5) and Bob on (4, 1)
// at (3.5, 1.5) are 3 m apart, the line running through the middle of cell (2, 1).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/sight_question.h"
#include "combat/sight_view.h"
#include "map/sight.h"
#include "map/sight_overlay.h"
#include "rounds_fixture.h"
#include "ui/input_state.h"
#include "ui/switch.h"
#include "ui/text.h"

namespace {

using rounds_test::childrenOf;
using rounds_test::RoundsTest;

class SightFightTest : public RoundsTest {
 public:
  // Ann, with a carbine, has the turn with two actions declared; Bob stands 3 m away.
  void fight() {
    build();
    ann = fighter("Ann");
    ann->addSkill(new Skill("Carbine", {4, 0}));
    gun = static_cast<RangedWeapon*>(
        RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 10, 30, 100, 200, 3)
            .clone());
    ann->addItem(gun);
    ann->equip(gun);
    bob = fighter("Bob");
    bob->addSkill(new Skill("Dodge", {3, 0}));
    join(ann, 0, 1);
    join(bob, 4, 1);
    pressBegin();
    rollTyped(14);
    rollTyped(9);
    declare(2);
    ASSERT_EQ(combat->fight.current(), ann);
  }
  void wallColumnTwo() {
    for (int row = 0; row < kRows; ++row) {
      for (int side = 0; side < 6; ++side) cell(2, row).walls[side] = true;
    }
  }
  SightQuestion* question() const {
    const auto open = childrenOf<SightQuestion>(*combat);
    return open.size() == 1 ? open.front() : nullptr;
  }
  AttackAction* attack() const {
    const auto open = childrenOf<AttackAction>(*combat);
    return open.size() == 1 ? open.front() : nullptr;
  }
  std::string lastLogLine() const {
    const auto& entries = combat->log.entries();
    return entries.empty() ? std::string() : entries.back().line;
  }

  Character* ann = nullptr;
  Character* bob = nullptr;
  RangedWeapon* gun = nullptr;
};

TEST_F(SightFightTest, AnAttackOutOfSightAsksAndEachAnswerDoesWhatItSays) {
  enum class Answer { Attack, Cancel };
  struct Case {
    const char* name;
    bool wall;
    int ammo;
    bool asked;
    Answer answer;
    bool attackOpens;
    const char* logLine;  // the last line after the click (and the answer)
  };
  const Case cases[] = {
      {"in sight: no question", false, 3, false, Answer::Cancel, true, nullptr},
      {"out of sight, cancelled", true, 3, true, Answer::Cancel, false,
       "Round 1: No line of sight from Ann to Bob: attack called off"},
      {"out of sight, attacked anyway", true, 3, true, Answer::Attack, true,
       "Round 1: No line of sight from Ann to Bob: attacks anyway"},
      // A refused attack says why at once, with no question before it.
      {"out of sight but out of ammo", true, 0, false, Answer::Cancel, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fight();
    if (c.wall) wallColumnTwo();
    gun->ammo = c.ammo;
    const int stepsBefore = completedSteps();
    hover(4, 1);
    clickHovered();
    ASSERT_EQ(question() != nullptr, c.asked);
    if (c.asked) {
      SightQuestion* q = question();
      EXPECT_EQ(q->title, "No Line of Sight");
      EXPECT_EQ(attack(), nullptr) << "nothing of the attack before the answer";
      EXPECT_TRUE(combat->busy());
      EXPECT_TRUE(combat->stepOpen());
      // A second click while it is open asks nothing more.
      clickHovered();
      EXPECT_EQ(childrenOf<SightQuestion>(*combat).size(), 1u);
      clickOn(c.answer == Answer::Attack ? q->attackButton : q->cancelButton);
      EXPECT_EQ(question(), nullptr);
      EXPECT_EQ(lastLogLine(), c.logLine);
    }
    EXPECT_EQ(attack() != nullptr, c.attackOpens);
    if (c.attackOpens) {
      // The rules as without the question: the same account, and Bob asked how he reacts.
      EXPECT_EQ(attack()->text->text.rfind("Ann shoots Bob at 3.0m\n", 0), 0u)
          << attack()->text->text;
      EXPECT_NE(attack()->dontReactButton, nullptr);
    } else {
      EXPECT_EQ(combat->fight.current(), ann);
      EXPECT_EQ(ann->actionsLeft, 2);
      EXPECT_EQ(ann->actionsTaken, 0);
      EXPECT_EQ(gun->ammo, c.ammo);
      EXPECT_TRUE(rollers().empty());
      EXPECT_EQ(completedSteps(), stepsBefore);
      if (c.asked) {
        EXPECT_FALSE(combat->busy()) << "Ann may go on with her turn";
      }
    }
    root.destroyChildren();
    playerCharacters.deleteAll();
    steps.clear();
  }
}

// The question follows its two characters: one that goes takes the question with it, unanswered.
TEST_F(SightFightTest, TheQuestionGoesWithTheTarget) {
  fight();
  wallColumnTwo();
  hover(4, 1);
  clickHovered();
  ASSERT_NE(question(), nullptr);
  const std::size_t lines = combat->log.entries().size();
  delete bob;
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(attack(), nullptr);
  EXPECT_FALSE(combat->stepOpen());
  EXPECT_GE(combat->log.entries().size(), lines);
  for (const auto& entry : combat->log.entries()) {
    EXPECT_EQ(entry.line.find("No line of sight"), std::string::npos) << entry.line;
  }
}

// The line under the pointer and the panel's words, from the current combatant, only while the
// turn is free to act and the pointer is on the map.
TEST_F(SightFightTest, TheHoveredFigureShowsTheLineAndThePanelSaysHowItGoes) {
  fight();
  inputState.hovered = combat->map;
  const SightOverlay& overlay = combat->map->sightOverlay;
  hover(4, 1);
  combat->sightView->refresh();
  EXPECT_TRUE(overlay.lineShown());
  EXPECT_EQ(overlay.pointsSeen(), 3);
  EXPECT_EQ(combat->sightView->lineLabel->caption, "Line of sight: clear");

  wallColumnTwo();
  combat->sightView->refresh();
  EXPECT_EQ(overlay.pointsSeen(), 0);
  EXPECT_EQ(combat->sightView->lineLabel->caption, "Line of sight: blocked by a wall");

  // Nothing over one's own figure, an empty cell, or off the map.
  for (const auto& [column, row] : {std::pair{0, 1}, std::pair{3, 3}}) {
    hover(column, row);
    combat->sightView->refresh();
    EXPECT_FALSE(overlay.lineShown());
    EXPECT_EQ(combat->sightView->lineLabel->caption, "");
  }
  hover(4, 1);
  inputState.hovered = nullptr;
  combat->sightView->refresh();
  EXPECT_FALSE(overlay.lineShown());

  // Nor while a question of the fight is open.
  inputState.hovered = combat->map;
  clickHovered();
  ASSERT_NE(question(), nullptr);
  combat->sightView->refresh();
  EXPECT_FALSE(overlay.lineShown());
}

TEST(SightLineText, ThePanelLineForEachAnswer) {
  struct Case {
    int points;
    SightBlocker::Kind blocker;
    const char* text;
  };
  const Case cases[] = {
      {3, SightBlocker::Kind::None, "Line of sight: clear"},
      {2, SightBlocker::Kind::None, "Line of sight: partly hidden (2 of 3)"},
      {1, SightBlocker::Kind::None, "Line of sight: partly hidden (1 of 3)"},
      {0, SightBlocker::Kind::Wall, "Line of sight: blocked by a wall"},
      {0, SightBlocker::Kind::Ground, "Line of sight: blocked by the ground"},
      {0, SightBlocker::Kind::Edge, "Line of sight: blocked"},
  };
  for (const Case& c : cases) {
    SightAnswer answer;
    answer.pointsSeen = c.points;
    answer.blocker.kind = c.blocker;
    EXPECT_EQ(sightLineText(answer), c.text);
  }
}

// "Sight" shades what the current combatant does not see, made again when it stands elsewhere.
TEST_F(SightFightTest, TheSightSwitchShadesForTheCurrentCombatant) {
  fight();
  const SightOverlay& overlay = combat->map->sightOverlay;
  combat->sightView->refresh();
  EXPECT_FALSE(overlay.shading());
  clickOn(combat->sightView->sightSwitch);
  combat->sightView->refresh();
  EXPECT_TRUE(overlay.shading());
  clickOn(combat->sightView->sightSwitch);
  combat->sightView->refresh();
  EXPECT_FALSE(overlay.shading());
}

}  // namespace
