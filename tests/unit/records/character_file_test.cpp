/*
 * Saves characters to the fixture's campaign directory and loads them back, and also feeds the
 * loader hand-written, damaged and misplaced files. Loading starts from characters.idx or
 * npcs.idx, whose lines name the .chr or .npc files to open; saving writes the character's file
 * and adds its name to the index if it is not there. Loaded and newly made characters both land in
 * the global rosters, playerCharacters and nonPlayerCharacters, so tests that loop over cases
 * clear away what a case leaves before the next. The skill catalogue must be read before any
 * character file.
 */
#include "records/character_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "records/catalogue_files.h"
#include "records_fixture.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// The layout is that of skills.dat: name, group, duration, with an empty group for an attribute. A
// skill that is not listed here is dropped when a character is loaded, which the test with
// "Cooking" relies on.
constexpr const char* testSkills =
    "Dexterity||0\n"
    "Running|Dexterity|1\n"
    "Pistols|Dexterity|1\n"
    "Rifles|Dexterity|1\n"
    "Melee Combat|Dexterity|1\n"
    "Thrown Weapons|Dexterity|1\n"
    "Strength||0\n"
    "Brawling|Strength|1\n"
    "Perception||0\n";

class CharacterFileTest : public RecordsTest {
 protected:
  // Without a catalogue the loader would drop the skill lines, and characters would come back
  // without their skills.
  void SetUp() override {
    RecordsTest::SetUp();
    readSkillCatalogue(testSkills);
  }

  // A character with attributes, skills, health, points and penalties, in its roster.
  Character* makeCharacter(bool isNPC, const std::string& name) {
    auto* c = new Character(isNPC);
    c->name = name;
    // None of these codes counts as zero. A zero skill would take its attribute's code on loading,
    // and the loaded character would no longer equal the saved one.
    c->addSkill(makeCharacterSkill("Dexterity", DiceCode(3, 1)));
    c->addSkill(makeCharacterSkill("Running", DiceCode(4, 0)));
    c->addSkill(makeCharacterSkill("Strength", DiceCode(2, 2)));
    c->addSkill(makeCharacterSkill("Brawling", DiceCode(3, -1)));
    // Neighbouring values differ, here 1, 2, 3 and below 5, 1, 2, so fields written or read in the
    // wrong order show up.
    c->woundLevel = 1;
    c->stunCount = 2;
    c->unconsciousRounds = 3;
    c->characterPoints = 5;
    c->fatePoints = 1;
    c->shadowPoints = 2;
    // Differs from the default of 10, so that a loaded character with 10 proves that the value was
    // not stored.
    c->move = 14;
    c->addPenalty(new Penalty("Wound", DiceCode(1, 0), -1, "All"));
    return c;
  }

  // The vector is a snapshot of pointers that the roster still owns. They dangle once deleteAll
  // has run, so call this again after a reload.
  static std::vector<Character*> roster(bool isNPC) {
    auto& list = isNPC ? nonPlayerCharacters : playerCharacters;
    return std::vector<Character*>(list.begin(), list.end());
  }

  // Forgets every character and loads them again from the campaign directory.
  void reloadCharacters() {
    // This deletes the characters themselves. A test that wants to compare afterwards must take
    // its own copy first.
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    loadAllCharacters(dir);
  }

  // Gives the first match in roster order, or null when no character has the name; callers assert
  // on that before they use the pointer.
  static Character* find(bool isNPC, const std::string& name) {
    for (Character* c : roster(isNPC)) {
      if (c->name == name) return c;
    }
    return nullptr;
  }
};

// The type check comes first and returns on failure, so in the blocks below the cast of the actual
// item succeeds whenever that of the expected one does. The blocks are not exclusive: a ranged
// weapon passes through the Weapon block and then through its own.
void expectSameItem(const Item& expected, const Item& actual) {
  ASSERT_EQ(typeid(expected), typeid(actual));
  EXPECT_EQ(expected.name, actual.name);
  EXPECT_EQ(expected.price, actual.price);
  if (auto* a = dynamic_cast<const Armor*>(&expected)) {
    auto* b = dynamic_cast<const Armor*>(&actual);
    EXPECT_EQ(a->physical, b->physical);
    EXPECT_EQ(a->energy, b->energy);
    EXPECT_EQ(a->penalty, b->penalty);
  }
  if (auto* a = dynamic_cast<const Weapon*>(&expected)) {
    auto* b = dynamic_cast<const Weapon*>(&actual);
    EXPECT_EQ(a->skill, b->skill);
    EXPECT_EQ(a->damage, b->damage);
    EXPECT_EQ(a->damageType, b->damageType);
  }
  if (auto* a = dynamic_cast<const RangedWeapon*>(&expected)) {
    auto* b = dynamic_cast<const RangedWeapon*>(&actual);
    EXPECT_EQ(a->ranges, b->ranges);
    EXPECT_EQ(a->ammoMax, b->ammoMax);
    EXPECT_EQ(a->ammo, b->ammo);
  }
  if (auto* a = dynamic_cast<const MeleeWeapon*>(&expected)) {
    auto* b = dynamic_cast<const MeleeWeapon*>(&actual);
    EXPECT_EQ(a->difficulty, b->difficulty);
    EXPECT_EQ(a->addsStrength, b->addsStrength);
    EXPECT_EQ(a->maxDamage, b->maxDamage);
  }
  if (auto* a = dynamic_cast<const Grenade*>(&expected)) {
    auto* b = dynamic_cast<const Grenade*>(&actual);
    EXPECT_EQ(a->bandDice, b->bandDice);
    EXPECT_EQ(a->radii, b->radii);
    EXPECT_EQ(a->ranges, b->ranges);
  }
}

