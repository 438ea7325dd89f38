// The faction editor: its member rows in sorted order with their delete buttons, and the drag and
// drop that moves characters between factions. A character row dropped on an editor joins that
// faction and leaves its old one; a member row dragged out onto a window that accepts it leaves
// the faction; refused drops change nothing and leave the row opaque again.

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "editors/character_list.h"
#include "editors/delete_button.h"
#include "editors/faction_editor.h"
#include "editors/faction_list.h"
#include "lists_fixture.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/skill.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/message_box.h"

namespace {

using editors_test::kCharWidth;
using ui_test::Handler;

// Gives each test a root window, factions and characters, and reads the outcome from two sides:
// the faction's own member list and the rows its editor shows. A drop or a click changes the
// members at once, while the rows follow at the next draw, so the tests check namesOf first, then
// draw, then check rowNames. A character's Perception decides its place among the members, which
// makes the expected orders predictable.
class FactionEditorTest : public editors_test::ListsTest {
 protected:
  // Runs before each test body, so the catalogue already holds Perception when withPerception
  // makes a character's skill of that name.
  FactionEditorTest() { catalogueSkill("Perception", ""); }

  // Draws the whole tree under the root, so that all open editors catch up in one call; a move
  // between two factions needs both of them rebuilt.
  void draw() { drawTree(&root, 1); }

  // A player character with that Perception code.
  Character* withPerception(const std::string& name, int dice, bool isNPC = false) {
    // The skill is added here, before the tests pass the character to addMember or drop it on an
    // editor, because the faction orders its members by it. A higher code comes first: Bo with 4
    // dice stands before Cyd with 3 and Ann with 2.
    Character* c = character(name, isNPC);
    c->addSkill(makeCharacterSkill("Perception", {dice, 0}));
    return c;
  }

  // The editor of `faction` at (x, y), drawn once so that it is built.
  EditWindow<Faction>* openOn(Faction& faction, float x, float y) {
    // The editor hangs under the root, and its place is set before the draw that builds it. Its
    // rows and buttons can be looked up as soon as this returns.
    auto* editor = new EditWindow<Faction>(&root, faction);
    editor->x = x;
    editor->y = y;
    draw();
    return editor;
  }

