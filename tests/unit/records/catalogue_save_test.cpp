// The item, skill and faction catalogues written back: what is saved loads again as it was (a
// faction's NPC members and initiative included), a failed write leaves the old file whole and
// says which file and why, and a record the file format cannot hold refuses the save.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <list>
#include <string>

#include "records/atomic_file.h"
#include "records/catalogue_files.h"
#include "records/save_report.h"
#include "records_fixture.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// Fills the global item, skill and faction catalogues in memory, saves them to the fixture's
// directory, and checks the bytes on disk, the reloaded objects and the result of the save.
// Between a save and a load dropCatalogues empties the catalogues but leaves the characters,
// because member lines are matched against characters in memory. The failure tests put known bytes
// in the files first, so an unwanted write shows as a changed file. An injected write fault is set
// just before a save and cleared right after it.
class CatalogueSaveTest : public RecordsTest {
 protected:
  Character* person(const std::string& name, bool isNPC) {
    auto* c = new Character(isNPC);
    c->name = name;
    return c;
  }
  // The group is kept in skillGroups, not in the Skill, so both must be filled. An empty group is
  // saved as an empty middle field, as in "Dexterity||0".
  void skill(const std::string& name, const std::string& group, int duration = 0) {
    skillCatalogue.push_back(new Skill(name, DiceCode(), duration));
    skillGroups[name] = group;
  }
  // skillGroups must go too, or a leftover entry could satisfy the groupOf check without anything
  // having been loaded.
  void dropCatalogues() {
    factionList.deleteAll();
    itemCatalogue.deleteAll();
    skillCatalogue.deleteAll();
    skillGroups.clear();
  }
};

TEST_F(CatalogueSaveTest, WhatIsSavedLoadsAgainAsItWas) {
  auto* item = new Item("Rope");
  item->price = 7;
  itemCatalogue.push_back(item);
  // The negative pips are checked through the second save: if the loader lost the sign, the
  // rewritten items.dat would differ.
  itemCatalogue.push_back(new Armor("Vest", DiceCode(1, 2), DiceCode(0, 1), DiceCode(1, -1)));
  itemCatalogue.push_back(
      new RangedWeapon("Carbine", "Rifles", DiceCode(4, 0), 1, 5, 25, 50, 100, 12));
  itemCatalogue.push_back(
      new MeleeWeapon("Axe", "Melee Combat", DiceCode(2, 1), 0, 3, true, DiceCode(4, 0)));
  itemCatalogue.push_back(
      new Grenade("Frag", "Thrown Weapons", {5, 4, 3, 2}, {1, 3, 5, 7}, 0, {3, 7, 12, 20}));
  skill("Dexterity", "");
  skill("Rifles", "Dexterity", 3);
  skill("New Skill", "");
  Character* mira = person("Mira", false);
  Character* brask = person("Brask", true);
  Character* oskar = person("Oskar", false);
  // 0.15 and 0.45 have no exact float value. Nine significant digits, such as 0.150000006, are
  // enough to read back the very same float.
  auto* lantern = new Faction("Lantern Company", 0.15f, 0.45f, 1.0f);
  lantern->initiative = 17;
  addMember(*lantern, mira);
  addMember(*lantern, brask);
  // The pointer is not kept, since the constructor itself enters the faction in factionList; the
  // second block of the expected text shows it.
  new Faction("New Faction", 0.5f, 0.5f, 0.5f);

  ASSERT_TRUE(saveItemCatalogue(dir));
  ASSERT_TRUE(saveSkillCatalogue(dir));
  ASSERT_TRUE(saveFactionCatalogue(dir));
  const std::string items = read("items.dat"), skills = read("skills.dat"),
                    factions = read("factions.dat");
  EXPECT_EQ(skills, "Dexterity||0\nRifles|Dexterity|3\nNew Skill||0\n");
  EXPECT_EQ(factions,
            "[Faction]\nLantern Company|0.150000006|0.449999988|1|17\nMira\nnpc:Brask\n"
            "[Faction]\nNew Faction|0.5|0.5|0.5|0\n");

  dropCatalogues();
  loadItemCatalogue(dir);
  loadSkillCatalogue(dir);
  // Must run while Mira and Brask still exist. Oskar exists too but has no member line, so he must
  // stay without a faction.
  loadFactionCatalogue(dir);
  ASSERT_EQ(itemCatalogue.size(), 5u);
  EXPECT_EQ(itemCatalogue.front()->price, 7);
  // The grenade was pushed last, so this checks the order as well as the class the loader builds.
  EXPECT_NE(dynamic_cast<Grenade*>(itemCatalogue.back()), nullptr);
  EXPECT_EQ(groupOf("Rifles"), "Dexterity");
  EXPECT_EQ(skillCatalogue.size(), 3u);
  ASSERT_EQ(factionList.size(), 2u);
  const Faction& loaded = *factionList.front();
  EXPECT_EQ(loaded.initiative, 17);
  EXPECT_FLOAT_EQ(loaded.colour[0], 0.15f);
  EXPECT_FLOAT_EQ(loaded.colour[1], 0.45f);
  EXPECT_EQ(mira->faction, &loaded);
  EXPECT_EQ(brask->faction, &loaded) << "an NPC member comes back";
  EXPECT_EQ(oskar->faction, nullptr);
  EXPECT_EQ(factionList.back()->initiative, 0);

  // Written again, nothing moves.
  ASSERT_TRUE(saveItemCatalogue(dir));
  ASSERT_TRUE(saveSkillCatalogue(dir));
  ASSERT_TRUE(saveFactionCatalogue(dir));
  EXPECT_EQ(read("items.dat"), items);
  EXPECT_EQ(read("skills.dat"), skills);
  EXPECT_EQ(read("factions.dat"), factions);
}