// Where an equipped item sits in the inventory; -1 for the default "Unarmed" or "No Armor".
int inventoryIndex(const Character& c, const Item* item) {
  int index = 0;
  for (const Item* own : c.inventory) {
    // Compares addresses, not names, so two items of the same name stay apart. The position can
    // then be compared between two characters whose items lie at different addresses.
    if (own == item) return index;
    ++index;
  }
  return -1;
}

// The price is not a constructor argument. Returning T* rather than Item* keeps the derived type,
// and lets a case build and price its item in one expression.
template <class T>
T* withPrice(T* item, int price) {
  item->price = price;
  return item;
}

// Holds a function instead of an item because the case runs once for a player character and once
// for an NPC, and each character must get an item of its own.
struct ItemCase {
  const char* label;
  std::function<Item*()> make;
  bool equip;
};

const ItemCase itemCases[] = {
    {"plain item", [] { return withPrice(new Item("Medkit"), 150); }, false},
    {"energy ranged weapon, partly spent, wielded",
     [] {
       auto* w = new RangedWeapon("Pulse Pistol", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20);
       // The constructor sets the maximum, 20. A different current value shows whether the two
       // numbers are stored apart.
       w->ammo = 7;
       return withPrice(w, 500);
     },
     true},
    {"physical ranged weapon, empty, carried",
     [] {
       auto* w = new RangedWeapon("Slug Rifle", "Rifles", DiceCode(5, -1), 0, 5, 25, 60, 150, 12);
       // An empty weapon must stay empty; zero must not be taken for "not given" and filled up to
       // 12.
       w->ammo = 0;
       return withPrice(w, 900);
     },
     false},
    {"melee weapon with +STR and a maximum, wielded",
     [] {
       return withPrice(new MeleeWeapon("Boarding Axe", "Melee Combat", DiceCode(2, 1), 0, 2, true,
                                        DiceCode(6, 0)),
                        500);
     },
     true},
    {"energy melee weapon without +STR, difficulty 4, carried",
     [] {
       // The empty DiceCode is the case of no maximum damage, and it has to survive beside a false
       // strength flag.
       return withPrice(
           new MeleeWeapon("Shock Baton", "Melee Combat", DiceCode(3, 0), 1, 4, false, DiceCode()),
           200);
     },
     false},
    {"armour with a Dexterity penalty, worn",
     [] {
       return withPrice(new Armor("Plated Armor", DiceCode(2, 0), DiceCode(1, 0), DiceCode(1, 0)),
                        1200);
     },
     true},
    {"armour with a pip penalty, carried",
     [] {
       return withPrice(new Armor("Mesh Suit", DiceCode(0, 2), DiceCode(1, 1), DiceCode(0, 1)),
                        600);
     },
     false},
    {"armour without penalty, worn",
     [] {
       return withPrice(new Armor("Padded Vest", DiceCode(1, 0), DiceCode(0, 2), DiceCode()), 150);
     },
     true},
    {"grenade, carried",
     [] {
       return withPrice(new Grenade("Frag Grenade", "Thrown Weapons", {5, 4, 3, 2}, {1, 3, 5, 8}, 0,
                                    {3, 7, 15, 25}),
                        200);
     },
     false},
    {"energy grenade, wielded",
     [] {
       return withPrice(new Grenade("Plasma Grenade", "Thrown Weapons", {6, 4, 2, 1}, {1, 2, 4, 6},
                                    1, {3, 7, 15, 25}),
                        350);
     },
     true},
    {"extreme numbers",
     [] {
       // Neither writer nor reader may clamp or wrap a number: the limits of a 32-bit integer, a
       // damage type of -5 and a maximum ammunition of -3 all have to come back as they are.
       auto* w = new RangedWeapon("Odd", "Pistols", DiceCode(INT32_MIN, INT32_MAX), -5, -1, 0,
                                  INT32_MAX, INT32_MIN, -3);
       w->ammo = INT32_MIN;
       return withPrice(w, INT32_MIN);
     },
     true},
};

