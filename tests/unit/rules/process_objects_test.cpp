#include <gtest/gtest.h>

#include <cstdlib>

#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

// The process-wide collections own their records until the program ends. Ending the process with
// characters in factions, wielding catalogue clones and in the round-update registry must tear
// everything down without touching a destroyed object (the sanitizer build checks it).
TEST(ProcessObjects, EverythingIsReleasedSafelyAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        skillGroups["Perception"] = "";
        skillCatalogue.push_back(new Skill("Perception", DiceCode(), 0));
        itemCatalogue.push_back(
            new RangedWeapon("Rifle", "Carbine", DiceCode(5, 0), 1, 3, 30, 100, 300, 25));
        auto* team = new Faction("Team", 1, 0, 0);
        for (int i = 0; i < 3; ++i) {
          auto* c = new Character(i == 2);
          c->addSkill(makeCharacterSkill("Perception", DiceCode(2 + i, 0)));
          Item* weapon = itemCatalogue.front()->clone();
          c->addItem(weapon);
          c->equip(weapon);
          addMember(*team, c);
        }
        // A copy appended by its creator, as the record lists do.
        playerCharacters.push_back(new Character(*playerCharacters.front()));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
