// The demo campaign in data/demo must be one a game master can start a fight with: every name it
// uses resolves, every character is armed, and the files are in the exact layout the program
// writes.

#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "records/atomic_file.h"
#include "records/campaign.h"
#include "records/character_file.h"
#include "records/item_record.h"
#include "records/record_reader.h"
#include "records_fixture.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// Loads the demo campaign from the source tree into the process-wide catalogues and rosters, then
// holds those collections against the raw files, which demoFile and demoLines read a second time.
// Where loading could drop a line without a word, a test compares the number of lines with the
// number of records. Where the layout matters, it writes the records out again and compares the
// bytes. The lookup helpers answer false or null for an unknown name, so a test can report it. The
// fixture has to load before a test body looks at any collection.
const std::filesystem::path demo = TAVREL_SOURCE_DIR "/data/demo";

// A failed read is reported with EXPECT because ASSERT needs a function that returns void. The
// caller therefore carries on with whatever bytes holds.
std::string demoFile(const std::string& name) {
  std::string bytes;
  EXPECT_EQ(readWholeFile(demo / name, bytes), FileReadResult::Read) << name;
  return bytes;
}

// Splits with RecordReader, which readItemRecord also reads from, so lines are counted by the rule
// the records themselves follow.
std::vector<std::string> demoLines(const std::string& name) {
  std::string bytes = demoFile(name);
  RecordReader in(bytes);
  std::vector<std::string> lines;
  while (!in.atEnd()) lines.push_back(in.readLine());
  return lines;
}

// An attribute is a catalogue entry whose group is empty. An unknown name gives false too, so
// false alone does not mean "a skill": callers that need that also ask inCatalogue.
bool isAttribute(const std::string& name) {
  for (const Skill* skill : skillCatalogue) {
    if (skill->name == name) return groupOf(name).empty();
  }
  return false;
}

// True for attributes as well as for skills.
bool inCatalogue(const std::string& name) {
  for (const Skill* skill : skillCatalogue) {
    if (skill->name == name) return true;
  }
  return false;
}

// The result still belongs to the catalogue and must not be deleted. Of two items with one name
// the first would win; ItemCatalogueCoversEveryKind checks that names are unique.
const Item* catalogueItem(const std::string& name) {
  for (const Item* item : itemCatalogue) {
    if (item->name == name) return item;
  }
  return nullptr;
}

// Strict on purpose of the check: 3, 10, 30, 60 passes, while 3, 10, 10, 60 fails on the equal
// pair and 0, 10, 30, 60 on the first value. Since the first is above zero and the rest rise, all
// four are positive.
bool increasing(const std::array<int, 4>& values) {
  return values[0] > 0 && values[0] < values[1] && values[1] < values[2] && values[2] < values[3];
}

class DemoCampaignTest : public RecordsTest {
 protected:
  // The base must run first: it resets the process-wide records, which would throw the loaded
  // campaign away again if it came second.
  void SetUp() override {
    RecordsTest::SetUp();
    loadAllRecords(Campaign(demo));
  }
};

TEST_F(DemoCampaignTest, SkillCatalogueHasTheAttributesAndSkillsTheRulesRoll) {
  std::set<std::string> names;
  std::map<std::string, int> skillsPerAttribute;
  for (const Skill* skill : skillCatalogue) {
    SCOPED_TRACE(skill->name);
    EXPECT_TRUE(names.insert(skill->name).second) << "listed twice";
    std::string group = groupOf(skill->name);
    if (group.empty()) {
      // Naming the key is enough to create it with a count of 0, and leaves an existing count
      // alone. An attribute without a single skill thus still appears in the map and fails the
      // minimum below.
      skillsPerAttribute[skill->name];
    } else {
      EXPECT_TRUE(isAttribute(group)) << "group " << group << " is no attribute";
      ++skillsPerAttribute[group];
    }
  }
  for (const char* attribute : {"Dexterity", "Perception", "Knowledge", "Strength", "Technical"}) {
    EXPECT_TRUE(isAttribute(attribute)) << attribute;
  }
  // Five attributes are named above, so a sixth must exist, whatever it is called.
  EXPECT_GE(skillsPerAttribute.size(), 6u);
  for (const auto& [attribute, count] : skillsPerAttribute) {
    EXPECT_GE(count, 3) << attribute << " has few skills";
  }
  for (const char* rolled : {"Running", "Dodge", "Melee Parry", "Brawling Parry", "Brawling"}) {
    // Both halves are needed, since isAttribute is also false for a name the catalogue lacks.
    EXPECT_TRUE(inCatalogue(rolled) && !isAttribute(rolled)) << rolled;
  }
  EXPECT_EQ(groupOf("Brawling"), "Strength");
  EXPECT_EQ(groupOf("Running"), "Dexterity");
  // Nothing of the file is lost to the rule that ends the catalogue at a low first byte.
  EXPECT_EQ(demoLines("skills.dat").size(), skillCatalogue.size());
}