TEST_F(CharacterFileTest, SaveThenLoadGivesTheSameCharacterForEveryKindOfItem) {
  for (bool isNPC : {false, true}) {
    for (const ItemCase& itemCase : itemCases) {
      SCOPED_TRACE(std::string(itemCase.label) + (isNPC ? " (NPC)" : " (player character)"));
      Character* c = makeCharacter(isNPC, "Scout Two");
      // One item before and one after put the tested item at position 1, so a reader that takes a
      // line too many or too few also spoils the lamp that follows.
      c->addItem(withPrice(new Item("Field Radio"), 50));
      Item* item = itemCase.make();
      c->addItem(item);
      if (itemCase.equip) c->equip(item);
      // A timed penalty after the armour's own one: the reload brings the "Armor" penalty last.
      c->addPenalty(new Penalty("Fatigue", DiceCode(0, 2), 6, "Running"));
      c->addItem(withPrice(new Item("Hand Lamp"), 10));

      // Taken now because reloadCharacters deletes *c. The copy must not be in a roster, or it
      // would be deleted as well, and its weapon and armor must point into its own inventory, or
      // inventoryIndex would give -1 for them.
      std::unique_ptr<Character> expected(new Character(*c));
      ASSERT_TRUE(saveCharacter(*c, dir));
      reloadCharacters();
      ASSERT_EQ(roster(isNPC).size(), 1u);
      // The character must not turn up as the other kind as well.
      ASSERT_TRUE(roster(!isNPC).empty());
      Character* loaded = roster(isNPC).front();

      EXPECT_EQ(loaded->name, "Scout Two");
      EXPECT_EQ(loaded->isNPC, isNPC);
      // The loop below watches the end of one list only, so the sizes have to be equal before it
      // starts.
      ASSERT_EQ(loaded->skills.size(), expected->skills.size());
      for (auto a = expected->skills.begin(), b = loaded->skills.begin();
           a != expected->skills.end(); ++a, ++b) {
        EXPECT_EQ((*a)->name, (*b)->name);
        EXPECT_EQ((*a)->code, (*b)->code);
        // The [Stats] lines hold a name and a code but no duration; the loader has to supply it
        // from the skill catalogue.
        EXPECT_EQ((*a)->duration, (*b)->duration);
      }
      EXPECT_EQ(loaded->woundLevel, 1);
      EXPECT_EQ(loaded->stunCount, 2);
      EXPECT_EQ(loaded->unconsciousRounds, 3);
      EXPECT_EQ(loaded->characterPoints, 5);
      EXPECT_EQ(loaded->fatePoints, 1);
      EXPECT_EQ(loaded->shadowPoints, 2);
      EXPECT_EQ(loaded->move, 10) << "Move is not stored";

      // Builds the order expected after loading. The "Armor" penalty is not in the file but comes
      // back when the armour is put on, after the stored penalties have been read. Wound, Armor,
      // Fatigue thus becomes Wound, Fatigue, Armor.
      std::vector<const Penalty*> wanted;
      const Penalty* armorPenalty = nullptr;
      for (const Penalty* p : expected->penalties) {
        if (p->reason == "Armor") {
          armorPenalty = p;
        } else {
          wanted.push_back(p);
        }
      }
      if (armorPenalty) wanted.push_back(armorPenalty);
      ASSERT_EQ(loaded->penalties.size(), wanted.size());
      auto p = loaded->penalties.begin();
      for (const Penalty* w : wanted) {
        EXPECT_EQ((*p)->reason, w->reason);
        EXPECT_EQ((*p)->dice, w->dice);
        EXPECT_EQ((*p)->duration, w->duration);
        EXPECT_EQ((*p)->applyTo, w->applyTo);
        ++p;
      }

      ASSERT_EQ(loaded->inventory.size(), expected->inventory.size());
      for (auto a = expected->inventory.begin(), b = loaded->inventory.begin();
           a != expected->inventory.end(); ++a, ++b) {
        expectSameItem(**a, **b);
      }
      // The two characters hold different objects, so positions are compared: a wielded test item
      // gives 1 on both sides, an unarmed character -1.
      EXPECT_EQ(inventoryIndex(*loaded, loaded->weapon),
                inventoryIndex(*expected, expected->weapon));
      EXPECT_EQ(inventoryIndex(*loaded, loaded->armor), inventoryIndex(*expected, expected->armor));
      // -1 says no more than that the weapon is not in the inventory; this makes sure that it is
      // the shared default and not a stray pointer.
      if (inventoryIndex(*loaded, loaded->weapon) < 0) {
        EXPECT_EQ(loaded->weapon, &unarmedWeapon);
      }
      if (inventoryIndex(*loaded, loaded->armor) < 0) {
        EXPECT_EQ(loaded->armor, &noArmor);
      }

      expected.reset();
      playerCharacters.deleteAll();
      nonPlayerCharacters.deleteAll();
      // Files left behind would be loaded by the next case. Once the loop reaches the NPCs, an old
      // characters.idx would fill the roster that has to be empty.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directory(dir);
    }
  }
}

