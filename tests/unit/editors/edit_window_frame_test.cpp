// The editor frame: it builds at its first draw and rebuilds only at the next draw after its
// record notified a change; it closes without onClose when the record is destroyed, and with
// onClose on a right click; it fades a row dragged out of a character sheet or faction editor.

#include <gtest/gtest.h>

#include <string>

#include "editors/edit_window.h"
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
    this->setSize(20, 10);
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
  draw();
  EXPECT_EQ(editor->builds, 1);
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
