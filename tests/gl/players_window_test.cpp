// What the players' window never shows: the game master's screen holds an NPC's open sheet, a
// dice roller and his figure's menu, and the players' window, drawn next to them in its own
// context, holds the map and its figures but no pixel of those windows and not the NPC's name
// (he shows as "?").

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "editors/character_sheet.h"
#include "gl_fixture.h"
#include "map/display_switches.h"
#include "map/figure_menu.h"
#include "map/map.h"
#include "map/party_sight.h"
#include "platform/window_library.h"
#include "players/players_view.h"
#include "records/campaign.h"
#include "records/revealed_names.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "scratch_campaign.h"
#include "ui/menu_entry.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A window library with nothing but the second window: a hidden GLFW window whose context shares
// the test context's objects, as the program's does the main window's. Its pictures are not
// swapped, so that the test reads them from the back buffer.
class SecondWindowLibrary final : public glfw2::WindowLibrary {
 public:
  SecondWindowLibrary() : previous_(glfw2::setLibrary(this)) {}
  ~SecondWindowLibrary() override {
    closeSecondWindow();
    glfw2::setLibrary(previous_);
  }
  int init() override { return glfw2::kTrue; }
  void terminate() override {}
  int openWindow(int, int, int, int, int, int, int, int, int) override { return glfw2::kFalse; }
  int getWindowParam(int) override { return glfw2::kTrue; }
  void setKeyCallback(glfw2::KeyCallback) override {}
  void setMousePosCallback(glfw2::MousePosCallback) override {}
  void getMousePos(int* x, int* y) override { *x = *y = 0; }
  void setMousePos(int, int) override {}
  int getMouseWheel() override { return 0; }
  int getMouseButton(int) override { return glfw2::kRelease; }
  int getKey(int) override { return glfw2::kRelease; }
  void swapBuffers() override {}
  void swapBuffersAndWait() override {}
  bool eventsHandled() override { return false; }

  int openSecondWindow(int, int, int, int) override {
    main_ = glfwGetCurrentContext();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    second_ = glfwCreateWindow(kWidth, kHeight, "players", nullptr, main_);
    glfwDefaultWindowHints();
    glfwMakeContextCurrent(main_);
    return second_ != nullptr ? glfw2::kTrue : glfw2::kFalse;
  }
  void closeSecondWindow() override {
    if (second_ != nullptr) glfwDestroyWindow(second_);
    second_ = nullptr;
    if (main_ != nullptr) glfwMakeContextCurrent(main_);
  }
  bool secondWindowOpen() override { return second_ != nullptr; }
  void drawToSecondWindow(bool second) override {
    glfwMakeContextCurrent(second && second_ != nullptr ? second_ : main_);
  }
  void getSecondWindowSize(int* width, int* height) override {
    *width = second_ != nullptr ? kWidth : 0;
    *height = second_ != nullptr ? kHeight : 0;
  }

 private:
  glfw2::WindowLibrary* previous_ = nullptr;
  GLFWwindow* main_ = nullptr;
  GLFWwindow* second_ = nullptr;
};

constexpr Colour kMagenta = {1, 0, 1, 1};
bool magentaIn(const gl_test::Rgba& p) {
  return p[0] > 200 && p[1] < 60 && p[2] > 200;
}

// The players' window's picture, row by row from the top.
std::vector<gl_test::Rgba> playersPicture() {
  glfw2::library().drawToSecondWindow(true);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  glfw2::library().drawToSecondWindow(false);
  std::vector<gl_test::Rgba> picture(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = &bytes[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
      picture[static_cast<std::size_t>(y) * kWidth + x] = {p[0], p[1], p[2], p[3]};
    }
  }
  return picture;
}

// The pixel of the players' window showing ground point (x, y) at the start view: straight down
// from 20 metres over the ground origin, which is the middle of the window, one metre 50 pixels.
std::size_t playersPixelAt(float x, float y) {
  return static_cast<std::size_t>(kHeight / 2 + static_cast<int>(50 * y)) * kWidth +
         static_cast<std::size_t>(kWidth / 2 + static_cast<int>(50 * x));
}