TEST_F(CharacterFileTest, WritesTheExactByteLayout) {
  Character* c = makeCharacter(false, "Scout Two");
  c->addItem(withPrice(new Item("Field Radio"), 50));
  auto* pistol = new RangedWeapon("Pulse Pistol", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20);
  pistol->ammo = 7;
  c->addItem(withPrice(pistol, 500));
  c->addItem(withPrice(
      new MeleeWeapon("Boarding Axe", "Melee Combat", DiceCode(2, 1), 0, 2, true, DiceCode(6, 0)),
      500));
  auto* armor = new Armor("Plated Armor", DiceCode(2, 0), DiceCode(1, 0), DiceCode(1, 0));
  c->addItem(withPrice(armor, 1200));
  c->addItem(withPrice(
      new Grenade("Frag Grenade", "Thrown Weapons", {5, 4, 3, 2}, {1, 3, 5, 8}, 0, {3, 7, 15, 25}),
      200));
  c->equip(pistol);
  c->equip(armor);
  c->addPenalty(new Penalty("Fatigue", DiceCode(0, 2), 6, "Running"));

  ASSERT_TRUE(saveCharacter(*c, dir));
  // Each item takes a header, a line of fields and a flag line, 1 for equipped. The ranged weapon
  // gives damage, type, ammunition left (7) and maximum (20), four ranges and the price. The melee
  // weapon's order is not that of its constructor: strength flag and maximum come before type and
  // difficulty, hence 2|1|1|6|0|0|2. The worn armour's own penalty is missing from [Penalties],
  // since loading adds it again.
  EXPECT_EQ(read("Scout Two.chr"),
            "[Stats]\n"
            "Dexterity|3|1\n"
            "Running|4|0\n"
            "Strength|2|2\n"
            "Brawling|3|-1\n"
            "[Health]\n"
            "1|2|3\n"
            "[Points]\n"
            "5|1|2\n"
            "[Penalties]\n"
            "Wound|1|0|-1|All\n"
            "Fatigue|0|2|6|Running\n"
            "[Inventory]\n"
            "[Item]\n"
            "Field Radio|50\n"
            "0\n"
            "[Ranged Weapon]\n"
            "Pulse Pistol|Pistols|4|0|1|7|20|3|10|30|120|500\n"
            "1\n"
            "[Melee Weapon]\n"
            "Boarding Axe|Melee Combat|2|1|1|6|0|0|2|500\n"
            "0\n"
            "[Armor]\n"
            "Plated Armor|2|0|1|0|1|0|1200\n"
            "1\n"
            "[Grenade]\n"
            "Frag Grenade|Thrown Weapons|5|4|3|2|1|3|5|8|0|3|7|15|25|200\n"
            "0\n"
            "[endInventory]\n");
  EXPECT_EQ(read("characters.idx"), "Scout Two\n");
  // Saving a player character must leave the index of the NPCs alone, not even creating an empty
  // one.
  EXPECT_FALSE(exists("npcs.idx"));

  // Saving put the equipment down and back on: same weapon and armour, "Armor" penalty last.
  EXPECT_EQ(c->weapon, pistol);
  EXPECT_EQ(c->armor, armor);
  // Wound, Fatigue, Armor: the armour's penalty stood second before the save and moved to the end
  // when the armour was put on again.
  ASSERT_EQ(c->penalties.size(), 3u);
  EXPECT_EQ(c->penalties.back()->reason, "Armor");
  EXPECT_EQ(c->penalties.back()->dice, DiceCode(1, 0));
  EXPECT_EQ(c->penalties.back()->applyTo, "Dexterity");
}

TEST_F(CharacterFileTest, UnarmedAndUnarmouredCharacterHasNoFlagOne) {
  Character* c = makeCharacter(true, "Cutter");
  c->addItem(new RangedWeapon("Pulse Pistol", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20));
  c->addItem(new Armor("Padded Vest", DiceCode(1, 0), DiceCode(0, 2), DiceCode()));
  ASSERT_TRUE(saveCharacter(*c, dir));
  std::string file = read("Cutter.npc");
  // A line holding just "1" can only be an equipment flag here, because the health and points
  // lines contain separators.
  EXPECT_EQ(file.find("\n1\n"), std::string::npos) << file;
  // Pins the pistol's flag: the line right before the next item's header.
  EXPECT_NE(file.find("\n0\n[Armor]"), std::string::npos);
  EXPECT_EQ(read("npcs.idx"), "Cutter\n");
  EXPECT_FALSE(exists("characters.idx"));
}

