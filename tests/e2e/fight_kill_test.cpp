// A fight in the real program killed with SIGKILL at moments spread over several steps, then
// started again on the same campaign: "Resume Fight" must bring back the fight at the last whole
// step, whichever moment the kill hit (before the step's click was read, while its save was under
// way, after it, or in the middle of a step's dialogues), and the file must never be refused.
//
// A first run fights the steps without a kill and keeps the saved fight's last snapshot after
// each of them: what a resumed fight must equal. Then one program after another is killed at a
// step, at a moment drawn from a seeded generator (the seed is printed; TAVREL_KILL_SEED replays
// it); the next one resumes, its saved fight must be that of the step before the kill or that of
// the killed step, and it goes on from there, doing again a step that the kill lost.
//
// Screen positions (kept in combat_campaign.h): the action window's "Reload" at (2, 29) and
// "Other" at (13, 29), "Begin Combat" at (1, 43), "Undo" and "Resume Fight" at (9, 48.875); the
// fight's dialogues are found on screen.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using namespace e2e_combat;

// Where a step is cut: `gesture` counts the gestures of the step that are made whole (a click
// or a typed roll); the next one is begun, its last input sent, and the kill follows `delay`
// later. A step of one gesture is thus killed right after the click that completes it.
struct Cut {
  int gesture = 0;
  std::chrono::milliseconds delay{0};
};

// A click whose release is the last input before a cut: the program may not even have read it.
void clickThenCut(e2e::Program& program, double x, double y) {
  program.moveTo(x, y);
  program.pressButton();
  program.waitDispatched();
  program.releaseButton();
}

// Runs the gestures of a step in order, or the first `cut->gesture` of them whole and the next
// one up to its last input; returns false when the step was cut.
using Gesture = std::function<void(e2e::Program&, bool whole)>;
bool run(e2e::Program& program, const std::vector<Gesture>& gestures, const Cut* cut) {
  for (int i = 0; i < static_cast<int>(gestures.size()); ++i) {
    const bool last = cut != nullptr && i == cut->gesture;
    gestures[static_cast<std::size_t>(i)](program, !last);
    if (last) {
      std::this_thread::sleep_for(cut->delay);
      kill(program.pid(), SIGKILL);
      EXPECT_EQ(program.waitForExit(), 128 + SIGKILL);
      return false;
    }
  }
  return true;
}

Gesture clickAt(double x, double y) {
  return [x, y](e2e::Program& program, bool whole) {
    if (whole) {
      program.click(x, y);
    } else {
      clickThenCut(program, x, y);
    }
  };
}

// Types a roll; a cut one is typed and its "Done" clicked without waiting.
Gesture roll(const std::string& total) {
  return [total](e2e::Program& program, bool whole) {
    if (whole) {
      typeRoll(program, total);
      return;
    }
    const auto at = typeIntoRoller(program, total);
    ASSERT_TRUE(at);
    const e2e::UnitPlace done = *at + kMainButton;
    clickThenCut(program, done.x, done.y);
  };
}

// The fight's steps after its start, each a list of gestures. Step 1: Ann shoots Bob, who does
// not react (hit, 10 damage against 5: wounded), through the reaction request, three rolls and
// the attack dialogue. Step 2: Cid, asked next, declares one action. Step 3: Cid's "Other".
// Step 4: Ann reloads. Step 5: "Undo" takes the reload back. Step 6: "Undo" takes Cid's "Other"
// back, which only a fight resumed with its history can do.
std::vector<std::vector<Gesture>> steps() {
  const Gesture reaction = [](e2e::Program& program, bool whole) {
    const auto at = waitOpen(program, kReactionRequest);
    ASSERT_TRUE(at) << "the reaction request";
    const e2e::UnitPlace button = *at + kDontReact;
    clickAt(button.x, button.y)(program, whole);
  };
  const Gesture attackOk = [](e2e::Program& program, bool whole) {
    ASSERT_TRUE(program.waitUntil([&] { return !rollerOpen(program); }));
    const auto at = waitOpen(program, kActionDialogue);
    ASSERT_TRUE(at) << "the attack dialogue";
    const e2e::UnitPlace button = *at + kOk;
    clickAt(button.x, button.y)(program, whole);
  };
  const Gesture declareOne = [](e2e::Program& program, bool) { declare(program, "1"); };
  return {
      {clickAt(unitX(3.5), unitY(1)), reaction, roll("15"), roll("10"), roll("5"), attackOk},
      {declareOne},
      {clickAt(kOtherX, kOtherY)},
      {clickAt(kReloadX, kReloadY)},
      {clickAt(kUndoX, kUndoY)},
      {clickAt(kUndoX, kUndoY)},
  };
}

