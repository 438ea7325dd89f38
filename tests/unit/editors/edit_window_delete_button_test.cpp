// The red "X" of editor rows: what each kind removes from its owner, and that the owner is
// notified so that its editors rebuild.

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/delete_button.h"
#include "lists_fixture.h"

namespace {

// Counts the changes a record notifies.
struct ChangeCounter : Observer {
  explicit ChangeCounter(Observed& record) { observe(record); }
  void refresh() override { ++changes; }
  int changes = 0;
};

// Learns of its record's destruction: a standard observer destroys itself then.
struct DeathWatch : Observer {
  explicit DeathWatch(bool* destroyed) : destroyed(destroyed) {}
  ~DeathWatch() override { *destroyed = true; }
  void refresh() override {}
  bool* destroyed;
};

class DeleteButtonTest : public editors_test::ListsTest {
 protected:
  Character* ann = character("Ann");
};

TEST_F(DeleteButtonTest, IsARedXNamedAfterItsRecord) {
  auto* skill = new Skill("Dodge", DiceCode(3, 1));
  ann->addSkill(skill);
  auto* penalty = new Penalty("Sprained Ankle", DiceCode(0, 2), 8, "Running");
  ann->addPenalty(penalty);
  root.foreground.a = 0.8f;
  auto* forSkill = new DeleteButton<Character, Skill>(ann, skill, &root, 0.5f, 6, 1.125f, 1.5f);
  auto* forPenalty = new DeleteButton<Character, Penalty>(ann, penalty, &root, 0.5f, 8, 1, 1);
  EXPECT_EQ(forSkill->caption, "X");
  EXPECT_EQ(forSkill->name, "Dodge");
  EXPECT_EQ(forPenalty->name, "Sprained Ankle");
  EXPECT_EQ(forSkill->foreground, (Colour{1, 0, 0, 0.8f}));
  EXPECT_FLOAT_EQ(forSkill->x, 0.5f);
  EXPECT_FLOAT_EQ(forSkill->width, 1.125f);
  EXPECT_EQ(forSkill->owner, ann);
  EXPECT_EQ(forSkill->record, skill);
  EXPECT_EQ(forSkill->onClick.target(), forSkill);
}

TEST_F(DeleteButtonTest, ASkillIsTakenFromTheCharacterAndDestroyed) {
  auto* dodge = new Skill("Dodge", DiceCode(3, 1));
  ann->addSkill(dodge);
  ann->addSkill(new Skill("Running", DiceCode(2, 0)));
  ChangeCounter sheet(*ann);
  bool skillDestroyed = false;
  (new DeathWatch(&skillDestroyed))->observe(*dodge);
  auto* button = new DeleteButton<Character, Skill>(ann, dodge, &root, 10, 10, 1.125f, 1.5f);
  clickOn(button);
  ASSERT_EQ(ann->skills.size(), 1u);
  EXPECT_EQ(ann->skills.front()->name, "Running");
  EXPECT_EQ(sheet.changes, 1);
  EXPECT_TRUE(skillDestroyed);
  EXPECT_EQ(button->record, nullptr);
  // A second click before the sheet rebuilds does nothing more.
  clickOn(button);
  EXPECT_EQ(ann->skills.size(), 1u);
}

TEST_F(DeleteButtonTest, APenaltyIsTakenFromTheCharacterAndDestroyed) {
  auto* ankle = new Penalty("Sprained Ankle", DiceCode(0, 2), 8, "Running");
  ann->addPenalty(ankle);
  ChangeCounter sheet(*ann);
  auto* button = new DeleteButton<Character, Penalty>(ann, ankle, &root, 10, 10, 1.125f, 1.5f);
  EXPECT_EQ(button->remove(button), 1);
  EXPECT_TRUE(ann->penalties.empty());
  EXPECT_EQ(sheet.changes, 1);
}

TEST_F(DeleteButtonTest, AnItemInUseIsPutDownTakenOutOfTheInventoryAndDestroyed) {
  auto* vest = new Armor("Padded Vest", DiceCode(1, 0), DiceCode(0, 2), DiceCode(1, 0));
  auto* knife =
      new MeleeWeapon("Combat Knife", "Melee Combat", DiceCode(1, 0), 1, 0, true, DiceCode(3, 0));
  ann->addItem(vest);
  ann->addItem(knife);
  ann->equip(vest);
  ann->equip(knife);
  ASSERT_EQ(ann->penalties.size(), 1u);  // the vest's "Armor" penalty
  ChangeCounter sheet(*ann);

  auto* forVest = new DeleteButton<Character, Item>(ann, vest, &root, 10, 10, 1.125f, 1.5f);
  auto* forKnife = new DeleteButton<Character, Item>(ann, knife, &root, 10, 12, 1.125f, 1.5f);
  EXPECT_EQ(forVest->remove(forVest), 1);
  EXPECT_EQ(forKnife->remove(forKnife), 1);
  EXPECT_TRUE(ann->inventory.empty());
  EXPECT_EQ(ann->armor, &noArmor);
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  EXPECT_TRUE(ann->penalties.empty());
  EXPECT_GE(sheet.changes, 2);
  // Destroyed: the inventory owned them (the sanitizer build would report a leak otherwise).
}

TEST_F(DeleteButtonTest, AFactionMemberIsRemovedFromTheFaction) {
  Faction* watch = faction("Watch");
  Character* bo = character("Bo");
  addMember(*watch, ann);
  addMember(*watch, bo);
  ChangeCounter editor(*watch);
  auto* button = new DeleteButton<Faction, Character>(watch, ann, &root, 0.5f, 3.75f, 1.125f, 1.5f);
  EXPECT_EQ(button->name, "Ann");
  clickOn(button);
  EXPECT_EQ(watch->members, std::list<Character*>{bo});
  EXPECT_EQ(ann->faction, nullptr);
  EXPECT_EQ(editor.changes, 1);
  // No longer a member: a second removal changes nothing and notifies nobody.
  button->remove(button);
  EXPECT_EQ(editor.changes, 1);
}

}  // namespace
