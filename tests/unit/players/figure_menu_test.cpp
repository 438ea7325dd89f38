// The menu of a figure on the game master's map, through the combat tool: a right click on a
// player character offers only "Sheet"; on an NPC also "Reveal name", then "Hide name", which
// the players' window follows ("?" or the name), the campaign keeps in revealed.dat, and an open
// sheet's switch shows. A right click in the players' window never opens it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../combat/rounds_fixture.h"
#include "editors/character_sheet.h"
#include "players/players_view.h"
#include "popup_menu_fixture.h"
#include "records/revealed_names.h"

namespace {

using Kind = glfw2::SecondWindowEvent::Kind;
using ui_test::chooseFromPopupMenu;
using ui_test::openPopupMenu;
using ui_test::popupCaptions;

// Ann, a player character, at (0, 0); the NPC Nix at (4, 1).
class FigureMenuTest : public rounds_test::RoundsTest {
 public:
  void SetUp() override {
    ASSERT_EQ(library.init(), glfw2::kTrue);
    ASSERT_EQ(library.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kTrue);
    revealedNames.load(scratch.dir());
    build();
    ann = fighter("Ann");
    nix = new Character(true);
    nix->name = "Nix";
    join(ann, 0, 0);
    join(nix, 4, 1);
    view = std::make_unique<PlayersView>(*combat);
    view->open();
  }
  void TearDown() override {
    view.reset();
    revealedNames.clear();
  }
  // The screen point of cell (c, r) at the start view: ground point (0, 0) in the middle of the
  // map's viewport, 50 pixels to the metre.
  static float unitX(int c) { return static_cast<float>((619 + 50 * (0.75 * c + 0.5)) / 10.24); }
  static float unitY(int c, int r) {
    return static_cast<float>((395.5 + 50 * (r + 0.5 + (c % 2 != 0 ? 0.5 : 0))) / 7.68);
  }
  void rightClickCell(int c, int r) { click(unitX(c), unitY(c, r), glfw2::kMouseButtonRight); }
  // The sheets open on `character`.
  std::vector<EditWindow<Character>*> sheetsOf(const Character& character) const {
    std::vector<EditWindow<Character>*> sheets;
    for (_Observer* o : character.observers) {
      if (auto* sheet = dynamic_cast<EditWindow<Character>*>(o)) sheets.push_back(sheet);
    }
    return sheets;
  }

  Character* ann = nullptr;
  Character* nix = nullptr;
  std::unique_ptr<PlayersView> view;
};

TEST_F(FigureMenuTest, APlayerCharacterHasOnlySheetWhichOpensOneMoreSheetEachTime) {
  rightClickCell(0, 0);
  EXPECT_EQ(popupCaptions(root), (std::vector<std::string>{"Sheet"}));
  EXPECT_TRUE(sheetsOf(*ann).empty()) << "the menu first, not the sheet";
  chooseFromPopupMenu(*this, root, "Sheet");
  ASSERT_EQ(sheetsOf(*ann).size(), 1u);
  EXPECT_EQ(sheetsOf(*ann).front()->parent, &root);

  // A right click and a left click in place: "Sheet" lies under the pointer.
  rightClickCell(0, 0);
  press();
  release();
  EXPECT_EQ(openPopupMenu(root), nullptr);
  EXPECT_EQ(sheetsOf(*ann).size(), 2u);
}

TEST_F(FigureMenuTest, RevealNameThenHideNameAndThePlayersWindowFollows) {
  EXPECT_EQ(view->nameShown(*nix), "?");
  rightClickCell(4, 1);
  EXPECT_EQ(popupCaptions(root), (std::vector<std::string>{"Sheet", "Reveal name"}));
  chooseFromPopupMenu(*this, root, "Reveal name");
  EXPECT_EQ(view->nameShown(*nix), "Nix");
  EXPECT_EQ(scratch.read("revealed.dat").value_or(""), "Nix\n");
  EXPECT_TRUE(sheetsOf(*nix).empty()) << "no sheet opened";

  // An open sheet's switch shows the name revealed however it was revealed.
  rightClickCell(4, 1);
  EXPECT_EQ(popupCaptions(root), (std::vector<std::string>{"Sheet", "Hide name"}));
  chooseFromPopupMenu(*this, root, "Sheet");
  ASSERT_EQ(sheetsOf(*nix).size(), 1u);
  EditWindow<Character>* sheet = sheetsOf(*nix).front();
  drawTree(&root, 1);
  Switch* reveal = nullptr;
  for (Switch* s : combat_test::childrenOf<Switch>(*sheet)) {
    if (s->caption == "Reveal name") reveal = s;
  }
  ASSERT_NE(reveal, nullptr);
  EXPECT_TRUE(reveal->state);
  sheet->close(nullptr);

  rightClickCell(4, 1);
  chooseFromPopupMenu(*this, root, "Hide name");
  EXPECT_EQ(view->nameShown(*nix), "?");
  EXPECT_EQ(scratch.read("revealed.dat").value_or("?"), "");
  rightClickCell(4, 1);
  EXPECT_EQ(popupCaptions(root), (std::vector<std::string>{"Sheet", "Reveal name"}));
}

TEST_F(FigureMenuTest, AFigureGoneWhileItsMenuIsOpenTakesTheMenuWithIt) {
  rightClickCell(4, 1);
  ASSERT_NE(openPopupMenu(root), nullptr);
  delete nix;
  nix = nullptr;
  EXPECT_EQ(openPopupMenu(root), nullptr);
  cell(4, 1).occupant = nullptr;
}

TEST_F(FigureMenuTest, ARightClickInThePlayersWindowOpensItsOwnMenuOnly) {
  // Where Nix stands on the game master's map, in the players' window's pixels.
  const int x = static_cast<int>(unitX(4) * 10.24), y = static_cast<int>(unitY(4, 1) * 7.68);
  library.secondWindowInput({Kind::Press, glfw2::kMouseButtonRight, x, y});
  library.secondWindowInput({Kind::Release, glfw2::kMouseButtonRight, x, y});
  frame();
  view->frame();
  EXPECT_TRUE(view->menuOpen());
  EXPECT_EQ(openPopupMenu(root), nullptr);
}

}  // namespace