  // The cast picks the character rows out of the direct children and drops the delete buttons and
  // the title bar's buttons. The rows keep the order of the children, which is what lets rowNames
  // check the sorting.
  static std::vector<ListEntry<Character>*> rowsOf(const Window* w) {
    std::vector<ListEntry<Character>*> rows;
    for (Window* child : w->children)
      if (auto* row = dynamic_cast<ListEntry<Character>*>(child)) rows.push_back(row);
    return rows;
  }
  // Finds a row by the character's address, not its name, and gives null when the window shows no
  // row for it. Look the row up again after a draw, as a rebuild may have replaced it.
  static ListEntry<Character>* rowFor(const Window* w, const Character* c) {
    for (ListEntry<Character>* row : rowsOf(w))
      if (row->record == c) return row;
    return nullptr;
  }
  // Reads the members from the faction itself, so the result is current even before the editor has
  // been redrawn.
  static std::vector<std::string> namesOf(const Faction& faction) {
    std::vector<std::string> names;
    for (const Character* c : faction.members) names.push_back(c->name);
    return names;
  }
  // Reads what the editor shows. Until the next draw this can still be the old membership, so
  // compare it with namesOf only after drawing.
  static std::vector<std::string> rowNames(const Window* editor) {
    std::vector<std::string> names;
    for (const ListEntry<Character>* row : rowsOf(editor)) names.push_back(row->record->name);
    return names;
  }
  // A point on the editor's title bar.
  static UnitPoint titleOf(const Window* editor) {
    // Starts from the absolute position because the pointer works in screen units and the frame
    // may not stand where it was asked to. An editor standing at (30, 40) gives the point (45,
    // 41.5).
    const UnitPoint p = editor->absolutePosition();
    return {p.x + 15, p.y + 1.5f};
  }
};

TEST_F(FactionEditorTest, MembersAreListedInSortedOrderWithTheirDeleteButtons) {
  Faction* watch = faction("Watch");
  Character* ann = withPerception("Ann", 2);
  Character* bo = withPerception("Bo", 4);
  Character* cyd = withPerception("Cyd", 3);
  // Added in the order Ann, Bo, Cyd, which is not the order expected below, so the test fails if
  // the members merely keep the order in which they joined.
  for (Character* c : {ann, bo, cyd}) addMember(*watch, c);
  EditWindow<Faction>* editor = openOn(*watch, 0, 0);

  EXPECT_EQ(editor->title, "Faction: Watch");
  EXPECT_FLOAT_EQ(editor->width, 20);
  // The title part takes 3.5 and each member row 2, so three members give 3.5 + 3 * 2 = 9.5.
  EXPECT_FLOAT_EQ(editor->height, 9.5f);
  const Character* order[] = {bo, cyd, ann};
  const float rowY[] = {3.5f, 5.5f, 7.5f};
  // The member rows, then the title bar's "Name" and "Delete", left of it.
  ASSERT_EQ(editor->children.size(), 8u);
  // The second child from the end. Both title bar buttons come after the member rows in the child
  // order, although they stand above them on the screen.
  EXPECT_EQ(*std::next(editor->children.rbegin()), editor->nameButton);
  EXPECT_EQ(editor->children.back(), editor->deleteButton);
  EXPECT_FLOAT_EQ(editor->deleteButton->x, 9.7f);
  EXPECT_FLOAT_EQ(editor->deleteButton->y, 0.5f);
  EXPECT_LE(editor->deleteButton->x + editor->deleteButton->width, editor->nameButton->x);
  // Each member takes up two children in turn, its delete button and then its row, so the iterator
  // moves on twice in each pass of the loop: six children for three members, with the two title
  // bar buttons left over.
  auto child = editor->children.begin();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(order[i]->name);
    auto* button = dynamic_cast<DeleteButton<Faction, Character>*>(*child++);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->owner, watch);
    EXPECT_EQ(button->record, order[i]);
    EXPECT_EQ(button->caption, "X");
    EXPECT_FLOAT_EQ(button->x, 0.5f);
    // The button is 1.5 high in a row of 2, so an offset of 0.25 centres it. It ends at 0.5 +
    // 1.125 = 1.625, left of the row's start at 2.5.
    EXPECT_FLOAT_EQ(button->y, rowY[i] + 0.25f);
    EXPECT_FLOAT_EQ(button->width, 1.125f);
    EXPECT_FLOAT_EQ(button->height, 1.5f);
    auto* row = dynamic_cast<ListEntry<Character>*>(*child++);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->record, order[i]);
    EXPECT_FLOAT_EQ(row->x, 2.5f);
    EXPECT_FLOAT_EQ(row->y, rowY[i]);
    // The row is as wide as its name plus a margin of 0.75, so rows of different names differ in
    // width.
    EXPECT_FLOAT_EQ(row->width, static_cast<float>(order[i]->name.size()) * kCharWidth + 0.75f);
    EXPECT_FLOAT_EQ(row->height, 2);
    EXPECT_TRUE(row->dragDrop);
  }
}

TEST_F(FactionEditorTest, AFactionWithoutMembersGivesAnEmptyEditor) {
  EditWindow<Faction>* editor = openOn(*faction("Loners"), 0, 0);
  // No member rows: only the title bar's "Name" and "Delete".
  ASSERT_EQ(editor->children.size(), 2u);
  EXPECT_EQ(editor->children.front(), editor->nameButton);
  EXPECT_EQ(editor->children.back(), editor->deleteButton);
  EXPECT_FLOAT_EQ(editor->width, 20);
  // With no rows the height is the bare 3.5 from which the heights in the other tests are counted.
  EXPECT_FLOAT_EQ(editor->height, 3.5f);
}

