// The game master edits the fight's characters while a turn is under way: a weapon deleted with
// its sheet's "X", dragged to the item list (which destroys it) or to another character's sheet,
// another weapon taken up in the sheet's equipment choice, a character destroyed. Each of these,
// in every state of a turn in which a combat window holds the character or the item, must leave
// the fight going on: no window keeps a pointer to what is gone (the sanitizer build would catch
// it), the action window shows what the character has now, and the turn can be played to its
// end.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "combat/attack_action.h"
#include "combat/move_action.h"
#include "combat/throw_action.h"
#include "editors/character_sheet.h"
#include "editors/delete_button.h"
#include "editors/item_list.h"
#include "editors/list_entry.h"
#include "rounds_fixture.h"
#include "text_font_fixture.h"

namespace rounds_test {
namespace {

using Sheet = EditWindow<Character>;

// The item the turn's window holds: the weapon in hand for an attack or a throw, else a weapon
// carried but not wielded.
enum class Held { Carried, Wielded };

class MidTurn : public RoundsTest {
 public:
  MidTurn() { build(); }

  // A fresh fight for each case: A (to act first) on (0, 0) with a knife it carries and `inHand`
  // in its hand, B on (5, 3), and Cid, who does not fight, with a sheet of his own.
  void setUp(Item* inHand) {
    root.destroyChildren();
    combat = nullptr;
    inputState.reset();
    playerCharacters.deleteAll();
    a = fighter("A");
    b = fighter("B");
    cid = fighter("Cid");
    build();
    a->addSkill(new Skill("Carbine", {4, 0}));
    a->addSkill(new Skill("Throwing", {4, 0}));
    a->addSkill(new Skill("Running", {3, 0}));
    b->addSkill(new Skill("Dodge", {3, 0}));
    knife = new MeleeWeapon("Knife", "Melee Combat", {1, 0}, DamageType::Physical, 0, true, {0, 0});
    a->addItem(knife);
    wielded = inHand;
    if (inHand != nullptr) {
      a->addItem(inHand);
      a->equip(inHand);
    }
    join(a, 0, 0);
    join(b, 5, 3);
  }

  static RangedWeapon* gun() {
    return new RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 10, 30, 100, 200, 3);
  }
  static Grenade* frag() {
    return new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {1, 2, 3, 4}, DamageType::Physical,
                       {3, 5, 7, 9});
  }

  // Everything drawn once, as every frame ends: windows that follow a change rebuild here.
  void draw() { drawTree(&root, 1); }

  void beginAndDeclare() {
    pressBegin();
    rollTyped(14);
    rollTyped(9);
    declare(2);
    ASSERT_EQ(combat->fight.current(), a);
  }

  // Opens the sheet of `c`, then moves it to `x` as the game master would by its title bar: two
  // sheets side by side do not fit beside the round buttons, where sheets open.
  Sheet* openSheet(Character* c, float x) {
    auto* sheet = new Sheet(&root, *c);
    draw();
    sheet->x = x;
    draw();
    return sheet;
  }
  // The sheet lists only the items not in use: one in hand is put down first, in the sheet's
  // weapon choice.
  void putDown(Sheet* sheet, Character* who, Item* item) {
    if (who->weapon != item) return;
    std::vector<SelectButton*> choices = childrenOf<SelectButton>(*sheet);
    ASSERT_EQ(choices.size(), 3u);
    pick(choices[1], "Unarmed");
    draw();
  }
  static ListEntry<Item>* rowOf(const Sheet* sheet, const Item* item) {
    for (auto* row : childrenOf<ListEntry<Item>>(*sheet)) {
      if (row->record == item) return row;
    }
    return nullptr;
  }
  void drag(const Window* from, UnitPoint to) {
    ASSERT_NE(from, nullptr);
    const UnitPoint start = centreOf(from);
    moveTo(start.x, start.y);
    press();
    moveToPixel(pixelX(start.x) + 6, pixelY(start.y) + 6);
    moveTo(to.x, to.y);
    release();
  }
  // Picks the option of `choice` with that caption.
  void pick(SelectButton* choice, const std::string& caption) {
    ASSERT_NE(choice, nullptr);
    clickOn(choice->currentButton);
    for (Window* option : choice->optionList->children) {
      if (static_cast<Button*>(option)->caption == caption) {
        clickOn(option);
        return;
      }
    }
    ADD_FAILURE() << "no option " << caption;
  }

