// "Edit Skill" shows copies of a catalogue skill's name, group and duration: typing into them
// changes neither the skill nor the catalogue, also after the editor is closed. It is opened from
// the skill list and closes when its skill goes away.

#include <gtest/gtest.h>

#include <string>

#include "editors/skill_editor.h"
#include "editors/skill_list.h"
#include "lists_fixture.h"
#include "rules/skill.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/num_edit.h"

namespace {

using ui_test::Handler;

// Each test puts skills in the catalogue, opens an editor on one of them and finds the editor's
// fields by their position, since the fields carry no names of their own. What the fields show is
// then compared with the skill, the catalogue and the skill's observers, before and after the
// editor goes. Editors and lists are made with new under the root window, and no test deletes them
// itself.
class SkillEditorTest : public editors_test::ListsTest {
 protected:
  void draw() { drawTree(&root, 1); }

  EditWindow<Skill>* openOn(Skill& skill) {
    auto* editor = new EditWindow<Skill>(&root, skill);
    draw();
    return editor;
  }

  // The comparison is exact, which works because the positions passed in, such as 0.5, 3.5 and
  // 8.5, have exact float values. The first child at the position decides: if it is not a W the
  // result is null, even if another child shares the place.
  template <class W>
  static W* childAt(const Window* editor, float x, float y) {
    for (Window* child : editor->children)
      if (child->x == x && child->y == y) return dynamic_cast<W*>(child);
    return nullptr;
  }
};

TEST_F(SkillEditorTest, ShowsTheNameGroupAndDurationInFieldsOfTheirOwn) {
  catalogueSkill("Dexterity", "");
  Skill* carbine = catalogueSkill("Carbine", "Dexterity");
  // Set before the editor opens, because its field shows a copy of the value.
  carbine->duration = 3;
  EditWindow<Skill>* editor = openOn(*carbine);

  EXPECT_EQ(editor->title, "Edit Skill");
  EXPECT_FLOAT_EQ(editor->width, 22.5f);
  EXPECT_FLOAT_EQ(editor->height, 10);
  struct Row {
    const char* caption;
    float y;
    float fieldX;
    float fieldWidth;
    std::string shown;
  };
  const Row rows[] = {{"Skill:", 3.5f, 6, 16, "Carbine"},
                      {"Group:", 5.5f, 6, 16, "Dexterity"},
                      {"Duration:", 7.5f, 8.5f, 7, "3"}};
  // The rows, then "Delete" in the title bar, left of the close box.
  ASSERT_EQ(editor->children.size(), 7u);
  auto* remove = dynamic_cast<Button*>(editor->children.back());
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->caption, "Delete");
  EXPECT_FLOAT_EQ(remove->x, 15.95f);
  EXPECT_FLOAT_EQ(remove->y, 0.5f);
  EXPECT_LE(remove->x + remove->width, 22.5f - 0.2f - Dialogue::kCloseBoxSize);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    auto* label = childAt<Label>(editor, 0.5f, row.y);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption, row.caption);
    EXPECT_FLOAT_EQ(label->width, 4);
    // The duration field passes this cast too, so a NumEdit is also an Edit; the check after the
    // loop asks for the narrower type.
    auto* field = childAt<Edit>(editor, row.fieldX, row.y);
    ASSERT_NE(field, nullptr);
    EXPECT_FLOAT_EQ(field->width, row.fieldWidth);
    EXPECT_FLOAT_EQ(field->height, 1.5f);
    EXPECT_EQ(field->text(), row.shown);
  }
  EXPECT_NE(childAt<NumEdit>(editor, 8.5f, 7.5f), nullptr);
  // The fields are bound to copies, not to the skill.
  auto* name = childAt<Edit>(editor, 6, 3.5f);
  EXPECT_NE(name->target, &carbine->name);
  EXPECT_NE(childAt<NumEdit>(editor, 8.5f, 7.5f)->numberTarget, &carbine->duration);
}

