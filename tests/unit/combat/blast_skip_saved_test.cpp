// A blast that is done with without a step of its own, left unresolved ("OK" in the "Kaboom" box)
// or resolved without catching anybody, is saved as such at once: the fight resumed after a crash
// does not bring the box back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "combat/blast.h"
#include "fight_fixture.h"
#include "ui/button.h"

namespace fight_test {
namespace {

class BlastSkipSavedTest : public FightTest {};

struct LeftBlast {
  const char* name;
  // Where the grenade lies when it goes off; none: off the map, where it catches nobody.
  bool onTheMap;
  // The button of the "Kaboom" box that is pressed.
  const char* button;
};

TEST_F(BlastSkipSavedTest, ABlastDoneWithWithoutAStepIsSavedAndNotOfferedAgainOnResume) {
  const LeftBlast cases[] = {
      {"left unresolved", true, "OK"},
      {"resolved, catching nobody", false, "Resolve Blast"},
  };
  for (const LeftBlast& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    startFight();
    auto* grenade = new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {0, 1, 2, 3},
                                DamageType::Physical, {5, 10, 15, 20});
    std::optional<FightSpot> spot;
    if (c.onTheMap) spot = FightSpot{cell(3, 1).centre.x, cell(3, 1).centre.y};
    combat->fight.launch(std::unique_ptr<Grenade>(grenade), spot);
    combat->grenadeExploded(grenade);
    other();     // the next step saves the fight with the box open
    declare(1);  // the next fighter's count, whose question would cover the box
    ASSERT_EQ(childrenOf<KaboomBox>(*combat).size(), 1u);
    ASSERT_EQ(combat->history.snapshots().back().blasts.size(), 1u);
    const size_t steps = combat->history.snapshots().size();

    KaboomBox* box = childrenOf<KaboomBox>(*combat).front();
    Window* pressed = nullptr;
    for (Window* child : box->children) {
      if (auto* b = dynamic_cast<Button*>(child); b != nullptr && b->caption == c.button) {
        pressed = b;
      }
    }
    ASSERT_NE(pressed, nullptr);
    clickOn(pressed);
    ASSERT_TRUE(childrenOf<KaboomBox>(*combat).empty());
    EXPECT_TRUE(combat->history.snapshots().back().blasts.empty());
    EXPECT_EQ(combat->history.snapshots().size(), steps) << "no step of its own";

    // The program stops here and starts again.
    restart();
    ASSERT_TRUE(combat->offersResume());
    clickOn(combat->undoButton);
    EXPECT_FALSE(combat->offersResume());
    EXPECT_TRUE(childrenOf<KaboomBox>(*combat).empty()) << "the blast stays done with";
  }
}

}  // namespace
}  // namespace fight_test