class PlayersWindowGlTest : public gl_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // An 8 x 5 flat map without a picture: its cells show in their ground colours.
    std::string map = "6|8|5|0|0|\n";
    for (int i = 0; i < 40; ++i) map += "0|0|0|0|0|1|1|1|1|1|1|0\n";
    scratch.write("korvan.map6", map);
    combat = new Combat(&root, Campaign(scratch.dir()));
    ASSERT_NE(combat->map, nullptr);
    ada = new Character(false);
    ada->name = "Ada";
    varn = new Character(true);
    varn->name = "Varn Oszek";
    varn->addSkill(new Skill("Perception", {2, 0}));
    placeCharacter(*ada, *combat->map->cellAtIndex(1, 1));
    placeCharacter(*varn, *combat->map->cellAtIndex(4, 1));
    combat->sight->update();
    revealedNames.clear();
  }
  void TearDown() override {
    view.reset();
    GlTest::TearDown();
    revealedNames.clear();
  }

  std::vector<gl_test::Rgba> players() { return playersPicture(); }
  static std::size_t at(float x, float y) { return playersPixelAt(x, y); }

  test_support::ScratchCampaign scratch;
  Combat* combat = nullptr;
  Character* ada = nullptr;
  Character* varn = nullptr;
  SecondWindowLibrary library;
  std::unique_ptr<PlayersView> view;
};

TEST_F(PlayersWindowGlTest, SheetsRollersAndUnrevealedNamesNeverReachIt) {
  if (!gl_test::Context::instance().fontLoaded()) GTEST_SKIP() << "no font: no names to look for";
  // The game master's screen: Varn's sheet and a roller over the map, in a colour nothing else
  // has, so that any pixel of them is known wherever it lands.
  auto* sheet = new EditWindow<Character>(&root, *varn);
  auto* roll = new Roll(*ada, &root, "Perception", 2, 40, 40);
  sheet->background = kMagenta;
  roll->background = kMagenta;
  // And the menu of Varn's figure on the map.
  auto* menu = new FigureMenu(*combat->map, *varn, {80, 60});
  menu->box()->background = kMagenta;
  for (std::size_t i = 0; menu->row(i) != nullptr; ++i) menu->row(i)->background = kMagenta;
  drawFrame();
  ASSERT_TRUE(gl_test::isGrey(gl_test::pixelAt(sheet->x + 5, sheet->y + 1), 0)) << "its title bar";
  ASSERT_EQ(magentaIn(gl_test::pixelAt(roll->x + 2, roll->y + 20)), true) << "the roller is drawn";
  ASSERT_EQ(magentaIn(gl_test::pixelAt(88, 60)), true) << "the figure's menu is drawn";

  view = std::make_unique<PlayersView>(*combat);
  ASSERT_TRUE(view->open());
  view->frame();
  ASSERT_EQ(view->drawCount(), 1);
  const std::vector<gl_test::Rgba> picture = players();

  // The map and both figures are there: the ground in its colour, the markers black.
  const Cell& adaCell = *ada->cell;
  const Cell& varnCell = *varn->cell;
  EXPECT_TRUE(gl_test::isGrey(picture[at(adaCell.centre.x, adaCell.centre.y)], 0, 8));
  EXPECT_TRUE(gl_test::isGrey(picture[at(varnCell.centre.x, varnCell.centre.y)], 0, 8));
  EXPECT_GT(picture[at(adaCell.centre.x + 0.6f, adaCell.centre.y + 0.4f)][1], 60) << "ground";

  // No pixel of the sheet or the roller, and nothing white beyond the "?" beside Varn's marker,
  // where his name would run.
  int dialogue = 0;
  for (const gl_test::Rgba& p : picture) dialogue += magentaIn(p) ? 1 : 0;
  EXPECT_EQ(dialogue, 0);
  auto whiteRightOf = [&](const Cell& cell, float from, float to) {
    int white = 0;
    for (float dy = -0.25f; dy <= 0.25f; dy += 0.02f) {
      for (float dx = from; dx <= to; dx += 0.02f) {
        const gl_test::Rgba& p = picture[at(cell.centre.x + dx, cell.centre.y + dy)];
        if (p[0] >= 200 && p[1] >= 200 && p[2] >= 200) ++white;
      }
    }
    return white;
  };
  EXPECT_GT(whiteRightOf(varnCell, 0.45f, 0.7f), 0) << "\"?\"";
  EXPECT_EQ(whiteRightOf(varnCell, 0.85f, 2.5f), 0) << "his name";
  EXPECT_GT(whiteRightOf(adaCell, 0.45f, 1.0f), 0) << "a player character's name";

  // Revealed, his name is drawn.
  revealedNames.set("Varn Oszek", true);
  view->frame();
  const std::vector<gl_test::Rgba> revealed = players();
  int white = 0;
  for (float dx = 0.85f; dx <= 2.5f; dx += 0.02f) {
    for (float dy = -0.25f; dy <= 0.25f; dy += 0.02f) {
      const gl_test::Rgba& p = revealed[at(varnCell.centre.x + dx, varnCell.centre.y + dy)];
      if (p[0] >= 200 && p[1] >= 200 && p[2] >= 200) ++white;
    }
  }
  EXPECT_GT(white, 0);
}

}  // namespace