  // Plays on until nothing of the turn is open: every roll typed as 10, no reaction, an impact
  // fuse, "OK", and one action declared for whoever is asked.
  void playOn() {
    for (int step = 0; step < 30; ++step) {
      if (!rollers().empty()) {
        rollTyped(10);
      } else if (auto* attack = firstOf<AttackAction>(); attack && attack->dontReactButton) {
        clickOn(attack->dontReactButton);
      } else if (auto* th = firstOf<ThrowAction>(); th && th->timerWindow) {
        clickOn(th->timerWindow->impactButton);
      } else if (auto* action = firstOf<ActionDialogue>(); action && action->okButton) {
        clickOn(action->okButton);
      } else if (!requests().empty()) {
        clickOn(requests().front()->field);
        declare(1);
      } else {
        return;
      }
      draw();
    }
    ADD_FAILURE() << "the turn never came to an end";
  }
  template <class W>
  W* firstOf() const {
    const auto found = childrenOf<W>(*combat);
    return found.empty() ? nullptr : found.front();
  }

  // What the action window offers and shows is what its character has now.
  void expectPanelUpToDate() {
    ActionWindow* panel = combat->actionWindow;
    if (panel->character == nullptr) {
      EXPECT_EQ(panel->weaponChoice, nullptr);
      return;
    }
    EXPECT_EQ(panel->character, combat->fight.current());
    std::vector<std::string> expected{"Unarmed"};
    for (Item* item : panel->character->inventory) {
      if (dynamic_cast<Weapon*>(item) != nullptr) expected.push_back(item->name);
    }
    std::vector<std::string> shown{panel->weaponChoice->currentButton->caption};
    for (Window* option : panel->weaponChoice->optionList->children) {
      shown.push_back(static_cast<Button*>(option)->caption);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(panel->weaponChoice->currentButton->caption, panel->character->weapon->name);
  }

  Character* a = nullptr;
  Character* b = nullptr;
  Character* cid = nullptr;
  MeleeWeapon* knife = nullptr;
  Item* wielded = nullptr;
  ui_test::TestFont font;
};

struct Edit {
  const char* what;
  // Changes or removes `item` of `who`, or `who` itself.
  std::function<void(MidTurn&, Character* who, Item* item)> apply;
  // The character is gone afterwards.
  bool removesCharacter;
};

struct TurnState {
  const char* what;
  Held held;
  // The item in A's hand for this state, made fresh for each case (none: bare hands).
  std::function<Item*()> inHand;
  // Brings the turn into this state.
  std::function<void(MidTurn&)> reach;
};

TEST_F(MidTurn, EveryEditOfAnItemOrCharacterInEveryStateOfATurn) {
  const Edit edits[] = {
      {"sheet X",
       [](MidTurn& t, Character* who, Item* item) {
         Sheet* sheet = t.openSheet(who, 40);
         t.putDown(sheet, who, item);
         DeleteButton<Character, Item>* x = nullptr;
         for (auto* button : childrenOf<DeleteButton<Character, Item>>(*sheet)) {
           if (button->record == item) x = button;
         }
         t.clickOn(x);
         sheet->close(sheet);
       },
       false},
      {"dragged to the item list",
       [](MidTurn& t, Character* who, Item* item) {
         Sheet* sheet = t.openSheet(who, 40);
         t.putDown(sheet, who, item);
         auto* list = new ItemList(&t.root);
         list->x = 80;
         list->y = 3;
         t.draw();
         t.drag(rowOf(sheet, item), {list->x + 5, list->y + 1.5f});
         sheet->close(sheet);
         list->close(list);
       },
       false},
      {"dragged to another sheet",
       [](MidTurn& t, Character* who, Item* item) {
         Sheet* from = t.openSheet(who, 22);
         t.putDown(from, who, item);
         Sheet* to = t.openSheet(t.cid, 62);
         t.drag(rowOf(from, item), {to->x + to->width * 0.5f, to->y + 1.5f});
         EXPECT_EQ(t.cid->inventory.size(), 1u);
         from->close(from);
         to->close(to);
       },
       false},
      {"equipment choice",
       [](MidTurn& t, Character* who, Item* item) {
         // The item in hand is put down, or the carried one taken up.
         Sheet* sheet = t.openSheet(who, 40);
         std::vector<SelectButton*> choices = childrenOf<SelectButton>(*sheet);
         ASSERT_EQ(choices.size(), 3u);
         t.pick(choices[1], who->weapon == item ? "Unarmed" : item->name);
         sheet->close(sheet);
       },
       false},
      {"character deleted", [](MidTurn&, Character* who, Item*) { delete who; }, true},
  };

  const TurnState states[] = {
      {"initiative roll open", Held::Carried, [] { return nullptr; },
       [](MidTurn& t) { t.pressBegin(); }},
      {"number of actions open", Held::Carried, [] { return nullptr; },
       [](MidTurn& t) {
         t.pressBegin();
         t.rollTyped(14);
         t.rollTyped(9);
       }},
      {"action window", Held::Carried, [] { return nullptr; },
       [](MidTurn& t) { t.beginAndDeclare(); }},
      {"action window, weapon in hand", Held::Wielded, [] { return MidTurn::gun(); },
       [](MidTurn& t) { t.beginAndDeclare(); }},
      {"attack, reaction request open", Held::Wielded, [] { return MidTurn::gun(); },
       [](MidTurn& t) {
         t.beginAndDeclare();
         t.hover(5, 3);
         t.clickHovered();
         ASSERT_NE(t.firstOf<AttackAction>(), nullptr);
       }},
      {"attack, roller open", Held::Wielded, [] { return MidTurn::gun(); },
       [](MidTurn& t) {
         t.beginAndDeclare();
         t.hover(5, 3);
         t.clickHovered();
         t.clickOn(t.firstOf<AttackAction>()->dontReactButton);
         ASSERT_EQ(t.rollers().size(), 1u);
       }},
      {"move, roller open", Held::Carried, [] { return nullptr; },
       [](MidTurn& t) {
         for (Cell* c : t.combat->map->cells) c->difficulty = 20;
         t.beginAndDeclare();
         t.hover(0, 1);
         t.clickHovered();
         ASSERT_NE(t.firstOf<MoveAction>(), nullptr);
       }},
      {"throw, timer open", Held::Wielded, [] { return MidTurn::frag(); },
       [](MidTurn& t) {
         t.beginAndDeclare();
         t.hover(2, 0);
         t.clickHovered();
         ASSERT_NE(t.firstOf<ThrowAction>(), nullptr);
       }},
      {"throw, roller open", Held::Wielded, [] { return MidTurn::frag(); },
       [](MidTurn& t) {
         t.beginAndDeclare();
         t.hover(2, 0);
         t.clickHovered();
         t.clickOn(t.firstOf<ThrowAction>()->timerWindow->field);
         t.typeNumber(1);
         t.pressEnter();
         ASSERT_EQ(t.rollers().size(), 1u);
       }},
  };

  for (const TurnState& state : states) {
    for (const Edit& edit : edits) {
      // Each edit on the character whose turn it is, and a deletion of the other fighter too.
      for (const bool onOther : {false, true}) {
        if (onOther && !edit.removesCharacter) continue;
        SCOPED_TRACE(std::string(state.what) + " / " + edit.what + (onOther ? " (other)" : ""));
        setUp(state.inHand());
        state.reach(*this);
        if (HasFatalFailure()) return;
        Item* item = state.held == Held::Wielded ? wielded : knife;
        Character* who = onOther ? b : a;
        edit.apply(*this, who, item);
        if (HasFatalFailure()) return;
        if (edit.removesCharacter) {
          (onOther ? b : a) = nullptr;
          EXPECT_EQ(
              std::count(combat->fight.combatants().begin(), combat->fight.combatants().end(), who),
              0);
          EXPECT_NE(combat->fight.current(), who);
        }
        draw();
        expectPanelUpToDate();
        playOn();
        expectPanelUpToDate();
        EXPECT_FALSE(combat->stepOpen());
        // The fight goes on: whoever has the turn can still choose a weapon.
        SelectButton* choice = combat->actionWindow->weaponChoice;
        if (combat->fight.current() != nullptr && choice != nullptr &&
            !choice->optionList->children.empty()) {
          pick(choice, static_cast<Button*>(choice->optionList->children.front())->caption);
          draw();
          playOn();
          expectPanelUpToDate();
        }
      }
    }
  }
}

// The case as it was met: the knife deleted from the sheet, then picked from the action window's
// choice before anything was drawn again. The stale option is refused; drawn, the choice is up to
// date.
TEST_F(MidTurn, AWeaponPickedFromAChoiceThatIsOutOfDateIsRefused) {
  setUp(nullptr);
  beginAndDeclare();
  SelectButton* choice = combat->actionWindow->weaponChoice;
  clickOn(choice->currentButton);
  ASSERT_EQ(choice->optionList->children.size(), 1u);
  Window* knifeOption = choice->optionList->children.front();

  auto* x = new DeleteButton<Character, Item>(a, knife, &root, 90, 90, 2, 2);
  clickOn(x);
  knife = nullptr;
  combat->actionWindow->weaponChosen(knifeOption);
  EXPECT_EQ(a->weapon, &unarmedWeapon);
  EXPECT_EQ(a->actionsLeft, 2);
  EXPECT_EQ(combat->fight.current(), a);

  draw();
  expectPanelUpToDate();
  EXPECT_TRUE(combat->actionWindow->weaponChoice->optionList->children.empty());
}

}  // namespace
}  // namespace rounds_test
