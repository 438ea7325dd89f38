/*
 * Checks how factions hold characters: they enter a global list when built, sort members by
 * Perception after penalties, and share one initiative. Membership is recorded on both sides, in
 * the faction's member list and the character's faction pointer, and the tests check that the two
 * agree after adding, moving, removing and destroying. Observers count refreshes to show which
 * changes are announced. In combat the order matters: a faction takes a roll only after a reset
 * has set its initiative to -1.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "rules/character.h"
#include "rules/faction.h"
#include "rules_fixture.h"

namespace {

std::vector<std::string> names(const Faction& faction) {
  std::vector<std::string> list;
  for (const Character* c : faction.members) list.push_back(c->name);
  return list;
}

}  // namespace

// Owns the characters it creates. Google Test destroys the fixture after the test body, so
// factions local to a test go first, while their members still exist.
class FactionTest : public RulesTest {
 protected:
  // A player character with a Perception code and an optional penalty on Perception.
  Character* member(const std::string& name, DiceCode perception, DiceCode penalty = {}) {
    auto* c = new Character(false);
    c->name = name;
    if (perception.dice != 0 || perception.pips != 0) give(*c, "Perception", perception);
    if (penalty.dice != 0 || penalty.pips != 0) {
      c->addPenalty(new Penalty("Hurt", penalty, -1, "Perception"));
    }
    owned_.emplace_back(c);
    return c;
  }

 private:
  std::vector<std::unique_ptr<Character>> owned_;
};

TEST_F(FactionTest, ConstructionAndTheFactionList) {
  // The list is global, so a faction left behind by another test would spoil the comparisons
  // below.
  ASSERT_TRUE(factionList.empty());
  auto* red = new Faction("Red", 1.0f, 0.0f, 0.25f);
  auto* blue = new Faction("Blue", 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(factionList, (std::list<Faction*>{red, blue}));
  EXPECT_EQ(red->name, "Red");
  EXPECT_TRUE(red->members.empty());
  EXPECT_EQ(red->initiative, 0);
  EXPECT_EQ(red->colour, (std::array<float, 3>{1.0f, 0.0f, 0.25f}));
  delete red;
  EXPECT_EQ(factionList, (std::list<Faction*>{blue}));
  delete blue;
  EXPECT_TRUE(factionList.empty());
}

TEST_F(FactionTest, MembersSortByEffectivePerception) {
  Faction team("Team", 0, 0, 1);
  Character* steady = member("Steady", {3, 0});
  Character* hurt = member("Hurt", {3, 2}, {1, 0});  // 2D+2 after the penalty
  Character* sharp = member("Sharp", {4, 0});
  Character* blind = member("Blind", {});  // no Perception: 0D+0
  Character* keen = member("Keen", {3, 1});
  for (Character* c : {hurt, blind, steady, keen, sharp}) EXPECT_TRUE(addMember(team, c));
  // Dice outrank pips: Hurt's 3D+2 less 1D is 2D+2, which falls below Steady's 3D+0.
  EXPECT_EQ(names(team), (std::vector<std::string>{"Sharp", "Keen", "Steady", "Hurt", "Blind"}));
  for (Character* c : team.members) EXPECT_EQ(c->faction, &team);

  // Penalties change the order only when the faction re-sorts.
  sharp->addPenalty(new Penalty("Smoke", DiceCode(2, 0), 2, "All"));
  EXPECT_EQ(team.members.front(), sharp);
  // Sharp is now at 4D less 2D, or 2D+0: below Hurt's 2D+2 and above Blind's 0D+0. Until this call
  // the list keeps its old order.
  sortMembers(team);
  EXPECT_EQ(names(team), (std::vector<std::string>{"Keen", "Steady", "Hurt", "Sharp", "Blind"}));
}

TEST_F(FactionTest, AddingAndRemovingMembers) {
  Faction a("A", 1, 0, 0);
  Faction b("B", 0, 1, 0);
  auto* aEditor = new CountingObserver;
  auto* bEditor = new CountingObserver;
  aEditor->observe(a);
  bEditor->observe(b);
  Character* first = member("First", {3, 0});
  Character* second = member("Second", {2, 0});

  EXPECT_FALSE(addMember(a, nullptr));
  EXPECT_TRUE(addMember(a, first));
  EXPECT_TRUE(addMember(a, second));
  EXPECT_EQ(aEditor->refreshes, 2);
  EXPECT_FALSE(addMember(a, first)) << "already a member";
  EXPECT_EQ(names(a), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(aEditor->refreshes, 2);

  // Moving to another faction leaves the old one; both are told.
  EXPECT_TRUE(addMember(b, first));
  EXPECT_EQ(names(a), (std::vector<std::string>{"Second"}));
  EXPECT_EQ(names(b), (std::vector<std::string>{"First"}));
  EXPECT_EQ(first->faction, &b);
  // Two additions and one departure make three; the refused null and the repeated add sent no
  // refresh.
  EXPECT_EQ(aEditor->refreshes, 3);
  EXPECT_EQ(bEditor->refreshes, 1);

  removeMember(a, *first);  // not a member of a: nothing happens
  EXPECT_EQ(first->faction, &b);
  EXPECT_EQ(aEditor->refreshes, 3);
  removeMember(b, *first);
  EXPECT_TRUE(b.members.empty());
  EXPECT_EQ(first->faction, nullptr);
  EXPECT_EQ(bEditor->refreshes, 2);
  delete aEditor;
  delete bEditor;
}

TEST_F(FactionTest, DestroyedFactionLeavesNoDanglingMembership) {
  auto* doomed = new Faction("Doomed", 0, 0, 0);
  Character* c = member("C", {2, 0});
  addMember(*doomed, c);
  delete doomed;
  EXPECT_EQ(c->faction, nullptr);
  // With the faction gone, the character falls back on its own initiative, still -1 because it has
  // not rolled.
  EXPECT_EQ(c->getInitiative(), -1);
}

TEST_F(FactionTest, SharedInitiative) {
  Faction team("Team", 0, 0, 1);
  auto* editor = new CountingObserver;
  editor->observe(team);
  Character* leader = member("Leader", {4, 0});
  Character* follower = member("Follower", {2, 0});
  Character* loner = member("Loner", {3, 0});
  addMember(team, follower);
  addMember(team, leader);
  // Adding members already caused refreshes, so later checks count from this baseline.
  const int notified = editor->refreshes;

  // A faction that has never been reset keeps 0 and refuses the members' rolls.
  follower->setInitiative(12);
  EXPECT_EQ(team.initiative, 0);
  EXPECT_EQ(follower->initiative, -1);

  // A round begins: the first reset forgets the faction's initiative, re-sorts and notifies; the
  // second finds it at -1 already.
  leader->addPenalty(new Penalty("Dazzled", DiceCode(3, 0), 1, "Perception"));
  leader->resetForCombat();
  EXPECT_EQ(team.initiative, -1);
  EXPECT_EQ(team.members.front(), follower) << "re-sorted with the leader's new penalty";
  EXPECT_EQ(editor->refreshes, notified + 1);
  follower->resetForCombat();
  EXPECT_EQ(editor->refreshes, notified + 1);

  // The first member to roll sets it for all; later rolls do not change it.
  follower->setInitiative(14);
  // The faction no longer holds -1, so this 20 is dropped. It is not kept in the leader's own
  // field either, which stays at -1.
  leader->setInitiative(20);
  EXPECT_EQ(team.initiative, 14);
  EXPECT_EQ(leader->getInitiative(), 14);
  EXPECT_EQ(follower->getInitiative(), 14);
  EXPECT_EQ(leader->initiative, -1);

  // Without a faction a character keeps its own.
  loner->setInitiative(9);
  EXPECT_EQ(loner->getInitiative(), 9);
  // With no faction the first roll is not final: the later 11 replaces the 9.
  loner->setInitiative(11);
  EXPECT_EQ(loner->getInitiative(), 11);
  EXPECT_EQ(editor->refreshes, notified + 1) << "setInitiative notifies nobody";

  // A faction with no members keeps 0.
  Faction empty("Empty", 0, 0, 0);
  EXPECT_EQ(empty.initiative, 0);
  delete editor;
}

TEST_F(FactionTest, ResetForCombat) {
  Character* c = member("C", {2, 0});
  auto* editor = new CountingObserver;
  editor->observe(*c);
  // The fields start at values a reset would not leave, so one that was skipped would show. The
  // rolls and actionsLeft go to INT32_MIN rather than 0, while actionsTaken goes to 0 and
  // moveSpeed is kept. Without a faction, the reset sends the character's observer no refresh.
  c->initiative = 15;
  c->actionsLeft = 2;
  c->actionsTaken = -1;
  c->dodgeRoll = 12;
  c->parryRoll = 8;
  c->hasMoved = true;
  c->moveSpeed = 3;
  c->resetForCombat();
  EXPECT_EQ(c->initiative, -1);
  EXPECT_EQ(c->actionsTaken, 0);
  EXPECT_EQ(c->actionsLeft, INT32_MIN);
  EXPECT_EQ(c->dodgeRoll, INT32_MIN);
  EXPECT_EQ(c->parryRoll, INT32_MIN);
  EXPECT_FALSE(c->hasMoved);
  EXPECT_EQ(c->moveSpeed, 3);
  EXPECT_EQ(editor->refreshes, 0);
  delete editor;
}
