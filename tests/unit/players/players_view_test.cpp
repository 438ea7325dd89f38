// The players' window through the scripted window library: opened and closed, full screen, its
// own menu with the camera modes and the curtain, what it shows of the figures and their names,
// and pictures drawn only when something shown changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../combat/rounds_fixture.h"
#include "map/party_sight.h"
#include "players/players_view.h"
#include "records/revealed_names.h"

namespace {

using Kind = glfw2::SecondWindowEvent::Kind;

// On the 6 x 4 map a wall runs down the right of column 2, rows 0 to 2. Ann, a player
// character, stands at (0, 0); the NPC Nix behind the wall at (5, 0).
class PlayersViewTest : public rounds_test::RoundsTest {
 public:
  void SetUp() override {
    ASSERT_EQ(library.init(), glfw2::kTrue);
    ASSERT_EQ(library.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kTrue);
    build();
    for (int row = 0; row < 3; ++row) {
      cell(2, row).walls[1] = true;
      cell(2, row).walls[2] = true;
      combat->map->cellChanged(cell(2, row));
    }
    ann = fighter("Ann");
    nix = new Character(true);
    nix->name = "Nix";
    nix->addSkill(new Skill("Perception", {1, 0}));
    join(ann, 0, 0);
    join(nix, 5, 0);
    // The program brings the sight up to date at every frame.
    combat->sight->update();
    view = std::make_unique<PlayersView>(*combat);
    revealedNames.clear();
  }
  void TearDown() override {
    view.reset();
    revealedNames.clear();
  }
  // The scripted input reaches the view at its next frame, after a poll.
  void send(const std::vector<glfw2::SecondWindowEvent>& events) {
    for (const auto& e : events) library.secondWindowInput(e);
    library.poll();
    view->frame();
  }
  void rightClickAt(int x, int y) {
    send({{Kind::Press, glfw2::kMouseButtonRight, x, y},
          {Kind::Release, glfw2::kMouseButtonRight, x, y}});
  }
  // A left click on row `row` of the menu opened at (x, y): its first row lies under the pointer,
  // the others 2.5 units apart below it.
  void chooseRow(int x, int y, int row) {
    const int rowY = y + static_cast<int>(2.5 * row * 7.68);
    send({{Kind::Press, glfw2::kMouseButtonLeft, x + 20, rowY},
          {Kind::Release, glfw2::kMouseButtonLeft, x + 20, rowY}});
  }