// Drags the three characters onto the map, begins the fight, rolls initiative (Ann 14, Bob 9,
// Cid 4) and declares Ann's three actions.
void beginFight(e2e::Program& program) {
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.drag(1.5, 7.5, unitX(1), unitY(1));
  program.drag(1.5, 9.5, unitX(3.5), unitY(1));
  program.drag(1.5, 11.5, unitX(2.25), unitY(3));
  program.rightClick(15, 8);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.click(kBeginX, kBeginY);
  ASSERT_TRUE(program.waitUntil([&] { return rollerOpen(program); }));
  typeRoll(program, "14");
  typeRoll(program, "9");
  typeRoll(program, "4");
  declare(program, "3");
}

unsigned seed() {
  if (const char* given = std::getenv("TAVREL_KILL_SEED")) {
    return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  }
  return std::random_device{}();
}

void writeCampaign(e2e::Campaign& campaign) {
  writeFighters(campaign,
                {{"Ann", character(kPistol)}, {"Bob", character("")}, {"Cid", character("")}},
                flatMap());
}

TEST(FightKill, AFightKilledAtAnyMomentResumesAtItsLastWholeStep) {
  const auto all = steps();

  // The saved fight after the start (index 0) and after each step.
  std::vector<std::string> expected;
  {
    e2e::Campaign reference;
    writeCampaign(reference);
    e2e::Program program(reference);
    ASSERT_TRUE(program.started());
    beginFight(program);
    if (HasFatalFailure()) return;
    expected.push_back(lastSnapshot(reference));
    for (const auto& step : all) {
      run(program, step, nullptr);
      if (HasFatalFailure()) return;
      expected.push_back(lastSnapshot(reference));
    }
    EXPECT_EQ(program.closeAndWait(), 0);
  }
  ASSERT_EQ(woundLevelIn(expected[1], "Bob"), 1) << "Bob wounded by the shot";
  ASSERT_NE(expected[4].find("|Pistol|100|Pistols|3|0|0|3|10|30|60|6|6\n"), std::string::npos)
      << "reloaded";
  ASSERT_EQ(expected[5], expected[3]) << "the undo went back to before the reload";
  ASSERT_NE(expected[6], expected[5]) << "the second undo";

  const unsigned chosen = seed();
  std::printf("fight kill seed %u (TAVREL_KILL_SEED=%u replays it)\n", chosen, chosen);
  SCOPED_TRACE("TAVREL_KILL_SEED=" + std::to_string(chosen));
  std::mt19937 random(chosen);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  e2e::Campaign campaign;
  writeCampaign(campaign);
  // The steps whose saved fight is whole on file: the start is 0.
  int done = 0;
  // Kills at the shot (in its dialogues or at its last click), at "Other", at the reload and at
  // the undo; whatever a kill loses is done again by the next program.
  for (const int killed : {1, 3, 4, 5}) {
    SCOPED_TRACE("the kill in step " + std::to_string(killed));
    e2e::Program program(campaign);
    ASSERT_TRUE(program.started());
    if (done == 0 && !campaign.exists("combat.sav")) {
      beginFight(program);
    } else {
      program.click(kUndoX, kUndoY);  // "Resume Fight"
    }
    if (HasFatalFailure()) return;
    ASSERT_EQ(lastSnapshot(campaign), expected[static_cast<std::size_t>(done)]);
    for (; done + 1 < killed; ++done) {
      run(program, all[static_cast<std::size_t>(done)], nullptr);
      if (HasFatalFailure()) return;
      ASSERT_EQ(lastSnapshot(campaign), expected[static_cast<std::size_t>(done + 1)]);
    }
    const auto& step = all[static_cast<std::size_t>(killed - 1)];
    const Cut cut{below(static_cast<int>(step.size())), std::chrono::milliseconds(below(30))};
    std::printf("step %d cut at gesture %d of %zu, %lld ms after its last input\n", killed,
                cut.gesture + 1, step.size(), static_cast<long long>(cut.delay.count()));
    run(program, step, &cut);
    if (HasFatalFailure()) return;

    // Before the program starts again: the file reads as the step before or the killed one.
    const std::string saved = campaign.read("combat.sav").value_or("");
    ASSERT_EQ(saved.rfind("tavrel-fight|3\n", 0), 0u) << "the header of the saved fight";
    const std::string now = lastSnapshot(campaign);
    if (now == expected[static_cast<std::size_t>(killed)]) {
      done = killed;
    } else {
      EXPECT_EQ(now, expected[static_cast<std::size_t>(killed - 1)])
          << "neither the step before the kill nor the killed one";
      done = killed - 1;
    }
    std::printf("step %d %s\n", killed, done == killed ? "saved" : "lost");
  }

  // The last start resumes after the last kill, and the fight ends where the reference's did: the
  // resumed history takes the rest, the last undo included.
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  program.click(kUndoX, kUndoY);  // "Resume Fight"
  ASSERT_EQ(lastSnapshot(campaign), expected[static_cast<std::size_t>(done)]);
  for (; done < static_cast<int>(all.size()); ++done) {
    run(program, all[static_cast<std::size_t>(done)], nullptr);
    if (HasFatalFailure()) return;
    ASSERT_EQ(lastSnapshot(campaign), expected[static_cast<std::size_t>(done + 1)]);
  }
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
