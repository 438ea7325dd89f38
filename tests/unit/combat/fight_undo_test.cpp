// "Undo" in the combat tool: every kind of combat step taken back to exactly the state before
// it (compared field by field, every die typed), back step by step to the start of the fight;
// nothing while a step is open; Ctrl+Z without keyboard focus; sheet edits kept; and the saved
// fight following every step and resumed with "Resume Fight".

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/blast.h"
#include "combat/fight_journal.h"
#include "combat/move_action.h"
#include "combat/throw_action.h"
#include "editors/character_sheet.h"
#include "editors/editor_factory.h"
#include "fight_fixture.h"
#include "records/atomic_file.h"
#include "records/save_report.h"

namespace fight_test {
namespace {

class FightUndoTest : public FightTest {
 public:
  void pickWeapon(const std::string& caption) {
    SelectButton* choice = combat->actionWindow->weaponChoice;
    clickOn(choice->currentButton);
    for (Window* option : choice->optionList->children) {
      if (static_cast<Button*>(option)->caption == caption) {
        clickOn(option);
        return;
      }
    }
    ADD_FAILURE() << "no weapon " << caption;
  }
  void undo() { clickOn(combat->undoButton); }
  // The state, numbered by the combat tool's own history.
  FightSnapshot state() {
    return captureFight(combat->fight, *combat, combat->history.ids(), nullptr);
  }
  std::string saved() {
    std::string bytes;
    readWholeFile(campaign().file(kFightFileName), bytes);
    return bytes;
  }
  // The history the saved fight holds, in the whole form, or why it cannot be read.
  std::string savedHistory() {
    LoadedFight fight;
    std::string reason;
    if (readFightFile(saved(), programContext(combat->map), fight, reason) !=
        FightReadResult::Read) {
      return reason;
    }
    return writeFightFile(fight.history);
  }
};

struct StepCase {
  const char* what;
  // Brings the fight to the state before the step; by default, Ann's turn with two actions.
  std::function<void(FightUndoTest&)> start;
  std::function<void(FightUndoTest&)> step;
  CombatStep reported;
  // Checked after the undo, beside the field-by-field comparison.
  std::function<void(FightUndoTest&)> check;
};

TEST_F(FightUndoTest, EveryKindOfStepIsTakenBackExactly) {
  const StepCase cases[] = {
      {"Begin Combat",
       [](auto& t) {
         t.join(t.ann, 0, 0);
         t.join(t.bob, 5, 3);
         t.join(t.cid, 2, 3);
       },
       [](auto& t) {
         t.pressBegin();
         t.rollAll({12, 8});
       },
       CombatStep::BeginCombat,
       [](auto& t) {
         EXPECT_TRUE(t.combat->beginButton->visible);
         EXPECT_TRUE(t.rollers().empty());
         EXPECT_TRUE(t.requests().empty());
         EXPECT_EQ(t.team->initiative, -1) << "not rolled this round";
       }},
      {"End Turn", nullptr, [](auto& t) { t.endTurn(); }, CombatStep::EndTurn,
       [](auto& t) {
         EXPECT_EQ(t.shownName(), "Ann");
         EXPECT_TRUE(t.requests().empty()) << "Bob's question went with the step";
       }},
      {"Other", nullptr, [](auto& t) { t.other(); }, CombatStep::Other,
       [](auto& t) { EXPECT_EQ(t.ann->actionsLeft, 2); }},
      {"Reload", nullptr, [](auto& t) { t.clickOn(t.combat->actionWindow->reloadButton); },
       CombatStep::Reload,
       [](auto& t) {
         EXPECT_EQ(t.template itemOf<RangedWeapon>(t.ann, "Rifle")->ammo, 3);
         EXPECT_NE(t.combat->actionWindow->reloadButton, nullptr) << "offered again";
       }},
      {"weapon change", nullptr, [](auto& t) { t.pickWeapon("Knife"); }, CombatStep::WeaponChange,
       [](auto& t) {
         EXPECT_EQ(t.ann->weapon, t.template itemOf<Weapon>(t.ann, "Rifle"));
         EXPECT_EQ(t.combat->actionWindow->weaponChoice->currentButton->caption, "Rifle");
       }},
      {"move without a roll", nullptr,
       [](auto& t) {
         t.hover(0, 1);
         t.clickHovered();
         ASSERT_EQ(t.cell(0, 1).occupant, t.ann);
       },
       CombatStep::Move,
       [](auto& t) {
         EXPECT_EQ(t.cell(0, 0).occupant, t.ann);
         EXPECT_EQ(t.cell(0, 1).occupant, nullptr);
       }},
      {"move with a failed roll",
       [](auto& t) {
         for (Cell* c : t.combat->map->cells) c->difficulty = 20;
         t.startFight();
       },
       [](auto& t) {
         t.hover(0, 2);
         t.clickHovered();
         t.rollTyped(3);  // a fall
         t.clickOn(t.template only<MoveAction>()->okButton);
       },
       CombatStep::Move,
       [](auto& t) {
         EXPECT_EQ(t.ann->cell, &t.cell(0, 0));
         EXPECT_EQ(t.ann->penalties.size(), 4u) << "no mishap penalty";
       }},
      {"attack with a dodge, a hit and a wound", nullptr,
       [](auto& t) {
         t.hover(5, 3);
         t.clickHovered();
         t.clickOn(t.template only<AttackAction>()->extraActionButton);
         t.rollAll({6, 20, 14, 5});  // dodge, attack, damage, resistance: margin 9
         ASSERT_EQ(t.bob->woundLevel, WoundLevel::Incapacitated);
         t.clickOn(t.template only<AttackAction>()->okButton);
       },
       CombatStep::Attack,
       [](auto& t) {
         EXPECT_EQ(t.bob->woundLevel, WoundLevel::Healthy);
         EXPECT_EQ(t.bob->unconsciousRounds, 0);
         EXPECT_EQ(t.bob->dodgeRoll, kNoValue);
         EXPECT_EQ(t.template itemOf<RangedWeapon>(t.ann, "Rifle")->ammo, 3);
         EXPECT_TRUE(t.template windowsOf<AttackAction>().empty());
       }},
      {"throw on impact that goes off",
       [](auto& t) {
         t.startFight();
         t.ann->equip(t.template itemOf<Item>(t.ann, "Frag"));
         t.combat->actionWindow->rebuild();
       },
       [](auto& t) {
         t.hover(3, 0);
         t.clickHovered();
         auto* action = t.template only<ThrowAction>();
         t.clickOn(action->timerWindow->impactButton);
         t.rollTyped(15);
         ASSERT_EQ(t.messageBoxes().size(), 1u) << "Kaboom";
         t.clickOn(action->okButton);
       },
       CombatStep::Throw,
       [](auto& t) {
         auto* frag = t.template itemOf<Grenade>(t.ann, "Frag");
         ASSERT_NE(frag, nullptr) << "the grenade that went off is back in hand";
         EXPECT_EQ(t.ann->weapon, frag);
         EXPECT_TRUE(t.messageBoxes().empty());
       }},
      {"blast resolved",
       [](auto& t) {
         t.startFight();
         t.ann->equip(t.template itemOf<Item>(t.ann, "Frag"));
         t.combat->actionWindow->rebuild();
         t.hover(3, 0);
         t.clickHovered();
         auto* action = t.template only<ThrowAction>();
         t.clickOn(action->timerWindow->impactButton);
         t.rollTyped(15);
         t.clickOn(action->okButton);
         ASSERT_EQ(t.template windowsOf<KaboomBox>().size(), 1u);
       },
       [](auto& t) {
         t.clickOn(t.template only<KaboomBox>()->resolveButton);
         // Ann, Cid and Bob, nearest first: damage, then resistance; Ann is wounded.
         t.rollAll({10, 2, 3, 10, 3, 10});
         ASSERT_EQ(t.ann->woundLevel, WoundLevel::WoundedTwice);
         t.clickOn(t.template only<BlastAction>()->okButton);
       },
       CombatStep::Blast,
       [](auto& t) {
         EXPECT_EQ(t.ann->woundLevel, WoundLevel::Wounded);
         ASSERT_EQ(t.template windowsOf<KaboomBox>().size(), 1u)
             << "the blast can be resolved again";
         EXPECT_EQ(t.template windowsOf<KaboomBox>().front()->blast.grenade, "Frag");
       }},
      {"End Turn with a grenade in flight",
       [](auto& t) {
         t.startFight();
         t.ann->equip(t.template itemOf<Item>(t.ann, "Frag"));
         t.combat->actionWindow->rebuild();
         t.hover(3, 0);
         t.clickHovered();
         auto* action = t.template only<ThrowAction>();
         t.clickOn(action->timerWindow->field);
         t.typeNumber(2);
         t.pressEnter();
         t.rollTyped(15);
         t.clickOn(action->okButton);
         ASSERT_EQ(t.combat->fight.grenades().size(), 1u);
         t.declare(1);  // Bob's turn
       },
       [](auto& t) { t.endTurn(); }, CombatStep::EndTurn,
       [](auto& t) {
         ASSERT_EQ(t.combat->fight.grenades().size(), 1u) << "where it lies, for its blast";
         EXPECT_TRUE(t.combat->fight.grenades().front().spot.has_value());
       }},
      {"a round's end that sets off a grenade in flight",
       [](auto& t) {
         t.startFight();
         auto* frag = t.template itemOf<Grenade>(t.cid, "Frag");
         t.cid->inventory.remove(frag);
         frag->timer = 0;
         t.combat->grenadeThrown(*frag, std::nullopt);
         t.bob->actionsLeft = 0;
         t.cid->actionsLeft = 0;
         t.ann->actionsLeft = 1;
       },
       [](auto& t) {
         t.other();  // the last action of the round: the round advances
         ASSERT_EQ(t.messageBoxes().size(), 1u) << "Kaboom";
         t.rollAll({10, 9});
       },
       CombatStep::Other,
       [](auto& t) {
         const Updatable* flying = nullptr;
         for (const Updatable* u : updatableRegistry) {
           if (dynamic_cast<const Grenade*>(u) != nullptr) flying = u;
         }
         ASSERT_NE(flying, nullptr) << "in flight again";
         EXPECT_EQ(static_cast<const Grenade*>(flying)->timer, 0);
         for (const Penalty* p : t.ann->penalties) {
           if (p->reason == "Slip") {
             EXPECT_EQ(p->duration, 3) << "the round's countdown went";
           }
         }
         EXPECT_TRUE(t.messageBoxes().empty());
       }},
      {"Next Round",
       [](auto& t) {
         t.startFight();
         for (Character* c : {t.ann, t.bob, t.cid}) c->unconsciousRounds = 3;
         t.ann->actionsLeft = 1;
         t.other();  // the round ends with nobody able to act
         ASSERT_TRUE(t.combat->nextRoundButton->visible);
       },
       [](auto& t) { t.clickOn(t.combat->nextRoundButton); }, CombatStep::NextRound,
       [](auto& t) {
         EXPECT_EQ(t.ann->unconsciousRounds, 2);
         EXPECT_TRUE(t.combat->nextRoundButton->visible);
       }},
      {"combatant added", nullptr, [](auto& t) { t.join(t.dan, 4, 0); }, CombatStep::CombatantAdded,
       [](auto& t) {
         EXPECT_EQ(t.cell(4, 0).occupant, nullptr) << "the figure leaves the map again";
         EXPECT_EQ(t.dan->cell, nullptr);
         EXPECT_EQ(rounds_test::namesOf(t.combat->fight.combatants()), "Ann Bob Cid");
       }},
      {"combatant taken out", nullptr,
       [](auto& t) { ASSERT_TRUE(t.combat->removeCombatant(t.cid)); }, CombatStep::CombatantRemoved,
       [](auto& t) {
         EXPECT_EQ(t.cell(2, 3).occupant, t.cid);
         EXPECT_EQ(rounds_test::namesOf(t.combat->fight.combatants()), "Ann Bob Cid");
       }},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    if (c.start) {
      c.start(*this);
    } else {
      startFight();
    }
    ASSERT_FALSE(combat->stepOpen());
    const FightSnapshot before = state();
    c.step(*this);
    ASSERT_FALSE(combat->stepOpen());
    EXPECT_EQ(lastStep(), c.reported);
    EXPECT_EQ(combat->history.snapshots().back().step, stepName(c.reported));
    ASSERT_NE(describeDifference(before, state()), "") << "the step changed the fight";
    undo();
    EXPECT_EQ(describeDifference(before, state()), "");
    c.check(*this);
  }
}

TEST_F(FightUndoTest, UndoGoesBackStepByStepToTheStartOfTheFightAndNoFurther) {
  join(ann, 0, 0);
  join(bob, 5, 3);
  join(cid, 2, 3);
  const FightSnapshot beforeFight = state();
  pressBegin();
  rollAll({12, 8});
  declare(2);
  const FightSnapshot first = state();
  other();
  declare(1);
  const FightSnapshot second = state();
  endTurn();
  declare(3);
  const FightSnapshot third = state();
  other();

  // A declared count is no step: each undo goes back to the turn as it was before its step.
  undo();
  EXPECT_EQ(describeDifference(third, state()), "") << "Cid's Other taken back";
  EXPECT_EQ(combat->fight.current(), cid);
  undo();
  EXPECT_EQ(describeDifference(second, state()), "") << "Bob's End Turn taken back";
  undo();
  EXPECT_EQ(describeDifference(first, state()), "") << "Ann's Other taken back";
  EXPECT_TRUE(requests().empty());
  undo();
  EXPECT_EQ(describeDifference(beforeFight, state()), "") << "Begin Combat taken back";
  EXPECT_TRUE(combat->beginButton->visible);
  EXPECT_FALSE(combat->history.canUndo());
  undo();
  EXPECT_EQ(describeDifference(beforeFight, state()), "");
  // The fight goes on from there as new.
  pressBegin();
  rollAll({5, 6});
  EXPECT_EQ(rounds_test::namesOf(combat->fight.combatants()), "Bob Cid Ann");
}

// The log tells of every undo; "End Combat" ends the history and replaces the saved fight with
// one that offers nothing to resume.
TEST_F(FightUndoTest, TheLogSaysWhatWasUndoneAndEndCombatEndsTheHistory) {
  startFight();
  other();
  undo();
  ASSERT_FALSE(combat->log.entries().empty());
  EXPECT_EQ(combat->log.entries().back().line, "Round 1: Undo: Other taken back");
  clickOn(combat->endButton);
  EXPECT_FALSE(combat->history.running());
  EXPECT_FALSE(combat->undoStep());
  root.destroyChildren();
  build();
  EXPECT_FALSE(combat->offersResume()) << "an ended fight is not offered";
  EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(FightUndoTest, NothingIsTakenBackWhileAStepIsOpen) {
  startFight();
  other();
  declare(2);
  hover(0, 0);
  clickHovered();  // Bob shoots Ann: the reaction request is open
  ASSERT_TRUE(combat->stepOpen());
  const FightSnapshot during = state();
  undo();
  typeKeys({glfw2::kKeyLCtrl, 'Z'});
  EXPECT_EQ(describeDifference(during, state()), "");
  EXPECT_EQ(windowsOf<AttackAction>().size(), 1u);
}

// Ctrl+Z takes a step back while no edit field has the keyboard focus; in an edit field it is
// only typing.
TEST_F(FightUndoTest, ControlZWithoutKeyboardFocus) {
  startFight();
  const FightSnapshot before = state();
  other();
  ASSERT_EQ(requests().size(), 1u);
  NumActionRequest* request = requests().front();
  ASSERT_EQ(inputState.keyboardFocus, request->field);
  typeKeys({glfw2::kKeyLCtrl, 'Z'});
  EXPECT_EQ(combat->fight.current(), bob) << "the number field had the keys";
  inputState.keyboardFocus = nullptr;
  typeKeys({glfw2::kKeyLCtrl, 'Z'});
  EXPECT_EQ(describeDifference(before, state()), "");
  // Z alone does nothing.
  other();
  inputState.keyboardFocus = nullptr;
  typeKeys({'Z'});
  EXPECT_EQ(combat->fight.current(), bob);
}

// Sheet edits are no steps: neither undoing the step after them nor the step before them takes
// them back.
TEST_F(FightUndoTest, SheetEditsAroundAStepStay) {
  startFight();
  other();
  declare(2);
  // Edits between the steps: Ann's Move and a new item for Bob.
  ann->move = 6;
  bob->addItem(new Item("Medkit"));
  endTurn();  // Bob's step
  declare(1);
  // An edit after the step: Cid's wound level.
  cid->setWoundLevel(WoundLevel::Wounded);

  undo();  // Bob's End Turn
  EXPECT_EQ(combat->fight.current(), bob);
  EXPECT_EQ(ann->move, 6);
  EXPECT_NE(itemOf<Item>(bob, "Medkit"), nullptr);
  EXPECT_EQ(cid->woundLevel, WoundLevel::Wounded);
  EXPECT_EQ(cid->actionsLeft, kNoValue) << "the step's own change went";
  undo();  // Ann's Other
  EXPECT_EQ(combat->fight.current(), ann);
  EXPECT_EQ(ann->actionsLeft, 2);
  EXPECT_EQ(ann->move, 6);
  EXPECT_NE(itemOf<Item>(bob, "Medkit"), nullptr);
  EXPECT_EQ(cid->woundLevel, WoundLevel::Wounded);
}

// After every step the whole fight, history included, is in combat.sav; "Begin Combat" of a new
// fight replaces it.
// A sheet and an item editor open during the fight: the item editor of a grenade that went off
// closed with it; undo makes the grenade again, and the sheet, told of the change, rebuilds over
// the restored penalties and items.
TEST_F(FightUndoTest, OpenEditorsFollowAnUndo) {
  startFight();
  auto* frag = itemOf<Grenade>(ann, "Frag");
  ann->equip(frag);
  combat->actionWindow->rebuild();
  auto* sheet = dynamic_cast<EditWindow<Character>*>(openEditor(&root, *ann));
  ASSERT_NE(sheet, nullptr);
  sheet->build();
  WindowTracker fragEditor(openEditor(&root, *frag));
  ASSERT_TRUE(fragEditor);

  hover(3, 0);
  clickHovered();
  auto* action = only<ThrowAction>();
  clickOn(action->timerWindow->impactButton);
  rollTyped(15);
  clickOn(action->okButton);
  EXPECT_FALSE(fragEditor) << "closed when its grenade went off";
  sheet->build();

  sheet->dirty = false;
  EXPECT_TRUE(combat->undoStep()) << "the sheet covers the button";
  EXPECT_TRUE(sheet->dirty) << "the sheet learns of the undo";
  sheet->build();
  EXPECT_NE(itemOf<Grenade>(ann, "Frag"), nullptr);
  EXPECT_EQ(sheet->record, ann);
}

TEST_F(FightUndoTest, TheSavedFightFollowsEveryStep) {
  startFight();
  EXPECT_EQ(savedHistory(), writeFightFile(combat->history.snapshots()));
  other();
  EXPECT_EQ(savedHistory(), writeFightFile(combat->history.snapshots()));
  EXPECT_EQ(combat->history.snapshots().size(), 3u) << "before the fight, Begin Combat, Other";
  undo();
  EXPECT_EQ(savedHistory(), writeFightFile(combat->history.snapshots()));
  EXPECT_EQ(combat->history.snapshots().size(), 2u);
}

// A save that fails is reported as every failed save is, once while its report is on screen, and
// leaves the saved fight of the step before whole; the fight goes on.
TEST_F(FightUndoTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  startFight();
  const std::string before = saved();
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 5, 0, kFightFileName));
  setJournalAppendFault(5);
  other();
  declare(1);
  endTurn();
  setAtomicWriteFault(std::nullopt);
  setJournalAppendFault(std::nullopt);
  int reports = 0;
  for (const MessageBox* box : messageBoxes()) reports += box->title == kSaveFailedTitle;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(combat->fight.current(), cid);
  declare(1);
  other();
  EXPECT_EQ(savedHistory(), writeFightFile(combat->history.snapshots())) << "written again";
}

TEST_F(FightUndoTest, AFightResumesExactlyWithItsHistory) {
  startFight();
  other();
  declare(3);
  endTurn();
  const FightSnapshot last = state();
  const std::vector<FightSnapshot> history = combat->history.snapshots();
  // The program closes and starts again: characters as their files hold them, a new tool.
  restart();
  EXPECT_TRUE(combat->offersResume());
  EXPECT_EQ(combat->undoButton->caption, "Resume Fight");
  clickOn(combat->undoButton);
  EXPECT_FALSE(combat->offersResume());
  EXPECT_EQ(combat->undoButton->caption, "Undo");
  // The new tool's history numbers everything as the file does: the fight is as it was.
  EXPECT_EQ(describeDifference(last, state()), "");
  EXPECT_EQ(combat->fight.current(), cid);
  EXPECT_EQ(cell(5, 3).occupant, bob);
  EXPECT_EQ(requests().size(), 1u) << "Cid is asked for his count again";
  EXPECT_EQ(combat->history.snapshots().size(), history.size());
  undo();
  EXPECT_EQ(combat->fight.current(), bob);
  EXPECT_EQ(bob->actionsLeft, 3);
  EXPECT_TRUE(requests().empty());
}

// Every figure with a cell is that cell's occupant: no two figures share a cell.
void expectACellEach(const std::vector<Character*>& figures) {
  for (const Character* c : figures) {
    SCOPED_TRACE(c->name);
    if (c->cell != nullptr) {
      EXPECT_EQ(c->cell->occupant, c);
    }
  }
}

// A move taken back after the game master has put another fighter on the cell the mover left:
// the mover stands on its cell again, and the figure put there, kept on the map, makes way to the
// nearest free cell, which the log tells.
TEST_F(FightUndoTest, AFigurePutWhereAMoveBeganMakesWayForTheUndo) {
  startFight();  // Ann's turn on (0, 0); Bob on (5, 3)
  hover(0, 1);
  clickHovered();
  ASSERT_EQ(cell(0, 1).occupant, ann);
  join(bob, 0, 0);  // dragged from his row onto the cell Ann left
  ASSERT_EQ(cell(0, 0).occupant, bob);

  undo();
  EXPECT_EQ(ann->cell, &cell(0, 0));
  EXPECT_EQ(cell(0, 0).occupant, ann);
  ASSERT_NE(bob->cell, nullptr) << "kept on the map";
  EXPECT_NE(bob->cell, &cell(0, 0));
  for (const Cell* free : combat->map->cells) {
    if (free->occupant == nullptr) {
      EXPECT_LE(distance(bob->cell, &cell(0, 0)), distance(free, &cell(0, 0)));
    }
  }
  expectACellEach({ann, bob, cid, dan});
  EXPECT_EQ(ann->actionsLeft, 2) << "the move went back";
  const auto& entries = combat->log.entries();
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2].line, "Round 1: Bob makes way for Ann at " +
                                                  fight_log::spotText(Combat::spotOf(&cell(0, 0))) +
                                                  ", to " +
                                                  fight_log::spotText(Combat::spotOf(bob->cell)));
  EXPECT_EQ(entries.back().line, "Round 1: Undo: Move taken back");
}