TEST_F(SkillEditorTest, TypingIntoTheFieldsAndClosingLeavesTheCatalogueUnchanged) {
  catalogueSkill("Dexterity", "");
  Skill* carbine = catalogueSkill("Carbine", "Dexterity");
  carbine->duration = 3;
  EditWindow<Skill>* editor = openOn(*carbine);
  Handler closed;
  editor->onClose = closed.callback();

  clickOn(childAt<Edit>(editor, 6, 3.5f));
  // "Carbine" gains an x, loses it and the e, and ends as "Carbinq": letter keys without shift
  // type lower case.
  typeKeys({'X', glfw2::kKeyBackspace, glfw2::kKeyBackspace, 'Q'});
  clickOn(childAt<Edit>(editor, 6, 5.5f));
  typeKeys({glfw2::kKeyBackspace, 'Z'});
  clickOn(childAt<NumEdit>(editor, 8.5f, 7.5f));
  // The minus goes to the front wherever it is typed: 3, then 39, then -39.
  typeKeys({'9', '-'});
  EXPECT_EQ(childAt<Edit>(editor, 6, 3.5f)->text(), "Carbinq");
  EXPECT_EQ(childAt<Edit>(editor, 6, 5.5f)->text(), "Dexteritz");
  EXPECT_EQ(childAt<NumEdit>(editor, 8.5f, 7.5f)->text(), "-39");

  // A right click on the editor's own background closes it.
  click(editor->x + 20, editor->y + 9, glfw2::kMouseButtonRight);
  // The click at (20, 9) is right of the duration field, which ends at 15.5, and below the other
  // two. The editor has left the tree now, so only the skill and the catalogue are read from here
  // on.
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(root.children.empty());

  EXPECT_EQ(carbine->name, "Carbine");
  EXPECT_EQ(carbine->duration, 3);
  EXPECT_EQ(groupOf("Carbine"), "Dexterity");
  // Still two entries: the typed name added no third one.
  ASSERT_EQ(skillCatalogue.size(), 2u);
  EXPECT_EQ(skillCatalogue.back(), carbine);
  EXPECT_EQ(skillGroups.size(), 2u);
  // An observer left behind would point to a closed editor.
  EXPECT_TRUE(carbine->observers.empty());
}

TEST_F(SkillEditorTest, AnAttributeShowsAnEmptyGroup) {
  Skill* strength = catalogueSkill("Strength", "");
  EditWindow<Skill>* editor = openOn(*strength);
  EXPECT_EQ(childAt<Edit>(editor, 6, 5.5f)->text(), "");
}

TEST_F(SkillEditorTest, ARightClickOnASkillRowOpensItsEditorOnce) {
  catalogueSkill("Dexterity", "");
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  auto* list = new SkillList(&root);
  // Moved before the row's centre is taken, as the clicks go to that point.
  list->y = 40;
  ListEntry<Skill>* row = nullptr;
  for (Window* child : list->children)
    if (auto* r = dynamic_cast<ListEntry<Skill>*>(child); r != nullptr && r->record == dodge)
      row = r;
  ASSERT_NE(row, nullptr);
  const UnitPoint c = centreOf(row);

  click(c.x, c.y, glfw2::kMouseButtonRight);
  auto* editor = dynamic_cast<EditWindow<Skill>*>(root.children.back());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->record, dodge);
  click(c.x, c.y, glfw2::kMouseButtonRight);
  // The list and one editor: the second click neither opened another nor closed the first.
  EXPECT_EQ(root.children.size(), 2u);
  EXPECT_EQ(dodge->observers.size(), 1u);
}

TEST_F(SkillEditorTest, TheEditorClosesWithoutOnCloseWhenItsSkillIsDestroyed) {
  Skill* dodge = catalogueSkill("Dodge", "Dexterity");
  EditWindow<Skill>* editor = openOn(*dodge);
  Handler closed;
  editor->onClose = closed.callback();
  // The editor pointer may not be followed once the skill is gone, so the tracker tells whether
  // the window still exists.
  WindowTracker alive(editor);
  // Taken out first, so that the catalogue never holds a pointer to a deleted skill.
  skillCatalogue.remove(dodge);
  delete dodge;
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 0);
  // One more draw shows that the tree no longer reaches the closed editor or its skill.
  draw();
}

}  // namespace