// The drop rule on its own, as the dispatcher offers drops.
TEST_F(FactionEditorTest, WhatADropOnTheEditorDoesAsATable) {
  Faction* watch = faction("Watch");
  Faction* guild = faction("Guild");
  Character* ann = withPerception("Ann", 2);
  Character* bo = withPerception("Bo", 4);
  Character* cyd = withPerception("Cyd", 3);
  Character* dax = withPerception("Dax", 1, true);
  addMember(*watch, ann);
  addMember(*guild, cyd);
  EditWindow<Faction>* editor = openOn(*watch, 0, 0);
  Handler onDrop;
  editor->onDrop = onDrop.callback();
  // Stands in for any other window that shows character rows. Its rows are made by hand so that
  // each kind of dragged window can be offered without moving the pointer.
  Window* elsewhere = record("sheet", &root, 60, 40, 30, 30);
  Item* medkit = catalogueItem("Medkit");
  // Taken from the built editor itself. The test does not draw again, so this row stays valid for
  // the whole table.
  auto* ownRow = rowFor(editor, ann);
  auto* annRow = new ListEntry<Character>(elsewhere, ann, 1, 1, 1, 1.5f);
  auto* boRow = new ListEntry<Character>(elsewhere, bo, 1, 3, 1, 1.5f);
  auto* cydRow = new ListEntry<Character>(elsewhere, cyd, 1, 5, 1, 1.5f);
  auto* daxRow = new ListEntry<Character>(elsewhere, dax, 1, 7, 1, 1.5f);
  auto* emptyRow = new ListEntry<Character>(elsewhere, nullptr, 1, 9, 1, 1.5f);
  auto* itemRow = new ListEntry<Item>(elsewhere, medkit, 1, 11, 1, 1.5f);

  struct Case {
    const char* what;
    Window* dragged;
    Window* from;
    bool accepted;
    std::vector<std::string> watchMembers, guildMembers;
  };
  // The cases share the two factions and run in order, each starting from the members the one
  // before it left. The refusals come first and leave Ann and Cyd in place; then Bo, Cyd and Dax
  // join one after another, so moving a case changes the lists expected after it.
  const Case cases[] = {
      {"own member row back on the editor", ownRow, editor, false, {"Ann"}, {"Cyd"}},
      {"a member dragged from elsewhere", annRow, elsewhere, false, {"Ann"}, {"Cyd"}},
      {"a row without a character", emptyRow, elsewhere, false, {"Ann"}, {"Cyd"}},
      {"an item row", itemRow, elsewhere, false, {"Ann"}, {"Cyd"}},
      {"a plain window", elsewhere, &root, false, {"Ann"}, {"Cyd"}},
      {"a character without a faction", boRow, elsewhere, true, {"Bo", "Ann"}, {"Cyd"}},
      {"a member of another faction", cydRow, elsewhere, true, {"Bo", "Cyd", "Ann"}, {}},
      {"an NPC", daxRow, elsewhere, true, {"Bo", "Cyd", "Ann", "Dax"}, {}},
  };
  int accepted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // dropReceived is called directly here, so the test sets the window the drag came from, which
    // a real drag would have set, and clears it again so that it does not leak into the next case.
    inputState.dragParent = c.from;
    EXPECT_EQ(editor->dropReceived(c.dragged), c.accepted);
    inputState.dragParent = nullptr;
    if (c.accepted) ++accepted;
    // The handler's count must equal the accepted drops so far, which shows that onDrop hears of
    // accepted drops and not of refused ones.
    EXPECT_EQ(onDrop.calls, accepted);
    EXPECT_EQ(namesOf(*watch), c.watchMembers);
    EXPECT_EQ(namesOf(*guild), c.guildMembers);
  }
  // Joining sets both sides: the faction lists the character and the character points back to the
  // faction.
  EXPECT_EQ(cyd->faction, watch);
  EXPECT_EQ(dax->faction, watch);
}