TEST_F(CharacterFileTest, SavingAgainListsTheNameOnceAndKeepsOtherLines) {
  // A null "before" means that there is no index file. The case without a final line feed guards
  // against "BetaScout Two", and the longer name shows that whole lines are compared, not their
  // beginnings. A line ending in CRLF counts as the same name and keeps its ending.
  struct Case {
    const char* label;
    const char* before;
    const char* after;
  } cases[] = {
      {"no index yet", nullptr, "Scout Two\n"},
      {"other names", "Alpha\nBeta\n", "Alpha\nBeta\nScout Two\n"},
      {"last line without line feed", "Alpha\nBeta", "Alpha\nBeta\nScout Two\n"},
      {"already listed", "Alpha\nScout Two\nBeta\n", "Alpha\nScout Two\nBeta\n"},
      {"listed with CRLF", "Alpha\r\nScout Two\r\n", "Alpha\r\nScout Two\r\n"},
      {"only a longer name", "Scout Two Jr\n", "Scout Two Jr\nScout Two\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(dir / "characters.idx");
    // Each case begins without the file the one before saved: an index that does not list a
    // file beside it would be refused (a file nobody loaded).
    std::filesystem::remove(dir / "Scout Two.chr");
    if (c.before) write("characters.idx", c.before);
    Character* character = makeCharacter(false, "Scout Two");
    ASSERT_TRUE(saveCharacter(*character, dir));
    // The first save may add the name; the second finds it listed and must leave the index as it
    // is.
    ASSERT_TRUE(saveCharacter(*character, dir));
    EXPECT_EQ(read("characters.idx"), c.after);
    playerCharacters.deleteAll();
  }
}

TEST_F(CharacterFileTest, IndexLinesWithoutFilesAreSkipped) {
  // The empty line stands for a file named just ".chr", which does not exist here, so it is passed
  // over like "Ghost" and "Nobody". The carriage return after "Scout Two" is not part of the name.
  write("characters.idx", "Ghost\n\nScout Two\r\nNobody\n");
  write("Scout Two.chr", "[Stats]\nDexterity|3|0\n");
  write("npcs.idx", "Scout Two\n");  // a player character's file is no NPC file
  loadAllCharacters(dir);
  ASSERT_EQ(roster(false).size(), 1u);
  EXPECT_EQ(roster(false).front()->name, "Scout Two");
  EXPECT_TRUE(roster(true).empty());
}

TEST_F(CharacterFileTest, AnEmptyIndexLineNamesTheFileWithoutStem) {
  // The path is the name followed by the suffix, so an empty name leads to ".npc", and the
  // character loads with an empty name.
  write("npcs.idx", "\n");
  write(".npc", "[Points]\n3|0|0\n");
  loadAllCharacters(dir);
  ASSERT_EQ(roster(true).size(), 1u);
  EXPECT_EQ(roster(true).front()->name, "");
  EXPECT_EQ(roster(true).front()->characterPoints, 3);
}

TEST_F(CharacterFileTest, TheFileIsTrusted) {
  write("characters.idx", "Hurt\n");
  // Wound level 2 stands beside an empty penalty list. The loader keeps both as written and does
  // not work out a penalty from the wound level.
  write("Hurt.chr",
        "[Health]\n2|0|0\n"
        "[Penalties]\n"
        "[Inventory]\n[endInventory]\n");
  loadAllCharacters(dir);
  Character* c = find(false, "Hurt");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->woundLevel, 2);
  EXPECT_TRUE(c->penalties.empty());
}

TEST_F(CharacterFileTest, ZeroSkillsTakeTheAttributeReadBeforeThem) {
  write("characters.idx", "Early\nLate\n");
  // "Running" after its attribute takes its code; before it, 0D+0 stays. "Cooking" is not in
  // the catalogue and is dropped; "Pistols" at 1D-1 counts as zero too.
  write("Early.chr", "[Stats]\nDexterity|3|2\nRunning|0|0\nCooking|5|0\nPistols|1|-1\n");
  write("Late.chr", "[Stats]\nRunning|0|0\nDexterity|3|2\n");
  loadAllCharacters(dir);
  Character* early = find(false, "Early");
  ASSERT_NE(early, nullptr);
  // Three skills from four lines, since "Cooking" is gone. The order of the file is kept, which
  // the iterator steps below depend on.
  ASSERT_EQ(early->skills.size(), 3u);
  auto skill = early->skills.begin();
  EXPECT_EQ((*skill)->name, "Dexterity");
  ++skill;
  EXPECT_EQ((*skill)->name, "Running");
  EXPECT_EQ((*skill)->code, DiceCode(3, 2));
  ++skill;
  EXPECT_EQ((*skill)->name, "Pistols");
  EXPECT_EQ((*skill)->code, DiceCode(3, 2));
  Character* late = find(false, "Late");
  ASSERT_NE(late, nullptr);
  ASSERT_EQ(late->skills.size(), 2u);
  // The front skill is "Running": its attribute had not been read yet when its line came, and it
  // is not filled in afterwards.
  EXPECT_EQ(late->skills.front()->code, DiceCode(0, 0));
}

