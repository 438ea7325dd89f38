// A blast left unresolved ("OK" in the "Kaboom" box) is saved as such at once: the fight resumed
// after a crash does not bring the box back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/blast.h"
#include "fight_fixture.h"
#include "ui/button.h"

namespace fight_test {
namespace {

class BlastSkipSavedTest : public FightTest {};

TEST_F(BlastSkipSavedTest, ASkippedBlastIsSavedAndNotOfferedAgainOnResume) {
  startFight();
  auto* grenade = new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {0, 1, 2, 3}, DamageType::Physical,
                              {5, 10, 15, 20});
  combat->fight.launch(std::unique_ptr<Grenade>(grenade),
                       FightSpot{cell(3, 1).centre.x, cell(3, 1).centre.y});
  combat->grenadeExploded(grenade);
  other();     // the next step saves the fight with the box open
  declare(1);  // the next fighter's count, whose question would cover the box
  ASSERT_EQ(childrenOf<KaboomBox>(*combat).size(), 1u);
  ASSERT_EQ(combat->history.snapshots().back().blasts.size(), 1u);

  KaboomBox* box = childrenOf<KaboomBox>(*combat).front();
  Window* ok = nullptr;
  for (Window* child : box->children) {
    if (auto* b = dynamic_cast<Button*>(child); b != nullptr && b->caption == "OK") ok = b;
  }
  ASSERT_NE(ok, nullptr);
  clickOn(ok);
  ASSERT_TRUE(childrenOf<KaboomBox>(*combat).empty());
  EXPECT_TRUE(combat->history.snapshots().back().blasts.empty());

  // The program stops here and starts again.
  root.destroyChildren();
  combat = nullptr;
  for (Character* c : {ann, bob, cid}) {
    c->resetForCombat();
    c->cell = nullptr;
  }
  build();
  ASSERT_TRUE(combat->offersResume());
  clickOn(combat->undoButton);
  EXPECT_TRUE(childrenOf<KaboomBox>(*combat).empty()) << "the skipped blast stays skipped";
}

}  // namespace
}  // namespace fight_test