// Figures dragged onto the map after the program started and before "Resume Fight" stay on the
// map, outside the fight; one standing where the resumed fight has a fighter makes way for it.
TEST_F(FightUndoTest, FiguresPutOnTheMapBeforeResumingStay) {
  startFight();
  other();
  const FightSnapshot last = state();
  root.destroyChildren();
  combat = nullptr;
  for (Character* c : {ann, bob, cid}) {
    c->resetForCombat();
    c->cell = nullptr;
  }
  Character* eve = fighter("Eve");
  build();
  join(dan, 3, 1);
  join(eve, 5, 3);              // where Bob stands in the saved fight
  clickOn(combat->undoButton);  // "Resume Fight"

  EXPECT_EQ(cell(3, 1).occupant, dan);
  EXPECT_EQ(cell(5, 3).occupant, bob);
  ASSERT_NE(eve->cell, nullptr) << "kept on the map";
  expectACellEach({ann, bob, cid, dan, eve});
  EXPECT_EQ(rounds_test::namesOf(combat->fight.combatants()), "Ann Bob Cid") << "not fighting";
  EXPECT_EQ(combat->fight.current(), bob);
}

TEST_F(FightUndoTest, ABadSavedFightIsIgnoredWithAMessage) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"damaged", "tavrel-fight|1\nsnapshots|1\nsnapshot|0|9\n"},
      {"foreign", "[Stats]\n"},
      {"out of date", "tavrel-fight|0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root.destroyChildren();
    ASSERT_TRUE(replaceFileAtomically(campaign().file(kFightFileName), c.bytes));
    build();
    EXPECT_FALSE(combat->offersResume());
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes().front()->title, "Saved Fight Ignored");
    EXPECT_EQ(saved(), c.bytes) << "left alone";
  }
  // A fight that names a character who is not loaded any more is refused as well.
  startFight();
  root.destroyChildren();
  for (Character* c : {ann, bob, cid}) c->cell = nullptr;
  ann->name = "Renamed";
  build();
  EXPECT_FALSE(combat->offersResume());
  ASSERT_EQ(messageBoxes().size(), 1u);
  EXPECT_NE(messageBoxes().front()->messageText->text.find("\"Ann\", who is not loaded"),
            std::string::npos);
}

}  // namespace
}  // namespace fight_test
