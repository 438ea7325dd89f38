// The combat tool as the map's owner: the map set-up, the toolbar's display switches, "Save Map",
// and the map events reaching the tool's handlers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/num_action_request.h"
#include "dispatcher_fixture.h"
#include "interaction_fixture.h"
#include "map/display_switches.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/texture_cache.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "rules/character.h"
#include "scratch_campaign.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/switch.h"
#include "ui/text.h"

namespace map_test {
namespace {

namespace fs = std::filesystem;

// A 4 x 3 map with a few terrain values, walls and heights.
const char* const kMapText =
    "6|4|3|1.5|-2|back.dds\n"
    "0|0|0|0|5|1|1|1|1|1|1|0\n"
    "1|2|3|4|25|0|1|1|1|1|1|2\n"
    "0|0|0|0|0|1|1|0|1|1|1|0.5\n"
    "0|0|0|0|0|1|1|1|1|1|1|0\n"
    "0|0|0|0|16|1|1|1|1|1|1|0\n"
    "0|0|0|0|0|1|1|1|1|1|0|1\n"
    "0|0|0|0|0|1|1|1|1|1|1|0\n"
    "0|0|0|0|0|1|1|1|1|1|1|0\n"
    "0|0|0|0|0|1|1|1|1|1|1|0\n"
    "0|0|0|0|0|1|1|1|1|1|1|0\n"
    "0|0|0|0|0|1|1|1|1|1|1|0\n"
    "2|0|0|0|0|1|1|1|1|1|1|3\n";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CombatTool : public ui_test::DispatchTest {
 public:
  CombatTool() {
    // No image library here: the background's texture is already known to the cache.
    textureCache().textureFor(kBackgroundFileName, [](const std::string&) { return 7u; });
    displaySwitches = DisplaySwitches{};
  }
  ~CombatTool() override {
    root.destroyChildren();  // before the characters go, and while the campaign is there
    displaySwitches = DisplaySwitches{};
  }

  // The campaign's map file.
  fs::path mapFile() const { return scratch.file(kHexMapFileName); }
  void writeMap(const std::string& text) {
    std::ofstream out(mapFile(), std::ios::binary);
    out << text;
  }

  Combat* build() { return new Combat(&root, Campaign(scratch.dir())); }

  int mapChildren(const Combat& combat) {
    int count = 0;
    for (const Window* child : combat.children) count += dynamic_cast<const Map*>(child) != nullptr;
    return count;
  }

  // The tool's campaign: its map, fight log and saved fight.
  test_support::ScratchCampaign scratch;
};

TEST_F(CombatTool, SetsUpTheMapBesideTheTool) {
  writeMap(kMapText);
  Combat* combat = build();
  EXPECT_FLOAT_EQ(combat->x, 0);
  EXPECT_FLOAT_EQ(combat->y, 3);
  EXPECT_FLOAT_EQ(combat->width, 100);
  EXPECT_FLOAT_EQ(combat->height, 97);
  EXPECT_TRUE(combat->busy());
  EXPECT_EQ(combat->fight.current(), nullptr);

  Map* map = combat->map;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->parent, combat);
  EXPECT_EQ(map->columns, 4);
  EXPECT_EQ(map->rows, 3);
  EXPECT_EQ(map->backgroundTexture, 7u);
  EXPECT_FLOAT_EQ(map->x, 20.99609375f);
  EXPECT_FLOAT_EQ(map->y, 0);
  // The viewport: the map's absolute place (the tool lies 3 units down) in pixels.
  EXPECT_FLOAT_EQ(map->viewportX, 215);
  EXPECT_NEAR(map->viewportY, 23.04f, 1e-4);
  EXPECT_FLOAT_EQ(map->viewportWidth, 808);
  EXPECT_NEAR(map->viewportHeight, 745, 1e-3);

  const Callback* events[] = {&map->droppedOnCell,       &map->occupiedCellClicked,
                              &map->occupiedCellEntered, &map->emptyCellClicked,
                              &map->emptyCellEntered,    &map->pathRightClicked};
  for (const Callback* event : events) {
    EXPECT_TRUE(event->isSet());
    EXPECT_EQ(event->target(), combat);
  }