TEST_F(CharacterFileTest, CarriageReturnsBeforeLineFeedsChangeNothing) {
  std::string file =
      "[Stats]\nDexterity|3|1\nRunning|4|0\n[Health]\n1|0|2\n[Points]\n5|1|0\n"
      "[Penalties]\nFatigue|1|0|5|Running\n[Inventory]\n"
      "[Melee Weapon]\nBoarding Axe|Melee Combat|2|1|1|6|0|0|2|500\n1\n"
      "[Armor]\nPlated Armor|2|0|1|0|1|0|1200\n1\n[endInventory]\n";
  std::string crlf;
  for (char ch : file) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  write("characters.idx", "Lf\r\nCrLf\r\n");
  write("Lf.chr", file);
  write("CrLf.chr", crlf);
  loadAllCharacters(dir);
  Character* lf = find(false, "Lf");
  Character* crlfCharacter = find(false, "CrLf");
  ASSERT_NE(lf, nullptr);
  ASSERT_NE(crlfCharacter, nullptr);
  // Comparing the written text covers the stored fields in one step. The names may differ, because
  // the text does not contain the character's name.
  EXPECT_EQ(writeCharacter(*crlfCharacter), writeCharacter(*lf));
  // The last field of a line is where a stray carriage return would stick, giving "Running\r". The
  // flag lines have the same problem: "1\r" would equip nothing, which the next two checks would
  // show.
  EXPECT_EQ(crlfCharacter->penalties.front()->applyTo, "Running");
  EXPECT_EQ(crlfCharacter->weapon->name, "Boarding Axe");
  EXPECT_EQ(crlfCharacter->armor->name, "Plated Armor");
}