  Character* ann = nullptr;
  Character* nix = nullptr;
  std::unique_ptr<PlayersView> view;
};

TEST_F(PlayersViewTest, OpensBesideTheMainWindowAndClosesWithoutEndingTheProgram) {
  EXPECT_FALSE(view->isOpen());
  EXPECT_FALSE(combat->playersWindowOpen) << "no tint on the game master's map";
  view->toggle();
  ASSERT_TRUE(view->isOpen());
  EXPECT_TRUE(combat->playersWindowOpen) << "the game master's map shows the fog's tint";
  int x = 0, y = 0;
  library.getSecondWindowPos(&x, &y);
  EXPECT_GE(x, 1024) << "beside the main window";
  // F10 in it closes it; the main window stays open.
  send({{Kind::Key, glfw2::kKeyF10, 0, 0}});
  EXPECT_FALSE(view->isOpen());
  EXPECT_FALSE(combat->playersWindowOpen);
  EXPECT_EQ(library.getWindowParam(glfw2::kOpened), glfw2::kTrue);
  // So does its close box.
  view->toggle();
  send({{Kind::Close, 0, 0, 0}});
  EXPECT_FALSE(view->isOpen());
  EXPECT_EQ(library.getWindowParam(glfw2::kOpened), glfw2::kTrue);
  // "Players" again opens it again; going with the program closes it.
  view->toggle();
  EXPECT_TRUE(view->isOpen());
  view.reset();
  EXPECT_FALSE(library.secondWindowOpen());
}

TEST_F(PlayersViewTest, F11OrADoubleClickTogglesFullScreen) {
  library.setScreenSize(3000, 1080);
  view->open();
  library.setSecondWindowPos(1100, 0);
  send({{Kind::Key, glfw2::kKeyF11, 0, 0}});
  EXPECT_TRUE(library.secondWindowFullScreen());
  int w = 0, h = 0;
  library.getSecondWindowSize(&w, &h);
  EXPECT_EQ(w, 3000);
  EXPECT_EQ(h, 1080);
  send({{Kind::Press, glfw2::kMouseButtonLeft, 5, 5}, {Kind::DoubleClick, 0, 5, 5}});
  EXPECT_FALSE(library.secondWindowFullScreen());
  int x = 0, y = 0;
  library.getSecondWindowPos(&x, &y);
  EXPECT_EQ(x, 1100) << "back where it was";
}

TEST_F(PlayersViewTest, ItsMenuChoosesTheCameraAndTheCurtain) {
  view->open();
  combat->map->camera.translate(3, 2, 0, true, 1);
  EXPECT_EQ(view->viewCamera().location(), combat->map->camera.location()) << "Follow";

  struct Case {
    int row;
    PlayersCamera mode;
    bool curtain;
  };
  const Case cases[] = {
      {1, PlayersCamera::CurrentCombatant, false},
      {2, PlayersCamera::Free, false},
      {3, PlayersCamera::Free, true},
      {3, PlayersCamera::Free, false},
      {0, PlayersCamera::Follow, false},
  };
  for (const Case& c : cases) {
    rightClickAt(100, 50);
    ASSERT_TRUE(view->menuOpen());
    chooseRow(100, 50, c.row);
    EXPECT_FALSE(view->menuOpen());
    EXPECT_EQ(view->cameraMode(), c.mode) << "row " << c.row;
    EXPECT_EQ(view->curtain(), c.curtain) << "row " << c.row;
  }
  // A click beside the open menu closes it and chooses nothing.
  rightClickAt(100, 50);
  send({{Kind::Press, glfw2::kMouseButtonLeft, 5, 400}});
  EXPECT_FALSE(view->menuOpen());
  EXPECT_EQ(view->cameraMode(), PlayersCamera::Follow);
  EXPECT_EQ(view->menuEntries(),
            (std::vector<std::string>{"* Follow", "  Current combatant", "  Free", "  Curtain"}));
  // A right click while it is open closes it, as Escape does.
  rightClickAt(100, 50);
  rightClickAt(300, 200);
  EXPECT_FALSE(view->menuOpen());
  rightClickAt(100, 50);
  send({{Kind::Key, glfw2::kKeyEsc, 0, 0}});
  EXPECT_FALSE(view->menuOpen());
  EXPECT_EQ(view->cameraMode(), PlayersCamera::Follow);
}

TEST_F(PlayersViewTest, CameraModesFollowTheTurnAndTheKeys) {
  view->open();
  pressBegin();
  rollTyped(12);  // Ann
  rollTyped(4);   // Nix
  declare(1);
  view->setCameraMode(PlayersCamera::CurrentCombatant);
  const Vec3 over = view->viewCamera().location();
  EXPECT_FLOAT_EQ(over.x, cell(0, 0).centre.x);
  EXPECT_FLOAT_EQ(over.y, cell(0, 0).centre.y);
  EXPECT_FLOAT_EQ(over.z, cell(0, 0).height + kMapStartHeight);
  EXPECT_EQ(view->viewCamera().forward.z, -1) << "top-down";

  // Free begins where the view is, and the keys move it only while the pointer is over the
  // players' window.
  view->setCameraMode(PlayersCamera::Free);
  EXPECT_EQ(view->viewCamera().location(), over);
  send({{Kind::Key, glfw2::kKeyRight, 0, 0}});
  EXPECT_EQ(view->viewCamera().location(), over) << "the pointer is elsewhere";
  library.pointOverSecondWindow(true, 10, 10);
  send({});
  EXPECT_FLOAT_EQ(view->viewCamera().location().x, over.x + 0.2f);
  EXPECT_EQ(combat->map->camera.location().x, 0) << "the game master's camera stays";
  send({{Kind::KeyUp, glfw2::kKeyRight, 0, 0}});
  const float stopped = view->viewCamera().location().x;
  send({});
  EXPECT_EQ(view->viewCamera().location().x, stopped);
}

TEST_F(PlayersViewTest, FiguresInTheDarkAndNpcNamesAreNotShown) {
  ASSERT_TRUE(combat->sight);
  EXPECT_TRUE(view->figureShown(*ann));
  EXPECT_EQ(view->nameShown(*ann), "Ann");
  EXPECT_FALSE(view->figureShown(*nix)) << "behind the wall";
  // Round the wall she sees him, and he is "?" until his name is revealed.
  placeCharacter(*ann, cell(2, 3));
  combat->sight->update();
  EXPECT_TRUE(view->figureShown(*nix));
  EXPECT_EQ(view->nameShown(*nix), "?");
  revealedNames.set("Nix", true);
  EXPECT_EQ(view->nameShown(*nix), "Nix");
  // Without fog every figure shows.
  placeCharacter(*ann, cell(0, 0));
  combat->sight->update();
  combat->sight->setFogOn(false);
  EXPECT_TRUE(view->figureShown(*nix));
}

TEST_F(PlayersViewTest, TheOrderOfTurnsNamesOnlyWhatThePlayersSee) {
  pressBegin();
  rollTyped(12);
  rollTyped(4);
  declare(1);
  EXPECT_EQ(view->turnLines(), (std::vector<std::string>{"Round 1", "> Ann"}));
  placeCharacter(*ann, cell(2, 3));
  combat->sight->update();
  EXPECT_EQ(view->turnLines(), (std::vector<std::string>{"Round 1", "> Ann", "  ?"}));
}

TEST_F(PlayersViewTest, ItDrawsOnlyWhenSomethingItShowsChanges) {
  view->open();
  view->frame();
  const int first = view->drawCount();
  EXPECT_EQ(first, 1);
  for (int i = 0; i < 3; ++i) view->frame();
  EXPECT_EQ(view->drawCount(), first) << "nothing changed";
  struct Change {
    const char* what;
    std::function<void(PlayersViewTest&)> make;
  };
  const Change changes[] = {
      {"the game master's camera",
       [](auto& t) { t.combat->map->camera.translate(1, 0, 0, true, 1); }},
      {"a figure moves", [](auto& t) { placeCharacter(*t.ann, t.cell(1, 1)); }},
      {"round the wall, Nix comes into view",
       [](auto& t) { placeCharacter(*t.ann, t.cell(2, 3)); }},
      {"his name revealed", [](auto&) { revealedNames.set("Nix", true); }},
      {"the fog turned off", [](auto& t) { t.combat->sight->setFogOn(false); }},
      {"the curtain", [](auto& t) { t.view->setCurtain(true); }},
  };
  for (const Change& change : changes) {
    const int before = view->drawCount();
    change.make(*this);
    combat->sight->update();
    view->frame();
    EXPECT_GT(view->drawCount(), before) << change.what;
    const int after = view->drawCount();
    view->frame();
    EXPECT_EQ(view->drawCount(), after) << "once only: " << change.what;
  }
  // Behind the curtain nothing of the map counts.
  const int curtained = view->drawCount();
  placeCharacter(*ann, cell(0, 1));
  view->frame();
  EXPECT_EQ(view->drawCount(), curtained);
}

}  // namespace