TEST_F(DemoCampaignTest, ItemCatalogueCoversEveryKind) {
  EXPECT_GE(itemCatalogue.size(), 12u);
  int plain = 0, grenades = 0;
  std::set<int> rangedTypes;
  bool meleeWithStrength = false, meleeWithoutStrength = false, meleeWithMaximum = false;
  bool armourWithPenalty = false, armourWithoutPenalty = false;
  std::set<std::string> names;
  for (const Item* item : itemCatalogue) {
    SCOPED_TRACE(item->name);
    EXPECT_TRUE(names.insert(item->name).second) << "listed twice";
    EXPECT_GT(item->price, 0);
    // Stands apart from the chain below, so an item that is a Weapon is checked here whichever
    // branch it takes afterwards.
    if (auto* weapon = dynamic_cast<const Weapon*>(item)) {
      EXPECT_TRUE(inCatalogue(weapon->skill) && !isAttribute(weapon->skill)) << weapon->skill;
      EXPECT_TRUE(weapon->damageType == 0 || weapon->damageType == 1);
    }
    // typeid compares the exact dynamic type, so objects of derived kinds are not counted as
    // plain.
    if (typeid(*item) == typeid(Item)) ++plain;
    // The first cast that fits takes the item. Grenades are therefore kept out of rangedTypes,
    // which must be filled by other ranged weapons.
    if (auto* grenade = dynamic_cast<const Grenade*>(item)) {
      ++grenades;
      EXPECT_TRUE(increasing(grenade->ranges));
      EXPECT_TRUE(increasing(grenade->radii));
      EXPECT_GT(grenade->bandDice[0].dice, 0);
    } else if (auto* ranged = dynamic_cast<const RangedWeapon*>(item)) {
      rangedTypes.insert(ranged->damageType);
      EXPECT_TRUE(increasing(ranged->ranges));
      EXPECT_GT(ranged->ammoMax, 0);
      EXPECT_EQ(ranged->ammo, ranged->ammoMax) << "catalogue weapons are fully loaded";
      EXPECT_GT(ranged->damage.dice, 0);
    } else if (auto* melee = dynamic_cast<const MeleeWeapon*>(item)) {
      (melee->addsStrength ? meleeWithStrength : meleeWithoutStrength) = true;
      if (!isZero(melee->maxDamage)) meleeWithMaximum = true;
      EXPECT_GE(melee->difficulty, 0);
      EXPECT_LE(melee->difficulty, 5);
      EXPECT_FALSE(isZero(melee->damage));
    } else if (auto* armor = dynamic_cast<const Armor*>(item)) {
      (isZero(armor->penalty) ? armourWithoutPenalty : armourWithPenalty) = true;
    }
  }
  EXPECT_GE(plain, 2);
  // Comparing whole sets demands that both types occur and that no third one does.
  EXPECT_EQ(rangedTypes, (std::set<int>{0, 1})) << "ranged weapons of both damage types";
  EXPECT_TRUE(meleeWithStrength);
  EXPECT_TRUE(meleeWithoutStrength);
  EXPECT_TRUE(meleeWithMaximum);
  EXPECT_TRUE(armourWithPenalty);
  EXPECT_TRUE(armourWithoutPenalty);
  EXPECT_GE(grenades, 2);

  // The file holds nothing but records, and every record line reads back to itself.
  std::string written;
  // The records are joined in catalogue order, so a difference in order shows up as well as one in
  // content.
  for (const Item* item : itemCatalogue) writeItemRecord(written, *item);
  EXPECT_EQ(written, demoFile("items.dat"));
}