  // A second set-up replaces the map.
  combat->setUpMap();
  EXPECT_EQ(mapChildren(*combat), 1);
  EXPECT_NE(combat->map, nullptr);
}

// The title and the map toolbar: captions, kinds, places and text sizes.
TEST_F(CombatTool, TitleAndToolbarInTheirPlaces) {
  Combat* combat = build();
  EXPECT_FLOAT_EQ(combat->textSize, 1.5f);
  struct Case {
    const char* caption;
    const char* kind;  // "label", "switch" or "button"
    float x, y, width, height;
  };
  const Case cases[] = {
      {"Combat Tool", "label", 2, 1, 19, 3},  {"Light", "switch", 1, 80, 9, 3},
      {"Smoke", "switch", 11, 80, 9, 3},      {"Protection", "switch", 1, 84, 9, 3},
      {"Difficulty", "switch", 11, 84, 9, 3}, {"Height", "switch", 1, 88, 9, 3},
      {"Walls", "switch", 11, 88, 9, 3},      {"Save Map", "button", 1, 93, 19, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const Window* found = nullptr;
    std::string kind;
    for (const Window* child : combat->children) {
      if (const auto* label = dynamic_cast<const Label*>(child);
          label && label->caption == c.caption) {
        found = child;
        kind = "label";
      } else if (const auto* button = dynamic_cast<const Button*>(child);
                 button && button->caption == c.caption) {
        found = child;
        kind = dynamic_cast<const Switch*>(child) != nullptr ? "switch" : "button";
      }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(kind, c.kind);
    EXPECT_FLOAT_EQ(found->x, c.x);
    EXPECT_FLOAT_EQ(found->y, c.y);
    EXPECT_FLOAT_EQ(found->width, c.width);
    EXPECT_FLOAT_EQ(found->height, c.height);
    if (kind == "label") {
      EXPECT_FLOAT_EQ(found->textSize, 2.5f);
    }
  }
}

TEST_F(CombatTool, WithoutAMapFileThereIsNoMap) {
  Combat* combat = build();
  EXPECT_EQ(combat->map, nullptr);
  EXPECT_EQ(mapChildren(*combat), 0);
  // "Save Map" then does nothing: no file appears.
  click(10.5f, 3 + 94.5f);
  EXPECT_FALSE(fs::exists(mapFile()));
  // A failed set-up after a good one leaves no map either.
  writeMap(kMapText);
  combat->setUpMap();
  ASSERT_NE(combat->map, nullptr);
  fs::remove(mapFile());
  combat->setUpMap();
  EXPECT_EQ(combat->map, nullptr);
  EXPECT_EQ(mapChildren(*combat), 0);
}

TEST_F(CombatTool, ToolbarSwitchesWriteTheDisplaySwitches) {
  build();
  struct Case {
    const char* caption;
    float x, y;                   // the switch's middle on screen, in units
    bool DisplaySwitches::*flag;  // null: no display switch
  };
  const Case cases[] = {
      {"Light", 5.5f, 84.5f, &DisplaySwitches::light},
      {"Smoke", 15.5f, 84.5f, &DisplaySwitches::smoke},
      {"Protection", 5.5f, 88.5f, &DisplaySwitches::protection},
      {"Difficulty", 15.5f, 88.5f, &DisplaySwitches::difficulty},
      {"Height", 5.5f, 92.5f, nullptr},
      {"Walls", 15.5f, 92.5f, &DisplaySwitches::walls},
  };
  auto flags = [] {
    return std::string{displaySwitches.light ? 'L' : '-', displaySwitches.smoke ? 'S' : '-',
                       displaySwitches.protection ? 'P' : '-',
                       displaySwitches.difficulty ? 'D' : '-', displaySwitches.walls ? 'W' : '-'};
  };
  for (const Case& c : cases) {
    displaySwitches = DisplaySwitches{};
    click(c.x, c.y);
    DisplaySwitches expected;
    if (c.flag != nullptr) expected.*c.flag = true;
    const std::string on = flags();
    displaySwitches = expected;
    EXPECT_EQ(on, flags()) << c.caption;
    // A second click turns it off again.
    click(c.x, c.y);
    EXPECT_EQ(flags(), "-----") << c.caption;
  }
}

TEST_F(CombatTool, SaveMapWritesTheMapFile) {
  writeMap(kMapText);
  Combat* combat = build();
  ASSERT_NE(combat->map, nullptr);
  combat->map->cellAtIndex(3, 2)->walls[4] = true;
  combat->map->cellAtIndex(0, 0)->difficulty = 12;

  click(10.5f, 3 + 94.5f);
  std::ostringstream expected;
  combat->map->write(expected);
  EXPECT_EQ(readFile(mapFile()), expected.str());
  for (const auto& entry : fs::directory_iterator(scratch.dir())) {
    EXPECT_EQ(entry.path().filename(), kHexMapFileName) << "no temporary file is left behind";
  }

  // Loading the saved file gives the same map: the same text when written again.
  combat->setUpMap();
  ASSERT_NE(combat->map, nullptr);
  std::ostringstream again;
  combat->map->write(again);
  EXPECT_EQ(again.str(), expected.str());
  EXPECT_EQ(combat->map->cellAtIndex(0, 0)->difficulty, 12);
}

// The message boxes among the tool's children.
std::vector<const MessageBox*> messageBoxes(const Combat& combat) {
  std::vector<const MessageBox*> boxes;
  for (const Window* child : combat.children) {
    if (const auto* box = dynamic_cast<const MessageBox*>(child)) boxes.push_back(box);
  }
  return boxes;
}

TEST_F(CombatTool, ASaveMapThatFailsSaysWhyAndKeepsTheOldFile) {
  writeMap(kMapText);
  Combat* combat = build();
  ASSERT_NE(combat->map, nullptr);
  combat->map->cellAtIndex(0, 0)->difficulty = 12;
  struct Case {
    std::optional<AtomicWriteFault> fault;
    bool directoryInTheWay;
    const char* text;
  } cases[] = {
      {AtomicWriteFault(AtomicWriteFault::Step::Write, 7), false,
       "Could not save \"korvan.map6\": No space left on device. Nothing on disk was changed."},
      {AtomicWriteFault(AtomicWriteFault::Step::Rename), false,
       "Could not save \"korvan.map6\": Input/output error. Nothing on disk was changed."},
      {std::nullopt, true,
       "Could not save \"korvan.map6\": Is a directory. Nothing on disk was changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.directoryInTheWay) {
      fs::remove(mapFile());
      fs::create_directory(mapFile());
    }
    setAtomicWriteFault(c.fault);
    click(10.5f, 3 + 94.5f);
    setAtomicWriteFault(std::nullopt);
    std::vector<const MessageBox*> boxes = messageBoxes(*combat);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, "Not Saved");
    EXPECT_EQ(boxes[0]->messageText->text, c.text);
    if (c.directoryInTheWay) {
      EXPECT_TRUE(fs::is_directory(mapFile()));
      fs::remove(mapFile());
    } else {
      EXPECT_EQ(readFile(mapFile()), kMapText);
    }
    // "OK" closes the box; the tool goes on working.
    const_cast<MessageBox*>(boxes[0])->close(nullptr);
    EXPECT_TRUE(messageBoxes(*combat).empty());
  }
  click(10.5f, 3 + 94.5f);
  EXPECT_TRUE(messageBoxes(*combat).empty()) << "a save that works says nothing";
  std::ostringstream expected;
  combat->map->write(expected);
  EXPECT_EQ(readFile(mapFile()), expected.str());
}

TEST_F(CombatTool, MapEventsReachTheHandlers) {
  writeMap(kMapText);
  Combat* combat = build();
  Map* map = combat->map;
  ASSERT_NE(map, nullptr);
  Character hero(false);
  hero.initiative = 14;
  hero.actionsTaken = 2;

  // A drop adds the character once, reset for the fight.
  auto* row = new CharacterRow(&root, &hero);
  Cell& target = *map->cellAtIndex(2, 1);
  map->hoveredCell = &target;
  EXPECT_FALSE(map->dropReceived(row));
  EXPECT_EQ(target.occupant, &hero);
  ASSERT_EQ(combat->fight.combatants().size(), 1u);
  EXPECT_EQ(combat->fight.combatants().front(), &hero);
  EXPECT_EQ(hero.initiative, -1);
  EXPECT_EQ(hero.actionsTaken, 0);
  map->hoveredCell = map->cellAtIndex(3, 1);
  map->dropReceived(row);
  EXPECT_EQ(combat->fight.combatants().size(), 1u);

  // Entering an occupied cell hides the path; entering an empty one shows a path only for a
  // current combatant when the tool is not busy, which it is before the first round.
  map->showPath = true;
  map->occupiedCellEntered(map);
  EXPECT_FALSE(map->showPath);
  map->emptyCellEntered(map);
  EXPECT_FALSE(map->showPath);

  // Clicks and the path refresh do nothing while the tool is busy.
  map->path = {PathStep{&target, 0, 0, 1}};
  map->pathRightClicked(map);
  map->emptyCellClicked(map);
  map->occupiedCellClicked(map);
  EXPECT_EQ(map->path.size(), 1u);
  delete row;
  root.destroyChildren();
}

// With a combatant on its turn and no dialogue open, entering an empty cell searches that
// combatant's way to it unless it may no longer move, a right click with a path searches afresh,
// and a click on the combatant's own figure says so.
TEST_F(CombatTool, HandlersOfTheCurrentCombatant) {
  writeMap(kMapText);
  Combat* combat = build();
  Map* map = combat->map;
  ASSERT_NE(map, nullptr);
  Character hero(false);
  Character rival(false);
  placeCharacter(hero, *map->cellAtIndex(0, 1));
  placeCharacter(rival, *map->cellAtIndex(3, 1));
  combat->fight.restore(FightPhase::Turns, 1, {&hero}, &hero, 0);
  Cell* goal = map->cellAtIndex(0, 2);

  struct Case {
    const char* what;
    bool hasMoved;
    int actionsTaken;
    bool searched;
  };
  const Case cases[] = {
      {"may move", false, 0, true},
      {"has moved this round", true, 0, false},
      {"may not act again this round", false, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero.hasMoved = c.hasMoved;
    hero.actionsTaken = c.actionsTaken;
    map->clearPreview();
    map->showPath = false;
    map->hoveredCell = goal;
    map->emptyCellEntered(map);
    EXPECT_EQ(map->preview.size(), c.searched ? 2u : 0u);
    EXPECT_EQ(map->showPath, c.searched);
  }

  // A right click with a committed path: the path goes and the way to the hovered cell is
  // searched again from the combatant.
  hero.hasMoved = false;
  hero.actionsTaken = 0;
  map->path = {PathStep{map->cellAtIndex(1, 0), 0, 0, 1}};
  map->pathLength = 3;
  map->clearPreview();
  map->pathRightClicked(map);
  EXPECT_TRUE(map->path.empty());
  EXPECT_EQ(map->pathLength, 0);
  ASSERT_EQ(map->preview.size(), 2u);
  EXPECT_EQ(map->preview.front().cell, hero.cell);

  // A click on one's own figure.
  map->hoveredCell = hero.cell;
  map->occupiedCellClicked(map);
  auto boxes = messageBoxes(*combat);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "Selfreferential");
  EXPECT_EQ(boxes[0]->messageText->text, "Yes, that's you. What now?");
  // Another figure with bare hands: "Unarmed" is a melee weapon, so an attack starts, and with no
  // action left it is refused with its own message.
  map->hoveredCell = rival.cell;
  map->occupiedCellClicked(map);
  boxes = messageBoxes(*combat);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1]->title, "Nope");
  // Busy (its count of actions asked for): nothing.
  combat->askActions();
  ASSERT_TRUE(combat->busy());
  map->hoveredCell = hero.cell;
  map->occupiedCellClicked(map);
  EXPECT_EQ(messageBoxes(*combat).size(), 2u);

  root.destroyChildren();  // the map goes before the characters
}

}  // namespace
}  // namespace map_test
