#pragma once
// Test support for the dice roller: the widget fixture (scripted window library, 100 x 100 root,
// clicks and typing), characters made in the rosters and removed after the test, and scripted
// die faces for the roller's own random source.

#include <string>
#include <vector>

#include "roller/roll.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "scripted_random.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/switch.h"
#include "widget_fixture.h"

namespace roll_test {

class RollTest : public ui_test::WidgetTest {
 protected:
  ~RollTest() override {
    root.destroyChildren();
    inputState.reset();
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    skillGroups.clear();
  }

  // A player character with the given attribute or skill codes.
  Character* character(const std::string& name,
                       const std::vector<std::pair<std::string, DiceCode>>& skills) {
    auto* c = new Character(false);
    c->name = name;
    for (const auto& [skill, code] : skills) c->addSkill(new Skill(skill, code));
    return c;
  }

  // A roller in the middle of the root whose dice will show `faces`, in order.
  Roll* roller(Character* who, const std::string& rollName, int pointLimit,
               const std::vector<int>& faces = {}) {
    auto* roll = new Roll(*who, &root, rollName, pointLimit, -1, -1);
    roll->random = scriptedSource(dieWords(faces));
    return roll;
  }

  // The captions of the dice labels on a row (y 7: normal and wild dice; y 10: point dice).
  static std::vector<std::string> diceOnRow(const Roll* roll, float y) {
    std::vector<std::string> captions;
    for (const Label* label : roll->diceLabels) {
      if (label->y == y) captions.push_back(label->caption);
    }
    return captions;
  }
  static std::vector<bool> shownPointSwitches(const Roll* roll) {
    std::vector<bool> shown;
    for (const Switch* s : roll->pointSwitches) shown.push_back(s->visible);
    return shown;
  }

  // Clicks the window's centre, having moved the pointer off it first: a roller created where the
  // previous one was destroyed is found under the pointer only at the next motion.
  void clickOn(const Window* w) {
    moveTo(0.5f, 0.5f);
    WidgetTest::clickOn(w);
  }

  void typeNumber(int value) {
    std::vector<int> keys;
    for (char c : std::to_string(value)) keys.push_back(c);
    typeKeys(keys);
  }
  void pressEnter() { typeKeys({glfw2::kKeyEnter}); }
};

}  // namespace roll_test
