// The undo history and the saved fight on the fight model alone, with a view of the test's own in
// place of the combat tool: no window is made. Undo takes the model back and tells the view what
// to show; sheet edits between steps are kept; grenades in flight and waiting blasts come back
// through the view; a failed save is the view's to report; a saved fight is offered once and
// resumes into another model.

#include "combat/fight_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/fight_view.h"
#include "fight/fight.h"
#include "process_state.h"
#include "records/atomic_file.h"
#include "rules/character.h"
#include "rules/item.h"
#include "scratch_campaign.h"

namespace {

// Records what the history and the restoration ask of it, in order.
class RecordingView : public FightView {
 public:
  Map* fightMap() const override { return nullptr; }
  PartySight* partySight() const override { return nullptr; }
  Character* shownCombatant() const override { return shown; }
  bool busy() const override { return busyNow; }
  void closeRoundDialogues() override { calls.push_back("close"); }
  DetonationCallback detonationHandler() override {
    return DetonationCallback(this, &RecordingView::exploded);
  }
  void logEvent(const fight_log::Event&) override { calls.push_back("log"); }
  void showRestored(Character* c) override {
    calls.push_back("show " + (c != nullptr ? c->name : std::string("nobody")));
  }
  void blastRestored(const Blast& blast) override { calls.push_back("blast " + blast.grenade); }
  void fightRestored() override { calls.push_back("restored"); }
  void saveFailed(const WriteResult&) override { calls.push_back("save failed"); }

  int exploded(Grenade* grenade) {
    calls.push_back("exploded " + grenade->name);
    return 0;
  }

  Character* shown = nullptr;
  bool busyNow = false;
  std::vector<std::string> calls;
};

std::string namesOf(const std::list<Character*>& list) {
  std::string names;
  for (const Character* c : list) names += (names.empty() ? "" : " ") + c->name;
  return names;
}

class FightHistoryTest : public ::testing::Test {
 public:
  FightHistoryTest() {
    test_support::resetProcessState();
    for (const char* name : {"Ann", "Bob"}) {
      auto* c = new Character(false);
      c->name = name;
      playerCharacters.push_back(c);
    }
    ann = playerCharacters.front();
    bob = playerCharacters.back();
  }
  ~FightHistoryTest() override {
    // The histories watch the characters: they go first.
    histories.clear();
    fights.clear();
    test_support::resetProcessState();
  }

  // A history of its own model and view, saved in the campaign (or at `file`).
  FightHistory& newHistory(std::filesystem::path file = {}) {
    fights.push_back(std::make_unique<Fight>());
    views.push_back(std::make_unique<RecordingView>());
    histories.push_back(std::make_unique<FightHistory>(
        *fights.back(), *views.back(), file.empty() ? campaign.file("combat.sav") : file));
    return *histories.back();
  }

