/*
 * Checks look-ups by skill name on the fixture's catalogue: the group a name belongs to, and the
 * new skill object made for a character from a catalogue entry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/skill.h"
#include "rules_fixture.h"

using SkillTest = RulesTest;

TEST_F(SkillTest, GroupsOfSkillsAttributesAndUnknownNames) {
  // The group is the direct link, so "Sniping" gives "Carbine" and not "Dexterity". Attributes and
  // unknown names both give an empty text and cannot be told apart by it.
  const std::pair<const char*, const char*> cases[] = {
      {"Running", "Dexterity"}, {"Sniping", "Carbine"}, {"Dexterity", ""},
      {"Unknown", ""},          {"running", ""},        {"", ""},
  };
  for (auto [name, group] : cases) EXPECT_EQ(groupOf(name), group) << name;
}

TEST_F(SkillTest, MakeCharacterSkillCopiesTheFirstCatalogueEntry) {
  EXPECT_EQ(makeCharacterSkill("Unknown", DiceCode(3, 0)), nullptr);
  EXPECT_EQ(makeCharacterSkill("running", DiceCode(3, 0)), nullptr) << "names are case-sensitive";

  // A name twice in the catalogue: the first entry is copied.
  skillCatalogue.push_back(new Skill("Twice", DiceCode(), 7));
  // The durations 7 and 8 show which entry was copied.
  skillCatalogue.push_back(new Skill("Twice", DiceCode(), 8));
  // The new skill joins no list here, so the test must own it.
  std::unique_ptr<Skill> skill(makeCharacterSkill("Twice", DiceCode(2, -1)));
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->name, "Twice");
  EXPECT_EQ(skill->duration, 7);
  EXPECT_EQ(skill->code, DiceCode(2, -1));
  EXPECT_TRUE(skill->observers.empty());
  for (const Skill* entry : skillCatalogue) {
    EXPECT_NE(entry, skill.get()) << "a new object, not a catalogue entry";
    EXPECT_EQ(entry->code, DiceCode()) << "the catalogue keeps 0D";
  }
}