TEST_F(DemoCampaignTest, EveryIndexedCharacterLoadsArmedAndResolved) {
  EXPECT_EQ(playerCharacters.size(), 4u);
  EXPECT_GE(nonPlayerCharacters.size(), 4u);
  // A listed name that loaded nobody would leave the roster shorter than its index.
  EXPECT_EQ(demoLines("characters.idx").size(), playerCharacters.size());
  EXPECT_EQ(demoLines("npcs.idx").size(), nonPlayerCharacters.size());

  int wearingArmour = 0, wearingPenaltyArmour = 0, timedPenalties = 0;
  std::set<std::string> names;
  for (auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (Character* c : *roster) {
      SCOPED_TRACE(c->name);
      EXPECT_TRUE(names.insert(c->name).second) << "two characters share the name";
      std::string file = demoFile(c->name + (c->isNPC ? ".npc" : ".chr"));

      // Every skill line survived the catalogue, and every attribute is there.
      std::string statsPart = file.substr(0, file.find("[Health]"));
      // One line of this part is the heading, so nine line ends mean eight skills. With no line
      // end at all, -1 becomes a huge size_t and the comparison fails.
      size_t statLines = std::count(statsPart.begin(), statsPart.end(), '\n') - 1;
      EXPECT_EQ(c->skills.size(), statLines) << "a skill line was dropped";
      for (const Skill* skill : skillCatalogue) {
        if (groupOf(skill->name).empty()) {
          // getSkill gives no null to test for, so the name of what it returns tells whether the
          // attribute was found.
          EXPECT_EQ(c->getSkill(skill->name).name, skill->name) << "lacks " << skill->name;
        }
      }
      for (const Skill* skill : c->skills) {
        EXPECT_TRUE(inCatalogue(skill->name));
        EXPECT_GT(skill->code.dice, 0) << skill->name;
        std::string group = groupOf(skill->name);
        if (!group.empty()) {
          // Equality passes: a skill may have the same code as its attribute, but not a lower one.
          EXPECT_FALSE(isGreater(c->getSkill(group).code, skill->code))
              << skill->name << " below its attribute";
        }
      }

      // Armed with a weapon of its own that it can use, every item one of the catalogue's.
      EXPECT_NE(c->weapon, &unarmedWeapon);
      // Compares addresses, so the wielded weapon must be the very object in the inventory, not
      // another of the same name.
      EXPECT_NE(std::find(c->inventory.begin(), c->inventory.end(), c->weapon), c->inventory.end());
      EXPECT_FALSE(isZero(c->getSkill(c->weapon->skill).code));
      for (const Item* item : c->inventory) {
        const Item* original = catalogueItem(item->name);
        // Has to be an ASSERT, because the next lines dereference original.
        ASSERT_NE(original, nullptr) << item->name << " is not in the catalogue";
        EXPECT_EQ(typeid(*item), typeid(*original));
        std::string a, b;
        writeItemRecord(a, *item);
        writeItemRecord(b, *original);
        // The rounds left in a ranged weapon may differ from the catalogue's full load, so its
        // ammunition is held to a range instead of its record being compared byte for byte.
        if (auto* ranged = dynamic_cast<const RangedWeapon*>(item)) {
          EXPECT_LE(ranged->ammo, ranged->ammoMax);
          EXPECT_GE(ranged->ammo, 0);
        } else {
          EXPECT_EQ(a, b) << "differs from the catalogue's";
        }
      }
      if (c->armor != &noArmor) {
        ++wearingArmour;
        if (!isZero(c->armor->penalty)) ++wearingPenaltyArmour;
      }

      // Health and penalties agree, as the rules would have made them.
      int wounds = 0;
      for (const Penalty* p : c->penalties) {
        if (p->reason == "Wound") ++wounds;
        if (p->duration > 0) ++timedPenalties;
        EXPECT_TRUE(p->applyTo == "All" || inCatalogue(p->applyTo)) << p->applyTo;
      }
      EXPECT_GE(c->woundLevel, 0);
      EXPECT_LE(c->woundLevel, 6);
      // Levels 0 and 6 go with no "Wound" penalty, level 1 with one, and levels 2 to 5 with two. A
      // character at level 3 must therefore carry exactly two.
      EXPECT_EQ(wounds, c->woundLevel == 0 || c->woundLevel == 6 ? 0 : c->woundLevel == 1 ? 1 : 2);
      EXPECT_EQ(c->unconsciousRounds, 0) << "everyone can fight";
      EXPECT_GE(c->characterPoints, 0);

      // The file is exactly what the program writes for the character it loaded.
      EXPECT_EQ(writeCharacter(*c), file);
    }
  }
  // These minimums are for both rosters together, so they can be checked only after the loops.
  EXPECT_GE(wearingArmour, 3);
  EXPECT_GE(wearingPenaltyArmour, 1);
  EXPECT_GE(timedPenalties, 3);
}

TEST_F(DemoCampaignTest, FactionsHaveDistinctColoursAndExistingMembers) {
  EXPECT_GE(factionList.size(), 2u);
  EXPECT_LE(factionList.size(), 3u);
  std::set<std::array<float, 3>> colours;
  size_t members = 0;
  for (const Faction* faction : factionList) {
    SCOPED_TRACE(faction->name);
    EXPECT_FALSE(faction->name.empty());
    // Two colours count as the same only when all three components are equal.
    EXPECT_TRUE(colours.insert(faction->colour).second) << "colour used twice";
    for (float component : faction->colour) {
      EXPECT_GE(component, 0.0f);
      EXPECT_LE(component, 1.0f);
    }
    for (const Character* member : faction->members) {
      EXPECT_FALSE(member->isNPC);
      // Membership is stored on both sides, and the two must agree.
      EXPECT_EQ(member->faction, faction);
    }
    members += faction->members.size();
  }
  // Every member line names a player character (unknown names would be dropped silently).
  size_t memberLines = 0;
  std::vector<std::string> lines = demoLines("factions.dat");
  // A line starting with "[" opens a faction, and the line after it is skipped whatever it holds.
  // A heading, a name line and two further lines thus count as two members.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("[")) {
      ++i;  // the name and colour line
      continue;
    }
    ++memberLines;
    EXPECT_NE(findPlayerCharacter(lines[i]), nullptr) << lines[i];
  }
  EXPECT_EQ(members, memberLines);
  EXPECT_GE(members, 2u);
}

TEST_F(DemoCampaignTest, SavingADemoCharacterWritesItsFileUnchanged) {
  Character* c = playerCharacters.front();
  ASSERT_TRUE(saveCharacter(*c, dir));
  // The save goes to the scratch directory, not to data/demo. No index exists there yet, so the
  // new one holds this single name.
  EXPECT_EQ(read(c->name + ".chr"), demoFile(c->name + ".chr"));
  EXPECT_EQ(read("characters.idx"), c->name + "\n");
}

}  // namespace
