// A grenade's blast: the band of a distance (inside each band, on each band's outer edge, beyond
// the last), the characters a blast on the map catches with their bands, nearest first, the
// damage of each band rolled and resisted in the dice roller and applied as a hit, the energy
// grenade's resistance, and the blast skipped by closing the "Kaboom" box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/blast.h"
#include "rounds_fixture.h"
#include "text_font_fixture.h"
#include "ui/label.h"
#include "ui/text.h"
#include "ui/text_font.h"

namespace {

using rounds_test::childrenOf;
using rounds_test::RoundsTest;

TEST(BlastBand, EachBandReachesToItsOuterRadiusInclusive) {
  const std::array<int, 4> radii = {1, 2, 4, 6};
  struct Case {
    float distance;
    int band;
  };
  const Case cases[] = {
      {0, 0},    {0.9f, 0}, {1, 0},    {1.001f, 1}, {2, 1},       {2.001f, 2},
      {3.5f, 2}, {4, 2},    {4.5f, 3}, {6, 3},      {6.001f, -1}, {100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(blastBand(radii, c.distance), c.band);
  }
  // A first band of radius 0 reaches only the cell itself.
  EXPECT_EQ(blastBand({0, 1, 2, 3}, 0), 0);
  EXPECT_EQ(blastBand({0, 1, 2, 3}, 0.5f), 1);
}

class BlastTest : public RoundsTest {
 public:
  // A thrown grenade, the fight's, that lies on cell (2, 1).
  Grenade* liveGrenade(int damageType = DamageType::Physical) {
    return launched(
        new Grenade("Frag", "Throwing", {5, 4, 3, 2}, {0, 1, 2, 3}, damageType, {5, 10, 15, 20}));
  }
  Grenade* launched(Grenade* grenade) {
    combat->fight.launch(std::unique_ptr<Grenade>(grenade),
                         FightSpot{cell(2, 1).centre.x, cell(2, 1).centre.y});
    return grenade;
  }
  KaboomBox* kaboom() const {
    const auto boxes = childrenOf<KaboomBox>(*combat);
    return boxes.size() == 1 ? boxes.front() : nullptr;
  }
  BlastAction* blastDialogue() const {
    const auto open = childrenOf<BlastAction>(*combat);
    return open.size() == 1 ? open.front() : nullptr;
  }
  // Rolls a typed 1 and sets the total by hand in the result field, as a game master overriding a
  // roll.
  void overrideTotal(int total) {
    Roll* roll = openRoller();
    ASSERT_NE(roll, nullptr);
    clickOn(roll->typedField);
    typeNumber(1);
    pressEnter();
    clickOn(roll->resultField);
    typeKeys({glfw2::kKeyBackspace});
    // The field's minus key changes the sign of what it holds.
    typeNumber(total < 0 ? -total : total);
    if (total < 0) typeKeys({'-'});
    pressEnter();
    ASSERT_EQ(roll->total, total);
    clickOn(roll->mainButton);  // "Done"
  }
  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : combat->log.entries()) lines.push_back(entry.line);
    return lines;
  }
};

// A grenade with a long name: the "Kaboom" box cuts its line before the right frame, and the
// "Resolving Blast" account (which wraps) and the log keep the whole name.
TEST_F(BlastTest, ALongGrenadeNameStaysInsideTheKaboomBox) {
  ui_test::TestFont font;
  build();
  auto* grenade =
      launched(new Grenade("Concussion Charge of the Harbour Watch", "Throwing", {5, 4, 3, 2},
                           {0, 1, 2, 3}, DamageType::Physical, {5, 10, 15, 20}));
  combat->grenadeExploded(grenade);
  KaboomBox* box = kaboom();
  ASSERT_NE(box, nullptr);
  auto* label = dynamic_cast<FittedLabel*>(box->whatLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->caption, "Concussion Charge of the Harbour Watch at (2.00,1.50)");
  const std::string shown = label->shownCaption();
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(label->x + 0.2f + textFont.textWidth(shown, label->textSize), box->width);
  clickOn(box->resolveButton);
  BlastAction* blast = blastDialogue();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->text->text.rfind("Concussion Charge of the Harbour Watch at (2.00,1.50)\n", 0),
            0u);
}

