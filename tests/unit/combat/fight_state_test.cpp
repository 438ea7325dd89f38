// Fight snapshots: capturing and restoring exactly, field by field (each field changed on its own
// and brought back, identities kept, destroyed items and grenades made again), and restoring over
// a step while keeping what the game master edited since.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fight_fixture.h"

namespace fight_test {
namespace {

bool registered(const Updatable* object) {
  for (const Updatable* u : updatableRegistry) {
    if (u == object) return true;
  }
  return false;
}

std::vector<Grenade*> inFlight() {
  std::vector<Grenade*> found;
  for (Updatable* u : updatableRegistry) {
    if (auto* g = dynamic_cast<Grenade*>(u)) found.push_back(g);
  }
  return found;
}

class FightStateTest : public FightTest {
 public:
  // Bob's grenade, thrown with a timer of 2 as the throw leaves it: out of the inventory,
  // counting down, with the tool's detonation handler.
  Grenade* throwBobsGrenade() {
    auto* frag = itemOf<Grenade>(bob, "Frag");
    bob->inventory.remove(frag);
    frag->timer = 2;
    combat->grenadeThrown(*frag, std::nullopt);
    return frag;
  }
};

struct Change {
  const char* name;
  // Changes one thing of the fight.
  std::function<void(FightStateTest&)> change;
  // Checks, after the restoration, the thing itself on the live objects.
  std::function<void(FightStateTest&)> check;
};

TEST_F(FightStateTest, RestoringExactlyBringsBackEveryFieldOnItsOwn) {
  startFight();
  const FightSnapshot before = snap();
  Grenade* frag = throwBobsGrenade();
  const FightSnapshot target = snap(&before);
  ASSERT_EQ(target.grenades.size(), 1u);
  EXPECT_EQ(target.grenades[0].owner, 1) << "Bob, who held it in the snapshot before";
  ASSERT_EQ(target.phase, FightSnapshot::Phase::Turns);
  ASSERT_EQ(target.characters.size(), 4u) << "three in the fight, Dan kept in part";
  EXPECT_FALSE(target.characters[3].full);

  auto* rifle = itemOf<RangedWeapon>(ann, "Rifle");
  auto* vest = itemOf<Armor>(ann, "Vest");
  const uint64_t knifeId = ids.idOf(itemOf<Item>(ann, "Knife"));
  const uint64_t fragId = ids.idOf(frag);

  const std::vector<Change> changes = {
      {"wound level", [](auto& t) { t.ann->woundLevel = 3; },
       [](auto& t) { EXPECT_EQ(t.ann->woundLevel, WoundLevel::Wounded); }},
      {"stuns", [](auto& t) { t.bob->stunCount = 4; },
       [](auto& t) { EXPECT_EQ(t.bob->stunCount, 1); }},
      {"unconscious rounds", [](auto& t) { t.cid->unconsciousRounds = 30; },
       [](auto& t) { EXPECT_EQ(t.cid->unconsciousRounds, 0); }},
      {"move", [](auto& t) { t.cid->move = 3; }, [](auto& t) { EXPECT_EQ(t.cid->move, 12); }},
      {"points",
       [](auto& t) {
         t.ann->characterPoints = 0;
         t.ann->fatePoints = 0;
         t.ann->shadowPoints = 0;
       },
       [](auto& t) {
         EXPECT_EQ(t.ann->characterPoints, 4);
         EXPECT_EQ(t.ann->fatePoints, 1);
         EXPECT_EQ(t.ann->shadowPoints, 2);
       }},
      {"actions",
       [](auto& t) {
         t.ann->actionsLeft = 0;
         t.ann->actionsTaken = -1;
       },
       [](auto& t) {
         EXPECT_EQ(t.ann->actionsLeft, 2);
         EXPECT_EQ(t.ann->actionsTaken, 0);
       }},
      {"round fields",
       [](auto& t) {
         t.ann->moveSpeed = 3;
         t.ann->dodgeRoll = 11;
         t.ann->parryRoll = 9;
         t.ann->hasMoved = true;
         t.ann->initiative = 1;
       },
       [](auto& t) {
         EXPECT_EQ(t.ann->moveSpeed, 0);
         EXPECT_EQ(t.ann->dodgeRoll, kNoValue);
         EXPECT_EQ(t.ann->parryRoll, kNoValue);
         EXPECT_FALSE(t.ann->hasMoved);
         EXPECT_EQ(t.ann->initiative, 12);
       }},
      {"a bystander's round", [](auto& t) { t.dan->actionsLeft = 5; },
       [](auto& t) { EXPECT_EQ(t.dan->actionsLeft, 0); }},
      {"penalties",
       [](auto& t) {
         t.ann->penalties.front()->duration = 7;
         t.ann->addPenalty(new Penalty("Fall", {2, 0}, 1, "All"));
         delete t.bob->penalties.back();
         t.bob->penalties.pop_back();
       },
       [](auto& t) {
         ASSERT_EQ(t.ann->penalties.size(), 4u) << "Wound, Slip, the vest's Armor, Actions";
         EXPECT_EQ(t.ann->penalties.front()->duration, -1);
         EXPECT_EQ(t.ann->penalties.back()->reason, "Actions");
         EXPECT_EQ(t.bob->penalties.back()->reason, "Stun Effect");
       }},
      {"ammunition", [rifle](auto&) { rifle->ammo = 0; },
       [rifle](auto& t) {
         EXPECT_EQ(t.template itemOf<RangedWeapon>(t.ann, "Rifle"), rifle) << "the same object";
         EXPECT_EQ(rifle->ammo, 3);
       }},
      {"an item deleted",
       [](auto& t) {
         Item* knife = t.template itemOf<Item>(t.ann, "Knife");
         t.ann->inventory.remove(knife);
         delete knife;
       },
       [knifeId](auto& t) {
         auto* knife = t.template itemOf<MeleeWeapon>(t.ann, "Knife");
         ASSERT_NE(knife, nullptr);
         EXPECT_EQ(t.ids.idOf(knife), knifeId) << "made again under its number";
         EXPECT_EQ(*std::next(t.ann->inventory.begin()), knife) << "at its place";
         EXPECT_TRUE(knife->addsStrength);
         EXPECT_EQ(knife->maxDamage, DiceCode(3, 0));
       }},
      {"an item added", [](auto& t) { t.cid->addItem(new Item("Lamp")); },
       [](auto& t) {
         EXPECT_EQ(t.template itemOf<Item>(t.cid, "Lamp"), nullptr);
         EXPECT_EQ(t.cid->inventory.size(), 5u);
       }},
      {"an item's fields",
       [](auto& t) {
         t.template itemOf<Item>(t.cid, "Rope")->price = 99;
         t.template itemOf<Grenade>(t.cid, "Frag")->radii[2] = 30;
       },
       [](auto& t) {
         EXPECT_EQ(t.template itemOf<Item>(t.cid, "Rope")->price, 0);
         EXPECT_EQ(t.template itemOf<Grenade>(t.cid, "Frag")->radii[2], 3);
       }},
      {"weapon and armour",
       [vest](auto& t) {
         t.ann->equip(t.template itemOf<Item>(t.ann, "Frag"));
         t.ann->unequip(vest);
       },
       [rifle, vest](auto& t) {
         EXPECT_EQ(t.ann->weapon, rifle);
         EXPECT_EQ(t.ann->armor, vest);
       }},
      {"cells",
       [](auto& t) {
         placeCharacter(*t.ann, t.cell(1, 1));
         t.cell(2, 3).occupant = nullptr;
         placeCharacter(*t.dan, t.cell(4, 0));
       },
       [](auto& t) {
         EXPECT_EQ(t.ann->cell, &t.cell(0, 0));
         EXPECT_EQ(t.cell(0, 0).occupant, t.ann);
         EXPECT_EQ(t.cell(1, 1).occupant, nullptr);
         EXPECT_EQ(t.cell(2, 3).occupant, t.cid);
         EXPECT_EQ(t.cell(4, 0).occupant, nullptr);
         EXPECT_EQ(t.dan->cell, nullptr);
       }},
      {"a grenade in flight that went off", [frag](auto&) { frag->update(3); },
       [fragId](auto& t) {
         const auto flying = inFlight();
         ASSERT_EQ(flying.size(), 1u);
         EXPECT_EQ(t.ids.idOf(flying[0]), fragId);
         EXPECT_EQ(flying[0]->timer, 2);
         EXPECT_EQ(flying[0]->onExplode, DetonationCallback(t.combat, &Combat::grenadeExploded));
         EXPECT_TRUE(t.messageBoxes().empty()) << "the Kaboom belongs to the state left";
       }},
      {"a grenade's timer", [](auto&) { inFlight()[0]->update(1); },
       [](auto&) { EXPECT_EQ(inFlight()[0]->timer, 2); }},
      {"the faction",
       [](auto& t) {
         t.team->initiative = -1;
         t.team->members.reverse();
       },
       [](auto& t) {
         EXPECT_EQ(t.team->initiative, 8);
         EXPECT_EQ(t.team->members.front(), t.bob);
       }},
      {"the turn order and whose turn",
       [](auto& t) {
         std::vector<Character*> reversed(t.combat->fight.combatants().rbegin(),
                                          t.combat->fight.combatants().rend());
         t.combat->fight.restore(t.combat->fight.phase(), t.combat->fight.round(), reversed, t.cid,
                                 0);
       },
       [](auto& t) {
         EXPECT_EQ(rounds_test::namesOf(t.combat->fight.combatants()), "Ann Bob Cid");
         EXPECT_EQ(t.combat->fight.current(), t.ann);
         EXPECT_EQ(t.combat->fight.passPosition(), t.ann);
         EXPECT_FALSE(t.combat->busy());
         EXPECT_EQ(t.shownName(), "Ann");
       }},
  };

  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.change(*this);
    ASSERT_FALSE(describeDifference(target, snap(&target)).empty()) << "the change shows";
    restoreFight(combat->fight, *combat, ids, target, nullptr);
    EXPECT_EQ(describeDifference(target, snap(&target)), "");
    c.check(*this);
  }
}

// The phases of the round flow come back with the dialogue they wait in.
TEST_F(FightStateTest, EachPhaseOpensWhatItWaitsIn) {
  const FightSnapshot notStarted = snap();
  EXPECT_EQ(notStarted.phase, FightSnapshot::Phase::NotStarted);
  join(ann, 0, 0);
  join(bob, 5, 3);
  pressBegin();
  const FightSnapshot rolling = snap();
  EXPECT_EQ(rolling.phase, FightSnapshot::Phase::Initiative);
  rollTyped(12);
  rollTyped(8);
  const FightSnapshot declaring = snap();
  EXPECT_EQ(declaring.phase, FightSnapshot::Phase::Turns);
  ASSERT_EQ(requests().size(), 1u);

  restoreFight(combat->fight, *combat, ids, rolling, nullptr);
  EXPECT_TRUE(requests().empty());
  Roll* roll = roller();
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(&roll->character, ann);
  EXPECT_EQ(roll->rollName, "Perception");
  EXPECT_TRUE(combat->busy());
  EXPECT_EQ(describeDifference(rolling, snap()), "");
  // The roll goes on as it would have.
  rollTyped(13);
  rollTyped(9);
  EXPECT_EQ(ann->initiative, 13);
  EXPECT_EQ(combat->fight.current(), ann);
  ASSERT_EQ(requests().size(), 1u);

  restoreFight(combat->fight, *combat, ids, notStarted, nullptr);
  EXPECT_TRUE(rollers().empty());
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(combat->beginButton->visible);
  EXPECT_TRUE(combat->fight.combatants().empty());
  EXPECT_EQ(ann->cell, nullptr) << "the figures were not on the map before the fight";
  EXPECT_EQ(cell(0, 0).occupant, nullptr);
  EXPECT_EQ(describeDifference(notStarted, snap()), "");

  restoreFight(combat->fight, *combat, ids, declaring, nullptr);
  EXPECT_FALSE(combat->beginButton->visible);
  ASSERT_EQ(requests().size(), 1u);
  declare(3);
  EXPECT_EQ(ann->actionsLeft, 3);
}

// Taking a step back keeps what the game master changed on the sheets since the step: a value
// changed since stays, an item deleted or added since stays deleted or added, a penalty added
// since stays while the step's own goes.
TEST_F(FightStateTest, RestoringOverAStepKeepsLaterEdits) {
  startFight();
  other();  // Ann: one action left; Bob's turn, asked for his count
  declare(3);
  const FightSnapshot before = snap();
  // The step: Bob shoots his rifle dry and ends his turn, Cid declares 2 (a penalty).
  itemOf<RangedWeapon>(bob, "Rifle")->ammo = 0;
  other();
  declare(2);
  const FightSnapshot after = snap(&before);
  ASSERT_EQ(cid->penalties.back()->reason, "Actions");

  // The game master's edits between the steps.
  cid->move = 7;         // not touched by the step
  cid->actionsLeft = 5;  // changed by the step, and edited since
  cid->addPenalty(new Penalty("Poison", {1, 0}, 4, "All"));
  Item* rope = itemOf<Item>(bob, "Rope");
  bob->inventory.remove(rope);
  delete rope;
  bob->addItem(new Item("Medkit"));
  itemOf<Item>(bob, "Knife")->price = 5;

  restoreFight(combat->fight, *combat, ids, before, &after);
  EXPECT_EQ(cid->move, 7);
  EXPECT_EQ(cid->actionsLeft, 5);
  ASSERT_EQ(cid->penalties.size(), 2u) << "the Actions penalty of the step went";
  EXPECT_EQ(cid->penalties.back()->reason, "Poison");
  EXPECT_EQ(itemOf<Item>(bob, "Rope"), nullptr);
  EXPECT_NE(itemOf<Item>(bob, "Medkit"), nullptr);
  EXPECT_EQ(itemOf<Item>(bob, "Knife")->price, 5);
  EXPECT_EQ(itemOf<RangedWeapon>(bob, "Rifle")->ammo, 3) << "the step's shots come back";
  EXPECT_EQ(bob->actionsLeft, 3);
  EXPECT_EQ(combat->fight.current(), bob);
  EXPECT_TRUE(requests().empty()) << "Bob had declared";
}

// A grenade the step took from the inventory comes back into it, in its place and in hand; one
// that went off is made again.
TEST_F(FightStateTest, AThrownGrenadeComesBackIntoTheHand) {
  startFight();
  Grenade* frag = itemOf<Grenade>(ann, "Frag");
  ann->equip(frag);
  const FightSnapshot before = snap();
  ann->unequip(frag);
  ann->inventory.remove(frag);
  frag->timer = -1;
  combat->grenadeThrown(*frag, std::nullopt);  // goes off on impact and is gone
  ASSERT_EQ(messageBoxes().size(), 1u);
  const FightSnapshot after = snap(&before);

  restoreFight(combat->fight, *combat, ids, before, &after);
  auto* back = itemOf<Grenade>(ann, "Frag");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ann->weapon, back);
  EXPECT_EQ(*std::next(ann->inventory.begin(), 3), back);
  EXPECT_EQ(back->timer, 0);
  EXPECT_FALSE(registered(back));
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(describeDifference(before, snap()), "");
}

// Numbers follow objects, never addresses: an item destroyed loses its number, and a new item
// gets a new one.
TEST_F(FightStateTest, IdentitiesForgetDestroyedObjects) {
  auto* first = new Item("First");
  const uint64_t id = ids.idOf(first);
  EXPECT_EQ(ids.idOf(first), id);
  EXPECT_EQ(ids.find(id), first);
  first->notify();  // a change keeps the number
  EXPECT_EQ(ids.find(id), first);
  delete first;
  EXPECT_EQ(ids.find(id), nullptr);
  auto* second = new Item("Second");
  EXPECT_NE(ids.idOf(second), id);
  ids.adopt(second, 40);
  EXPECT_EQ(ids.find(40), second);
  auto* third = new Item("Third");
  EXPECT_EQ(ids.idOf(third), 41u) << "adopted numbers are not handed out again";
  ids.clear();
  EXPECT_TRUE(second->observers.empty());
  delete second;
  delete third;
}

}  // namespace
}  // namespace fight_test
