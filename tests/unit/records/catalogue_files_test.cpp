/*
 * These tests write small catalogue files into a scratch campaign, load them and check the objects
 * that appear in the global lists of items, skills, skill groups, characters and factions. Some
 * feed text straight to the readers instead, and one writes records back and compares the text.
 * Order matters between the catalogues: character files refer to skills, and factions look up
 * characters by name, so those have to exist first. Much of the input is deliberately irregular,
 * with CRLF line ends, unknown headers, missing fields or no final newline, to fix how the readers
 * treat it.
 */
#include "records/catalogue_files.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "records/character_file.h"
#include "records/item_record.h"
#include "records/record_reader.h"
#include "records_fixture.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

using CatalogueFilesTest = RecordsTest;

// Names come in catalogue order, so comparing the result checks the order of loading as well as
// the content.
std::vector<std::string> itemNames() {
  std::vector<std::string> names;
  for (const Item* item : itemCatalogue) names.push_back(item->name);
  return names;
}

// A skill listed twice appears twice here, since the catalogue keeps both entries.
std::vector<std::string> skillNames() {
  std::vector<std::string> names;
  for (const Skill* skill : skillCatalogue) names.push_back(skill->name);
  return names;
}

// A record is an exact, case-sensitive header line followed by one line of fields separated by
// '|'. Blank lines, notes and the "[item]" header with the line after it are passed over. CRLF
// ends and a last line without a newline still give complete records.
TEST_F(CatalogueFilesTest, ItemCatalogueReadsEveryKindOnceAndSkipsOtherLines) {
  write("items.dat",
        "[Item]\nMedkit|150\n"
        "\n"
        "a note that is no header\n"
        "[Ranged Weapon]\nPulse Pistol|Pistols|4|0|1|20|20|3|10|30|120|500\n\n\n"
        "[Melee Weapon]\r\nBoarding Axe|Melee Combat|2|1|1|6|0|0|2|500\r\n"
        "[Armor]\nPlated Armor|2|0|1|0|1|0|1200\n"
        "[item]\nlower case is no header|1\n"
        "[Grenade]\nFrag Grenade|Thrown Weapons|5|4|3|2|1|3|5|8|0|3|7|15|25|200");
  loadItemCatalogue(dir);
  ASSERT_EQ(itemNames(), (std::vector<std::string>{"Medkit", "Pulse Pistol", "Boarding Axe",
                                                   "Plated Armor", "Frag Grenade"}));
  // The iterator steps through the five items in file order; the ASSERT on the names above
  // guarantees that they are all there to be dereferenced.
  auto item = itemCatalogue.begin();
  const Item& first = **item;
  // Every kind of item converts to Item, so only an exact typeid comparison shows that no subclass
  // was made.
  EXPECT_EQ(typeid(first), typeid(Item));
  EXPECT_EQ((*item)->price, 150);
  auto* pistol = dynamic_cast<RangedWeapon*>(*++item);
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(pistol->skill, "Pistols");
  EXPECT_EQ(pistol->damage, DiceCode(4, 0));
  EXPECT_EQ(pistol->damageType, 1);
  EXPECT_EQ(pistol->ammo, 20);
  EXPECT_EQ(pistol->ammoMax, 20);
  EXPECT_EQ(pistol->ranges, (std::array<int, 4>{3, 10, 30, 120}));
  EXPECT_EQ(pistol->price, 500);
  auto* axe = dynamic_cast<MeleeWeapon*>(*++item);
  ASSERT_NE(axe, nullptr);
  // Dice take two fields each, so "2|1|1|6|0|0|2|500" reads as damage (2, 1), strength flag 1,
  // maximum (6, 0), damage type 0, difficulty 2 and price 500.
  EXPECT_EQ(axe->damage, DiceCode(2, 1));
  EXPECT_TRUE(axe->addsStrength);
  EXPECT_EQ(axe->maxDamage, DiceCode(6, 0));
  EXPECT_EQ(axe->damageType, 0);
  EXPECT_EQ(axe->difficulty, 2);
  EXPECT_EQ(axe->price, 500);
  auto* armor = dynamic_cast<Armor*>(*++item);
  ASSERT_NE(armor, nullptr);
  EXPECT_EQ(armor->physical, DiceCode(2, 0));
  EXPECT_EQ(armor->energy, DiceCode(1, 0));
  EXPECT_EQ(armor->penalty, DiceCode(1, 0));
  EXPECT_EQ(armor->price, 1200);
  auto* grenade = dynamic_cast<Grenade*>(*++item);
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->skill, "Thrown Weapons");
  // Unlike the other weapons, a grenade's band dice take one field each: 5, 4, 3 and 2 become (5,
  // 0) to (2, 0), followed by the four radii.
  EXPECT_EQ(grenade->bandDice[0], DiceCode(5, 0));
  EXPECT_EQ(grenade->bandDice[3], DiceCode(2, 0));
  EXPECT_EQ(grenade->radii, (std::array<int, 4>{1, 3, 5, 8}));
  EXPECT_EQ(grenade->damageType, 0);
  EXPECT_EQ(grenade->ranges, (std::array<int, 4>{3, 7, 15, 25}));
  // The line has no fields for these two, so they keep their defaults.
  EXPECT_EQ(grenade->damage, DiceCode());
  EXPECT_EQ(grenade->timer, 0);
  EXPECT_EQ(grenade->price, 200);
}

