// The combat tool's round windows in their places: the buttons, the combatant list with its rows
// and height, the action window's controls for the combatant shown, and the "Number of Actions"
// dialogue.

#include <gtest/gtest.h>

#include "combat/list_window.h"
#include "editors/list_entry.h"
#include "rounds_fixture.h"
#include "text_font_fixture.h"
#include "ui/label.h"
#include "ui/text_font.h"

namespace rounds_test {
namespace {

TEST_F(RoundsTest, RoundWindowsInTheirPlaces) {
  build();
  struct Place {
    const char* what;
    const Window* window;
    float x, y, width, height;
    bool visible;
  };
  const Label* combatantsLabel = nullptr;
  for (const Label* label : childrenOf<Label>(*combat)) {
    if (label->caption == "Combatants") combatantsLabel = label;
  }
  ASSERT_NE(combatantsLabel, nullptr);
  const Place places[] = {
      {"action window", combat->actionWindow, 1, 6, 19, 31, true},
      {"Begin Combat", combat->beginButton, 1, 40, 19, 3, true},
      {"Next Round", combat->nextRoundButton, 1, 40, 19, 3, false},
      {"Combatants", combatantsLabel, 1, 46, 7, 1.5f, true},
      {"list window", combat->listWindow, 1, 48, 19, 10, true},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    ASSERT_NE(p.window, nullptr);
    EXPECT_EQ(p.window->parent, combat);
    EXPECT_FLOAT_EQ(p.window->x, p.x);
    EXPECT_FLOAT_EQ(p.window->y, p.y);
    EXPECT_FLOAT_EQ(p.window->width, p.width);
    EXPECT_FLOAT_EQ(p.window->height, p.height);
    EXPECT_EQ(p.window->visible, p.visible);
  }
  EXPECT_EQ(combat->beginButton->caption, "Begin Combat");
  EXPECT_EQ(combat->nextRoundButton->caption, "Next Round");
  // Nothing is shown before the first turn.
  EXPECT_TRUE(combat->actionWindow->children.empty());
  EXPECT_TRUE(combat->listWindow->children.empty());
}

// Rows at y 0.5 + 2k: a red "X" and a row with the name (" (npc)" for an NPC); the list is at
// least 10 high and grows by 2 a row beyond four.
TEST_F(RoundsTest, CombatantRowsAndListHeight) {
  build();
  const char* names[] = {"Ann", "Bob", "Cyd", "Dag", "Eve", "Fay"};
  const float heights[] = {10, 10, 10, 10, 10.5f, 12.5f};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(names[k]);
    Character* c = fighter(names[k]);
    c->isNPC = k == 1;
    join(c, k, 0);
    EXPECT_FLOAT_EQ(combat->listWindow->height, heights[k]);
  }
  const auto buttons = childrenOf<DeleteButton<Combat, Character>>(*combat->listWindow);
  const auto rows = childrenOf<ListEntry<Character>>(*combat->listWindow);
  ASSERT_EQ(buttons.size(), 6u);
  ASSERT_EQ(rows.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(names[k]);
    const float y = 0.5f + 2.0f * static_cast<float>(k);
    EXPECT_EQ(buttons[k]->caption, "X");
    EXPECT_EQ(buttons[k]->foreground.r, 1);
    EXPECT_EQ(buttons[k]->foreground.g, 0);
    EXPECT_EQ(buttons[k]->record->name, names[k]);
    EXPECT_EQ(buttons[k]->owner, combat);
    EXPECT_FLOAT_EQ(buttons[k]->x, 0.5f);
    EXPECT_FLOAT_EQ(buttons[k]->y, y);
    EXPECT_FLOAT_EQ(buttons[k]->width, 1.125f);
    EXPECT_FLOAT_EQ(buttons[k]->height, 1.5f);
    EXPECT_EQ(rows[k]->caption, k == 1 ? std::string("Bob (npc)") : std::string(names[k]));
    EXPECT_FLOAT_EQ(rows[k]->x, 1.625f);
    EXPECT_FLOAT_EQ(rows[k]->y, y);
    EXPECT_FLOAT_EQ(rows[k]->height, 2);  // made 1.5 high, rows add half a unit
    EXPECT_TRUE(rows[k]->dragDrop);
  }
  // A second drop of a combatant adds no row.
  join(combat->fight.combatants().front(), 0, 1);
  EXPECT_EQ(combat->fight.combatants().size(), 6u);
  EXPECT_EQ(childrenOf<ListEntry<Character>>(*combat->listWindow).size(), 6u);
}

// The action window of the combatant whose turn it is: its name, the weapon choice ("Unarmed"
// first, then the inventory's weapons in inventory order, the wielded one shown), "Reload" only
// for a ranged weapon that is not full, "Other" and "End Turn".
TEST_F(RoundsTest, ActionWindowControlsForTheCombatantShown) {
  build();
  Character* ann = fighter("Ann");
  auto* carbine =
      new RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 3, 10, 30, 100, 10);
  auto* sword =
      new MeleeWeapon("Sword", "Melee Combat", {2, 0}, DamageType::Physical, 1, true, {0, 0});
  ann->addItem(new Item("Rope"));
  ann->addItem(carbine);
  ann->addItem(sword);

