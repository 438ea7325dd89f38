// The fight model on its own, without a window: the pass through the turn order, the phases a
// round goes through, who "End Combat" puts back, and the grenades the fight owns.

#include "fight/fight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "rules/character.h"
#include "rules/item.h"
#include "rules/random_source.h"
#include "rules/updatable.h"

namespace {

std::string namesOf(const std::list<Character*>& list) {
  std::string names;
  for (const Character* c : list) names += (names.empty() ? "" : " ") + c->name;
  return names;
}

bool registered(const Updatable* object) {
  return std::find(updatableRegistry.begin(), updatableRegistry.end(), object) !=
         updatableRegistry.end();
}

class FightModel : public ::testing::Test {
 public:
  Character a{false}, b{false}, c{false}, d{false};
  Fight fight;

  FightModel() {
    a.name = "A";
    b.name = "B";
    c.name = "C";
    d.name = "D";
  }

  Grenade* grenade(const std::string& name, int timer) {
    auto* g = new Grenade(name, "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                          {5, 10, 15, 20});
    g->timer = timer;
    return g;
  }
};

// The pass position stays on its combatant while others leave; the leaving of its own combatant
// sends it to the end, from where the pass starts at the head of the order again.
TEST_F(FightModel, ThePassKeepsItsPlaceWhileOthersLeave) {
  for (Character* x : {&a, &b, &c, &d}) ASSERT_TRUE(fight.join(*x));
  EXPECT_FALSE(fight.join(b)) << "once is enough";
  a.unconsciousRounds = 2;

  EXPECT_EQ(fight.passTurn(), &b);
  EXPECT_TRUE(fight.leave(c));
  EXPECT_EQ(fight.passTurn(), &d);
  EXPECT_EQ(fight.passPosition(), &d);
  // Past the end: from the head again.
  EXPECT_EQ(fight.passTurn(), &b);
  EXPECT_EQ(fight.passIndex(), 1);
  EXPECT_TRUE(fight.leave(b));
  EXPECT_EQ(fight.passPosition(), nullptr);
  EXPECT_EQ(fight.current(), nullptr) << "the turn left with its combatant";
  EXPECT_EQ(fight.passTurn(), &d);
  EXPECT_EQ(namesOf(fight.combatants()), "A D");
}

TEST_F(FightModel, ARoundBeginsWithInitiativeOrWaitsForNextRound) {
  EXPECT_FALSE(fight.beginRound()) << "nobody to fight";
  EXPECT_EQ(fight.phase(), FightPhase::NotBegun);
  EXPECT_EQ(fight.round(), 0);

  fight.join(a);
  fight.join(b);
  ASSERT_TRUE(fight.beginRound());
  EXPECT_TRUE(fight.justBegan());
  EXPECT_EQ(fight.phase(), FightPhase::Initiative);
  EXPECT_EQ(fight.round(), 1);
  EXPECT_EQ(fight.nextToRoll(), &a);
  fight.initiativeRolled(7);
  EXPECT_EQ(fight.nextToRoll(), &b);
  fight.initiativeRolled(12);
  EXPECT_EQ(fight.nextToRoll(), nullptr);
  EXPECT_EQ(a.initiative, 7);

  fight.deferStep(CombatStep::BeginCombat);
  RandomSource coin;
  coin.seedFromValue(1);
  fight.orderByInitiative(coin);
  EXPECT_EQ(fight.phase(), FightPhase::Turns);
  EXPECT_EQ(namesOf(fight.combatants()), "B A");
  EXPECT_EQ(fight.takeDeferredStep(), CombatStep::BeginCombat);
  EXPECT_FALSE(fight.stepDeferred());

  // Nobody able to act: the next round waits for "Next Round".
  fight.advanceRound();
  a.unconsciousRounds = 3;
  b.unconsciousRounds = 3;
  ASSERT_TRUE(fight.beginRound());
  EXPECT_FALSE(fight.justBegan());
  EXPECT_EQ(fight.round(), 2);
  EXPECT_EQ(fight.phase(), FightPhase::AwaitingNextRound);
  EXPECT_TRUE(fight.fighting());
}

// "End Combat" puts back the round state of everybody who fought, also of those taken out of
// the fight before it ended; penalties that outlast a fight stay.
TEST_F(FightModel, EndingPutsBackEveryoneWhoFought) {
  fight.join(a);
  fight.join(b);
  fight.join(c);
  ASSERT_TRUE(fight.leave(c)) << "taken out before the fight: nothing of it to put back";
  c.addPenalty(new Penalty("Slip", DiceCode(1, 0), 1, "All"));
  ASSERT_TRUE(fight.beginRound());
  for (Character* x : {&a, &b}) {
    x->actionsLeft = 2;
    x->moveSpeed = 3;
    x->initiative = 9;
    x->addPenalty(new Penalty("Actions", DiceCode(1, 0), 1, "All"));
    x->addPenalty(new Penalty("Reaction", DiceCode(1, 0), 1, "All"));
    x->addPenalty(new Penalty("Slight Slip", DiceCode(1, 0), 1, "All"));
    x->addPenalty(new Penalty("Fall", DiceCode(2, 0), 2, "All"));
    x->addPenalty(new Penalty("Wound", DiceCode(1, 0), -1, "All"));
  }
  ASSERT_TRUE(fight.leave(b));
  EXPECT_EQ(fight.takenOut(), std::vector<Character*>{&b});

  fight.end();
  EXPECT_EQ(fight.phase(), FightPhase::Ended);
  EXPECT_FALSE(fight.fighting());
  EXPECT_TRUE(fight.combatants().empty());
  EXPECT_TRUE(fight.takenOut().empty());
  for (Character* x : {&a, &b}) {
    SCOPED_TRACE(x->name);
    EXPECT_EQ(x->actionsLeft, 0);
    EXPECT_EQ(x->moveSpeed, 0);
    EXPECT_EQ(x->initiative, -1);
    ASSERT_EQ(x->penalties.size(), 1u);
    EXPECT_EQ(x->penalties.front()->reason, "Wound");
  }
  EXPECT_EQ(c.penalties.size(), 1u) << "not in this fight";
}

// A thrown grenade has one owner, the fight: a timed one counts down in the round updates until
// it is handed back (it went off) or the fight ends and discards it.
TEST_F(FightModel, TheFightOwnsItsGrenadesInFlight) {
  Grenade* timed = grenade("Frag", 2);
  Grenade* impact = grenade("Flash", -1);
  fight.launch(std::unique_ptr<Grenade>(timed), FightSpot{1.5f, 2});
  fight.launch(std::unique_ptr<Grenade>(impact), std::nullopt);
  EXPECT_TRUE(registered(timed));
  EXPECT_FALSE(registered(impact)) << "goes off at once; nothing to count down";
  EXPECT_EQ(fight.spotOf(timed), (FightSpot{1.5f, 2}));
  EXPECT_EQ(fight.spotOf(impact), std::nullopt);

  GrenadeInFlight gone = fight.release(impact);
  EXPECT_EQ(gone.grenade.get(), impact);
  EXPECT_EQ(gone.spot, std::nullopt);
  EXPECT_EQ(fight.release(impact).grenade, nullptr) << "no longer the fight's";
  ASSERT_EQ(fight.grenades().size(), 1u);

  fight.join(a);
  ASSERT_TRUE(fight.beginRound());
  EXPECT_EQ(fight.end(), std::vector<std::string>{"Frag"});
  EXPECT_TRUE(fight.grenades().empty());
  EXPECT_FALSE(registered(timed));
}

// A fight at its highest round goes on: the rounds pass and run the timers down, their count
// stands still instead of running past the top of an int.
TEST_F(FightModel, AFightAtItsHighestRoundGoesOnWithoutCountingFurther) {
  fight.join(a);
  ASSERT_TRUE(fight.beginRound());
  fight.restore(FightPhase::Turns, kFightMaxRound - 1, {&a}, nullptr, -1);
  a.unconsciousRounds = 5;
  const int rounds[] = {kFightMaxRound, kFightMaxRound, kFightMaxRound};
  int left = 5;
  for (int expected : rounds) {
    fight.advanceRound();
    EXPECT_EQ(fight.round(), expected);
    EXPECT_EQ(a.unconsciousRounds, --left) << "the round still passes";
  }
}

}  // namespace