// Around the cell where it went off (its middle at (2, 1.5)): neighbours lie 0.901 and 1.0 away,
// the cells beyond them 1.5, 2.0 and 2.5, the far corner 3.36.
TEST_F(BlastTest, EveryoneWithinTheRadiiTakesTheDamageOfTheirBandNearestFirst) {
  build();
  struct Place {
    const char* name;
    int column, row;
    bool caught;
    int band;
    const char* heading;  // of the damage roll
  };
  const Place places[] = {
      {"Gus", 5, 3, false, -1, ""},                         // 3.36: beyond the last band
      {"Fay", 0, 3, true, 3, "Fay rolls Frag blast (2D)"},  // 2.5: inside band 3
      {"Eve", 2, 3, true, 2, "Eve rolls Frag blast (3D)"},  // 2.0: band 2's edge
      {"Dan", 0, 1, true, 2, "Dan rolls Frag blast (3D)"},  // 1.5: inside band 2
      {"Cid", 2, 0, true, 1, "Cid rolls Frag blast (4D)"},  // 1.0: band 1's edge
      {"Bea", 3, 0, true, 1, "Bea rolls Frag blast (4D)"},  // 0.901: inside band 1
      {"Abe", 2, 1, true, 0, "Abe rolls Frag blast (5D)"},  // 0: band 0, radius 0
  };
  std::vector<Character*> people;
  for (const Place& p : places) {
    Character* c = fighter(p.name);
    placeCharacter(*c, cell(p.column, p.row));
    people.push_back(c);
  }

  combat->grenadeExploded(liveGrenade());
  KaboomBox* box = kaboom();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title, "Kaboom");
  EXPECT_EQ(box->messageText->text, "A grenade went off and all I got was this lousy message box");
  EXPECT_EQ(box->whatLabel->caption, "Frag at (2.00,1.50)");
  clickOn(box->resolveButton);
  EXPECT_EQ(kaboom(), nullptr);
  BlastAction* blast = blastDialogue();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->title, "Resolving Blast");
  EXPECT_TRUE(combat->stepOpen());
  const int stepsBefore = completedSteps();

  // Nearest first: the table from its end. Damage 14 against resist 8 wounds (margin 6).
  std::vector<std::string> caught;
  for (int i = static_cast<int>(std::size(places)) - 1; i >= 0; --i) {
    const Place& p = places[i];
    if (!p.caught) continue;
    SCOPED_TRACE(p.name);
    caught.push_back(p.name);
    ASSERT_NE(roller(), nullptr);
    EXPECT_EQ(roller()->heading->caption, p.heading);
    EXPECT_EQ(roller()->pointLimit, 0);
    rollTyped(14);
    ASSERT_NE(roller(), nullptr);
    EXPECT_EQ(roller()->rollName, "PResist");
    EXPECT_EQ(roller()->code, DiceCode(3, 0));
    rollTyped(8);
    EXPECT_EQ(people[i]->woundLevel, WoundLevel::Wounded);
  }
  EXPECT_TRUE(rollers().empty());
  // The blast is one step, reported once the last character is done.
  EXPECT_FALSE(combat->stepOpen());
  EXPECT_EQ(completedSteps(), stepsBefore + 1);
  EXPECT_EQ(lastStep(), CombatStep::Blast);
  EXPECT_EQ(people[0]->woundLevel, WoundLevel::Healthy) << "Gus stands beyond the blast";
  ASSERT_NE(blast->okButton, nullptr);
  EXPECT_NE(blast->text->text.find("Abe at 0.0m takes 14 against resist 8, is Wounded and is now "
                                   "Wounded\n"),
            std::string::npos)
      << blast->text->text;
  clickOn(blast->okButton);
  EXPECT_EQ(blastDialogue(), nullptr);

  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 1u + 2 * caught.size() + caught.size());
  EXPECT_EQ(lines[0], "Frag goes off at (2.00,1.50)");
  EXPECT_EQ(lines[1], "Abe rolls Frag blast (5D) for blast damage: typed 14; total 14");
  EXPECT_EQ(lines[2], "Abe rolls PResist (3D) for blast resistance: typed 8; total 8");
  EXPECT_EQ(lines[3],
            "Frag blast catches Abe at 0.0m, band 0 (5D): damage 14 against resist 8, Healthy -> "
            "Wounded");
  EXPECT_EQ(lines[3 * 4 + 3],
            "Frag blast catches Eve at 2.0m, band 2 (3D): damage 14 against resist 8, Healthy -> "
            "Wounded");
}

TEST_F(BlastTest, AnEnergyGrenadeIsResistedWithEnergyResistanceAndAMissedBlastCatchesNobody) {
  build();
  Character* ann = fighter("Ann");
  placeCharacter(*ann, cell(3, 1));
  combat->grenadeExploded(liveGrenade(DamageType::Energy));
  clickOn(kaboom()->resolveButton);
  rollTyped(3);
  EXPECT_EQ(roller()->rollName, "EResist");
  rollTyped(5);  // resisted: nothing happens
  EXPECT_EQ(ann->woundLevel, WoundLevel::Healthy);
  clickOn(blastDialogue()->okButton);

  // Far from everyone: the dialogue says so and offers only "OK".
  placeCharacter(*ann, cell(5, 3));
  combat->grenadeExploded(liveGrenade());
  clickOn(kaboom()->resolveButton);
  EXPECT_TRUE(rollers().empty());
  ASSERT_NE(blastDialogue(), nullptr);
  EXPECT_EQ(blastDialogue()->text->text, "Frag at (2.00,1.50)\nNobody is caught in the blast\n");
  EXPECT_EQ(logLines().back(), "Frag blast catches nobody");
}