TEST_F(FactionEditorTest, ACharacterDroppedFromTheListJoinsAndLeavesItsOldFaction) {
  Faction* watch = faction("Watch");
  Faction* guild = faction("Guild");
  Character* ann = withPerception("Ann", 2);
  Character* bo = withPerception("Bo", 4);
  Character* cyd = withPerception("Cyd", 3);
  Character* eli = withPerception("Eli", 1);
  addMember(*watch, ann);
  addMember(*guild, cyd);
  addMember(*guild, eli);
  auto* list = new CharacterList(&root);
  list->x = 70;
  list->y = 5;
  // The two editors are 20 wide and start at 0 and 30, so they do not overlap, and the list at 70
  // stands clear of both. Each drop then lands on the window it is meant for.
  EditWindow<Faction>* watchEditor = openOn(*watch, 0, 40);
  EditWindow<Faction>* guildEditor = openOn(*guild, 30, 40);

  // Cyd leaves the guild for the watch and takes the place its Perception gives it.
  dragWindow(rowFor(list, cyd), titleOf(watchEditor));
  EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Cyd", "Ann"}));
  EXPECT_EQ(namesOf(*guild), (std::vector<std::string>{"Eli"}));
  EXPECT_EQ(cyd->faction, watch);
  draw();
  EXPECT_EQ(rowNames(watchEditor), (std::vector<std::string>{"Cyd", "Ann"}));
  EXPECT_EQ(rowNames(guildEditor), (std::vector<std::string>{"Eli"}));
  // One row more and one row less: 3.5 + 2 * 2 = 7.5 for the watch and 3.5 + 2 = 5.5 for the
  // guild.
  EXPECT_FLOAT_EQ(watchEditor->height, 7.5f);
  EXPECT_FLOAT_EQ(guildEditor->height, 5.5f);
  // The list keeps its rows: it only lent the character.
  EXPECT_EQ(rowsOf(list).size(), 4u);

  // Bo, without a faction, joins at the top; a drop on a member row counts as a drop on the
  // editor.
  dragWindow(rowFor(list, bo), centreOf(rowFor(watchEditor, ann)));
  EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Bo", "Cyd", "Ann"}));
  draw();
  EXPECT_EQ(rowNames(watchEditor), (std::vector<std::string>{"Bo", "Cyd", "Ann"}));

  // Dropping a member again is refused and keeps the order.
  Handler refused;
  list->onChildDropRefused = refused.callback();
  dragWindow(rowFor(list, ann), titleOf(watchEditor));
  EXPECT_EQ(refused.calls, 1);
  EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Bo", "Cyd", "Ann"}));
}

TEST_F(FactionEditorTest, AMemberDraggedOntoAnotherFactionsEditorMovesThere) {
  Faction* watch = faction("Watch");
  Faction* guild = faction("Guild");
  Character* ann = withPerception("Ann", 2);
  Character* bo = withPerception("Bo", 4);
  Character* cyd = withPerception("Cyd", 3);
  Character* eli = withPerception("Eli", 1);
  for (Character* c : {ann, bo, cyd}) addMember(*watch, c);
  addMember(*guild, eli);
  EditWindow<Faction>* watchEditor = openOn(*watch, 0, 40);
  EditWindow<Faction>* guildEditor = openOn(*guild, 30, 40);

  // The row is half-transparent while it is dragged.
  ListEntry<Character>* cydRow = rowFor(watchEditor, cyd);
  const UnitPoint from = centreOf(cydRow);
  moveTo(from.x, from.y);
  press();
  // The drag is done step by step instead of with dragWindow, so that the row can be examined
  // halfway. Six pixels each way are enough to turn the press into a drag.
  moveToPixel(pixelX(from.x) + 6, pixelY(from.y) + 6);
  EXPECT_EQ(inputState.dragged, cydRow);
  EXPECT_FLOAT_EQ(cydRow->foreground.a, 0.5f);
  const UnitPoint to = titleOf(guildEditor);
  moveTo(to.x, to.y);
  release();

  EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Bo", "Ann"}));
  EXPECT_EQ(namesOf(*guild), (std::vector<std::string>{"Cyd", "Eli"}));
  EXPECT_EQ(cyd->faction, guild);
  draw();
  EXPECT_EQ(rowNames(watchEditor), (std::vector<std::string>{"Bo", "Ann"}));
  EXPECT_EQ(rowNames(guildEditor), (std::vector<std::string>{"Cyd", "Eli"}));
  // A drop raises the dialogue it landed on.
  EXPECT_EQ(root.children.back(), guildEditor);
}

