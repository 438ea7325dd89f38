// Giving a character many skills at once agrees with giving them one by one, also on catalogues
// whose group chains are deep, fork, lead nowhere or run in circles.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference_skill_loading.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "rules_fixture.h"

namespace {

using SkillChainTest = RulesTest;

std::string describe(const Character& c) {
  std::string text;
  for (const Skill* s : c.skills) {
    text += s->name + "=" + toText(s->code) + "/" + std::to_string(s->duration) + " ";
  }
  return text;
}

std::vector<Skill*> skillsFor(const std::vector<reference::SkillLine>& lines) {
  std::vector<Skill*> skills;
  for (const reference::SkillLine& line : lines) {
    skills.push_back(makeCharacterSkill(line.name, line.code));
  }
  return skills;
}

// One character given the lines step by step (the reference), one given them with addSkills and
// one with addSkill for each; all three end with the same skills, codes and look-ups.
void expectSameOutcome(const std::vector<reference::SkillLine>& owned,
                       const std::vector<reference::SkillLine>& gained,
                       const std::vector<std::string>& probes) {
  Character stepwise(false), atOnce(false), oneByOne(false);
  for (Character* c : {&stepwise, &atOnce, &oneByOne}) {
    reference::addSkillLines(*c, owned);
    c->addPenalty(new Penalty("Probe", DiceCode(1, 0), 2, probes.empty() ? "All" : probes[0]));
    for (const std::string& name : probes) c->addPenalty(new Penalty("P", DiceCode(0, 1), 1, name));
  }
  reference::addSkillLines(stepwise, gained);
  atOnce.addSkills(skillsFor(gained));
  for (Skill* skill : skillsFor(gained)) oneByOne.addSkill(skill);

  ASSERT_EQ(describe(atOnce), describe(stepwise));
  ASSERT_EQ(describe(oneByOne), describe(stepwise));
  for (const std::string& name : probes) {
    ASSERT_EQ(atOnce.getSkill(name).name, reference::getSkill(stepwise, name).name) << name;
    ASSERT_EQ(atOnce.getSkill(name).code, reference::getSkill(stepwise, name).code) << name;
    ASSERT_EQ(atOnce.penaltyFor(name), reference::penaltyFor(stepwise, name)) << name;
  }
  playerCharacters.remove(&stepwise);
  playerCharacters.remove(&atOnce);
  playerCharacters.remove(&oneByOne);
}

TEST_F(SkillChainTest, ManySkillsAtOnceGetTheCodesOfOneByOne) {
  using L = std::vector<reference::SkillLine>;
  const DiceCode zero;
  struct Case {
    const char* label;
    L owned;
    L gained;
  } cases[] = {
      {"attribute first", {}, {{"Dexterity", {3, 1}}, {"Running", zero}, {"Dodge", {4, 0}}}},
      {"attribute last", {}, {{"Running", zero}, {"Dexterity", {3, 1}}, {"Carbine", zero}}},
      {"two links", {}, {{"Dexterity", {2, 0}}, {"Sniping", zero}, {"Carbine", {5, 0}}}},
      {"nearest owned link", {{"Dexterity", {2, 0}}}, {{"Carbine", {5, 2}}, {"Sniping", zero}}},
      {"owned before", {{"Dexterity", {2, 2}}}, {{"Sniping", zero}, {"Running", zero}}},
      {"duplicates keep the first",
       {{"Running", {1, 0}}},
       {{"Running", {6, 0}}, {"Dexterity", {3, 0}}, {"Dexterity", {4, 0}}, {"Dodge", zero}}},
      {"unknown names are dropped",
       {},
       {{"Nobody", {3, 0}}, {"Strength", {2, 1}}, {"Brawling", zero}}},
      {"cycle of two", {}, {{"Loop A", zero}, {"Loop B", {2, 0}}, {"Loop A", zero}}},
      {"cycle reaching an owned name", {{"Loop B", {3, 0}}}, {{"Loop A", zero}}},
      {"own group", {}, {{"Ouroboros", zero}, {"Ouroboros", {1, 0}}}},
      {"nothing", {{"Dexterity", {1, 0}}}, {}},
  };
  const std::vector<std::string> probes = {"Sniping", "Running",   "Loop A", "Ouroboros",
                                           "Nobody",  "Dexterity", ""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expectSameOutcome(c.owned, c.gained, probes);
  }
}

// Random catalogues: groups that are empty, earlier names, later names (cycles), the name itself
// or names the catalogue lacks; names listed twice; characters with duplicates, unknown names and
// zero codes in any order.
TEST_F(SkillChainTest, RandomCataloguesAndCharactersAgreeWithTheStepwiseReference) {
  std::mt19937 random(20261218);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    skillCatalogue.deleteAll();
    skillGroups.clear();
    const int size = 1 + below(24);
    auto name = [](int i) { return "s" + std::to_string(i); };
    for (int i = 0; i < size; ++i) {
      std::string group;
      const int kind = below(20);
      if (kind < 6) {
        group = "";
      } else if (kind < 14 && i > 0) {
        group = name(below(i));
      } else if (kind < 17) {
        group = name(below(size));
      } else if (kind < 18) {
        group = name(i);
      } else {
        group = "x" + std::to_string(below(3));
      }
      skillCatalogue.push_back(new Skill(name(i), DiceCode(), i));
      skillGroups[name(i)] = group;
      // Now and then a second line of the same name, with another group and duration.
      if (below(10) == 0) {
        skillCatalogue.push_back(new Skill(name(i), DiceCode(), 100 + i));
        skillGroups[name(i)] = name(below(size));
      }
    }
    auto lines = [&](int count) {
      std::vector<reference::SkillLine> result;
      for (int k = 0; k < count; ++k) {
        const std::string n = below(12) == 0 ? "x" + std::to_string(below(3)) : name(below(size));
        const DiceCode code = below(2) == 0 ? DiceCode() : DiceCode(below(6), below(3) - 1);
        result.push_back({n, code});
      }
      return result;
    };
    std::vector<std::string> probes;
    for (int i = 0; i < size; ++i) probes.push_back(name(i));
    probes.push_back("x1");
    probes.push_back("");
    expectSameOutcome(lines(below(4)), lines(below(2 * size + 2)), probes);
    if (HasFatalFailure()) return;
  }
}