  struct Case {
    const char* what;
    Weapon* wielded;
    int ammo;
    const char* shown;
    bool reload;
  };
  const Case cases[] = {
      {"bare hands", &unarmedWeapon, 10, "Unarmed", false},
      {"full carbine", carbine, 10, "Carbine", false},
      {"carbine with one shot spent", carbine, 9, "Carbine", true},
      {"empty carbine", carbine, 0, "Carbine", true},
      {"sword", sword, 5, "Sword", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ann->weapon = c.wielded;
    carbine->ammo = c.ammo;
    ActionWindow* panel = combat->actionWindow;
    panel->show(ann);
    ASSERT_NE(panel->nameLabel, nullptr);
    EXPECT_EQ(panel->nameLabel->caption, "Ann");
    EXPECT_FLOAT_EQ(panel->nameLabel->x, 10);
    EXPECT_FLOAT_EQ(panel->nameLabel->y, 1);
    EXPECT_FLOAT_EQ(panel->nameLabel->width, 10);
    EXPECT_FLOAT_EQ(panel->nameLabel->height, 2);

    SelectButton* choice = panel->weaponChoice;
    ASSERT_NE(choice, nullptr);
    EXPECT_FLOAT_EQ(choice->x, 1);
    EXPECT_FLOAT_EQ(choice->y, 15);
    EXPECT_FLOAT_EQ(choice->width, 17);
    EXPECT_FLOAT_EQ(choice->height, 3);
    EXPECT_EQ(choice->currentButton->caption, c.shown);
    // The list holds the other two weapons (sorted by caption); the rope is no weapon.
    std::vector<std::string> listed;
    for (const Window* option : choice->optionList->children) {
      listed.push_back(static_cast<const Button*>(option)->caption);
    }
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), c.shown), 0);
    EXPECT_EQ(panel->weapons, (std::vector<Weapon*>{&unarmedWeapon, carbine, sword}));

    EXPECT_EQ(panel->reloadButton != nullptr, c.reload);
    if (panel->reloadButton != nullptr) {
      EXPECT_EQ(panel->reloadButton->caption, "Reload");
      EXPECT_FLOAT_EQ(panel->reloadButton->x, 1);
      EXPECT_FLOAT_EQ(panel->reloadButton->y, 20);
      EXPECT_FLOAT_EQ(panel->reloadButton->width, 6);
      EXPECT_FLOAT_EQ(panel->reloadButton->height, 3);
    }
    ASSERT_NE(panel->otherButton, nullptr);
    EXPECT_EQ(panel->otherButton->caption, "Other");
    EXPECT_FLOAT_EQ(panel->otherButton->x, 12);
    EXPECT_FLOAT_EQ(panel->otherButton->y, 20);
    EXPECT_FLOAT_EQ(panel->otherButton->width, 6);
    EXPECT_FLOAT_EQ(panel->otherButton->height, 3);
    ASSERT_NE(panel->endTurnButton, nullptr);
    EXPECT_EQ(panel->endTurnButton->caption, "End Turn");
    EXPECT_FLOAT_EQ(panel->endTurnButton->x, 1);
    EXPECT_FLOAT_EQ(panel->endTurnButton->y, 27);
    EXPECT_FLOAT_EQ(panel->endTurnButton->width, 17);
    EXPECT_FLOAT_EQ(panel->endTurnButton->height, 3);
  }
  // Showing nobody empties the panel.
  combat->actionWindow->show(nullptr);
  EXPECT_TRUE(combat->actionWindow->children.empty());
}

