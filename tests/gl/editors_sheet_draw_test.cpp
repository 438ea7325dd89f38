// The character sheet drawn into a real OpenGL context: the first frame after it opens already
// shows the whole built sheet at its opening place (it builds just before it is drawn, before its
// place is read), and its delete buttons show a red "X".

#include <gtest/gtest.h>

#include "editors/character_sheet.h"
#include "editors/delete_button.h"
#include "gl_fixture.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "ui/num_edit.h"

namespace gl_test {
namespace {

class SheetGl : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    for (auto [name, group] : {std::pair{"Dexterity", ""}, std::pair{"Running", "Dexterity"}}) {
      skillCatalogue.push_back(new Skill(name));
      skillGroups[name] = group;
    }
    ann = new Character(false);
    ann->name = "Ann";
    ann->addSkill(new Skill("Dexterity", DiceCode(3, 1)));
    ann->addSkill(new Skill("Running", DiceCode(4, 0)));
  }
  void TearDown() override {
    GlTest::TearDown();  // the sheet goes first
    playerCharacters.deleteAll();
    skillCatalogue.deleteAll();
    skillGroups.clear();
  }

  Character* ann = nullptr;
};

TEST_F(SheetGl, TheFirstFrameShowsTheWholeBuiltSheet) {
  auto* sheet = new EditWindow<Character>(&root, *ann);
  sheet->x = 10;
  sheet->y = 5;
  drawFrame();
  ASSERT_GT(sheet->height, 40);
  // The black title bar, the grey box down to the bottom of the built size (not the 1 x 1 of
  // the unbuilt frame), and a white edit field of the top row.
  EXPECT_TRUE(isGrey(pixelAt(10 + 40.5f, 5 + 1.5f), 0));  // left of the close box
  EXPECT_TRUE(isGrey(pixelAt(10 + 22, 5 + 15), 0.7f));
  EXPECT_TRUE(isGrey(pixelAt(10 + 40, 5 + sheet->height - 0.5f), 0.7f));
  EXPECT_TRUE(isGrey(pixelAt(10 + 18, 5 + 4.25f), 1));
  // Right of the sheet the screen stays clear.
  EXPECT_TRUE(isGrey(pixelAt(10 + 45, 5 + 20), 0));
}

TEST_F(SheetGl, TheFirstFrameShowsTheSheetAtItsOpeningPlaceBelowTheMenuBar) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  auto* sheet = new EditWindow<Character>(&root, *ann);
  drawFrame();
  ASSERT_FLOAT_EQ(sheet->y, 3);
  // Its grey reaches down to 3 below the built height, and its top edge's field is 3 down: the
  // first frame is not drawn from the screen's top.
  EXPECT_TRUE(isGrey(pixelAt(40, 3 + sheet->height - 0.5f), 0.7f));
  EXPECT_TRUE(isGrey(pixelAt(40, 3 + sheet->height + 0.5f), 0));
  EXPECT_TRUE(isGrey(pixelAt(18, 3 + 4.25f), 1)) << "the name field";
  EXPECT_FALSE(isGrey(pixelAt(18, 4.25f), 1));
}

TEST_F(SheetGl, DeleteButtonsShowARedX) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  auto* sheet = new EditWindow<Character>(&root, *ann);
  drawFrame();
  DeleteButton<Character, Skill>* x = nullptr;
  for (Window* child : sheet->children) {
    if (auto* button = dynamic_cast<DeleteButton<Character, Skill>*>(child)) x = button;
  }
  ASSERT_NE(x, nullptr);
  const Ink ink =
      inkIn(sheet->x + x->x + 0.1f, sheet->y + x->y + 0.1f, x->width - 0.2f, x->height - 0.2f, 200);
  EXPECT_GT(ink.redOnly, 0);
}

}  // namespace
}  // namespace gl_test