// A member line names an NPC only with the prefix: a player character of the very name the line
// holds comes first, and a bare NPC name adds nobody, as in files written before NPCs were kept.
TEST_F(CatalogueSaveTest, MemberLinesFindPlayerCharactersFirstAndNpcsOnlyByThePrefix) {
  // Two characters share one name, so only the prefix on the line can tell which is meant.
  Character* pc = person("Vale", false);
  Character* npc = person("Vale", true);
  Character* other = person("Hald", true);
  // The header is "[F]" and the faction lines end after the colour, without an initiative; both
  // still load as factions. "npc:Nobody" matches no character and adds no member.
  write("factions.dat", "[F]\nOne|1|0|0\nVale\nHald\n[F]\nTwo|0|1|0\nnpc:Vale\nnpc:Nobody\n");
  loadFactionCatalogue(dir);
  ASSERT_EQ(factionList.size(), 2u);
  EXPECT_EQ(factionList.front()->members, (std::list<Character*>{pc}));
  EXPECT_EQ(other->faction, nullptr);
  EXPECT_EQ(factionList.back()->members, (std::list<Character*>{npc}));
}

TEST_F(CatalogueSaveTest, AFailedWriteKeepsTheOldFileAndSaysWhichFileAndWhy) {
  itemCatalogue.push_back(new Item("Rope"));
  skill("Dexterity", "");
  new Faction("Lantern Company", 1, 0, 0);
  struct Catalogue {
    const char* file;
    CatalogueSaveResult (*save)(const std::filesystem::path&);
  };
  const Catalogue catalogues[] = {{"items.dat", saveItemCatalogue},
                                  {"skills.dat", saveSkillCatalogue},
                                  {"factions.dat", saveFactionCatalogue}};
  struct Fault {
    AtomicWriteFault fault;
    const char* reason;
  };
  // The first fault cuts the write off partway, the others strike after the data is written. The
  // reasons are the system texts for ENOSPC and EIO.
  const Fault faults[] = {
      {AtomicWriteFault(AtomicWriteFault::Step::Write, 2), "No space left on device"},
      {AtomicWriteFault(AtomicWriteFault::Step::Sync), "Input/output error"},
      {AtomicWriteFault(AtomicWriteFault::Step::Rename), "Input/output error"},
  };
  // All three files exist before the first save, so a listing of three names holds at every pass
  // and a leftover temporary file would make it four.
  for (const Catalogue& c : catalogues) write(c.file, "old bytes\n");
  for (const Catalogue& c : catalogues) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(c.file) + ": " + f.reason);
      setAtomicWriteFault(f.fault);
      const CatalogueSaveResult result = c.save(dir);
      setAtomicWriteFault(std::nullopt);
      EXPECT_FALSE(result);
      EXPECT_EQ(read(c.file), "old bytes\n");
      EXPECT_EQ(listing().size(), 3u) << "no temporary file is left";
      EXPECT_EQ(catalogueSaveFailureText(result), std::string("Could not save \"") + c.file +
                                                      "\": " + f.reason +
                                                      ". Nothing on disk was changed.");
    }
  }
  // Here the failure is real, not injected: a directory stands where the file should go, and the
  // system's error number must reach the result.
  std::filesystem::remove(dir / "items.dat");
  std::filesystem::create_directory(dir / "items.dat");
  const CatalogueSaveResult blocked = saveItemCatalogue(dir);
  EXPECT_EQ(blocked.write.error, EISDIR);
}

TEST_F(CatalogueSaveTest, ARecordTheFileCannotHoldRefusesTheSaveAndWritesNothing) {
  write("items.dat", "old\n");
  write("skills.dat", "old\n");
  write("factions.dat", "old\n");

  // '|' separates fields, so this name would read back as "Rope" with "Cord" in the next field.
  itemCatalogue.push_back(new Item("Rope|Cord"));
  CatalogueSaveResult refused = saveItemCatalogue(dir);
  EXPECT_FALSE(refused);
  EXPECT_EQ(catalogueSaveFailureText(refused),
            "Could not save \"items.dat\": The item \"Rope|Cord\" holds a '|' or a line break, "
            "which the file cannot keep. Nothing on disk was changed.");

  const char* const badSkills[] = {" Dodge", "0Dodge", ""};
  for (const char* name : badSkills) {
    SCOPED_TRACE(name);
    // Emptied at each pass, or the bad name from the pass before could cause the refusal.
    skillCatalogue.deleteAll();
    skill("Dexterity", "");
    skill(name, "Dexterity");
    refused = saveSkillCatalogue(dir);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.refusal.find("must begin with a letter"), std::string::npos)
        << refused.refusal;
  }
  skillCatalogue.deleteAll();
  // The name is fine here; the line break in the group alone must refuse the save.
  skill("Dodge", "Dexterity\nStrength");
  EXPECT_FALSE(saveSkillCatalogue(dir));

  auto* broken = new Faction("Two\nLines", 1, 0, 0);
  EXPECT_FALSE(saveFactionCatalogue(dir));
  // With the name mended, the member is the one ground left for a refusal. A line beginning with
  // '[' could be taken for the header of a new faction.
  broken->name = "Fine";
  addMember(*broken, person("[Bracket", false));
  refused = saveFactionCatalogue(dir);
  EXPECT_EQ(refused.refusal, "The member \"[Bracket\" cannot be written as a member line.");

  EXPECT_EQ(read("items.dat"), "old\n");
  EXPECT_EQ(read("skills.dat"), "old\n");
  EXPECT_EQ(read("factions.dat"), "old\n");
}

}  // namespace