TEST_F(FactionEditorTest, AMemberDroppedWhereItIsAcceptedLeavesAndWhereRefusedStays) {
  Faction* watch = faction("Watch");
  Character* ann = withPerception("Ann", 2);
  Character* bo = withPerception("Bo", 4);
  addMember(*watch, ann);
  addMember(*watch, bo);
  EditWindow<Faction>* editor = openOn(*watch, 0, 40);
  Handler accepted;
  editor->onChildDropAccepted = accepted.callback();
  // Covers (50, 10) to (70, 30), so the drop at (60, 20) lands in its middle. Its handler answers
  // 1, which makes this plain window accept the row.
  Window* taker = new Window(&root, 50, 10, 20, 20);
  Handler takes;
  takes.answer = 1;
  taker->onDrop = takes.callback();
  Window* refuser = new Window(&root, 50, 60, 20, 20);

  // Refused: back on its own editor, or on a window that does not take it.
  for (UnitPoint target : {titleOf(editor), UnitPoint{60, 70}}) {
    // A refused drop must leave no trace: the members stay, the row is opaque again, and the
    // editor is not even marked for a rebuild.
    ListEntry<Character>* row = rowFor(editor, ann);
    dragWindow(row, target);
    EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Bo", "Ann"}));
    EXPECT_FLOAT_EQ(row->foreground.a, 1);
    EXPECT_FALSE(editor->dirty);
  }
  EXPECT_EQ(accepted.calls, 0);
  (void)refuser;

  dragWindow(rowFor(editor, ann), UnitPoint{60, 20});
  EXPECT_EQ(takes.calls, 1);
  // The editor learns from the accepted drop that the row was taken, and that is when the member
  // leaves. The taker itself knows nothing of factions.
  EXPECT_EQ(accepted.calls, 1);
  EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Bo"}));
  EXPECT_EQ(ann->faction, nullptr);
  draw();
  EXPECT_EQ(rowNames(editor), (std::vector<std::string>{"Bo"}));
  EXPECT_FLOAT_EQ(editor->height, 5.5f);
}

TEST_F(FactionEditorTest, TheDeleteButtonTakesTheMemberOut) {
  Faction* watch = faction("Watch");
  Character* ann = withPerception("Ann", 2);
  Character* bo = withPerception("Bo", 4);
  addMember(*watch, ann);
  addMember(*watch, bo);
  EditWindow<Faction>* editor = openOn(*watch, 0, 40);
  // The delete buttons all carry the caption "X", so the member's name held in the button's name
  // tells them apart. The cast keeps out other children of that name.
  Window* annButton = nullptr;
  for (Window* child : editor->children)
    if (dynamic_cast<DeleteButton<Faction, Character>*>(child) != nullptr && child->name == "Ann")
      annButton = child;
  ASSERT_NE(annButton, nullptr);

  clickOn(annButton);
  EXPECT_EQ(namesOf(*watch), (std::vector<std::string>{"Bo"}));
  EXPECT_EQ(ann->faction, nullptr);
  draw();
  EXPECT_EQ(rowNames(editor), (std::vector<std::string>{"Bo"}));
}

TEST_F(FactionEditorTest, TheEditorClosesWithoutOnCloseWhenItsFactionIsDestroyed) {
  Faction* watch = faction("Watch");
  Character* ann = withPerception("Ann", 2);
  addMember(*watch, ann);
  EditWindow<Faction>* editor = openOn(*watch, 0, 40);
  Handler closed;
  editor->onClose = closed.callback();
  // The editor is destroyed along with the faction, so its pointer must not be used after the
  // delete; the tracker can still be asked whether it lives.
  WindowTracker alive(editor);
  delete watch;
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 0);
  EXPECT_EQ(ann->faction, nullptr);
  // A last draw of the tree, which must no longer reach the destroyed editor.
  draw();
}

TEST_F(FactionEditorTest, ARightClickOnAFactionRowOpensTheEditorTitledWithItsName) {
  Faction* watch = faction("Watch");
  auto* list = new FactionList(&root);
  list->x = 50;
  list->y = 50;
  // The test makes a single faction, so the list's first child is its row. The row is there right
  // after the list's construction, with no draw needed.
  auto* row = dynamic_cast<ListEntry<Faction>*>(list->children.front());
  ASSERT_NE(row, nullptr);
  const UnitPoint c = centreOf(row);
  click(c.x, c.y, glfw2::kMouseButtonRight);
  // The newly opened editor is the root's last child, on top of the list that was clicked.
  auto* editor = dynamic_cast<EditWindow<Faction>*>(root.children.back());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->record, watch);
  EXPECT_EQ(editor->title, "Faction: Watch");
}

TEST_F(FactionEditorTest, LongNamesAreKeptWhole) {
  // Far longer than the 512-character message buffers of the program.
  const std::string longName(2000, 'n');
  Faction* band = faction(longName);
  Character* member = withPerception(longName + "!", 2);
  addMember(*band, member);
  EditWindow<Faction>* editor = openOn(*band, 0, 40);
  EXPECT_EQ(editor->title, "Faction: " + longName);
  ListEntry<Character>* row = rowFor(editor, member);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->caption, longName + "!");
  // The name is 2000 letters and an exclamation mark, 2001 characters in all. The row grows with
  // it, while the editor keeps its width of 20.
  EXPECT_FLOAT_EQ(row->width, 2001 * kCharWidth + 0.75f);
  EXPECT_FLOAT_EQ(editor->width, 20);
}

