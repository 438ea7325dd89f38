// The editor frame: it builds at its first draw and rebuilds only at the next draw after its
// record notified a change; it closes without onClose when the record is destroyed, and with
// onClose on a right click; it fades a row dragged out of a character sheet or faction editor.
// Once built it takes its opening place: below the menu bar, inside the screen and clear of the
// parts other windows keep clear (Window::keptClear), moving again when it grows unless the game
// master has moved it.

#include <gtest/gtest.h>

#include <string>

#include "editors/edit_window.h"
#include "editors/menu_bar.h"
#include "lists_fixture.h"
#include "ui/button.h"

namespace {

using ui_test::Handler;

// An editor of a skill whose build makes one button that notifies the skill when clicked, and
// logs every build.
template <class T>
class CountingEditor : public _EditWindow<T> {
 public:
  CountingEditor(T* record, Window* parent) : _EditWindow<T>(record, parent, "Counting") {}

  void build() override {
    ++builds;
    this->destroyChildren();
    button = new Button(this, "Change", 1, 4, 6, 2);
    button->onClick = Callback(this, &CountingEditor::change);
    this->setSize(buildWidth, buildHeight);
    if (notifyWhileBuilding) {
      notifyWhileBuilding = false;
      this->record->notify();
    }
  }

  int change(Window*) {
    this->record->notify();
    return 0;
  }

  int builds = 0;
  float buildWidth = 20;
  float buildHeight = 10;
  bool notifyWhileBuilding = false;
  Button* button = nullptr;
};

class EditWindowTest : public editors_test::ListsTest {
 protected:
  void draw() { drawTree(&root, 1); }
};

TEST_F(EditWindowTest, AFrameIsAnEmptyDialogueAtTheOriginUntilItsFirstDraw) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* editor = new CountingEditor<Skill>(dodge, &root);
  EXPECT_EQ(editor->title, "Counting");
  EXPECT_FLOAT_EQ(editor->x, 0);
  EXPECT_FLOAT_EQ(editor->y, 0);
  EXPECT_FLOAT_EQ(editor->width, 1);
  EXPECT_FLOAT_EQ(editor->height, 1);
  EXPECT_EQ(editor->name, "");
  EXPECT_TRUE(editor->dirty);
  EXPECT_EQ(editor->builds, 0);
  ASSERT_EQ(dodge->observers.size(), 1u);
  EXPECT_EQ(dodge->observers.front(), editor);

  draw();
  EXPECT_EQ(editor->builds, 1);
  EXPECT_FALSE(editor->dirty);
  EXPECT_FLOAT_EQ(editor->width, 20);
  // Built, it stands below the menu bar.
  EXPECT_FLOAT_EQ(editor->x, 0);
  EXPECT_FLOAT_EQ(editor->y, kMenuBarHeight);
  draw();
  EXPECT_EQ(editor->builds, 1);
}

// A panel at the screen's left like the combat tool's, 3 down, whose buttons at (1, 40) and
// (1, 43.25) of it windows keep clear of: (1, 43) to (20, 48.75) on the screen.
Window* roundButtonsPanel(Window* root) {
  auto* panel = new Window(root, 0, 3, 21, 97);
  panel->keptClear = {{1, 40, 19, 3}, {1, 43.25f, 19, 2.5f}};
  return panel;
}

bool overlapsMenuBar(const Window& w) {
  return w.absolutePosition().y < kMenuBarHeight;
}
bool insideTheScreen(const Window& w) {
  const UnitPoint at = w.absolutePosition();
  return at.x >= 0 && at.y >= 0 && at.x + w.width <= 100 && at.y + w.height <= 100;
}
bool coversKeptParts(const Window& w, const Window& panel) {
  const UnitPoint at = w.absolutePosition();
  const Box box{at.x, at.y, w.width, w.height};
  for (Box part : panel.keptClear) {
    part.x += panel.x;
    part.y += panel.y;
    if (box.overlaps(part)) return true;
  }
  return false;
}