namespace {

TEST_F(PlayersWindowGlTest, TheToolbarsOverlaysReachItOnlyWhenShared) {
  // "Difficulty" colours every cell on the game master's map: difficulty 0 green, at half opacity.
  displaySwitches.difficulty = true;
  view = std::make_unique<PlayersView>(*combat);
  ASSERT_TRUE(view->open());
  const Cell& cell = *ada->cell;
  const std::size_t ground = at(cell.centre.x + 0.05f, cell.centre.y + 0.4f);
  view->frame();
  const gl_test::Rgba own = players()[ground];
  combat->sight->setOverlaysShown(true);
  view->frame();
  const gl_test::Rgba shared = players()[ground];
  displaySwitches.difficulty = false;
  EXPECT_GT(shared[1] - shared[0], own[1] - own[0] + 40) << "green over the ground once shared";
  combat->sight->setOverlaysShown(false);
  view->frame();
  EXPECT_EQ(players()[ground], own);
}

}  // namespace

namespace {

// The fog as the players' window draws it, against the same picture without fog: a cell seen now
// as it is, a cell seen before dimmed (its overlays too), a cell never seen black, and a tall cell
// never seen still hiding the cell seen before that lies behind it. With the map's picture and
// without, with the toolbar's overlay shared and not.
class PlayersFogGlTest : public gl_test::GlTest {
 protected:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 5;
  static constexpr float kTallHeight = 4;

  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A wall down the right sides of column 2, so that Ada in column 0 sees columns 0 to 2 only,
    // and a tall cell at (4, 2).
    std::string map = "6|" + std::to_string(kColumns) + "|" + std::to_string(kRows) + "|0|0|\n";
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const bool wall = column == 2;
        const bool tall = column == 4 && row == 2;
        map += std::string("0|0|0|0|0|1|") + (wall ? "0|0|" : "1|1|") + "1|1|1|" +
               (tall ? "4" : "0") + "\n";
      }
    }
    scratch.write("korvan.map6", map);
    combat = new Combat(&root, Campaign(scratch.dir()));
    ASSERT_NE(combat->map, nullptr);
    ada = new Character(false);
    ada->name = "Ada";
    placeCharacter(*ada, *combat->map->cellAtIndex(0, 2));
    combat->sight->update();
    // The picture: texel (i, j) is (i, j, 128), laid over the map.
    texture = gl_test::coordinateTexture();
  }
  void TearDown() override {
    view.reset();
    if (combat != nullptr && combat->map != nullptr) combat->map->backgroundTexture = 0;
    if (texture != 0) glDeleteTextures(1, &texture);
    displaySwitches = DisplaySwitches{};
    GlTest::TearDown();
  }

  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  }
  const Cell& cell(int column, int row) const { return *combat->map->cellAtIndex(column, row); }

  std::vector<gl_test::Rgba> players() { return playersPicture(); }
  static std::size_t at(float x, float y) { return playersPixelAt(x, y); }

  test_support::ScratchCampaign scratch;
  Combat* combat = nullptr;
  Character* ada = nullptr;
  SecondWindowLibrary library;
  std::unique_ptr<PlayersView> view;
  GLuint texture = 0;
};

