// The three map-driven actions started by the combat tool for the combatant whose turn it is: a
// move (a refused one passes the turn after a normal-speed move or with no actions left), an
// attack and a grenade throw (open: the tool is busy until they close and pass the turn), and a
// grenade going off.

#include <gtest/gtest.h>

#include <cmath>

#include "combat/attack_action.h"
#include "combat/move_action.h"
#include "combat/num_action_request.h"
#include "combat/throw_action.h"
#include "rounds_fixture.h"

namespace rounds_test {
namespace {

// A on (0, 0) and B on (5, 3) have rolled; A has the turn and has declared two actions.
class MapActions : public RoundsTest {
 public:
  MapActions() {
    build();
    join(a, 0, 0);
    join(b, 5, 3);
    pressBegin();
    rollTyped(14);
    rollTyped(9);
    declare(2);
  }

  // Gives A the Move that makes the way to the cell a normal-speed move (length up to the Move,
  // above half of it), and searches the way again.
  void normalSpeedTo(int column, int row) {
    a->move = 100;
    hover(column, row);
    a->move = static_cast<int>(std::ceil(combat->map->previewLength));
    hover(column, row);
  }

  template <class Action>
  std::vector<Action*> open() const {
    return childrenOf<Action>(*combat);
  }

  Character* a = fighter("A");
  Character* b = fighter("B");
};

// A move at normal speed over easy ground needs no roll: the figure goes at once and the turn
// passes. A cautious one leaves the combatant its turn.
TEST_F(MapActions, AMoveWithoutARoll) {
  hover(0, 1);
  ASSERT_FALSE(combat->map->preview.empty());
  ASSERT_LT(combat->map->moveDifficulty, -100) << "cautious: a step within half the Move";
  clickHovered();
  EXPECT_EQ(cell(0, 1).occupant, a);
  EXPECT_TRUE(open<MoveAction>().empty());
  EXPECT_EQ(combat->fight.current(), a);
  EXPECT_FALSE(combat->busy());

  // Next round's figures: the way of a normal move, read before the dialogue went.
  a->hasMoved = false;
  a->moveSpeed = 0;
  normalSpeedTo(3, 1);
  ASSERT_EQ(combat->map->moveDifficulty, -100);
  clickHovered();
  EXPECT_EQ(cell(3, 1).occupant, a);
  EXPECT_TRUE(open<MoveAction>().empty());
  EXPECT_TRUE(combat->map->path.empty());
  EXPECT_EQ(combat->fight.current(), b);
  EXPECT_EQ(requests().size(), 1u) << "B is asked for its actions";
}

// A refused move with no action left passes the turn; without a previewed way nothing starts.
TEST_F(MapActions, ARefusedMoveWithNoActionLeftPassesTheTurn) {
  combat->map->hoveredCell = &cell(0, 2);
  combat->map->clearPreview();
  clickHovered();
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(combat->fight.current(), a);

  a->actionsLeft = 0;
  hover(0, 2);
  ASSERT_FALSE(combat->map->preview.empty());
  clickHovered();
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "Nope");
  EXPECT_EQ(cell(0, 0).occupant, a);
  EXPECT_TRUE(open<MoveAction>().empty());
  EXPECT_EQ(combat->fight.current(), b);
}

// A move that needs a roll keeps its dialogue open: the tool is busy (map clicks do nothing)
// until its "OK", which passes the turn.
TEST_F(MapActions, AMoveWithARollPassesTheTurnWhenItCloses) {
  for (Cell* c : combat->map->cells) c->difficulty = 20;
  normalSpeedTo(3, 1);
  ASSERT_GT(combat->map->moveDifficulty, -100);
  clickHovered();
  ASSERT_EQ(open<MoveAction>().size(), 1u);
  EXPECT_TRUE(combat->busy());
  EXPECT_EQ(roller()->rollName, "Running");
  combat->map->hoveredCell = &cell(5, 0);
  clickHovered();
  EXPECT_EQ(open<MoveAction>().size(), 1u) << "no second move while busy";

  rollTyped(60);
  EXPECT_EQ(cell(3, 1).occupant, a);
  MoveAction* move = open<MoveAction>().front();
  ASSERT_NE(move->okButton, nullptr);
  EXPECT_EQ(combat->fight.current(), a);
  clickOn(move->okButton);
  EXPECT_TRUE(open<MoveAction>().empty());
  EXPECT_EQ(combat->fight.current(), b);
}

// The tool may go while a move dialogue and its dice roller are open (the program ends): the
// dialogues go before the map whose path they clear.
TEST_F(MapActions, TheToolGoesWithAMoveDialogueOpen) {
  for (Cell* c : combat->map->cells) c->difficulty = 20;
  normalSpeedTo(3, 1);
  clickHovered();
  ASSERT_EQ(open<MoveAction>().size(), 1u);
  ASSERT_EQ(rollers().size(), 1u);
  delete combat;
  combat = nullptr;
  EXPECT_TRUE(root.children.empty());
}

// A click on another figure attacks it with a ranged or melee weapon (bare hands are a melee
// weapon); a refused attack leaves the turn where it was; an open one makes the tool busy and
// passes the turn when it closes.
TEST_F(MapActions, AttacksOnAnotherFigure) {
  hover(5, 3);
  clickHovered();  // bare hands, far away: refused
  EXPECT_TRUE(open<AttackAction>().empty());
  EXPECT_EQ(messageBoxes().size(), 1u);
  EXPECT_EQ(combat->fight.current(), a);
  EXPECT_FALSE(combat->busy());

  a->addSkill(new Skill("Carbine", {4, 0}));
  auto* carbine =
      new RangedWeapon("Carbine", "Carbine", {4, 0}, DamageType::Energy, 3, 10, 30, 100, 10);
  a->addItem(carbine);
  a->equip(carbine);
  clickHovered();
  const auto attacks = open<AttackAction>();
  ASSERT_EQ(attacks.size(), 1u);
  EXPECT_TRUE(attacks[0]->visible);
  EXPECT_TRUE(combat->busy());
  EXPECT_TRUE(attacks[0]->onClose.isSet());
  EXPECT_EQ(attacks[0]->onClose.target(), combat);
  EXPECT_EQ(&attacks[0]->target, b);
  // Its close is the next turn.
  attacks[0]->close(attacks[0]);
  EXPECT_EQ(combat->fight.current(), b);
}

// A click on one's own figure only says so; while the tool is busy it does not even do that.
// The path is searched and shown only for a combatant that may still move.
TEST_F(MapActions, OwnFigureAndThePathHandlers) {
  hover(0, 0);
  EXPECT_FALSE(combat->map->showPath) << "an occupied cell hides the path";
  clickHovered();
  auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "Selfreferential");
  EXPECT_EQ(boxes[0]->messageText->text, "Yes, that's you. What now?");
  EXPECT_TRUE(childrenOf<AttackAction>(*combat).empty());
  EXPECT_EQ(combat->fight.current(), a);
  EXPECT_FALSE(combat->busy());