TEST_F(EditWindowTest, TheFirstBuildOpensTheFrameBelowTheMenuBarInsideTheScreenClearOfKeptParts) {
  struct Case {
    const char* what;
    float askedX, askedY, width, height;
    bool panel;        // the panel with the round buttons is on the screen
    bool panelHidden;  // ...but not shown
    float x, y;        // where the frame opens
  };
  const Case cases[] = {
      {"at the origin: moved below the menu bar", 0, 0, 20, 10, false, false, 0, 3},
      {"where it was put, when that is free", 10, 10, 20, 10, false, false, 10, 10},
      {"past the bottom right corner: kept inside", 90, 95, 20, 10, false, false, 80, 90},
      {"left of and above the screen", -7, -4, 23, 16, false, false, 0, 3},
      {"small, above the round buttons: stays", 0, 0, 21, 17.5f, true, false, 0, 3},
      {"ending on the round buttons' top edge: stays", 0, 0, 21, 40, true, false, 0, 3},
      {"tall, over the round buttons: right of them", 0, 0, 43.5f, 60, true, false, 21, 3},
      {"asked over them: right of them, at its height", 11, 46, 23, 16, true, false, 21, 46},
      {"right of them already: stays", 30, 40, 23, 16, true, false, 30, 40},
      {"a hidden panel keeps nothing clear", 0, 0, 43.5f, 60, true, true, 0, 3},
      {"taller than the screen: below the menu bar", 0, 0, 43.5f, 120, true, false, 21, 3},
      {"wider than the screen: at the left edge", 50, 0, 120, 10, false, false, 0, 3},
  };
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root.destroyChildren();
    Window* panel = c.panel ? roundButtonsPanel(&root) : nullptr;
    if (panel != nullptr) panel->visible = !c.panelHidden;
    auto* editor = new CountingEditor<Skill>(dodge, &root);
    editor->buildWidth = c.width;
    editor->buildHeight = c.height;
    editor->x = c.askedX;
    editor->y = c.askedY;
    draw();
    EXPECT_FLOAT_EQ(editor->x, c.x);
    EXPECT_FLOAT_EQ(editor->y, c.y);
    EXPECT_FALSE(overlapsMenuBar(*editor));
    if (c.width <= 100 && c.height <= 100 - kMenuBarHeight) {
      EXPECT_TRUE(insideTheScreen(*editor));
    }
    if (panel != nullptr && !c.panelHidden) {
      EXPECT_FALSE(coversKeptParts(*editor, *panel));
    }
  }
}

TEST_F(EditWindowTest, AFrameInsideAnotherWindowKeepsClearInScreenTerms) {
  roundButtonsPanel(&root);
  auto* holder = new Window(&root, 10, 20, 80, 80);
  auto* editor = new CountingEditor<Skill>(catalogueSkill("Dodge", "Dexterity"), holder);
  editor->buildWidth = 30;
  editor->buildHeight = 45;
  editor->x = -10;
  editor->y = -20;
  draw();
  // Asked at the screen's origin: below the menu bar (y 3), but over the buttons; so right of
  // them, in the holder's coordinates.
  EXPECT_FLOAT_EQ(editor->x, 21 - 10);
  EXPECT_FLOAT_EQ(editor->y, 3 - 20);
}

TEST_F(EditWindowTest, AFrameThatGrowsOverTheRoundButtonsMovesUnlessItWasMoved) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  Window* panel = roundButtonsPanel(&root);
  auto* still = new CountingEditor<Skill>(dodge, &root);
  auto* moved = new CountingEditor<Skill>(dodge, &root);
  for (auto* editor : {still, moved}) editor->buildHeight = 30;
  draw();
  ASSERT_FLOAT_EQ(still->y, 3);
  // The game master drags one of them a little to the right.
  moved->x = 5;
  // Both rebuild taller than the room above the buttons.
  for (auto* editor : {still, moved}) editor->buildHeight = 50;
  dodge->notify();
  draw();
  EXPECT_FLOAT_EQ(still->x, 21);
  EXPECT_FLOAT_EQ(still->y, 3);
  EXPECT_FALSE(coversKeptParts(*still, *panel));
  EXPECT_FLOAT_EQ(moved->x, 5) << "a frame the game master moved stays where it was put";
  EXPECT_FLOAT_EQ(moved->y, 3);
  // A rebuild of the same size leaves even the unmoved one where it is.
  still->x = 21;
  dodge->notify();
  draw();
  EXPECT_FLOAT_EQ(still->x, 21);
}

TEST_F(EditWindowTest, ChangesRebuildOnlyAtTheNextDrawAndOnceForSeveral) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* editor = new CountingEditor<Skill>(dodge, &root);
  draw();
  dodge->notify();
  dodge->notify();
  EXPECT_TRUE(editor->dirty);
  EXPECT_EQ(editor->builds, 1);
  draw();
  EXPECT_EQ(editor->builds, 2);
}