TEST_F(PlayersFogGlTest, CellsShowClearDimmedOrDarkByTheirFog) {
  PartySight& sight = *combat->sight;
  const Cell& tall = cell(4, 2);
  // The ground point where the tall cell's top lies over the cell behind it, seen from straight
  // above: its middle seen from 20 metres up lands 20 / (20 - 4) times as far from the origin.
  const float lift = 20 / (20 - kTallHeight);
  const float overX = tall.centre.x * lift, overY = tall.centre.y * lift;
  const Cell* behind = combat->map->cellAt(overX, overY);
  ASSERT_NE(behind, nullptr);
  ASSERT_NE(behind, &tall);
  const std::size_t behindIndex = static_cast<std::size_t>(behind - combat->map->cells.front());
  // The game master reveals the cell behind the tall one and the cell (6, 4).
  sight.brush(behindIndex, 0, true);
  sight.brush(index(6, 4), 0, true);
  ASSERT_EQ(sight.fogAt(index(1, 3)), Fog::InView);
  ASSERT_EQ(sight.fogAt(index(6, 4)), Fog::Remembered);
  ASSERT_EQ(sight.fogAt(behindIndex), Fog::Remembered);
  ASSERT_EQ(sight.fogAt(index(4, 2)), Fog::Unseen);
  ASSERT_EQ(sight.fogAt(index(6, 1)), Fog::Unseen);

  enum class Shown { Clear, Dimmed, Dark };
  struct Probe {
    const char* what;
    float x, y;
    Shown shown;
  };
  const Probe probes[] = {
      {"seen now", cell(1, 3).centre.x, cell(1, 3).centre.y, Shown::Clear},
      {"seen before", cell(6, 4).centre.x, cell(6, 4).centre.y, Shown::Dimmed},
      {"never seen", cell(6, 1).centre.x, cell(6, 1).centre.y, Shown::Dark},
      {"never seen, the top of the tall cell", tall.centre.x, tall.centre.y, Shown::Dark},
      {"the tall cell never seen, over the cell behind it", overX, overY, Shown::Dark},
  };
  struct Variant {
    const char* what;
    bool textured;
    bool overlay;
  };
  const Variant variants[] = {{"the ground colours", false, false},
                              {"the picture", true, false},
                              {"the ground colours, Difficulty shared", false, true},
                              {"the picture, Difficulty shared", true, true}};
  view = std::make_unique<PlayersView>(*combat);
  ASSERT_TRUE(view->open());
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    combat->map->backgroundTexture = v.textured ? texture : 0;
    displaySwitches.difficulty = v.overlay;
    sight.setOverlaysShown(v.overlay);
    sight.setFogOn(false);
    view->invalidate();
    view->frame();
    const std::vector<gl_test::Rgba> open = players();
    sight.setFogOn(true);
    view->frame();
    const std::vector<gl_test::Rgba> fogged = players();
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.what);
      const gl_test::Rgba& was = open[at(p.x, p.y)];
      const gl_test::Rgba& is = fogged[at(p.x, p.y)];
      ASSERT_GT(was[0] + was[1] + was[2], 120) << "without fog the ground shows there";
      for (int c = 0; c < 3; ++c) {
        switch (p.shown) {
          case Shown::Clear:
            EXPECT_NEAR(is[c], was[c], 1) << "channel " << c;
            break;
          case Shown::Dimmed:
            EXPECT_NEAR(is[c], 0.45f * static_cast<float>(was[c]), 2) << "channel " << c;
            break;
          case Shown::Dark:
            EXPECT_EQ(is[c], 0) << "channel " << c;
            break;
        }
      }
    }
  }
}

}  // namespace