// Reading and writing must be exact inverses, field by field. The records include a half-used
// magazine (7 of 20), which would expose a mix-up of ammo and ammoMax, and a negative price, which
// must keep its sign.
TEST_F(CatalogueFilesTest, ItemRecordsWriteBackToTheLinesTheyCameFrom) {
  const std::string lines[] = {
      "[Item]\nMedkit|150\n",
      "[Ranged Weapon]\nPulse Pistol|Pistols|4|0|1|7|20|3|10|30|120|500\n",
      "[Melee Weapon]\nBoarding Axe|Melee Combat|2|1|1|6|0|0|2|500\n",
      "[Melee Weapon]\nShock Baton|Melee Combat|3|0|0|0|0|1|1|-200\n",
      "[Armor]\nMesh Suit|0|2|1|1|0|1|600\n",
      "[Grenade]\nPlasma Grenade|Thrown Weapons|6|4|2|1|1|2|4|6|1|3|7|15|25|350\n",
  };
  for (const std::string& record : lines) {
    SCOPED_TRACE(record);
    RecordReader in(record);
    // The caller reads the header and passes it on; the reader then takes only the field line. The
    // returned item belongs to the caller, hence the unique_ptr.
    std::unique_ptr<Item> item(readItemRecord(in.readLine(), in));
    ASSERT_NE(item, nullptr);
    std::string written;
    writeItemRecord(written, *item);
    EXPECT_EQ(written, record);
  }
  RecordReader in("Medkit|150\n");
  EXPECT_EQ(readItemRecord("[Gadget]", in), nullptr);
  EXPECT_EQ(in.readLine(), "Medkit|150") << "nothing is read for an unknown header";
}

// Each line is name, group and duration. Reading stops for good at the first line whose first byte
// is '0' or lower, which the empty line's newline is, so "Hidden" is not loaded. "1st Aid" passes
// because '1' lies just above the limit, and the byte 0xC3 passes only if it is compared as
// unsigned.
TEST_F(CatalogueFilesTest, SkillCatalogueHasAttributesSkillsAndEndsAtALowFirstByte) {
  write("skills.dat",
        "Dexterity||0\n"
        "Running|Dexterity|1\r\n"
        "1st Aid|Technical|5\n"
        "\xc3\x89tiquette|Presence|2\n"
        "Running|Strength|7\n"
        "\n"
        "Hidden|Dexterity|1\n");
  loadSkillCatalogue(dir);
  EXPECT_EQ(skillNames(), (std::vector<std::string>{"Dexterity", "Running", "1st Aid",
                                                    "\xc3\x89tiquette", "Running"}));
  EXPECT_EQ(groupOf("Dexterity"), "");
  EXPECT_EQ(groupOf("Running"), "Strength") << "a later line overwrites the group";
  EXPECT_EQ(groupOf("Hidden"), "");
  EXPECT_EQ(skillCatalogue.front()->code, DiceCode());
  EXPECT_EQ((*std::next(skillCatalogue.begin()))->duration, 1);
  // Both "Running" entries stay in the catalogue with their own durations, 1 and 7, although they
  // share one group entry.
  EXPECT_EQ(skillCatalogue.back()->duration, 7);
}

// '0' is 48, so bytes 0 to 48 leave only "Dexterity" and bytes 49 to 255 let the second line in.
// The range includes the null byte, which must not cut the text short in another way, and bytes
// above 127, which are negative where char is signed.
TEST_F(CatalogueFilesTest, EveryFirstByteUpToTheDigitZeroEndsTheSkills) {
  for (int byte = 0; byte <= 255; ++byte) {
    SCOPED_TRACE(byte);
    std::string file = "Dexterity||0\n";
    file += static_cast<char>(byte);
    file += "Skill|Dexterity|1\n";
    readSkillCatalogue(file);
    EXPECT_EQ(skillCatalogue.size(), byte > '0' ? 2u : 1u);
    // The catalogues are global, so each round empties them; otherwise the size would also count
    // skills from earlier bytes.
    skillCatalogue.deleteAll();
    skillGroups.clear();
  }
}