TEST_F(EditWindowTest, AButtonThatChangesTheRecordSurvivesUntilTheRebuild) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* editor = new CountingEditor<Skill>(dodge, &root);
  editor->x = 10;
  editor->y = 10;
  draw();
  Button* first = editor->button;
  WindowTracker firstButton(first);
  clickOn(first);  // its handler notifies: the button is still there afterwards
  EXPECT_TRUE(firstButton);
  EXPECT_EQ(editor->builds, 1);
  draw();
  EXPECT_FALSE(firstButton);
  EXPECT_EQ(editor->builds, 2);
  EXPECT_NE(editor->button, nullptr);
  // The rebuilt editor keeps its place.
  EXPECT_FLOAT_EQ(editor->x, 10);
}

TEST_F(EditWindowTest, AChangeNotifiedByTheBuildItselfIsBuiltAtTheFollowingDraw) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* editor = new CountingEditor<Skill>(dodge, &root);
  editor->notifyWhileBuilding = true;
  draw();
  EXPECT_TRUE(editor->dirty);
  draw();
  EXPECT_EQ(editor->builds, 2);
  EXPECT_FALSE(editor->dirty);
}

TEST_F(EditWindowTest, DestroyingTheRecordClosesTheEditorWithoutOnClose) {
  Item* medkit = catalogueItem("Medkit");
  Handler closed;
  auto* first = new CountingEditor<Item>(medkit, &root);
  auto* second = new CountingEditor<Item>(medkit, &root);
  first->onClose = closed.callback();
  second->onClose = closed.callback();
  draw();
  WindowTracker a(first), b(second);
  itemCatalogue.remove(medkit);
  delete medkit;
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(closed.calls, 0);
  EXPECT_TRUE(root.children.empty());
}

TEST_F(EditWindowTest, ARightClickOnTheFrameClosesItWithOnClose) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* editor = new CountingEditor<Skill>(dodge, &root);
  Handler closed;
  editor->onClose = closed.callback();
  editor->x = 30;
  editor->y = 30;
  draw();
  WindowTracker alive(editor);
  // On the button, a right click does not reach the frame.
  click(editor->button->x + 31, editor->button->y + 31, glfw2::kMouseButtonRight);
  EXPECT_TRUE(alive);
  click(45, 38, glfw2::kMouseButtonRight);
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(dodge->observers.empty());
}

TEST_F(EditWindowTest, CharacterAndFactionEditorsFadeARowDraggedOutOfThem) {
  Character* ann = character("Ann");
  Faction* watch = faction("Watch");
  Item* medkit = catalogueItem("Medkit");
  auto* sheet = new CountingEditor<Character>(ann, &root);
  auto* factionEditor = new CountingEditor<Faction>(watch, &root);
  auto* itemEditor = new CountingEditor<Item>(medkit, &root);
  Handler began, refused;
  for (Window* editor : {static_cast<Window*>(sheet), static_cast<Window*>(factionEditor),
                         static_cast<Window*>(itemEditor)}) {
    editor->onChildDragBegan = began.callback();
    editor->onChildDropRefused = refused.callback();
  }
  struct Case {
    const char* what;
    Window* editor;
    float draggedOpacity;
  };
  const Case cases[] = {{"sheet", sheet, 0.5f},
                        {"faction editor", factionEditor, 0.5f},
                        {"item editor", itemEditor, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* row = new Window(c.editor, 1, 4, 5, 2);
    const int beganBefore = began.calls;
    c.editor->childDragBegan(row);
    EXPECT_FLOAT_EQ(row->foreground.a, c.draggedOpacity);
    EXPECT_EQ(began.calls, beganBefore + 1);
    c.editor->childDropRefused(row);
    EXPECT_FLOAT_EQ(row->foreground.a, 1);
    EXPECT_EQ(refused.calls, beganBefore + 1);
  }
}

TEST_F(EditWindowTest, ClosingAnEditorLeavesNoDanglingObserver) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* first = new CountingEditor<Skill>(dodge, &root);
  auto* second = new CountingEditor<Skill>(dodge, &root);
  first->close(first);
  ASSERT_EQ(dodge->observers.size(), 1u);
  EXPECT_EQ(dodge->observers.front(), second);
  dodge->notify();
  EXPECT_TRUE(second->dirty);
}

}  // namespace