// Totals typed far beyond any roll: the margin is the exact difference, clamped, so a damage of
// -2147483647 against a resistance of 8 neither overflows nor wraps round into a deadly hit.
TEST_F(BlastTest, TotalsTypedAtTheEndsOfTheRangeGiveTheMarginTheyMean) {
  struct Case {
    int damage;
    int resist;
    const char* outcome;
    int level;
  } cases[] = {
      {-2147483647, 8, "takes -2147483647 against resist 8, is Healthy and is now Healthy\n",
       WoundLevel::Healthy},
      {2147483647, -8, "takes 2147483647 against resist -8, is Killed and is now Killed\n",
       WoundLevel::Killed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    build();
    Character* ann = fighter("Ann");
    placeCharacter(*ann, cell(3, 1));
    combat->grenadeExploded(liveGrenade());
    clickOn(kaboom()->resolveButton);
    overrideTotal(c.damage);
    overrideTotal(c.resist);
    ASSERT_NE(blastDialogue(), nullptr);
    const std::string& account = blastDialogue()->text->text;
    EXPECT_EQ(account.substr(account.size() - std::string(c.outcome).size()), c.outcome);
    EXPECT_EQ(ann->woundLevel, c.level);
    clickOn(blastDialogue()->okButton);
  }
}

TEST_F(BlastTest, BeyondTheMapsEdgeTheBlastMeasuresFromWhereItLandedAndUnplacedItCatchesNobody) {
  build();
  Character* ann = fighter("Ann");
  placeCharacter(*ann, cell(0, 1));  // its middle at (0.5, 1.5)
  Blast blast;
  blast.grenade = "Frag";
  blast.bandDice = {DiceCode(5, 0), DiceCode(4, 0), DiceCode(3, 0), DiceCode(2, 0)};
  blast.radii = {0, 1, 2, 3};
  blast.at = fight_log::Spot{-1, 1.5f};  // 1.5 to the left of it, off the map
  const std::vector<BlastVictim> caught = blastVictims(*combat->map, blast);
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_EQ(caught[0].who, ann);
  EXPECT_FLOAT_EQ(caught[0].distance, 1.5f);
  EXPECT_EQ(caught[0].band, 2);
  // A band without dice does no harm.
  blast.bandDice[2] = DiceCode(0, 0);
  EXPECT_TRUE(blastVictims(*combat->map, blast).empty());
  blast.at.reset();
  blast.bandDice[2] = DiceCode(3, 0);
  EXPECT_TRUE(blastVictims(*combat->map, blast).empty());
}

TEST_F(BlastTest, ClosingTheKaboomBoxSkipsTheBlast) {
  build();
  Character* ann = fighter("Ann");
  placeCharacter(*ann, cell(2, 0));
  combat->grenadeExploded(liveGrenade());
  KaboomBox* box = kaboom();
  ASSERT_NE(box, nullptr);
  Window* ok = nullptr;
  for (Window* child : box->children) {
    if (auto* b = dynamic_cast<Button*>(child); b != nullptr && b->caption == "OK") ok = b;
  }
  ASSERT_NE(ok, nullptr);
  clickOn(ok);
  EXPECT_EQ(kaboom(), nullptr);
  EXPECT_EQ(blastDialogue(), nullptr);
  EXPECT_TRUE(rollers().empty());
  EXPECT_EQ(ann->woundLevel, WoundLevel::Healthy);
  EXPECT_EQ(logLines(), (std::vector<std::string>{"Frag goes off at (2.00,1.50)",
                                                  "Frag blast left unresolved"}));
}

// A blast waits in the fight from its grenade's going off until its box is left or "Resolve
// Blast" takes it up; a snapshot finds it there, not among the windows.
TEST_F(BlastTest, AWaitingBlastIsTheFightsUntilLeftOrTakenUp) {
  build();
  combat->grenadeExploded(liveGrenade());
  ASSERT_EQ(combat->fight.blasts().size(), 1u);
  EXPECT_EQ(combat->fight.blasts().front().grenade, "Frag");
  EXPECT_EQ(combat->fight.blasts().front().at,
            (FightSpot{cell(2, 1).centre.x, cell(2, 1).centre.y}));
  kaboom()->close(kaboom());  // left unresolved
  EXPECT_TRUE(combat->fight.blasts().empty());

  combat->grenadeExploded(liveGrenade());
  ASSERT_NE(kaboom(), nullptr);
  clickOn(kaboom()->resolveButton);
  EXPECT_TRUE(combat->fight.blasts().empty());
}

}  // namespace