TEST_F(CharacterFileTest, DamagedFilesReadAsTheLayoutSays) {
  struct Case {
    const char* label;
    const char* file;
    std::function<void(const Character&)> check;
  } cases[] = {
      {"too few separators take fields from the next line", "[Health]\n2|1\n[Points]\n4|5|6\n",
       [](const Character& c) {
         EXPECT_EQ(c.woundLevel, 2);
         EXPECT_EQ(c.stunCount, 1);
         // A field runs to the next separator, across line ends. The second one is
         // "1\n[Points]\n4", which reads as 1, and the third begins at "5|6", which reads as 5.
         EXPECT_EQ(c.unconsciousRounds, 5);
         EXPECT_EQ(c.characterPoints, 0) << "the [Points] line went into [Health]";
       }},
      {"non-numeric numbers read as 0", "[Points]\nmany|-|+3x\n",
       [](const Character& c) {
         EXPECT_EQ(c.characterPoints, 0);
         EXPECT_EQ(c.fatePoints, 0);
         // Reading takes a sign and the digits after it and stops at the first other character, so
         // "+3x" gives 3, while "many" and a lone "-" have no digits and give 0.
         EXPECT_EQ(c.shadowPoints, 3);
       }},
      {"inventory cut off before [endInventory]",
       "[Inventory]\n[Item]\nField Radio|50\n0\n[Ranged Weapon]\nPulse Pistol|Pistols|4|0|1|7|20",
       [](const Character& c) {
         // The pistol's line ends after the maximum of 20. The item is kept all the same, and
         // without a flag line it counts as carried.
         ASSERT_EQ(c.inventory.size(), 2u);
         EXPECT_EQ(c.inventory.back()->name, "Pulse Pistol");
         EXPECT_EQ(c.weapon, &unarmedWeapon);
       }},
      {"only the exact flag line 1 equips",
       "[Inventory]\n[Melee Weapon]\nKnife|Melee Combat|1|0|1|3|0|0|1|25\n 1\n"
       "[Melee Weapon]\nAxe|Melee Combat|1|0|1|3|0|0|1|25\n01\n[endInventory]\n",
       [](const Character& c) {
         EXPECT_EQ(c.inventory.size(), 2u);
         // Neither " 1" nor "01" is the flag: the line is compared as text, not read as a number.
         EXPECT_EQ(c.weapon, &unarmedWeapon);
       }},
      {"the last flagged weapon is wielded",
       "[Inventory]\n[Melee Weapon]\nKnife|Melee Combat|1|0|1|3|0|0|1|25\n1\n"
       "[Melee Weapon]\nAxe|Melee Combat|1|0|1|3|0|0|1|25\n1\n[endInventory]\n",
       [](const Character& c) { EXPECT_EQ(c.weapon->name, "Axe"); }},
      {"an unknown header ends the inventory and other lines are skipped",
       "noise\n[Inventory]\n[Gadget]\nThing|1\n0\n[Points]\n1|2|3\n",
       [](const Character& c) {
         // After "[Gadget]" its two lines belong to no section and are skipped, and reading goes
         // on at "[Points]".
         EXPECT_TRUE(c.inventory.empty());
         EXPECT_EQ(c.characterPoints, 1);
       }},
      {"sections in another order and twice",
       "[Points]\n1|1|1\n[Stats]\nDexterity|2|0\n[Points]\n7|8|9\n[Stats]\nRunning|3|0\n"
       "Dexterity|5|0\n",
       [](const Character& c) {
         // Repeated sections follow two rules: later points replace earlier ones, but a skill
         // already present is not replaced. So Dexterity stays at 2D, and the second [Stats] adds
         // just "Running".
         EXPECT_EQ(c.characterPoints, 7);
         ASSERT_EQ(c.skills.size(), 2u);
         EXPECT_EQ(c.skills.front()->code, DiceCode(2, 0)) << "the first Dexterity line wins";
       }},
      {"section headers are case-sensitive whole lines",
       "[points]\n1|1|1\n [Points]\n2|2|2\n[Points] \n3|3|3\n",
       [](const Character& c) { EXPECT_EQ(c.characterPoints, 0); }},
      {"an empty file gives a character with the defaults", "",
       [](const Character& c) {
         EXPECT_TRUE(c.skills.empty());
         EXPECT_EQ(c.move, 10);
         EXPECT_EQ(c.weapon, &unarmedWeapon);
         EXPECT_EQ(c.armor, &noArmor);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Works on the text alone, with no index or file involved. The new character goes into the
    // roster, which is why deleteAll frees it at the end of the pass.
    Character* character = readCharacter(c.file, false, "Damaged");
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(roster(false).back(), character);
    c.check(*character);
    playerCharacters.deleteAll();
  }
}

TEST(CharacterNames, OnlyNamesThatStayInsideTheCampaignAreSafe) {
  struct Case {
    // A std::string, because the case with a NUL byte needs its full length of 8; a plain C string
    // would end after "good".
    std::string name;
    bool safe;
  } cases[] = {
      {"Scout Two", true},
      {"", true},
      {".", true},
      {"..", true},
      {"...", true},
      {".hidden", true},
      {"Dax Morrow (boss)", true},
      {"\xc3\x89lise", true},
      {"a/b", false},
      {"../escaped", false},
      {"/etc/passwd", false},
      {"..\\escaped", false},
      {std::string("good\0bad", 8), false},
      {"two\nlines", false},
      {"cr\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSafeCharacterName(c.name), c.safe);
    if (c.safe) {
      // The suffix turns "." into "..chr" and ".." into "...chr", which are ordinary file names,
      // so those names are accepted. Path separators are refused, and so are line breaks, which
      // would split a name over two index lines.
      std::filesystem::path file = characterFilePath("campaign", false, c.name);
      EXPECT_EQ(file.parent_path(), "campaign");
      EXPECT_NE(file.filename(), ".");
      EXPECT_NE(file.filename(), "..");
    }
  }
}

TEST_F(CharacterFileTest, HostileNamesNeverReachOutsideTheCampaign) {
  const std::string character = "[Points]\n9|9|9\n";
  // These files exist and are well formed, so a name that led to them would produce a character
  // instead of failing for some other reason.
  writeFile(root / "escaped.chr", character);
  writeFile(root / "escaped.npc", character);
  // With this directory in place "sub/../../escaped" leads to a real file. "sub/inner" stays
  // within the campaign but is refused too, because a name may not contain a slash.
  std::filesystem::create_directory(dir / "sub");
  write("sub/inner.chr", character);
  // With the NUL byte, a C file name would stop at "good" and open this file.
  write("good", character);
  std::string names = "../escaped\nsub/../../escaped\n" + root.string() + "/escaped\nsub/inner\n" +
                      std::string("good\0.chr", 9) + "\n";
  write("characters.idx", names);
  write("npcs.idx", names);
  loadAllCharacters(dir);
  EXPECT_TRUE(playerCharacters.empty());
  EXPECT_TRUE(nonPlayerCharacters.empty());
  // The same refusal must hold when a character is loaded directly and not through an index.
  EXPECT_EQ(loadCharacter(false, "../escaped", dir), nullptr);

  // Names typed on a sheet: nothing is written, neither the file nor the index.
  for (const std::string& name : {std::string("../evil"), std::string("sub/../../evil"),
                                  root.string() + "/evil", std::string("nul\0x", 5)}) {
    SCOPED_TRACE(name);
    Character* c = makeCharacter(false, name);
    std::vector<std::string> before = listing();
    EXPECT_FALSE(saveCharacter(*c, dir));
    EXPECT_EQ(listing(), before);
    // The listing covers the campaign directory, so the place outside it needs a check of its own.
    EXPECT_FALSE(std::filesystem::exists(root / "evil.chr"));
    EXPECT_EQ(read("characters.idx"), names);
  }
}

TEST_F(CharacterFileTest, FilesThatAreNoRegularFilesLoadNothingAndNeverBlock) {
  write("characters.idx", "Folder\nPipe\nScout Two\n");
  std::filesystem::create_directory(dir / "Folder.chr");
  // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
  // here, so a loader that simply opened the file would hang the test.
  ASSERT_EQ(mkfifo((dir / "Pipe.chr").c_str(), 0600), 0);
  write("Scout Two.chr", "[Points]\n1|0|0\n");
  loadAllCharacters(dir);
  ASSERT_EQ(playerCharacters.size(), 1u);
  EXPECT_EQ(playerCharacters.front()->name, "Scout Two");

  // Nor is a directory ever replaced by a character file.
  Character* c = makeCharacter(false, "Folder");
  EXPECT_FALSE(saveCharacter(*c, dir));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Folder.chr"));
}

TEST_F(CharacterFileTest, AFailedSaveLeavesTheOldFilesWhole) {
  Character* c = makeCharacter(false, "Scout Two");
  c->addItem(new Armor("Plated Armor", DiceCode(2, 0), DiceCode(1, 0), DiceCode(1, 0)));
  c->equip(c->inventory.back());
  // The index starts with two other names and no final line feed, so the failed saves below must
  // preserve lines that belong to other characters.
  write("characters.idx", "Alpha\nBeta");
  ASSERT_TRUE(saveCharacter(*c, dir));
  // Set to a mode that can be recognised, for the last check of the test: a file put in place by a
  // rename would otherwise bring its own permissions.
  ASSERT_EQ(chmod((dir / "Scout Two.chr").c_str(), 0640), 0);
  const std::string oldFile = read("Scout Two.chr");
  const std::string oldIndex = read("characters.idx");
  const std::vector<std::string> oldListing = listing();

  // The number in a write fault says how much is written before the failure: nothing in the first
  // case, part of the file in the second.
  struct Case {
    const char* label;
    AtomicWriteFault fault;
  } cases[] = {
      {"nothing written", {AtomicWriteFault::Step::Write, 0}},
      {"partial write", {AtomicWriteFault::Step::Write, 17}},
      {"sync fails", {AtomicWriteFault::Step::Sync, 0}},
      {"rename fails", {AtomicWriteFault::Step::Rename, 0}},
  };
  for (const Case& failure : cases) {
    SCOPED_TRACE(failure.label);
    // Makes the new text differ from the old file, so that a write which went through would be
    // noticed.
    c->characterPoints = 99;
    // Covers the other path: this character has neither a file nor an index line, so its failed
    // save must not create either of them.
    Character* newcomer = makeCharacter(false, "Newcomer");
    setAtomicWriteFault(failure.fault);
    EXPECT_FALSE(saveCharacter(*c, dir));
    EXPECT_FALSE(saveCharacter(*newcomer, dir));
    setAtomicWriteFault(std::nullopt);
    EXPECT_EQ(read("Scout Two.chr"), oldFile);
    EXPECT_EQ(read("characters.idx"), oldIndex);
    EXPECT_EQ(listing(), oldListing) << "no temporary file is left behind";
    // The character was restored after its failed save.
    EXPECT_EQ(c->armor, c->inventory.back());
    EXPECT_EQ(c->penalties.back()->reason, "Armor");
    // Deletes the newcomer alone, not the whole roster, because c is needed for the next fault.
    delete newcomer;
  }

  // With the fault cleared the same character saves normally, so the failures left nothing behind
  // that blocks a later save.
  ASSERT_TRUE(saveCharacter(*c, dir));
  EXPECT_NE(read("Scout Two.chr"), oldFile);
  EXPECT_NE(read("Scout Two.chr").find("[Points]\n99|"), std::string::npos);
  struct stat info;
  ASSERT_EQ(stat((dir / "Scout Two.chr").c_str(), &info), 0);
  // The mask cuts off the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
}

TEST_F(CharacterFileTest, ADirectoryThatCannotBeWrittenKeepsItsFiles) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop root; the injected faults cover this";
  }
  Character* c = makeCharacter(false, "Scout Two");
  ASSERT_TRUE(saveCharacter(*c, dir));
  const std::string oldFile = read("Scout Two.chr");
  // Without write permission on the directory no file can be created in it or renamed into place,
  // even though the character's own file is still writable.
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  c->characterPoints = 42;
  Character* newcomer = makeCharacter(false, "Newcomer");
  // EXPECT and not ASSERT: returning here would skip the chmod that makes the directory writable
  // again.
  EXPECT_FALSE(saveCharacter(*c, dir));
  EXPECT_FALSE(saveCharacter(*newcomer, dir));
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(read("Scout Two.chr"), oldFile);
  EXPECT_EQ(read("characters.idx"), "Scout Two\n");
  EXPECT_EQ(listing(), (std::vector<std::string>{"Scout Two.chr", "characters.idx"}));
}

TEST_F(CharacterFileTest, MissingFilesGiveNoCharactersAndNoMessage) {
  // Capturing has to start before the loads. A missing index, directory or character file shows
  // itself through empty rosters and a null result, with nothing printed.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loadAllCharacters(dir);
  loadAllCharacters(dir / "does-not-exist");
  EXPECT_EQ(loadCharacter(false, "Nobody", dir), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(playerCharacters.empty());
  EXPECT_TRUE(nonPlayerCharacters.empty());
}

}  // namespace