  // Busy while its count of actions is asked for.
  combat->askActions();
  ASSERT_EQ(open<NumActionRequest>().size(), 1u);
  ASSERT_TRUE(combat->busy());
  clickHovered();
  EXPECT_EQ(messageBoxes().size(), 1u) << "busy: no second box";
  hover(0, 2);
  EXPECT_TRUE(combat->map->preview.empty()) << "busy: no search";
  delete open<NumActionRequest>().front();
  ASSERT_FALSE(combat->busy());

  struct Case {
    bool hasMoved;
    int actionsTaken;
    bool searched;
  };
  for (const Case& c :
       {Case{false, 0, true}, Case{false, 1, true}, Case{true, 0, false}, Case{false, -1, false}}) {
    SCOPED_TRACE(std::to_string(c.hasMoved) + " " + std::to_string(c.actionsTaken));
    combat->map->clearPreview();
    combat->map->showPath = false;
    a->hasMoved = c.hasMoved;
    a->actionsTaken = c.actionsTaken;
    hover(0, 2);
    EXPECT_EQ(!combat->map->preview.empty(), c.searched);
    EXPECT_EQ(combat->map->showPath, c.searched);
  }
}

// With a grenade, a click on an empty cell throws it: the grenade's explosion is announced by
// the tool. A throw out of range is refused and leaves the grenade alone; an open throw leaves it
// in hand until the throw is resolved, when the fight takes it (see the throw tests).
TEST_F(MapActions, AThrowSetsTheGrenadesExplosionHandler) {
  a->addSkill(new Skill("Grenade", {3, 0}));
  auto* grenade = new Grenade("Frag", "Grenade", {4, 3, 2, 1}, {1, 2, 3, 4}, DamageType::Physical,
                              {1, 2, 3, 4});
  a->addItem(grenade);
  a->equip(grenade);

  combat->map->hoveredCell = &cell(4, 3);  // more than 4 m away
  clickHovered();
  EXPECT_TRUE(open<ThrowAction>().empty());
  EXPECT_FALSE(grenade->onExplode.isSet());
  EXPECT_EQ(messageBoxes().size(), 1u);
  EXPECT_FALSE(combat->busy());

  combat->map->hoveredCell = &cell(1, 0);
  clickHovered();
  ASSERT_EQ(open<ThrowAction>().size(), 1u);
  EXPECT_TRUE(combat->busy());
  EXPECT_EQ(open<ThrowAction>()[0]->onClose.target(), combat);
  EXPECT_FALSE(grenade->onExplode.isSet()) << "still in hand";
}

// A grenade counting down goes off in a round update: "Kaboom", and the grenade is destroyed
// (and so out of the round updates).
TEST_F(MapActions, AGrenadeGoingOffIsAnnouncedAndDestroyed) {
  auto* grenade = new Grenade("Frag", "Grenade", {4, 3, 2, 1}, {1, 2, 3, 4}, DamageType::Physical,
                              {1, 2, 3, 4});
  grenade->timer = 0;
  combat->grenadeThrown(*grenade, std::nullopt);
  updateAll();
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "Kaboom");
  EXPECT_EQ(boxes[0]->messageText->text,
            "A grenade went off and all I got was this lousy message box");
  EXPECT_FLOAT_EQ(boxes[0]->x, 35);
  EXPECT_FLOAT_EQ(boxes[0]->y, 36.5f);
  EXPECT_EQ(std::count(updatableRegistry.begin(), updatableRegistry.end(),
                       static_cast<Updatable*>(grenade)),
            0);
}

}  // namespace
}  // namespace rounds_test
