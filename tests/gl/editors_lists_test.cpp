// The record lists and the editor frame drawn into a real OpenGL context: the list's black title
// bar over its grey body, a row's caption and its highlight under the pointer, the balloon over
// everything, and an editor whose contents are built and shown in its very first frame.

#include <gtest/gtest.h>

#include "editors/character_list.h"
#include "editors/edit_window.h"
#include "editors/faction_list.h"
#include "gl_fixture.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "ui/button.h"

namespace gl_test {
namespace {

class ListsGlTest : public GlTest {
 protected:
  void TearDown() override {
    GlTest::TearDown();
    factionList.deleteAll();
    playerCharacters.deleteAll();
  }
  Character* character(const std::string& name) {
    auto* c = new Character(false);
    c->name = name;
    return c;
  }
};

TEST_F(ListsGlTest, AListShowsItsTitleBarBodyAndRows) {
  character("Mira Tessel");
  character("Oskar Vane");
  auto* list = new CharacterList(&root);
  list->x = 10;
  list->y = 20;
  drawFrame();

  // Title bar: black, with the white title in it.
  EXPECT_TRUE(isGrey(pixelAt(10 + 18.5f, 21), 0));  // between the buttons and the close box
  EXPECT_GT(inkIn(10.5f, 20.5f, 12, 2).count, 20);
  // Body right of the rows: the dialogue's grey.
  EXPECT_TRUE(isGrey(pixelAt(10 + 19, 20 + 5), 0.7f));
  EXPECT_TRUE(isGrey(pixelAt(10 + 19, 20 + 7), 0.7f));
  if (!fontLoaded()) GTEST_SKIP() << "no font: row captions are not drawn";
  // Each row's caption leaves dark ink on the grey.
  Window* first = list->children.front();
  Window* second = list->children.back();
  for (Window* row : {first, second}) {
    const UnitPoint p = row->absolutePosition();
    int ink = 0;
    for (int py = static_cast<int>(p.y * 7.68f); py < static_cast<int>((p.y + 2) * 7.68f); ++py) {
      for (int px = static_cast<int>(p.x * 10.24f);
           px < static_cast<int>((p.x + row->width) * 10.24f); ++px) {
        const Rgba c = pixel(px, py);
        if (c[0] < 90 && c[1] < 90 && c[2] < 90) ++ink;
      }
    }
    EXPECT_GT(ink, 10);
  }
}

TEST_F(ListsGlTest, AHoveredRowLightensAndItsBalloonLiesOverEverything) {
  Character* kell = character("Teodor Kell");
  auto* watch = new Faction("Lantern Company", 0.15f, 0.45f, 1);
  addMember(*watch, kell);
  auto* list = new FactionList(&root);
  list->x = 10;
  list->y = 20;
  Window* row = list->children.front();
  // Something drawn later than the list, where the balloon will lie.
  auto* cover = new Window(&root, 40, 10, 30, 20);
  cover->background = {0, 0, 1, 1};

  row->mouseEntered();
  ASSERT_NE(inputState.balloon, nullptr);
  inputState.balloon->x = 45;
  inputState.balloon->y = 12;
  drawFrame();

  const UnitPoint p = row->absolutePosition();
  EXPECT_TRUE(isGrey(pixelAt(p.x + row->width - 0.2f, p.y + 0.3f), 0.85f));
  // The balloon's grey covers the blue window.
  EXPECT_TRUE(isGrey(pixelAt(45.6f, 12.3f), 0.7f));
  // Beyond the balloon the blue window shows.
  const Rgba beyond = pixelAt(69, 29);
  EXPECT_TRUE(near(beyond[0], 0) && near(beyond[2], 1));

  row->mouseLeft();
  drawFrame();
  EXPECT_TRUE(isGrey(pixelAt(p.x + row->width - 0.2f, p.y + 0.3f), 0.7f));
}

// An editor whose build adds a red button.
class ButtonEditor : public _EditWindow<Character> {
 public:
  using _EditWindow<Character>::_EditWindow;
  void build() override {
    destroyChildren();
    auto* button = new Button(this, "Go", 2, 4, 10, 4);
    button->background = {1, 0, 0, 1};
    setSize(20, 10);
  }
};

TEST_F(ListsGlTest, AnEditorShowsItsContentsInItsFirstFrame) {
  Character* ann = character("Ann");
  auto* editor = new ButtonEditor(ann, &root, "Editor");
  editor->x = 30;
  editor->y = 30;
  drawFrame();
  const Rgba inside = pixelAt(30 + 3, 30 + 5);  // beside the caption
  EXPECT_TRUE(near(inside[0], 1) && near(inside[1], 0) && near(inside[2], 0));
  // The frame has its built size: its grey reaches x 49.
  EXPECT_TRUE(isGrey(pixelAt(49.5f, 35), 0.7f));
}

}  // namespace
}  // namespace gl_test
