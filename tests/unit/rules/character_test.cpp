/*
 * Checks the state a Character keeps and the global lists it enters and leaves: skill lookup,
 * wounds and stuns, round updates, equipment, copying and destruction. Wounds, stuns and worn
 * armour all act through entries in one penalty list, which update() runs down, so many tests
 * compare that list after a call. Where dice are drawn, a twin generator gets the same seed as
 * sharedRandom and repeats the expected throws; the code under test must therefore draw the same
 * dice in the same order. A CountingObserver shows whether editors are told.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "rules/character.h"
#include "rules/dice.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules_fixture.h"

namespace {

// Compares addresses and does not follow the pointer, so the destruction test can ask about an
// object that is already gone.
bool inRegistry(const Updatable* object) {
  return std::find(updatableRegistry.begin(), updatableRegistry.end(), object) !=
         updatableRegistry.end();
}

template <class T>
bool inList(const std::list<T*>& list, const T* element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

}  // namespace

using CharacterTest = RulesTest;

TEST_F(CharacterTest, NewCharacterDefaults) {
  Character c(false);
  EXPECT_EQ(c.name, "");
  EXPECT_TRUE(c.penalties.empty());
  EXPECT_TRUE(c.inventory.empty());
  EXPECT_TRUE(c.skills.empty());
  EXPECT_EQ(c.woundLevel, 0);
  EXPECT_EQ(c.stunCount, 0);
  EXPECT_EQ(c.unconsciousRounds, 0);
  EXPECT_EQ(c.move, 10);
  EXPECT_EQ(c.characterPoints, 0);
  EXPECT_EQ(c.fatePoints, 0);
  EXPECT_EQ(c.shadowPoints, 0);
  EXPECT_EQ(c.actionsLeft, 0);
  EXPECT_EQ(c.actionsTaken, 0);
  EXPECT_EQ(c.cell, nullptr);
  EXPECT_EQ(c.moveSpeed, 0);
  EXPECT_EQ(c.dodgeRoll, INT_MIN);
  EXPECT_EQ(c.parryRoll, INT_MIN);
  EXPECT_FALSE(c.hasMoved);
  EXPECT_EQ(c.initiative, -1);
  EXPECT_FALSE(c.isNPC);
  // Bare hands and no armour are shared default objects, not null, and they do not appear in the
  // inventory.
  EXPECT_EQ(c.weapon, &unarmedWeapon);
  EXPECT_EQ(c.armor, &noArmor);
  EXPECT_EQ(c.faction, nullptr);
  EXPECT_EQ(updatableRegistry.back(), &c);
}

TEST_F(CharacterTest, RostersKeepOrderAndLoseDestroyedCharacters) {
  // Two player characters share a name on purpose: the search returns the first in roster order,
  // and the second only once the first is deleted.
  auto* a = new Character(false);
  auto* npc = new Character(true);
  auto* b = new Character(false);
  a->name = "Scout";
  b->name = "Scout";
  npc->name = "Guard";
  EXPECT_EQ(playerCharacters, (std::list<Character*>{a, b}));
  EXPECT_EQ(nonPlayerCharacters, (std::list<Character*>{npc}));
  EXPECT_EQ(findPlayerCharacter("Scout"), a);
  EXPECT_EQ(findPlayerCharacter("Guard"), nullptr) << "NPCs are not player characters";
  EXPECT_EQ(findPlayerCharacter("scout"), nullptr);
  EXPECT_EQ(updatableRegistry, (std::list<Updatable*>{a, npc, b}));

  // A copy enters no roster; once its creator appends it, its destruction takes it out again even
  // when its isNPC was changed.
  auto* copy = new Character(*npc);
  // Still only the original guard: copying does not add to a roster, which leaves the place in the
  // list to whoever made the copy.
  EXPECT_EQ(nonPlayerCharacters.size(), 1u);
  copy->isNPC = false;
  playerCharacters.push_back(copy);
  // The character was filed among the players after isNPC changed. Its destructor has to find it
  // wherever it is listed, or a dangling pointer would stay in a roster.
  delete copy;
  delete a;
  EXPECT_EQ(playerCharacters, (std::list<Character*>{b}));
  EXPECT_EQ(findPlayerCharacter("Scout"), b);
  delete b;
  delete npc;
  EXPECT_TRUE(playerCharacters.empty());
  EXPECT_TRUE(nonPlayerCharacters.empty());
  EXPECT_TRUE(updatableRegistry.empty());
}

TEST_F(CharacterTest, GetSkillFallsBackAlongTheGroupChain) {
  Character c(false);
  give(c, "Strength", DiceCode(3, 1));
  give(c, "Dexterity", DiceCode(2, 2));
  give(c, "Carbine", DiceCode(4, 0));
  struct Case {
    const char* asked;
    const char* name;
    DiceCode code;
  };
  // The lookup walks from the skill asked for to its group and on, and returns the first one the
  // character owns, under that one's own name: "Sniping" gives Carbine 4D+0. Names must match in
  // case. Loop A and Loop B are grouped under each other, so the walk must also end on a cycle.
  const Case cases[] = {
      {"Carbine", "Carbine", {4, 0}},      {"Running", "Dexterity", {2, 2}},
      {"Dexterity", "Dexterity", {2, 2}},  {"Sniping", "Carbine", {4, 0}},
      {"Brawling", "Strength", {3, 1}},    {"Search", "Not found", {0, 0}},
      {"Perception", "Not found", {0, 0}}, {"Unknown", "Not found", {0, 0}},
      {"carbine", "Not found", {0, 0}},    {"", "Not found", {0, 0}},
      {"Loop A", "Not found", {0, 0}},     {"Ouroboros", "Not found", {0, 0}},
  };
  for (const Case& k : cases) {
    Skill skill = c.getSkill(k.asked);
    EXPECT_EQ(skill.name, k.name) << k.asked;
    EXPECT_EQ(skill.code, k.code) << k.asked;
    // The result is a separate Skill that carries no observers, whether it was found or not.
    EXPECT_TRUE(skill.observers.empty());
  }
  EXPECT_EQ(c.getSkill("Nothing").duration, 0);
  // A character's own skill on a cycle is still found.
  give(c, "Loop B", DiceCode(1, 1));
  EXPECT_EQ(c.getSkill("Loop A").code, DiceCode(1, 1));
  EXPECT_EQ(c.getSkill("Loop A").name, "Loop B");
}

TEST_F(CharacterTest, PenaltiesApplyAlongTheGroupChain) {
  Character c(false);
  c.addPenalty(new Penalty("Hurt", DiceCode(1, 0), -1, "Dexterity"));
  c.addPenalty(new Penalty("Scope", DiceCode(0, 1), 3, "Carbine"));
  c.addPenalty(new Penalty("Tired", DiceCode(0, 2), 5, "All"));
  c.addPenalty(new Penalty("Arm", DiceCode(2, 0), -1, "Strength"));
  c.addPenalty(new Penalty("Dizzy", DiceCode(1, 0), -1, "Loop A"));
  c.addPenalty(new Penalty("Aim", DiceCode(1, 1), -1, "Sniping"));
  // Five dice on "all" in lower case must count for nothing; only "All" applies to every skill.
  c.addPenalty(new Penalty("Case", DiceCode(5, 0), -1, "all"));
  // Sniping is grouped under Carbine and Carbine under Dexterity, so it adds up All 0D+2, Aim
  // 1D+1, Scope 0D+1 and Hurt 1D+0 to 2D+4. Penalties do not flow downwards: Carbine leaves out
  // Aim. On the cycle each penalty counts once.
  const std::pair<const char*, DiceCode> cases[] = {
      {"Running", {1, 2}},   {"Dexterity", {1, 2}}, {"Carbine", {1, 3}}, {"Sniping", {2, 4}},
      {"Brawling", {2, 2}},  {"Strength", {2, 2}},  {"Loop B", {1, 2}},  {"Loop A", {1, 2}},
      {"Ouroboros", {0, 2}}, {"Unknown", {0, 2}},   {"Search", {0, 2}},
  };
  for (auto [skill, expected] : cases) EXPECT_EQ(c.penaltyFor(skill), expected) << skill;
}

TEST_F(CharacterTest, AddSkill) {
  Character c(false);
  // Allocated with new and deleted by hand before the character goes out of scope, because a
  // character deletes the observers it still has when it is destroyed.
  CountingObserver* editor = new CountingObserver;
  editor->observe(c);
  give(c, "Dexterity", DiceCode(3, 1));
  give(c, "Running", DiceCode());       // takes the attribute's code
  give(c, "Carbine", DiceCode(1, -1));  // 1D-1 counts as zero too
  give(c, "Brawling", DiceCode());      // attribute missing: stays 0D+0
  give(c, "Strength", DiceCode());      // an attribute has no group: stays 0D+0
  give(c, "Dodge", DiceCode(5, 0));
  EXPECT_EQ(editor->refreshes, 6);
  give(c, "Running", DiceCode(6, 0));  // the first stays, nobody is told
  c.addSkill(nullptr);
  EXPECT_EQ(editor->refreshes, 6);

  std::vector<std::pair<std::string, DiceCode>> skills;
  for (const Skill* s : c.skills) skills.emplace_back(s->name, s->code);
  // Skills stay in the order they were added. Running and Carbine came in with codes that count as
  // zero and took 3D+1 from Dexterity, while the rejected second Running left no trace.
  EXPECT_EQ(skills, (std::vector<std::pair<std::string, DiceCode>>{{"Dexterity", {3, 1}},
                                                                   {"Running", {3, 1}},
                                                                   {"Carbine", {3, 1}},
                                                                   {"Brawling", {0, 0}},
                                                                   {"Strength", {0, 0}},
                                                                   {"Dodge", {5, 0}}}));
  // The copy does not follow later changes of the attribute.
  c.skills.front()->code = DiceCode(4, 0);
  EXPECT_EQ(c.getSkill("Running").code, DiceCode(3, 1));
  EXPECT_EQ(c.skills.back()->duration, 1) << "duration from the catalogue";
  delete editor;
}

TEST_F(CharacterTest, NullItemsAndPenaltiesAreIgnored) {
  Character c(false);
  auto* editor = new CountingObserver;
  editor->observe(c);
  c.addItem(nullptr);
  c.addPenalty(nullptr);
  c.equip(nullptr);
  c.unequip(nullptr);
  // Ignoring a null also means telling nobody, so editors do not redraw for nothing.
  EXPECT_EQ(editor->refreshes, 0);
  c.addItem(new Item("Rope"));
  c.addPenalty(new Penalty("New Penalty", DiceCode(), -1, "All"));
  // A penalty of 0D+0 is a real entry: it is stored and announced like the rope.
  EXPECT_EQ(editor->refreshes, 2);
  EXPECT_EQ(c.inventory.size(), 1u);
  delete editor;
}

TEST_F(CharacterTest, SetWoundLevelRebuildsWoundPenalties) {
  struct Case {
    int level;
    int wounds;
    int unconscious;  // INT_MAX: 12 x 10D from the shared generator
  };
  // Level 1 carries one wound penalty, levels 2 to 5 carry two, and healthy, stunned or
  // unconscious carry none. Only level 3 draws dice for its rounds out; levels 4 and 5 use -1,
  // which does not count down.
  const Case cases[] = {{0, 0, 0},  {1, 1, 0},  {2, 2, 0}, {3, 2, INT_MAX},
                        {4, 2, -1}, {5, 2, -1}, {6, 0, 0}, {7, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    Character c(false);
    // An old timed wound that the new level must replace. Wound penalties are recognised by their
    // reason, whatever duration they have.
    c.addPenalty(new Penalty("Wound", DiceCode(1, 0), 4, "All"));
    c.addPenalty(new Penalty("Slip", DiceCode(1, 0), 2, "All"));
    // A leftover count, which every level has to overwrite, including those that set it to 0.
    c.unconsciousRounds = 33;
    auto* editor = new CountingObserver;
    editor->observe(c);
    sharedRandom.seedFromValue(1234);
    // Seeded like the shared generator, so rolling 10D here gives the number that setWoundLevel
    // must have drawn.
    RandomSource twin;
    twin.seedFromValue(1234);
    c.setWoundLevel(k.level);
    EXPECT_EQ(c.woundLevel, k.level);
    EXPECT_EQ(count(c, "Wound"), k.wounds);
    EXPECT_EQ(c.unconsciousRounds,
              k.unconscious == INT_MAX ? 12 * rollDice(twin, 10) : k.unconscious);
    EXPECT_EQ(c.penalties.front()->reason, "Slip") << "other penalties keep their place";
    for (const Penalty* p : c.penalties) {
      if (p->reason != "Wound") continue;
      EXPECT_EQ(p->dice, DiceCode(1, 0));
      EXPECT_EQ(p->duration, -1);
      EXPECT_EQ(p->applyTo, "All");
    }
    // Several penalties may go and come in one call, yet editors hear of it once, when the state
    // is complete.
    EXPECT_EQ(editor->refreshes, 1);
    delete editor;
  }
  Character c(false);
  c.setWoundLevel(2);
  // Going down rebuilds the list as well: one of the two wounds must disappear, not a third be
  // added.
  c.setWoundLevel(1);
  EXPECT_EQ(penaltyList(c), (std::vector<std::string>{"Wound:-1"}));
  c.setWoundLevel(0);
  EXPECT_TRUE(c.penalties.empty());
  EXPECT_EQ(c.penaltyFor("Anything"), DiceCode());
}

// The wound and stun state machine: from each level, a margin in each band.
TEST_F(CharacterTest, DamageMargins) {
  // What the hit does to unconsciousRounds: leave it alone, set it to 0, set it to -1 for good, or
  // roll 12 x 10D.
  enum Unconscious { Same, Zero, Never, Incap };
  // The effect is what applyDamage returns, the severity of this hit, and it can differ from the
  // level reached. A margin of 6 on an incapacitated character returns 1 but leads to level 4.
  struct Case {
    int start, margin;
    int level, effect, wounds;
    Unconscious unconscious;
    bool endsRound;
    int stuns;  // "Stun" penalties added
  };
  // Above a margin of 8 the old level matters in two ways. Stunned and Unconscious count as
  // healthy, so 11 from level 6 gives 3. Someone already incapacitated or worse goes one step
  // beyond the band: 10 from level 3 gives 4 and 13 gives 5. Killed is the top and stays.
  const Case cases[] = {
      // below 0: unharmed
      {0, -1, 0, 0, 0, Same, false, 0},
      {2, -1000, 2, 0, 2, Same, false, 0},
      {3, INT_MIN, 3, 0, 2, Same, false, 0},
      // 0-3: stun; only a healthy character becomes "Stunned"
      {0, 0, 6, 6, 0, Zero, false, 1},
      {0, 3, 6, 6, 0, Zero, false, 1},
      {1, 3, 1, 6, 1, Same, false, 1},
      {2, 1, 2, 6, 2, Same, false, 1},
      {3, 2, 3, 6, 2, Same, false, 1},
      {4, 0, 4, 6, 2, Same, false, 1},
      {5, 0, 5, 6, 2, Same, false, 1},
      {6, 0, 6, 6, 0, Same, false, 1},
      {7, 1, 7, 6, 0, Same, false, 1},
      // 4-8: one level worse up to Mortally Wounded; the round ends either way
      {0, 4, 1, 1, 1, Zero, true, 0},
      {1, 8, 2, 1, 2, Zero, true, 0},
      {2, 5, 3, 1, 2, Incap, true, 0},
      {3, 6, 4, 1, 2, Never, true, 0},
      {4, 4, 4, 1, 2, Same, true, 0},
      {5, 8, 5, 1, 2, Same, true, 0},
      {6, 4, 6, 1, 0, Same, true, 0},
      {7, 7, 7, 1, 0, Same, true, 0},
      // 9-12: incapacitated
      {0, 9, 3, 3, 2, Incap, false, 0},
      {1, 12, 3, 3, 2, Incap, false, 0},
      {2, 10, 3, 3, 2, Incap, false, 0},
      {3, 12, 4, 3, 2, Never, false, 0},
      {4, 9, 5, 3, 2, Never, false, 0},
      {5, 10, 5, 3, 2, Same, false, 0},
      {6, 11, 3, 3, 2, Incap, false, 0},
      {7, 9, 3, 3, 2, Incap, false, 0},
      // 13-15: mortal wound
      {0, 13, 4, 4, 2, Never, false, 0},
      {1, 15, 4, 4, 2, Never, false, 0},
      {2, 14, 4, 4, 2, Never, false, 0},
      {3, 13, 5, 4, 2, Never, false, 0},
      {4, 15, 5, 4, 2, Never, false, 0},
      {5, 14, 5, 4, 2, Same, false, 0},
      {6, 13, 4, 4, 2, Never, false, 0},
      {7, 15, 4, 4, 2, Never, false, 0},
      // 16 and above: killed
      {0, 16, 5, 5, 2, Never, false, 0},
      {3, 20, 5, 5, 2, Never, false, 0},
      {6, 1000, 5, 5, 2, Never, false, 0},
      {7, INT_MAX, 5, 5, 2, Never, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("from " + std::to_string(k.start) + " margin " + std::to_string(k.margin));
    Character c(false);
    give(c, "Strength", DiceCode(3, 0));  // one stun does not knock out
    // Must come before the seeding below, because setting level 3 draws ten dice from the shared
    // generator and would put the twin out of step.
    c.setWoundLevel(k.start);
    c.addPenalty(new Penalty("Slip", DiceCode(1, 0), 3, "All"));
    c.actionsLeft = 2;
    c.actionsTaken = 1;
    // Saved because at level 3 this is a rolled number, so "Same" cannot be compared with a
    // constant.
    const int before = c.unconsciousRounds;
    auto* editor = new CountingObserver;
    editor->observe(c);
    sharedRandom.seedFromValue(99);
    RandomSource twin;
    twin.seedFromValue(99);

    EXPECT_EQ(c.applyDamage(k.margin), k.effect);
    EXPECT_EQ(c.woundLevel, k.level);
    EXPECT_EQ(count(c, "Wound"), k.wounds);
    EXPECT_EQ(count(c, "Stun"), k.stuns);
    // Each stun adds two entries, the short "Stun" and the long "Stun Effect", and both must be
    // there.
    EXPECT_EQ(count(c, "Stun Effect"), k.stuns);
    EXPECT_EQ(c.stunCount, k.stuns);
    EXPECT_EQ(count(c, "Slip"), 1) << "other penalties stay";
    switch (k.unconscious) {
      case Same:
        EXPECT_EQ(c.unconsciousRounds, before);
        break;
      case Zero:
        EXPECT_EQ(c.unconsciousRounds, 0);
        break;
      case Never:
        EXPECT_EQ(c.unconsciousRounds, -1);
        break;
      case Incap:
        EXPECT_EQ(c.unconsciousRounds, 12 * rollDice(twin, 10));
        break;
    }
    EXPECT_EQ(c.actionsLeft, k.endsRound ? 0 : 2);
    // Taken set to -1 bars the character from acting for the rest of the round, which spendAction
    // respects. Rows that do not end the round keep the counts set above.
    EXPECT_EQ(c.actionsTaken, k.endsRound ? -1 : 1);
    // A hit can change several things in turn, so the test asks for at least one refresh and
    // leaves the number open.
    EXPECT_GE(editor->refreshes, 1);
    delete editor;
  }
}

TEST_F(CharacterTest, StunPenaltiesAndKnockOut) {
  Character c(false);
  give(c, "Strength", DiceCode(2, 1));
  sharedRandom.seedFromValue(5);
  RandomSource twin;
  twin.seedFromValue(5);

  EXPECT_EQ(c.applyDamage(3), WoundLevel::Stunned);
  // Stops the test here if an entry is missing, since both ends of the list are dereferenced next.
  ASSERT_EQ(c.penalties.size(), 2u);
  const Penalty* stun = c.penalties.front();
  const Penalty* effect = c.penalties.back();
  EXPECT_EQ(stun->reason, "Stun");
  EXPECT_EQ(stun->dice, DiceCode(1, 0));
  // The two entries have separate jobs. "Stun" costs a die and keeps the level at Stunned while it
  // runs. "Stun Effect" costs nothing, outlasts it, and lowers stunCount when it ends.
  EXPECT_EQ(stun->duration, 2);
  EXPECT_EQ(stun->applyTo, "All");
  EXPECT_EQ(effect->reason, "Stun Effect");
  EXPECT_EQ(effect->dice, DiceCode());
  EXPECT_EQ(effect->duration, 360);
  EXPECT_EQ(effect->applyTo, "All");
  EXPECT_EQ(c.unconsciousRounds, 0);

  // The second stun reaches the two dice of Strength: knocked out for 12 x 2D rounds, and the
  // level stays "Stunned".
  EXPECT_EQ(c.applyDamage(0), WoundLevel::Unconscious);
  EXPECT_EQ(c.woundLevel, WoundLevel::Stunned);
  EXPECT_EQ(c.stunCount, 2);
  // The first stun drew nothing, so the twin is still at its start and these two dice are the
  // first from the seed. Two dice give 2 to 12, hence 24 to 144 rounds.
  EXPECT_EQ(c.unconsciousRounds, 12 * rollDice(twin, 2));
  EXPECT_GE(c.unconsciousRounds, 24);
  EXPECT_LE(c.unconsciousRounds, 144);

  // Without "Strength" every stun knocks out.
  Character weak(false);
  give(weak, "Dexterity", DiceCode(3, 0));
  // A missing Strength counts as no dice, and one stun is already enough to reach that.
  EXPECT_EQ(weak.applyDamage(1), WoundLevel::Unconscious);
  EXPECT_GE(weak.unconsciousRounds, 24);

  // A character who will never act again stays so when knocked out, but the 2D are still rolled,
  // so that the rolls that follow do not depend on the state.
  Character dying(false);
  dying.setWoundLevel(WoundLevel::MortallyWounded);
  sharedRandom.seedFromValue(8);
  twin.seedFromValue(8);
  EXPECT_EQ(dying.applyDamage(2), WoundLevel::Unconscious);
  EXPECT_EQ(dying.unconsciousRounds, -1);
  EXPECT_EQ(dying.woundLevel, WoundLevel::MortallyWounded);
  rollDice(twin, 2);
  // The next words agree only if applyDamage drew exactly two dice, although their result was
  // thrown away.
  EXPECT_EQ(sharedRandom.nextWord(), twin.nextWord());

  // An incapacitated character's count is replaced by the knock-out's.
  Character down(false);
  down.unconsciousRounds = 500;
  // Assigned directly: setWoundLevel would roll a count of its own over the 500 and add wound
  // penalties.
  down.woundLevel = WoundLevel::Incapacitated;
  sharedRandom.seedFromValue(9);
  twin.seedFromValue(9);
  EXPECT_EQ(down.applyDamage(1), WoundLevel::Unconscious);
  EXPECT_EQ(down.unconsciousRounds, 12 * rollDice(twin, 2));
  EXPECT_EQ(down.woundLevel, WoundLevel::Incapacitated);

  // A stun count read from a file at the top of the range wraps instead of overflowing.
  Character odd(false);
  // Adding one to INT_MAX as a plain int would be undefined behaviour, so the count has to be
  // raised with wrapping arithmetic.
  odd.stunCount = INT_MAX;
  odd.applyDamage(0);
  EXPECT_EQ(odd.stunCount, INT_MIN);
}

TEST_F(CharacterTest, RoundUpdates) {
  struct Case {
    const char* what;
    int level, stunCount, unconscious;
    std::vector<std::pair<std::string, int>> penalties;  // reason, duration
    int rounds;
    int levelAfter, stunCountAfter, unconsciousAfter;
    std::vector<std::string> after;
  };
  // The stun check comes before the penalties run down and happens once per call. A "Stun" with
  // one round left therefore still holds the level, and five rounds in one call end the stun yet
  // leave the level at 6. An expiring "Wound" lowers level 2 to 1 and others to 0, then the wound
  // entries are rebuilt. That is why two wounds expiring together at level 2 heal one step, with
  // the new entry at the end of the list.
  const Case cases[] = {
      {"a running stun holds",
       6,
       1,
       0,
       {{"Stun", 2}, {"Stun Effect", 360}},
       1,
       6,
       1,
       0,
       {"Stun:1", "Stun Effect:359"}},
      {"a stun running out still counts this round",
       6,
       1,
       0,
       {{"Stun", 1}, {"Stun Effect", 359}},
       1,
       6,
       1,
       0,
       {"Stun Effect:358"}},
      {"no stun left: healthy", 6, 1, 0, {{"Stun Effect", 358}}, 1, 0, 1, 0, {"Stun Effect:357"}},
      {"a permanent stun does not count", 6, 0, 0, {{"Stun", -1}}, 1, 0, 0, 0, {"Stun:-1"}},
      {"stun effect ends",
       0,
       2,
       0,
       {{"Stun Effect", 1}, {"Stun Effect", 2}},
       1,
       0,
       1,
       0,
       {"Stun Effect:1"}},
      {"several rounds at once", 6, 1, 0, {{"Stun", 2}, {"Stun Effect", 3}}, 5, 6, 0, 0, {}},
      {"timed wound at level 2 heals to 1",
       2,
       0,
       0,
       {{"Wound", -1}, {"Wound", -1}, {"Wound", 1}},
       1,
       1,
       0,
       0,
       {"Wound:-1"}},
      {"timed wound at level 1 heals to 0", 1, 0, 0, {{"Wound", -1}, {"Wound", 2}}, 2, 0, 0, 0, {}},
      {"the heal removes a later timed wound",
       2,
       0,
       0,
       {{"Wound", 1}, {"Other", 5}, {"Wound", 1}},
       1,
       1,
       0,
       0,
       {"Other:4", "Wound:-1"}},
      {"timed wound at level 4 heals to 0", 4, 0, -1, {{"Wound", 1}}, 1, 0, 0, 0, {}},
      {"unconsciousness counts down", 3, 0, 10, {}, 4, 3, 0, 6, {}},
      {"and stops at 0", 3, 0, 3, {}, 5, 3, 0, 0, {}},
      {"never ending", 4, 0, -1, {}, 7, 4, 0, -1, {}},
      {"other penalties run down in order",
       0,
       0,
       0,
       {{"Reaction", 1}, {"Armor", -1}, {"Slip", 3}},
       1,
       0,
       0,
       0,
       {"Armor:-1", "Slip:2"}},
      {"other negative durations run out at once",
       0,
       0,
       0,
       {{"Odd", -5}, {"Low", INT_MIN}},
       1,
       0,
       0,
       0,
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Character c(false);
    // Set directly, so that each row has just the penalties it lists and not those setWoundLevel
    // would add.
    c.woundLevel = k.level;
    c.stunCount = k.stunCount;
    c.unconsciousRounds = k.unconscious;
    for (const auto& [reason, duration] : k.penalties) {
      // Pushed into the list without addPenalty, before the observer is attached, so the refreshes
      // counted come from update alone.
      c.penalties.push_back(new Penalty(reason, DiceCode(1, 0), duration, "All"));
    }
    auto* editor = new CountingObserver;
    editor->observe(c);
    // A positive count of unconscious rounds drops by the rounds passed but stops at 0: 10 less 4
    // is 6, 3 less 5 is 0, and -1 stays. Among durations only -1 is permanent; -5 and even INT_MIN
    // run out, which must work without overflow in the subtraction.
    c.update(k.rounds);
    EXPECT_EQ(c.woundLevel, k.levelAfter);
    EXPECT_EQ(c.stunCount, k.stunCountAfter);
    EXPECT_EQ(c.unconsciousRounds, k.unconsciousAfter);
    EXPECT_EQ(penaltyList(c), k.after);
    EXPECT_GE(editor->refreshes, 1);
    delete editor;
  }
}

TEST_F(CharacterTest, AStunWearsOffAfterThreeRounds) {
  Character c(false);
  give(c, "Strength", DiceCode(3, 0));
  ASSERT_EQ(c.applyDamage(2), WoundLevel::Stunned);
  // The "Stun" entry starts at 2 and drops to 1, then runs out in the second round. The level is
  // checked before that, so the character recovers only in the third.
  for (int round = 1; round <= 2; ++round) {
    updateAll();
    EXPECT_EQ(c.woundLevel, WoundLevel::Stunned) << round;
  }
  updateAll();
  EXPECT_EQ(c.woundLevel, WoundLevel::Healthy);
  EXPECT_EQ(c.stunCount, 1);
  // "Stun Effect" has gone from 360 to 357 in the three rounds above. Running the rest in one call
  // ends it, and with it the last counted stun.
  c.update(357);
  EXPECT_EQ(c.stunCount, 0);
  EXPECT_TRUE(c.penalties.empty());
}

TEST_F(CharacterTest, ArmourPenalties) {
  Character c(false);
  give(c, "Dexterity", DiceCode(3, 0));
  give(c, "Strength", DiceCode(3, 0));
  // The last code is the penalty for wearing it. The two before are protection and do not reach
  // the penalty list.
  auto* heavy = new Armor("Plate", DiceCode(2, 0), DiceCode(1, 0), DiceCode(1, 0));
  auto* light = new Armor("Vest", DiceCode(1, 0), DiceCode(0, 0), DiceCode(0, 2));
  auto* plain = new Armor("Cloak", DiceCode(0, 1), DiceCode(0, 1), DiceCode());
  auto* odd = new Armor("Odd", DiceCode(), DiceCode(), DiceCode(1, -1));
  // The casts give the braced list a single element type; without them the loop could not deduce
  // one from Armor pointers and the Item pointer the loop variable needs.
  for (Item* item : {static_cast<Item*>(heavy), static_cast<Item*>(light),
                     static_cast<Item*>(plain), static_cast<Item*>(odd)}) {
    c.addItem(item);
  }
  c.addPenalty(new Penalty("Slip", DiceCode(0, 1), 2, "All"));
  auto* editor = new CountingObserver;
  editor->observe(c);

  c.equip(heavy);
  EXPECT_EQ(c.armor, heavy);
  ASSERT_EQ(c.penalties.size(), 2u);
  const Penalty* worn = c.penalties.back();
  EXPECT_EQ(worn->reason, "Armor");
  EXPECT_EQ(worn->dice, DiceCode(1, 0));
  EXPECT_EQ(worn->duration, -1);
  EXPECT_EQ(worn->applyTo, "Dexterity");
  // Running falls under Dexterity and so gets the armour's 1D+0 with the slip's 0D+1. Brawling
  // falls under Strength and gets the slip alone.
  EXPECT_EQ(c.penaltyFor("Running"), DiceCode(1, 1));
  EXPECT_EQ(c.penaltyFor("Brawling"), DiceCode(0, 1));

  // Changing armour takes the old penalty off first.
  c.equip(light);
  EXPECT_EQ(c.armor, light);
  // A single "Armor" entry: equipping the vest over the plate must not leave the plate's 1D
  // behind.
  EXPECT_EQ(penaltyList(c), (std::vector<std::string>{"Slip:2", "Armor:-1"}));
  EXPECT_EQ(c.penalties.back()->dice, DiceCode(0, 2));
  EXPECT_EQ(c.penaltyFor("Dodge"), DiceCode(0, 3));

  c.unequip(light);
  EXPECT_EQ(c.armor, &noArmor);
  EXPECT_EQ(penaltyList(c), (std::vector<std::string>{"Slip:2"}));

  // Taking armour off removes the first "Armor" penalty with the same dice, which may be one made
  // by hand before the armour was put on.
  c.addPenalty(new Penalty("Armor", DiceCode(1, 0), -1, "Strength"));
  c.equip(heavy);
  c.unequip(heavy);
  EXPECT_EQ(c.penalties.size(), 2u);
  // The entry left over is the one the plate added. The match went by reason and dice, not by
  // applyTo, and the handmade one on Strength came first.
  EXPECT_EQ(c.penalties.back()->applyTo, "Dexterity");

  // Armour without a penalty (or with one that adds up to zero) adds none and is still taken off.
  for (Armor* armour : {plain, odd}) {
    c.equip(armour);
    EXPECT_EQ(c.armor, armour);
    // Slip and the leftover "Armor" entry, nothing new: 0D+0 and 1D-1 both count as no penalty.
    EXPECT_EQ(c.penalties.size(), 2u);
    c.unequip(armour);
    EXPECT_EQ(c.armor, &noArmor);
  }
  // Unequipping what is not worn changes nothing; the items stay in the inventory.
  c.unequip(heavy);
  EXPECT_EQ(c.penalties.size(), 2u);
  EXPECT_EQ(c.inventory.size(), 4u);
  // Ten calls since the observer was attached changed something: five equips, four unequips and
  // one added penalty.
  EXPECT_GE(editor->refreshes, 10);
  delete editor;
}

TEST_F(CharacterTest, Weapons) {
  Character c(false);
  auto* pistol = new RangedWeapon("Pistol", "Carbine", DiceCode(3, 0), 1, 3, 10, 30, 120, 6);
  auto* grenade = new Grenade("Frag", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7}, 0, {3, 7, 12, 20});
  auto* rope = new Item("Rope");
  c.addItem(pistol);
  c.addItem(grenade);
  c.addItem(rope);
  c.equip(pistol);
  EXPECT_EQ(c.weapon, pistol);
  // Equipping something that is neither weapon nor armour is ignored, and the pistol stays in
  // hand.
  c.equip(rope);  // neither weapon nor armour
  EXPECT_EQ(c.weapon, pistol);
  EXPECT_EQ(c.armor, &noArmor);
  c.equip(grenade);
  EXPECT_EQ(c.weapon, grenade);
  // The grenade has already replaced the pistol, so putting the pistol away must not empty the
  // hand.
  c.unequip(pistol);
  EXPECT_EQ(c.weapon, grenade);
  c.unequip(grenade);
  EXPECT_EQ(c.weapon, &unarmedWeapon);
  // The defaults may be passed to equip although they are in no inventory, and selecting them adds
  // no penalty.
  c.equip(&unarmedWeapon);
  EXPECT_EQ(c.weapon, &unarmedWeapon);
  c.equip(&noArmor);
  EXPECT_EQ(c.armor, &noArmor);
  EXPECT_TRUE(c.penalties.empty());
}

TEST_F(CharacterTest, CopiesAreDeepAndRunOnTheirOwn) {
  // Declared before the characters and so destroyed after them, since a dying character takes
  // itself out of its faction.
  Faction team("Team", 1, 0, 0);
  Character source(true);
  source.name = "Trooper";
  give(source, "Dexterity", DiceCode(3, 1));
  give(source, "Perception", DiceCode(2, 0));
  auto* rifle = new RangedWeapon("Rifle", "Carbine", DiceCode(5, 0), 1, 3, 30, 100, 300, 25);
  auto* vest = new Armor("Vest", DiceCode(1, 0), DiceCode(), DiceCode(1, 0));
  source.addItem(new Item("Rope"));
  source.addItem(rifle);
  source.addItem(vest);
  source.equip(rifle);
  source.equip(vest);
  source.addPenalty(new Penalty("Slip", DiceCode(1, 0), 2, "All"));
  // Written directly, so no "Wound" entries join the list; it holds just "Armor" from the vest and
  // then "Slip".
  source.woundLevel = 2;
  source.stunCount = 1;
  source.unconsciousRounds = 4;
  source.move = 12;
  source.characterPoints = 5;
  source.fatePoints = 2;
  source.shadowPoints = 1;
  source.actionsLeft = 3;
  source.actionsTaken = 1;
  source.cell = reinterpret_cast<Cell*>(&source);  // any pointer: it is copied, never followed
  source.moveSpeed = 2;
  source.dodgeRoll = 14;
  source.parryRoll = 9;
  source.hasMoved = true;
  source.initiative = 17;
  ASSERT_TRUE(addMember(team, &source));
  // Attached so that there is an observer which a careless copy would carry over; the copy must
  // start with none.
  auto* sourceEditor = new CountingObserver;
  sourceEditor->observe(source);

  Character copy(source);
  EXPECT_EQ(copy.name, "Trooper");
  EXPECT_TRUE(copy.isNPC);
  EXPECT_EQ(copy.woundLevel, 2);
  EXPECT_EQ(copy.stunCount, 1);
  EXPECT_EQ(copy.unconsciousRounds, 4);
  EXPECT_EQ(copy.move, 12);
  EXPECT_EQ(copy.characterPoints, 5);
  EXPECT_EQ(copy.fatePoints, 2);
  EXPECT_EQ(copy.shadowPoints, 1);
  EXPECT_EQ(copy.actionsLeft, 3);
  EXPECT_EQ(copy.actionsTaken, 1);
  EXPECT_EQ(copy.cell, source.cell);
  EXPECT_EQ(copy.moveSpeed, 2);
  EXPECT_EQ(copy.dodgeRoll, 14);
  EXPECT_EQ(copy.parryRoll, 9);
  EXPECT_TRUE(copy.hasMoved);
  EXPECT_EQ(copy.initiative, 17);
  EXPECT_TRUE(copy.observers.empty());
  // The copy runs in the round updates at once, but it is in no roster until its creator puts it
  // there.
  EXPECT_TRUE(inRegistry(&copy));
  EXPECT_FALSE(inList<Character>(nonPlayerCharacters, &copy));
  EXPECT_EQ(copy.faction, &team);
  // Copying also joins the faction, so the member list and the copied pointer agree.
  EXPECT_EQ(team.members.size(), 2u);

  ASSERT_EQ(copy.inventory.size(), 3u);
  auto copied = copy.inventory.begin();
  auto original = source.inventory.begin();
  // Sizes were asserted equal to three, so both iterators stay in range together.
  for (; copied != copy.inventory.end(); ++copied, ++original) {
    EXPECT_NE(*copied, *original);
    EXPECT_EQ((*copied)->name, (*original)->name);
    const Item& copiedItem = **copied;
    const Item& originalItem = **original;
    // Applied to references, typeid gives the real class of the object. An item copied as a plain
    // Item would lose its weapon or armour part and fail here.
    EXPECT_EQ(typeid(copiedItem), typeid(originalItem));
  }
  // The weapon in use has to be the copy's own second item, at the same place as the source's
  // rifle. Pointing to the source's item would leave it dangling once the source dies.
  EXPECT_EQ(copy.weapon, *std::next(copy.inventory.begin()));
  EXPECT_EQ(copy.armor, copy.inventory.back());
  ASSERT_EQ(copy.skills.size(), 2u);
  EXPECT_NE(copy.skills.front(), source.skills.front());
  EXPECT_EQ(copy.skills.front()->code, DiceCode(3, 1));
  EXPECT_EQ(penaltyList(copy), penaltyList(source));
  EXPECT_NE(copy.penalties.front(), source.penalties.front());

  // The copy's penalties run down like the source's, but on their own.
  copy.update(1);
  // Only the copy was updated, so shared penalty objects would show as a changed duration in the
  // source.
  EXPECT_EQ(penaltyList(copy), (std::vector<std::string>{"Armor:-1", "Slip:1"}));
  EXPECT_EQ(penaltyList(source), (std::vector<std::string>{"Armor:-1", "Slip:2"}));
  copy.update(1);
  EXPECT_EQ(penaltyList(copy), (std::vector<std::string>{"Armor:-1"}));
  copy.unequip(copy.armor);
  // The copied "Armor" entry belongs to the copied vest: taking that off clears it here, while the
  // source goes on wearing its own.
  EXPECT_TRUE(copy.penalties.empty());
  EXPECT_EQ(source.armor, vest);

  // A copy of a character using the default items keeps them.
  Character plain(false);
  Character plainCopy(plain);
  EXPECT_EQ(plainCopy.weapon, &unarmedWeapon);
  EXPECT_EQ(plainCopy.armor, &noArmor);
  EXPECT_EQ(plainCopy.faction, nullptr);
  delete sourceEditor;
}

TEST_F(CharacterTest, DestructionClosesEditorsAndUnlinksEverywhere) {
  // Reports its own lifetime through a flag owned by the test, which can still be read after the
  // editor has been deleted.
  class Editor : public Observer {
   public:
    // Inside the body the name means the parameter, but parameter and member refer to the same
    // bool, so the test's flag is set either way.
    explicit Editor(bool& open) : open(open) { open = true; }
    ~Editor() override { open = false; }
    void refresh() override {}
    bool& open;
  };
  Faction team("Team", 0, 1, 0);
  bool editorOpen = false;
  bool itemEditorOpen = false;
  auto* c = new Character(false);
  auto* other = new Character(false);
  auto* knife = new MeleeWeapon("Knife", "Melee", DiceCode(1, 0), 0, 0, true, DiceCode());
  c->addItem(knife);
  c->equip(knife);
  addMember(team, c);
  addMember(team, other);
  (new Editor(editorOpen))->observe(*c);
  (new Editor(itemEditorOpen))->observe(*knife);
  auto* teamEditor = new CountingObserver;
  teamEditor->observe(team);

  // Nothing in the test deletes the two editors. Deleting the character must do it, for its own
  // editor and for the one on the knife in its inventory.
  delete c;
  EXPECT_FALSE(editorOpen);
  EXPECT_FALSE(itemEditorOpen);
  EXPECT_EQ(team.members, (std::list<Character*>{other}));
  // The faction outlives its member, so its editor stays open and is told once that the member
  // list has shrunk.
  EXPECT_EQ(teamEditor->refreshes, 1);
  EXPECT_FALSE(inList<Character>(playerCharacters, c));
  EXPECT_FALSE(inRegistry(c));
  delete other;
  EXPECT_TRUE(team.members.empty());
  delete teamEditor;
}

// Uses no fixture, because the names depend on no character, skill table or global list.
TEST(WoundLevel, Names) {
  const char* names[] = {"Healthy",          "Wounded", "Wounded Twice", "Incapacitated",
                         "Mortally Wounded", "Killed",  "Stunned",       "Unconscious"};
  for (int level = 0; level < WoundLevel::count; ++level) {
    EXPECT_STREQ(WoundLevel::name(level), names[level]);
  }
  // Levels outside the table on either side give an empty string, not a null pointer, which
  // EXPECT_STREQ would tell apart.
  EXPECT_STREQ(WoundLevel::name(8), "");
  EXPECT_STREQ(WoundLevel::name(-1), "");
}
