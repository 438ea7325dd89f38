// The fight's dialogues out of the way: they open where the game master last dragged one of
// their kind; they come over the "Combat Log" opened before them; the "Kaboom" box of a throw
// waits until "Resolving Throw" is closed.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "combat/attack_action.h"
#include "combat/blast.h"
#include "combat/dialogue_places.h"
#include "combat/figure_screen_box.h"
#include "combat/log_window.h"
#include "combat/throw_action.h"
#include "fight_fixture.h"
#include "map/map.h"
#include "ui/message_box.h"

namespace fight_test {
namespace {

class DialoguePlacesTest : public FightTest {
 public:
  Box boxOf(const Window* w) const {
    const UnitPoint at = w->absolutePosition();
    const UnitPoint origin = combat->absolutePosition();
    return {at.x - origin.x, at.y - origin.y, w->width, w->height};
  }
  // One frame of drawing: the dialogues opened since are placed.
  void drawFrame() { drawTree(&root, 1); }
  // Whether the map, as its own ray picking sees it, shows the figure on `cell` (the middle of the
  // cell, where its marker stands) anywhere under `box` (in the tool's units), probed every half
  // unit.
  bool covers(const Box& box, const Cell* cell) {
    const UnitPoint origin = combat->absolutePosition();
    for (float y = box.y + 0.25f; y < box.bottom(); y += 0.5f) {
      for (float x = box.x + 0.25f; x < box.right(); x += 0.5f) {
        Vec3 hit;
        const auto px = static_cast<float>((origin.x + x) * kPixelsPerUnitX);
        const auto py = static_cast<float>((origin.y + y) * kPixelsPerUnitY);
        if (combat->fightMap()->pickCell(px, py, hit) != cell) continue;
        if (std::abs(hit.x - cell->centre.x) <= 0.3f && std::abs(hit.y - cell->centre.y) <= 0.35f)
          return true;
      }
    }
    return false;
  }
};

// A roller dragged away: the next roller opens where it was dragged to, kept on the tool.
TEST_F(DialoguePlacesTest, ARollerOpensWhereTheLastOneWasDragged) {
  // Nobody under the roller's usual place, so that it opens there until it is dragged.
  join(ann, 4, 3);
  join(bob, 5, 3);
  join(cid, 2, 3);
  pressBegin();
  Roll* roll = roller();
  ASSERT_NE(roll, nullptr);
  const Box asked = boxOf(roll);
  ASSERT_FALSE(covers(asked, ann->cell));
  drawFrame();
  EXPECT_EQ(boxOf(roll), asked) << "never dragged, over no fighter: where it asks to open";

  // Dragged by its title bar towards the top left of the view.
  const UnitPoint at = roll->absolutePosition();
  moveTo(at.x + 5, at.y + 1);
  press();
  moveTo(at.x + 3, at.y + 1);
  moveTo(30, 10);
  release();
  const UnitPoint dragged{roll->x, roll->y};
  ASSERT_NE(dragged.x, asked.x);
  rollTyped(12);
  Roll* next = roller();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, roll);
  drawFrame();
  EXPECT_FLOAT_EQ(next->x, dragged.x);
  EXPECT_FLOAT_EQ(next->y, dragged.y);
  // Another kind of dialogue keeps its own place.
  rollTyped(8);
  ASSERT_EQ(requests().size(), 1u);
  NumActionRequest* request = requests().front();
  const Box requestAsked = boxOf(request);
  drawFrame();
  EXPECT_EQ(boxOf(request), requestAsked);
}

// The screen box of a figure holds every place where the map, by its own ray picking, shows the
// figure's marker: in the start view and tilted, near the middle of the view and at its edges.
TEST_F(DialoguePlacesTest, AFigureScreenBoxHoldsEveryPlaceWhereTheMapShowsTheFigure) {
  drawFrame();
  Map& map = *combat->fightMap();
  const Vec3 pivot{3, 2.5f, 0};
  for (const int tilt : {0, -90}) {
    SCOPED_TRACE(tilt == 0 ? "looking straight down" : "tilted");
    if (tilt != 0) map.camera.orbit(&pivot, 30, tilt);
    for (const auto& [column, row] : {std::pair{0, 0}, {5, 3}, {0, 3}, {5, 0}, {2, 1}}) {
      SCOPED_TRACE(testing::Message() << "cell (" << column << ", " << row << ")");
      const Cell* c = &cell(column, row);
      const auto box = figureScreenBox(map, *c, combat->absolutePosition());
      ASSERT_TRUE(box.has_value());
      int seen = 0;
      for (float y = 0.125f; y < combat->height; y += 0.25f) {
        for (float x = 0.125f; x < combat->width; x += 0.25f) {
          // The box whose one probe is (x, y).
          if (!covers(Box{x - 0.25f, y - 0.25f, 0.5f, 0.5f}, c)) continue;
          ++seen;
          EXPECT_TRUE(x >= box->x && x <= box->right() && y >= box->y && y <= box->bottom())
              << "the marker shows at (" << x << ", " << y << "), outside the box (" << box->x
              << ", " << box->y << ", " << box->width << " x " << box->height << ")";
          if (HasFailure()) return;
        }
      }
      EXPECT_GT(seen, 0) << "the figure is in view";
    }
  }
}

// An attack's dice roller whose usual place (the middle of the tool) lies over the attacker or
// the target opens elsewhere, over neither; the attack's own dialogue keeps clear of them too.
TEST_F(DialoguePlacesTest, AnAttackRollerOpensClearOfTheAttackerAndTheTarget) {
  struct Case {
    const char* what;
    int annColumn, annRow;
    int bobColumn, bobRow;
  };
  const Case cases[] = {
      {"the attacker under the middle", 0, 0, 5, 3},
      {"both under the middle", 1, 0, 0, 1},
      {"the target under the middle", 4, 3, 0, 0},
      {"side by side under the middle", 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    join(ann, c.annColumn, c.annRow);
    join(bob, c.bobColumn, c.bobRow);
    join(cid, 5, 0);
    pressBegin();
    rollTyped(12);  // Ann
    rollTyped(8);   // Bob, for the faction; Cid shares it
    declare(2);
    ASSERT_EQ(combat->fight.current(), ann);
    hover(c.bobColumn, c.bobRow);
    clickHovered();
    auto* attack = only<AttackAction>();
    ASSERT_NE(attack, nullptr);
    drawFrame();
    EXPECT_FALSE(covers(boxOf(attack), ann->cell));
    EXPECT_FALSE(covers(boxOf(attack), bob->cell));
    clickOn(attack->dontReactButton);
    Roll* roll = roller();
    ASSERT_NE(roll, nullptr);
    const Box usual = boxOf(roll);
    ASSERT_TRUE(covers(usual, ann->cell) || covers(usual, bob->cell))
        << "the case puts a fighter under the roller's usual place";
    drawFrame();
    const Box opened = boxOf(roll);
    EXPECT_FALSE(covers(opened, ann->cell)) << "the attacker is seen";
    EXPECT_FALSE(covers(opened, bob->cell)) << "the target is seen";
    EXPECT_GE(opened.x, 0);
    EXPECT_GE(opened.y, 0);
    EXPECT_LE(opened.right(), combat->width);
    EXPECT_LE(opened.bottom(), combat->height);
    if (HasFailure()) return;
  }
}

// A dialogue moved off a fighter also keeps clear of the fight's other open dialogues where it
// can: a roller does not open over a box that opened before it.
TEST_F(DialoguePlacesTest, AMovedRollerKeepsClearOfADialogueOpenedBeforeIt) {
  auto start = [&] {
    join(ann, 0, 0);
    join(bob, 5, 3);
    join(cid, 5, 0);
  };
  start();
  pressBegin();
  Roll* roll = roller();
  ASSERT_NE(roll, nullptr);
  ASSERT_TRUE(covers(boxOf(roll), roll->character.cell)) << "a fighter under its usual place";
  drawFrame();
  const Box alone = boxOf(roll);

  fresh();
  start();
  auto* box = new MessageBox(combat, "Kaboom", "It went off.", alone.x, alone.y, 0, 0);
  drawFrame();
  ASSERT_TRUE(boxOf(box).overlaps(alone)) << "the box lies where the roller went";
  pressBegin();
  roll = roller();
  ASSERT_NE(roll, nullptr);
  drawFrame();
  const Box opened = boxOf(roll);
  EXPECT_FALSE(covers(opened, roll->character.cell)) << "the fighter is seen";
  EXPECT_FALSE(opened.overlaps(boxOf(box))) << "the box is seen";
}

// The "Combat Log" opened from the menu bar lies over the combat tool; a dice roller the fight
// opens afterwards comes over the log and takes the clicks there.
TEST_F(DialoguePlacesTest, ARollerComesOverTheCombatLogOpenedBeforeIt) {
  auto* log = new LogWindow(&root, combat->log);
  log->x = 20;
  log->y = 20;
  join(ann, 0, 0);
  join(bob, 5, 3);
  pressBegin();
  Roll* roll = roller();
  ASSERT_NE(roll, nullptr);
  drawFrame();
  const UnitPoint at = roll->absolutePosition();
  ASSERT_GT(log->x + log->width, at.x + 2);
  ASSERT_GT(log->y + log->height, at.y + 2);
  const Window* hit = windowAt(&root, at.x + 2, at.y + 2);
  EXPECT_EQ(hit, roll) << "the log opened before it lies under it";
  clickOn(roll->typedField);
  EXPECT_EQ(inputState.keyboardFocus, roll->typedField);
}

// A grenade that goes off on impact: its "Kaboom" box waits, out of sight, until the throw's
// account is closed with its "OK", then comes up over what is open.
TEST_F(DialoguePlacesTest, TheKaboomBoxWaitsForResolvingThrowToClose) {
  startFight();
  ann->equip(itemOf<Item>(ann, "Frag"));
  combat->actionWindow->rebuild();
  hover(3, 0);
  clickHovered();
  auto* action = only<ThrowAction>();
  ASSERT_NE(action, nullptr);
  clickOn(action->timerWindow->impactButton);
  rollTyped(15);
  ASSERT_EQ(windowsOf<KaboomBox>().size(), 1u);
  KaboomBox* box = windowsOf<KaboomBox>().front();
  EXPECT_FALSE(box->visible) << "one \"OK\" at a time";
  ASSERT_NE(action->okButton, nullptr);
  clickOn(action->okButton);
  ASSERT_EQ(windowsOf<KaboomBox>().size(), 1u);
  EXPECT_TRUE(box->visible);
  for (Window* child : combat->children) {
    if (child->floating() && child != box) {
      EXPECT_LT(child->stackedAt(), box->stackedAt());
    }
  }
  clickOn(box->resolveButton);
  EXPECT_EQ(windowsOf<BlastAction>().size(), 1u);
}

}  // namespace
}  // namespace fight_test
