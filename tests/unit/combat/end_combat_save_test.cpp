// After "End Combat" the fight's wounds are offered for saving: "Save the fighters?" names those
// who fought (also those taken out) whose files do not hold their changes, "Save All" saves them
// as their sheets do and says how many, "Not Now" saves nothing, and a fight that changed nobody
// asks nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/save_offer.h"
#include "editors/unsaved_changes.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "rounds_fixture.h"
#include "ui/text.h"

namespace {

using rounds_test::RoundsTest;

class EndCombatSaveTest : public RoundsTest {
 protected:
  EndCombatSaveTest() { loadAllRecords(campaign()); }
  ~EndCombatSaveTest() override {
    setAtomicWriteFault(std::nullopt);
    root.destroyChildren();
    forgetSavedStates();
    clearAllRecords();
  }
  // Three fighters on the map, their files up to date; the fight begins.
  void fightBegins() {
    build();
    ann = fighter("Ann");
    bob = fighter("Bob");
    cyd = fighter("Cyd");
    for (Character* c : {ann, bob, cyd}) rememberAsSaved(*c);
    join(ann, 0, 0);
    join(bob, 2, 1);
    join(cyd, 4, 2);
    pressBegin();
  }
  SaveOffer* offer() const {
    for (Window* child : root.children) {
      if (auto* o = dynamic_cast<SaveOffer*>(child)) return o;
    }
    return nullptr;
  }
  static Button* buttonOf(const Window* w, const std::string& caption) {
    for (Window* child : w->children) {
      if (auto* b = dynamic_cast<Button*>(child); b != nullptr && b->caption == caption) return b;
    }
    return nullptr;
  }
  MessageBox* lastBox() const { return dynamic_cast<MessageBox*>(root.children.back()); }
  std::string file(const std::string& name) const { return scratch.read(name).value_or(""); }

  Character* ann = nullptr;
  Character* bob = nullptr;
  Character* cyd = nullptr;
};

// Ann is wounded in the fight, Cyd wounded and taken out, Bob untouched: the offer names two.
// The first "Save All" fails for Cyd's file and says so; the second saves him.
TEST_F(EndCombatSaveTest, SaveAllSavesTheChangedFightersAndSaysHowMany) {
  fightBegins();
  ann->setWoundLevel(2);
  cyd->setWoundLevel(1);
  ASSERT_TRUE(combat->removeCombatant(cyd));
  EXPECT_EQ(offer(), nullptr) << "nothing asked while the fight runs";

  clickOn(combat->endButton);
  SaveOffer* open = offer();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->title, "Save the fighters?");
  EXPECT_EQ(dynamic_cast<Text*>(open->children.front())->text,
            "2 fighters have changes that are not saved.");
  ASSERT_NE(buttonOf(open, "Not Now"), nullptr);

  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 0, 0, "Cyd.chr"));
  clickOn(buttonOf(open, "Save All"));
  setAtomicWriteFault(std::nullopt);
  EXPECT_EQ(offer(), nullptr);
  ASSERT_NE(lastBox(), nullptr);
  EXPECT_EQ(lastBox()->title, "Not Saved");
  EXPECT_EQ(lastBox()->messageText->text,
            "Saved 1 of 2. Could not save \"Cyd.chr\": No space left on device. Nothing on disk "
            "was changed.");
  EXPECT_NE(file("Ann.chr").find("[Health]"), std::string::npos) << file("Ann.chr");
  EXPECT_FALSE(hasUnsavedChanges(*ann));
  EXPECT_TRUE(hasUnsavedChanges(*cyd));
  EXPECT_FALSE(scratch.exists("Bob.chr")) << "unchanged, not written";
  lastBox()->close(lastBox());

  // A second fight with Cyd alone: his wound is still to be saved, and now is.
  join(cyd, 4, 2);
  pressBegin();
  clickOn(combat->endButton);
  ASSERT_NE(offer(), nullptr);
  EXPECT_EQ(dynamic_cast<Text*>(offer()->children.front())->text,
            "1 fighter has changes that are not saved.");
  clickOn(buttonOf(offer(), "Save All"));
  ASSERT_NE(lastBox(), nullptr);
  EXPECT_EQ(lastBox()->title, "Saved");
  EXPECT_EQ(lastBox()->messageText->text, "Saved 1 fighter.");
  EXPECT_FALSE(hasUnsavedChanges(*cyd));
  EXPECT_EQ(file("characters.idx"), "Ann\nCyd\n");
}

// "Not Now" saves nothing; a fight that changed nobody's file asks nothing; a fighter deleted
// while the offer is open is neither saved nor looked at.
TEST_F(EndCombatSaveTest, NotNowNothingChangedAndADeletedFighter) {
  fightBegins();
  ann->characterPoints = 4;
  clickOn(combat->endButton);
  ASSERT_NE(offer(), nullptr);
  clickOn(buttonOf(offer(), "Not Now"));
  EXPECT_EQ(offer(), nullptr);
  EXPECT_EQ(dynamic_cast<MessageBox*>(root.children.back()), nullptr);
  EXPECT_FALSE(scratch.exists("Ann.chr"));
  EXPECT_FALSE(closeAnswered()) << "the program is not ending";

  rememberAsSaved(*ann);
  join(bob, 2, 1);
  pressBegin();
  clickOn(combat->endButton);
  EXPECT_EQ(offer(), nullptr) << "nothing to save";

  join(ann, 0, 0);
  join(bob, 2, 1);
  pressBegin();
  ann->characterPoints = 5;
  bob->characterPoints = 6;
  clickOn(combat->endButton);
  ASSERT_NE(offer(), nullptr);
  delete bob;
  bob = nullptr;
  clickOn(buttonOf(offer(), "Save All"));
  ASSERT_NE(lastBox(), nullptr);
  EXPECT_EQ(lastBox()->messageText->text, "Saved 1 fighter.");
  EXPECT_EQ(file("characters.idx"), "Ann\n");
}

}  // namespace
