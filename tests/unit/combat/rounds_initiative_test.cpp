// The start of a round: "Begin Combat" without combatants, initiative rolls shared within a
// faction (rolled by its first member even when that member is not fighting), the ordering by
// initiative with its Perception and coin tie-breaks, and the kept list position of the search
// for the next eligible combatant.

#include <gtest/gtest.h>

#include "rounds_fixture.h"
#include "scripted_random.h"

namespace rounds_test {
namespace {

TEST_F(RoundsTest, BeginCombatWithoutCombatantsChangesNothing) {
  build();
  pressBegin();
  EXPECT_TRUE(combat->beginButton->visible);
  EXPECT_FALSE(combat->nextRoundButton->visible);
  EXPECT_TRUE(rollers().empty());
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(combat->fight.current(), nullptr);
  EXPECT_TRUE(combat->busy());
  EXPECT_TRUE(combat->actionWindow->children.empty());
}

// Two members of a faction share one roll, made by the faction's first member (the best
// Perception) although that member does not fight; a fighter without a faction rolls for itself.
// The shared roll is forgotten at the next round's reset, and the same member rolls again, with
// the action panel empty until the first turn of the new round.
TEST_F(RoundsTest, FactionMatesShareOneRollOfTheFirstMember) {
  build();
  Character* leader = fighter("Leader", {4, 0});
  Character* ann = fighter("Ann", {2, 0});
  Character* bob = fighter("Bob", {3, 0});
  Character* cyd = fighter("Cyd", {1, 0});
  auto* red = new Faction("Red", 1, 0, 0);
  addMember(*red, ann);
  addMember(*red, bob);
  addMember(*red, leader);
  ASSERT_EQ(red->members.front(), leader);
  join(ann, 0, 0);
  join(bob, 1, 0);
  join(cyd, 2, 0);

  pressBegin();
  EXPECT_FALSE(combat->beginButton->visible);
  EXPECT_TRUE(combat->busy());
  ASSERT_EQ(rollers().size(), 1u);
  EXPECT_EQ(&roller()->character, leader);
  EXPECT_EQ(roller()->rollName, "Perception");
  EXPECT_EQ(roller()->pointLimit, 0);
  EXPECT_EQ(roller()->heading->caption, "Leader rolls Perception (4D)");
  // Centred in the combat tool.
  EXPECT_FLOAT_EQ(roller()->x, 35);
  EXPECT_FLOAT_EQ(roller()->y, 36.5f);
  EXPECT_EQ(combat->fight.current(), ann);
  rollTyped(9);
  EXPECT_EQ(red->initiative, 9);
  EXPECT_EQ(ann->getInitiative(), 9);
  EXPECT_EQ(bob->getInitiative(), 9);
  EXPECT_EQ(leader->initiative, -1) << "the roll is the faction's, not the roller's own";

  // Bob shares the faction's roll: the next roller is Cyd's own.
  ASSERT_EQ(rollers().size(), 1u);
  EXPECT_EQ(&roller()->character, cyd);
  rollTyped(9);
  EXPECT_EQ(cyd->initiative, 9);

  // All on 9: Bob (3D) before Ann (2D) before Cyd (1D).
  EXPECT_EQ(namesOf(combat->fight.combatants()), "Bob Ann Cyd");
  EXPECT_EQ(combat->fight.current(), bob);
  EXPECT_EQ(shownName(), "Bob");
  EXPECT_EQ(requests().size(), 1u);
  // The list window shows the new order.
  const auto rows = childrenOf<ListEntry<Character>>(*combat->listWindow);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->record, bob);
  EXPECT_EQ(rows[2]->record, cyd);

  // One action each, then the next round: the faction's roll is rolled afresh by the leader.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    declare(1);
    other();
  }
  ASSERT_EQ(rollers().size(), 1u);
  EXPECT_EQ(&roller()->character, leader);
  EXPECT_EQ(red->initiative, -1);
  EXPECT_EQ(combat->fight.current(), bob);
  // Nobody has a turn while initiative is rolled: the panel does not keep showing the last
  // round's final combatant with buttons that would do nothing.
  EXPECT_EQ(shownName(), "");
  EXPECT_TRUE(combat->actionWindow->children.empty());
}

struct Fighter {
  const char* name;
  int initiative;
  DiceCode perception;
  DiceCode perceptionPenalty;
};

// Each combatant, in list order, goes in front of the first one placed before it that it beats;
// ties go by effective Perception, then by the coin (0: in front).
TEST_F(RoundsTest, OrderingByInitiativeWithTies) {
  struct Case {
    const char* what;
    std::vector<Fighter> fighters;
    std::vector<uint32_t> coins;
    const char* order;
  };
  const Case cases[] = {
      {"distinct initiatives",
       {{"A", 5, {2, 0}, {}}, {"B", 12, {2, 0}, {}}, {"C", 8, {2, 0}, {}}},
       {},
       "B C A"},
      {"an unrolled initiative goes last",
       {{"A", -1, {2, 0}, {}}, {"B", 0, {2, 0}, {}}},
       {},
       "B A"},
      {"the better Perception goes first",
       {{"A", 10, {2, 0}, {}}, {"B", 10, {3, 1}, {}}},
       {},
       "B A"},
      {"more dice beat more pips", {{"A", 10, {3, 0}, {}}, {"B", 10, {2, 2}, {}}}, {}, "A B"},
      {"penalties count", {{"A", 10, {2, 1}, {}}, {"B", 10, {3, 0}, {1, 0}}}, {}, "A B"},
      {"full tie, coin 0: the newcomer first",
       {{"A", 7, {2, 0}, {}}, {"B", 7, {2, 0}, {}}},
       {0},
       "B A"},
      {"full tie, coin 1: the newcomer after",
       {{"A", 7, {2, 0}, {}}, {"B", 7, {2, 0}, {}}},
       {1},
       "A B"},
      // B: coin 1 behind A. C: coin 1 behind A, coin 0 in front of B.
      {"three-way tie",
       {{"A", 7, {2, 0}, {}}, {"B", 7, {2, 0}, {}}, {"C", 7, {2, 0}, {}}},
       {1, 1, 0},
       "A C B"},
      // The coin is only drawn against equal neighbours: D beats everyone, E ties with C alone.
      {"coins only for full ties",
       {{"A", 3, {2, 0}, {}}, {"C", 5, {2, 0}, {}}, {"D", 9, {2, 0}, {}}, {"E", 5, {2, 0}, {}}},
       {0},
       "D E C A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::list<Character*> combatants;
    for (const Fighter& f : c.fighters) {
      Character* character = fighter(f.name, f.perception);
      character->initiative = f.initiative;
      if (!isZero(f.perceptionPenalty)) {
        character->addPenalty(new Penalty("Wound", f.perceptionPenalty, -1, "Perception"));
      }
      combatants.push_back(character);
    }
    RandomSource coin = scriptedSource(c.coins);
    EXPECT_EQ(namesOf(Fight::orderedByInitiative(combatants, coin)), c.order);
    EXPECT_EQ(coin.left, 0) << "every scripted coin is drawn, and no more";
    playerCharacters.deleteAll();
  }
}

}  // namespace
}  // namespace rounds_test