// A chain thousands of links deep: every skill below a link the character has takes that link's
// code, whatever order the lines come in.
TEST_F(SkillChainTest, ADeepChainTakesTheNearestOwnedLinksCode) {
  skillCatalogue.deleteAll();
  skillGroups.clear();
  constexpr int kDepth = 4000;
  auto name = [](int i) { return "link " + std::to_string(i); };
  for (int i = 0; i < kDepth; ++i) {
    skillCatalogue.push_back(new Skill(name(i), DiceCode(), 0));
    skillGroups[name(i)] = i == 0 ? "" : name(i - 1);
  }
  std::vector<Skill*> gained;
  gained.push_back(makeCharacterSkill(name(0), DiceCode(3, 1)));
  gained.push_back(makeCharacterSkill(name(2000), DiceCode(5, 0)));
  for (int i = kDepth - 1; i > 0; --i) gained.push_back(makeCharacterSkill(name(i), DiceCode()));
  Character c(false);
  c.addSkills(gained);
  ASSERT_EQ(c.skills.size(), static_cast<std::size_t>(kDepth));
  for (const Skill* skill : c.skills) {
    const int link = std::stoi(skill->name.substr(5));
    const DiceCode expected = link == 2000  ? DiceCode(5, 0)
                              : link > 2000 ? DiceCode(5, 0)
                                            : DiceCode(3, 1);
    ASSERT_EQ(skill->code, expected) << skill->name;
  }
  EXPECT_EQ(c.getSkill(name(kDepth - 1)).code, DiceCode(5, 0));
  playerCharacters.remove(&c);
}

}  // namespace