// "Name" lays a field holding the name over the title. Enter gives the faction the name typed,
// and the title and the faction list follow; an empty name or another faction's is refused with
// the reason, leaving the name and the field; "Name" again takes the field away unchanged.
TEST_F(FactionEditorTest, TheNameFieldRenamesTheFactionOrSaysWhyNot) {
  using glfw2::kKeyBackspace;
  using glfw2::kKeyEnter;
  Faction* watch = faction("Watch");
  faction("guild");
  Character* ann = withPerception("Ann", 2);
  addMember(*watch, ann);
  auto* list = new FactionList(&root);
  // Moves the list right of the editor, which is 20 wide, so that it does not cover the buttons
  // clicked below.
  list->x = 40;
  EditWindow<Faction>* editor = openOn(*watch, 0, 0);
  ASSERT_NE(editor->nameButton, nullptr);
  EXPECT_EQ(editor->nameButton->caption, "Name");
  EXPECT_LE(editor->nameButton->y + editor->nameButton->height, 3) << "in the title bar";
  EXPECT_LE(editor->nameButton->x + editor->nameButton->width, editor->closeBoxArea().x)
      << "clear of the close box";
  EXPECT_EQ(editor->nameField, nullptr);

  clickOn(editor->nameButton);
  ASSERT_NE(editor->nameField, nullptr);
  EXPECT_EQ(editor->nameField->ownText, "Watch");
  EXPECT_EQ(inputState.keyboardFocus, editor->nameField);

  struct Step {
    std::vector<int> keys;
    const char* refusal;  // the message box's text, or none
  };
  // Each step types on from the text the refused one left in the field. Five backspaces empty
  // "Watch"; two spaces are then refused as no name; two backspaces remove them and the letters
  // make "guild", which the other faction has.
  const Step refused[] = {
      {{kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEnter},
       "A faction needs a name."},
      {{' ', ' ', kKeyEnter}, "A faction needs a name."},
      {{kKeyBackspace, kKeyBackspace, 'G', 'U', 'I', 'L', 'D', kKeyEnter},
       "Another faction is already named \"guild\": each faction has a name of its own."},
  };
  for (const Step& s : refused) {
    SCOPED_TRACE(s.refusal);
    typeKeys(s.keys);
    draw();
    auto* box = dynamic_cast<MessageBox*>(root.children.back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, "Not Renamed");
    EXPECT_EQ(box->messageText->text, s.refusal);
    // The box is closed before the next step types, and the keyboard focus must then be back on
    // the field, or the following keys would not reach it.
    box->close(box);
    EXPECT_EQ(watch->name, "Watch");
    ASSERT_NE(editor->nameField, nullptr) << "kept to be put right";
    EXPECT_EQ(inputState.keyboardFocus, editor->nameField);
  }

  // The field still holds "guild" from the last refusal, so one more letter makes "guilds", a free
  // name. The letter keys come out in lower case here.
  typeKeys({'S', kKeyEnter});
  EXPECT_EQ(watch->name, "guilds");
  draw();
  EXPECT_EQ(editor->title, "Faction: guilds");
  EXPECT_EQ(editor->nameField, nullptr);
  EXPECT_EQ(rowNames(editor), std::vector<std::string>{"Ann"});
  EXPECT_EQ(ann->faction, watch);
  std::vector<std::string> captions;
  for (Window* row : rowsIn(*list)) captions.push_back(static_cast<MenuEntry*>(row)->caption);
  // The renamed faction keeps its first place in the list; alphabetical order would have put
  // "guild" before it.
  EXPECT_EQ(captions, (std::vector<std::string>{"guilds", "guild"}));

  // Opened and taken away again: nothing changes.
  clickOn(editor->nameButton);
  // This shortens the text to "guild", but without Enter nothing is applied, and the second click
  // on the button drops the edit.
  typeKeys({kKeyBackspace});
  clickOn(editor->nameButton);
  EXPECT_EQ(editor->nameField, nullptr);
  EXPECT_EQ(watch->name, "guilds");
}

}  // namespace