TEST_F(RoundsTest, NumberOfActionsDialogue) {
  build();
  auto* request = new NumActionRequest(combat);
  EXPECT_EQ(request->title, "Number of Actions");
  EXPECT_FLOAT_EQ(request->width, 20);
  EXPECT_FLOAT_EQ(request->height, 10);
  // Centred in the 100 x 97 combat tool.
  EXPECT_FLOAT_EQ(request->x, 40);
  EXPECT_FLOAT_EQ(request->y, 43.5f);
  EXPECT_FLOAT_EQ(request->textSize, 1.5f);
  EXPECT_EQ(request->question->caption, "How many actions?");
  EXPECT_FLOAT_EQ(request->question->x, 1);
  EXPECT_FLOAT_EQ(request->question->y, 4);
  EXPECT_FLOAT_EQ(request->question->width, 10);
  EXPECT_FLOAT_EQ(request->question->height, 1.5f);
  EXPECT_FLOAT_EQ(request->field->x, 1.5f);
  EXPECT_FLOAT_EQ(request->field->y, 6.5f);
  EXPECT_FLOAT_EQ(request->field->width, 4);
  EXPECT_FLOAT_EQ(request->field->height, 2);
  EXPECT_EQ(request->value(), kNoValue);
  EXPECT_EQ(inputState.keyboardFocus, request->field);

  ui_test::Handler closed;
  request->onClose = closed.callback();
  // Enter on an empty field, or on a negative number, keeps the dialogue open.
  typeKeys({glfw2::kKeyEnter});
  ASSERT_EQ(requests().size(), 1u);
  inputState.keyboardFocus = request->field;
  typeKeys({'2', '-', glfw2::kKeyEnter});
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(request->value(), -2);
  EXPECT_EQ(closed.calls, 0);
  // 0 closes it.
  inputState.keyboardFocus = request->field;
  typeKeys({'-', glfw2::kKeyBackspace, '0', glfw2::kKeyEnter});
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(closed.calls, 1);
}

}  // namespace
}  // namespace rounds_test

namespace rounds_test {
namespace {

// A name too long for the panel is cut before the panel's right frame; the label keeps the whole
// name as its caption. (The test font is 0.75 wide per character at size 1.5.)
TEST_F(RoundsTest, ALongNameStaysInsideTheActionWindow) {
  ui_test::TestFont font;
  struct Case {
    const char* name;
    float room;
    const char* shown;
  };
  const Case cases[] = {
      {"Ann", 8.3f, "Ann"},
      {"Sergeant Br", 8.3f, "Sergeant Br"},
      {"Sergeant Brask", 8.3f, "Sergeant..."},
      {"Sergeant Brask", 2.0f, ""},
      {"", 8.3f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = ActionWindow::fittedName(c.name, c.room, 1.5f);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(textFont.textWidth(shown, 1.5f), c.room);
  }

  build();
  Character* brask = fighter("Sergeant Brask");
  combat->actionWindow->show(brask);
  EXPECT_EQ(combat->actionWindow->nameLabel->caption, "Sergeant Brask");
}

}  // namespace
}  // namespace rounds_test

namespace rounds_test {
namespace {

// The other lines of the tool that carry a name end where the panel column ends, and the
// combatant's row ends at the list's right frame, its name cut there.
TEST_F(RoundsTest, ALongNameStaysInsideThePanelLinesAndTheList) {
  ui_test::TestFont font;
  build();
  Character* ann = fighter("Ann");
  Character* brask = fighter("Brask-of-the-Outer-Watchtowers");
  join(ann, 1, 1);
  join(brask, 2, 2);

  std::vector<const ListEntry<Character>*> rows;
  for (const Window* child : combat->listWindow->children) {
    if (auto* row = dynamic_cast<const ListEntry<Character>*>(child)) rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->caption, "Ann");
  for (const ListEntry<Character>* row : rows) {
    SCOPED_TRACE(row->caption);
    EXPECT_LE(row->x + row->width, ListWindow::kWidth);
    EXPECT_LE(row->x + 0.45f + textFont.textWidth(row->caption, row->textSize), ListWindow::kWidth);
  }
  EXPECT_EQ(rows[1]->caption.substr(rows[1]->caption.size() - 3), "...");

  // The turn line wraps first, as the tool does, then each line is cut.
  auto* turn = dynamic_cast<FittedLabel*>(combat->turnLabel);
  ASSERT_NE(turn, nullptr);
  turn->caption = textFont.wrap("Initiative: Watch (" + brask->name + " rolls)", turn->width - 1.5f,
                                turn->textSize);
  const std::string shown = turn->shownCaption();
  EXPECT_NE(shown, turn->caption);
  const float panelRight = combat->actionWindow->x + combat->actionWindow->width;
  const float lines = static_cast<float>(TextFont::lineCount(shown));
  const float left = ((turn->height - lines * turn->textSize) - 0.1f) * 0.5f + 0.25f;
  EXPECT_LE(turn->x + left + textFont.textWidth(shown, turn->textSize), panelRight);
  turn->caption = "Ann: 2 actions left";
  EXPECT_EQ(turn->shownCaption(), "Ann: 2 actions left");
}

}  // namespace
}  // namespace rounds_test
