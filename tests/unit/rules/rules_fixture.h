#pragma once
// A small skill catalogue for the rules tests, put in place for each test and taken away after it.
//
//   Strength, Dexterity, Perception: attributes
//   Brawling -> Strength; Running, Carbine, Dodge -> Dexterity; Search -> Perception
//   Sniping -> Carbine (a chain longer than skill -> attribute)
//   Loop A -> Loop B -> Loop A, Ouroboros -> Ouroboros (cycles, as a bad file can hold)

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "process_state.h"
#include "rules/character.h"
#include "rules/skill.h"

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::resetProcessState();
    skillGroups = {
        {"Strength", ""},         {"Dexterity", ""},        {"Perception", ""},
        {"Brawling", "Strength"}, {"Running", "Dexterity"}, {"Carbine", "Dexterity"},
        {"Dodge", "Dexterity"},   {"Search", "Perception"}, {"Sniping", "Carbine"},
        {"Loop A", "Loop B"},     {"Loop B", "Loop A"},     {"Ouroboros", "Ouroboros"},
    };
    for (const auto& [name, group] : skillGroups) skillCatalogue.push_back(new Skill(name, {}, 1));
  }
  // After the test's own members: a fixture may own characters that leave their roster when
  // they go.
  ~RulesTest() override { test_support::resetProcessState(); }

  // Gives a character a skill at a code, through the catalogue like the file reader does.
  static void give(Character& character, const std::string& name, DiceCode code) {
    Skill* skill = makeCharacterSkill(name, code);
    ASSERT_NE(skill, nullptr) << name;
    character.addSkill(skill);
  }

  static std::vector<std::string> penaltyList(const Character& character) {
    std::vector<std::string> list;
    for (const Penalty* p : character.penalties) {
      list.push_back(p->reason + ":" + std::to_string(p->duration));
    }
    return list;
  }

  static int count(const Character& character, const std::string& reason) {
    int n = 0;
    for (const Penalty* p : character.penalties) n += p->reason == reason;
    return n;
  }
};

// Counts the notifications of the records it watches.
class CountingObserver : public Observer {
 public:
  void refresh() override { ++refreshes; }
  int refreshes = 0;
};