  Grenade* grenade(const std::string& name, int timer) {
    auto* g = new Grenade(name, "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                          {5, 10, 15, 20});
    g->timer = timer;
    return g;
  }

  test_support::ScratchCampaign campaign;
  Character* ann = nullptr;
  Character* bob = nullptr;
  std::vector<std::unique_ptr<Fight>> fights;
  std::vector<std::unique_ptr<RecordingView>> views;
  std::vector<std::unique_ptr<FightHistory>> histories;
};

// Two steps, then undo: the model and the round fields go back to the first step, and the view
// is asked to close its round dialogues, show the combatant shown then, and follow the fight.
TEST_F(FightHistoryTest, UndoTakesTheModelBackAndTheViewShowsIt) {
  FightHistory& history = newHistory();
  Fight& fight = *fights.back();
  RecordingView& view = *views.back();
  history.begin();
  ASSERT_TRUE(history.running());
  EXPECT_FALSE(history.canUndo()) << "the state before the fight is no step";

  fight.join(*ann);
  view.shown = ann;
  history.stepCompleted("Combatant added");
  fight.join(*bob);
  fight.giveTurn(bob);
  bob->actionsLeft = 2;
  view.shown = bob;
  history.stepCompleted("Combatant added");
  ASSERT_EQ(namesOf(fight.combatants()), "Ann Bob");

  std::string undone;
  ASSERT_TRUE(history.undo(&undone));
  EXPECT_EQ(undone, "Combatant added");
  EXPECT_EQ(namesOf(fight.combatants()), "Ann");
  EXPECT_EQ(fight.current(), nullptr);
  EXPECT_EQ(bob->actionsLeft, 0) << "the round field goes back with the step";
  EXPECT_EQ(view.calls, (std::vector<std::string>{"close", "show Ann", "restored"}));

  ASSERT_TRUE(history.undo());
  EXPECT_TRUE(fight.combatants().empty());
  EXPECT_FALSE(history.undo()) << "nothing before the fight";
}

// A sheet edit made between two steps is kept apart from the next step, so undoing that step
// leaves it; what the step changed goes back.
TEST_F(FightHistoryTest, AnEditBetweenStepsOutlivesTheUndoOfTheNextStep) {
  FightHistory& history = newHistory();
  Fight& fight = *fights.back();
  history.begin();
  fight.join(*ann);
  history.stepCompleted("Combatant added");

  ann->characterPoints = 7;  // on the sheet
  history.stepStarting();
  fight.join(*bob);
  ann->moveSpeed = 2;
  history.stepCompleted("Combatant added");

  ASSERT_TRUE(history.undo());
  EXPECT_EQ(ann->characterPoints, 7);
  EXPECT_EQ(ann->moveSpeed, 0);
  EXPECT_EQ(namesOf(fight.combatants()), "Ann");
}

// A grenade in flight and a blast waiting in its box when the target step was taken: the model
// gets both back, the grenade goes off through the view's handler, the box opens through the view.
TEST_F(FightHistoryTest, GrenadesAndWaitingBlastsComeBackThroughTheView) {
  FightHistory& history = newHistory();
  Fight& fight = *fights.back();
  RecordingView& view = *views.back();
  history.begin();
  fight.join(*ann);
  fight.launch(std::unique_ptr<Grenade>(grenade("Pop", 2)), FightSpot{3.5f, 2});
  const std::unique_ptr<Grenade> bang(grenade("Bang", 0));
  const Blast blast = Blast::of(*bang, FightSpot{1, 1.5f});
  fight.blastWaits(blast);
  history.stepCompleted("Throw");

  fight.releaseAll();
  fight.blastTaken(blast);
  history.stepCompleted("Blast");

  ASSERT_TRUE(history.undo());
  ASSERT_EQ(fight.grenades().size(), 1u);
  EXPECT_EQ(fight.grenades().front().grenade->name, "Pop");
  EXPECT_EQ(fight.grenades().front().spot, (FightSpot{3.5f, 2}));
  EXPECT_EQ(fight.blasts(), std::vector<Blast>{blast});
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"close", "show nobody", "blast Bang", "restored"}));
  fight.grenades().front().grenade->explode();
  EXPECT_EQ(view.calls.back(), "exploded Pop");
}

// Every save that fails goes to the view, which decides how to tell it; nothing is saved.
TEST_F(FightHistoryTest, AFailedSaveIsTheViewsToReport) {
  const auto file = campaign.dir() / "gone" / "combat.sav";
  FightHistory& history = newHistory(file);
  Fight& fight = *fights.back();
  RecordingView& view = *views.back();
  history.begin();
  EXPECT_EQ(view.calls, std::vector<std::string>{"save failed"});
  fight.join(*ann);
  history.stepCompleted("Combatant added");
  EXPECT_EQ(view.calls, (std::vector<std::string>{"save failed", "save failed"}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

// What one history saved, another finds and offers once; taken up, it resumes into its own
// model exactly as the first one stood, undo history included.
TEST_F(FightHistoryTest, ASavedFightIsOfferedOnceAndResumesIntoAnotherModel) {
  FightHistory& first = newHistory();
  Fight& fight = *fights.back();
  first.begin();
  fight.join(*ann);
  fight.join(*bob);
  fight.giveTurn(bob);
  first.stepCompleted("Combatant added");

  FightHistory& second = newHistory();
  Fight& resumed = *fights.back();
  std::string reason;
  ASSERT_TRUE(second.offerSaved(reason)) << reason;
  EXPECT_TRUE(second.offersSaved());
  LoadedFight offered = second.takeOffer();
  EXPECT_FALSE(second.offersSaved()) << "offered once";
  EXPECT_TRUE(second.takeOffer().history.empty());

  second.resume(std::move(offered));
  EXPECT_EQ(namesOf(resumed.combatants()), "Ann Bob");
  EXPECT_EQ(resumed.current(), bob);
  EXPECT_EQ(second.snapshots().size(), first.snapshots().size());
  ASSERT_TRUE(second.undo());
  EXPECT_TRUE(resumed.combatants().empty());

  // Nothing to offer once the fight has ended.
  second.end();
  FightHistory& third = newHistory();
  EXPECT_FALSE(third.offerSaved(reason));
  EXPECT_EQ(reason, "");
  EXPECT_FALSE(third.offersSaved());
}

}  // namespace
