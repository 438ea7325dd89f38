#pragma once
// A fight's program stopping and starting again, for the tests of what a resumed fight keeps:
// the combat tool made anew over the same campaign, the characters as a start loads them.

#include <fstream>
#include <string>

#include "fight_fixture.h"
#include "records/character_file.h"
#include "ui/button.h"

namespace fight_test {

class RestartTest : public FightTest {
 public:
  // The character's file as a game master edits it by hand: its points changed.
  void editFile(Character* c) {
    const int points = c->characterPoints;
    c->characterPoints = points + 7;
    const std::string bytes = writeCharacter(*c);
    c->characterPoints = points;
    std::ofstream(campaign().file(c->name + ".chr"), std::ios::binary | std::ios::trunc) << bytes;
  }

  Button* buttonOf(Window* w, const std::string& caption) {
    for (Window* child : w->children) {
      if (auto* b = dynamic_cast<Button*>(child); b != nullptr && b->caption == caption) return b;
    }
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
  }
};

}  // namespace fight_test