// Member lines are matched by name against characters that already exist, so these are created
// before the load. A name that fits nobody is skipped without ending the member list.
TEST_F(CatalogueFilesTest, FactionsTakePlayerCharactersOnly) {
  auto* mira = new Character(false);
  mira->name = "Mira";
  auto* oskar = new Character(false);
  oskar->name = "Oskar";
  auto* brask = new Character(true);
  brask->name = "Brask";
  write("factions.dat",
        "[Faction]\n"
        "Lantern Company|0.15|0.45|1.0\r\n"
        "Mira\r\n"
        "Brask\n"
        "Nobody\n"
        "[Faction]\n"
        "Empty|1|0|0\n"
        "[whatever the header says]\n"
        "Couriers|0.1|0.8\n"
        "Oskar\n"
        "[Faction]\n");
  loadFactionCatalogue(dir);
  // Four headers give three factions: the text inside the brackets does not matter, but the last
  // header has no line after it and makes none.
  ASSERT_EQ(factionList.size(), 3u);
  auto faction = factionList.begin();
  EXPECT_EQ((*faction)->name, "Lantern Company");
  EXPECT_FLOAT_EQ((*faction)->colour[0], 0.15f);
  EXPECT_FLOAT_EQ((*faction)->colour[1], 0.45f);
  EXPECT_FLOAT_EQ((*faction)->colour[2], 1.0f);
  EXPECT_EQ((*faction)->members, (std::list<Character*>{mira}));
  EXPECT_EQ(mira->faction, *faction);
  EXPECT_EQ(brask->faction, nullptr) << "an NPC is never a member from the file";
  ++faction;
  EXPECT_EQ((*faction)->name, "Empty");
  EXPECT_TRUE((*faction)->members.empty());
  // The file has no initiative field, so the value does not come from the faction's line.
  EXPECT_EQ((*faction)->initiative, 0);
  ++faction;
  // The colour line lacks its blue field: green runs on to the next '|', of which there is none,
  // and so swallows the rest of the file, member line and all.
  EXPECT_EQ((*faction)->name, "Couriers");
  EXPECT_FLOAT_EQ((*faction)->colour[1], 0.8f);
  EXPECT_FLOAT_EQ((*faction)->colour[2], 0.0f);
  EXPECT_TRUE((*faction)->members.empty());
  EXPECT_EQ(oskar->faction, nullptr);
}

// Without a line for name and colour there is no faction, however the header itself ends.
TEST_F(CatalogueFilesTest, AFactionFileOfHeadersOnlyMakesNoFaction) {
  for (const char* file : {"", "[Faction]", "[Faction]\n", "[Faction]\r\n"}) {
    SCOPED_TRACE(file);
    readFactionCatalogue(file);
    EXPECT_TRUE(factionList.empty());
  }
}

TEST_F(CatalogueFilesTest, MissingCataloguesStayEmptyWithoutAMessage) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loadAllRecords(Campaign(dir));
  // A directory now stands where the item file belongs: the name exists but cannot be read as a
  // file, and that must be as quiet as a missing one.
  std::filesystem::create_directory(dir / "items.dat");
  loadAllRecords(Campaign(dir));
  loadAllRecords(Campaign(dir / "does-not-exist"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(itemCatalogue.empty());
  EXPECT_TRUE(skillCatalogue.empty());
  EXPECT_TRUE(skillGroups.empty());
  EXPECT_TRUE(playerCharacters.empty());
  EXPECT_TRUE(nonPlayerCharacters.empty());
  EXPECT_TRUE(factionList.empty());
}

TEST_F(CatalogueFilesTest, StartUpLoadsInDependencyOrder) {
  // The character's skill line needs the skill catalogue, and the faction needs the character:
  // loading everything at once must get both right whatever order the files were written in.
  write("factions.dat", "[Faction]\nCrew|0|0|1\nScout\n");
  write("characters.idx", "Scout\n");
  write("Scout.chr",
        "[Stats]\nPistols|4|0\n[Inventory]\n[Ranged Weapon]\n"
        "Pulse Pistol|Pistols|4|0|1|20|20|3|10|30|120|500\n1\n[endInventory]\n");
  write("skills.dat", "Dexterity||0\nPistols|Dexterity|1\n");
  write("items.dat", "[Item]\nMedkit|150\n");
  loadAllRecords(Campaign(dir));
  ASSERT_EQ(playerCharacters.size(), 1u);
  Character* scout = playerCharacters.front();
  // The skill line in the character file takes effect because "Pistols" is already in the skill
  // catalogue.
  ASSERT_EQ(scout->skills.size(), 1u);
  EXPECT_EQ(scout->weapon->name, "Pulse Pistol");
  ASSERT_EQ(factionList.size(), 1u);
  EXPECT_EQ(scout->faction, factionList.front());
  // The pistol belongs to the character's own inventory and is not added to the catalogue, which
  // holds just the Medkit.
  EXPECT_EQ(itemCatalogue.size(), 1u);
}

}  // namespace

// The campaign hands out absolute paths, so a later change of the working directory moves no
// file; the loaded records remember it (their sheets save there) until they are cleared.
TEST_F(CatalogueFilesTest, TheLoadedCampaignIsAbsoluteAndForgottenWithItsRecords) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is changed only while the relative
  // path is resolved and put back before any check can fail.
  std::filesystem::current_path(root);
  const Campaign campaign("campaign");
  std::filesystem::current_path(previous);
  // By now the working directory is the old one again, so this holds only if the path was made
  // absolute in the constructor.
  EXPECT_EQ(campaign.file("items.dat"), dir / "items.dat");

  EXPECT_EQ(recordsCampaign(), nullptr);
  loadAllRecords(campaign);
  ASSERT_NE(recordsCampaign(), nullptr);
  EXPECT_EQ(recordsCampaign()->directory(), dir);
  clearAllRecords();
  EXPECT_EQ(recordsCampaign(), nullptr);
}
