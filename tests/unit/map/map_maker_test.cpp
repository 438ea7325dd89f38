// The map maker's flows: the campaign starts on the map it last had, a row of the map list makes
// its map current, refusals during a fight, the question about unsaved changes with each of its
// answers, "New Map" with its refusals, and "Save Map" writing the map under its own name.

#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "map/brushes_dialogue.h"
#include "map/map.h"
#include "map/map_files.h"
#include "map/map_list.h"
#include "map/map_maker.h"
#include "map/palette_dialogue.h"
#include "map/picture_dialogue.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/menu_entry.h"
#include "ui/message_box.h"
#include "ui/select_button.h"
#include "ui/window.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a scratch campaign of two maps, one terrain preset and no settings file, with a
// MapMaker started on it. Tests call the maker's and the dialogues' handlers directly, in place of
// clicks, and look for the resulting windows among the children of `root`.
class MapMakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    directory = fs::temp_directory_path() /
                ("map_maker_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
    // The last field of a cell line is its height, here 0 to 3, so a saved height of 9 cannot be
    // mistaken for one of these.
    put("korvan.map6",
        "6|2|2|0|0|\n0|0|0|0|0|1|1|1|1|1|1|0\n0|0|0|0|0|1|1|1|1|1|1|1\n"
        "0|0|0|0|0|1|1|1|1|1|1|2\n0|0|0|0|0|1|1|1|1|1|1|3\n");
    // Three columns and difficulty 5 (the fifth field) tell this map from korvan, which has two
    // columns and difficulty 0.
    put("ridge.map6",
        "6|3|1|0|0|\n0|0|0|0|5|1|1|1|1|1|1|4\n0|0|0|0|5|1|1|1|1|1|1|5\n"
        "0|0|0|0|5|1|1|1|1|1|1|6\n");
    put("terrain.dat", "Rubble|0|1|1|2|15\n");
    start();
  }
  void TearDown() override {
    // The maker holds raw pointers to `root` and `owner`, so it goes first, while both still
    // exist.
    maker.reset();
    root.destroyChildren();
    fs::remove_all(directory);
  }

  // The maker as the combat tool sets it up: the map is a child of `owner`, replaced whole.
  void start() {
    // A second call stands for a restart: the old maker is destroyed and the new one is given only
    // the directory, so the map it opens is decided by the files there.
    maker = std::make_unique<MapMaker>(directory);
    maker->dialogueParent = &root;
    maker->mapParent = owner;
    // The callbacks read `map` and `fighting` when they are called, so a test can set `fighting`
    // after start() and the maker sees it.
    maker->currentMap = [this]() -> Map* { return map; };
    maker->fightRunning = [this] { return fighting; };
    // `map` must point to the new map before installed() runs, because currentMap hands out this
    // pointer and the old map is already deleted.
    maker->install = [this](HexMap* next) {
      delete map;
      map = next;
      maker->installed(map);
    };
    // The first map does not pass through `install`, so installed() has to be called for it here.
    map = maker->loadCurrent(owner);
    maker->installed(map);
  }

  // Binary mode keeps line ends as given. The temporary stream closes at the end of the statement,
  // so the file is complete when put() returns.
  void put(const std::string& name, const std::string& text) {
    std::ofstream(directory / name, std::ios::binary) << text;
  }
  // A missing file reads as "", the same as an empty one.
  std::string contents(const std::string& name) {
    std::ifstream in(directory / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Finds the first direct child of `root` that is a T, or null. The window stays owned by `root`.
  template <class T>
  T* open() {
    for (Window* child : root.children)
      if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
  }
  // The text of the message box on screen, "" for none; the box is closed.
  std::string takeMessage() {
    // Takes one box per call, the first found, as "title: text". The text is copied before the box
    // is deleted.
    auto* box = open<MessageBox>();
    if (box == nullptr) return "";
    std::string text = box->title + ": " + box->messageText->text;
    delete box;
    return text;
  }

  // Sets the mark by hand, since the height is changed here without the brushes. No map in the
  // campaign has a height of 9, so "|9" at a line end shows that this change reached a file.
  void paintSomething() {
    setCellHeight(*map->cells[0], 9);
    maker->unsaved = true;
  }

  fs::path directory;
  Window root{nullptr, 0, 0, 100, 100, "root"};
  // Destroyed with root, and the map with it.
  Window* owner = new Window(&root, 0, 3, 100, 97, "owner");
  // Not owned here: `owner` destroys it, or `install` when another map takes its place.
  HexMap* map = nullptr;
  bool fighting = false;
  std::unique_ptr<MapMaker> maker;
};

TEST_F(MapMakerTest, StartsOnTheMapItLastHadAndSwitchesFromTheList) {
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(maker->fileName, "korvan.map6");
  EXPECT_EQ(map->columns, 2);

  maker->openList(nullptr);
  auto* list = open<MapList>();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> captions;
  // The list has other children than labels; the cast passes over them.
  for (Window* child : list->children)
    if (auto* label = dynamic_cast<Label*>(child)) captions.push_back(label->caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"korvan (current)", "ridge"}));

  // Does what a click on the ridge row does: the file name is put in `chosen`, then the handler
  // runs.
  list->chosen = "ridge.map6";
  list->onChoose(list);
  EXPECT_EQ(maker->fileName, "ridge.map6");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns, 3);
  EXPECT_EQ(map->cells[0]->difficulty, 5);
  // The new map must hang under `owner` as the old one did, or TearDown would not destroy it.
  EXPECT_EQ(map->parent, owner);
  // The choice is written at once, without a save of the map. SetUp made no settings file, so this
  // line is all of it.
  EXPECT_EQ(contents(kCampaignSettingsFileName), "map|ridge.map6\n");

  // The next start opens the same map.
  start();
  EXPECT_EQ(maker->fileName, "ridge.map6");
  EXPECT_EQ(map->columns, 3);
}

// Every refusal opens its own box, which is taken before the next attempt so that each check reads
// the message of its own step.
TEST_F(MapMakerTest, MapsChangeOnlyOutsideAFight) {
  fighting = true;
  maker->choose("ridge.map6");
  EXPECT_EQ(maker->fileName, "korvan.map6");
  EXPECT_EQ(map->columns, 2);
  EXPECT_EQ(takeMessage(), "Not Now: Maps change only outside a fight.");
  maker->newMapAsked(nullptr);
  EXPECT_EQ(open<NewMapDialogue>(), nullptr);
  EXPECT_EQ(takeMessage(), "Not Now: Maps change only outside a fight.");
  EXPECT_FALSE(maker->setPainting(true));
  EXPECT_FALSE(maker->paintingOn());
  EXPECT_EQ(takeMessage(), "Not Now: Maps change only outside a fight.");
}

TEST_F(MapMakerTest, UnsavedChangesAskBeforeTheMapGoes) {
  struct Case {
    SaveChangesQuestion::Answer answer;
    const char* fileAfter;  // the current map after the answer
    bool korvanSaved;
  };
  const Case cases[] = {{SaveChangesQuestion::Answer::Cancel, "korvan.map6", false},
                        {SaveChangesQuestion::Answer::Discard, "ridge.map6", false},
                        {SaveChangesQuestion::Answer::Save, "ridge.map6", true}};
  // Read before the loop, because the Save round overwrites the file.
  const std::string korvan = contents("korvan.map6");
  for (const Case& c : cases) {
    // Each round needs korvan as it was and as the current map. After Discard the settings name
    // ridge, so without the removal the next start() would open ridge.
    put("korvan.map6", korvan);
    fs::remove(directory / kCampaignSettingsFileName);
    start();
    paintSomething();
    maker->choose("ridge.map6");
    auto* question = open<SaveChangesQuestion>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(maker->fileName, "korvan.map6") << "nothing changes before the answer";
    switch (c.answer) {
      case SaveChangesQuestion::Answer::Cancel:
        question->cancelPressed(question);
        break;
      case SaveChangesQuestion::Answer::Discard:
        question->discardPressed(question);
        break;
      case SaveChangesQuestion::Answer::Save:
        question->savePressed(question);
        break;
    }
    EXPECT_EQ(open<SaveChangesQuestion>(), nullptr);
    EXPECT_EQ(maker->fileName, c.fileAfter);
    // Only Save may touch the file; after Cancel and Discard it must be the same byte for byte.
    EXPECT_EQ(contents("korvan.map6") != korvan, c.korvanSaved);
    if (c.korvanSaved) {
      EXPECT_NE(contents("korvan.map6").find("|9\n"), std::string::npos);
    }
  }
  EXPECT_EQ(saveChangesText("korvan"), "Save changes to korvan?");
  // The name alone is 1000 characters, so a text below 512 shows that long names are shortened.
  EXPECT_LT(saveChangesText(std::string(1000, 'x')).size(), 512u);
}

TEST_F(MapMakerTest, NewMapRefusesBadAndTakenNamesAndUnbuildableSizes) {
  // The list is opened first so that the end of the test can check that it shows the new map.
  maker->openList(nullptr);
  maker->newMapAsked(nullptr);
  auto* dialogue = open<NewMapDialogue>();
  ASSERT_NE(dialogue, nullptr);
  struct Case {
    const char* name;
    int columns, rows;
    const char* message;
  };
  const Case cases[] = {
      {"ridge", 12, 8, "New Map: A map named \"ridge\" exists already."},
      {"../up", 12, 8,
       "New Map: \"../up\" cannot name a map file: use letters, digits, spaces, '-', '_' and "
       "'.'."},
      {"", 12, 8, "New Map: A new map needs a name."},
      {"yard", 0, 8,
       "New Map: A map of 0 x 8 cells cannot be made: at least 1 x 1 and at most 1048576 cells."},
  };
  // One dialogue serves all the cases, since a refusal must leave it open and the current map
  // untouched.
  for (const Case& c : cases) {
    dialogue->nameEdit->ownText = c.name;
    dialogue->columns = c.columns;
    dialogue->rows = c.rows;
    dialogue->createPressed(dialogue);
    EXPECT_EQ(takeMessage(), c.message);
    EXPECT_EQ(open<NewMapDialogue>(), dialogue) << "the dialogue stays for another try";
    EXPECT_EQ(maker->fileName, "korvan.map6");
  }
  dialogue->nameEdit->ownText = "Yard";
  dialogue->columns = 12;
  dialogue->rows = 8;
  dialogue->heightEdit->ownText = "1.5";
  dialogue->createPressed(dialogue);
  EXPECT_EQ(open<NewMapDialogue>(), nullptr);
  EXPECT_EQ(maker->fileName, "Yard.map6");
  EXPECT_TRUE(maker->unsaved) << "a new map is unsaved until Save Map";
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns, 12);
  EXPECT_EQ(map->rows, 8);
  // 12 x 8 makes 96 cells, so index 95 is the last one and shows that height and terrain reached
  // the end of the grid.
  EXPECT_FLOAT_EQ(map->cells[95]->height, 1.5f);
  EXPECT_EQ(map->cells[95]->difficulty, 15) << "the palette's only preset";
  EXPECT_FALSE(fs::exists(directory / "Yard.map6"));
  // Listed while current, though it has no file yet.
  std::vector<std::string> captions;
  for (Window* child : open<MapList>()->children)
    if (auto* label = dynamic_cast<Label*>(child)) captions.push_back(label->caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Yard (current)", "korvan", "ridge"}));

  ASSERT_TRUE(maker->save());
  EXPECT_FALSE(maker->unsaved);
  // The first 12 characters are the whole header line: 12 columns, 8 rows and no picture name.
  EXPECT_EQ(contents("Yard.map6").substr(0, 12), "6|12|8|0|0|\n");
  // currentMapFileName() falls back to korvan.map6 when the remembered file is missing, so this
  // name comes back only once the map has been written.
  EXPECT_EQ(currentMapFileName(directory), "Yard.map6");
}

TEST_F(MapMakerTest, AFailedSaveSaysSoAndKeepsTheMapUnsaved) {
  paintSomething();
  // Makes the write fail at its rename step. The fault stays outside the maker, so it is cleared
  // after use to let later saves through.
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Rename));
  EXPECT_FALSE(maker->save());
  setAtomicWriteFault(std::nullopt);
  EXPECT_TRUE(maker->unsaved);
  // Asked to save before switching, a failed save keeps the map.
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Rename));
  maker->choose("ridge.map6");
  // The handler tries the save, which fails, and the switch to ridge must then be dropped or the
  // painted change would be lost.
  open<SaveChangesQuestion>()->savePressed(nullptr);
  setAtomicWriteFault(std::nullopt);
  EXPECT_EQ(maker->fileName, "korvan.map6");
  // Only the first 32 characters are compared, which leaves the rest of the message free.
  EXPECT_EQ(takeMessage().substr(0, 32), "Not Saved: Could not save \"korva");
}

TEST_F(MapMakerTest, ThePictureDialogueSetsTheImageAndWhereItLies) {
  ilInit();  // the chosen image is loaded (and found unreadable: no texture is made)
  put("yard.png", "not really an image");
  maker->openPicture(nullptr);
  auto* dialogue = open<PictureDialogue>();
  ASSERT_NE(dialogue, nullptr);
  std::vector<std::string> rows;
  for (Window* child : dialogue->children)
    if (auto* label = dynamic_cast<MenuEntry*>(child)) rows.push_back(label->name);
  EXPECT_EQ(rows, (std::vector<std::string>{"", "yard.png"})) << "\"No Picture\", then the images";

  // A row's name is its file name, so the row itself is passed as the sender.
  for (Window* child : dialogue->children)
    if (child->name == "yard.png") dialogue->imageChosen(child);
  EXPECT_EQ(map->picture.image, "yard.png");
  EXPECT_TRUE(maker->unsaved);
  dialogue->placementChoice->select("Set");
  // Field 2 is the width. The other three keep the numbers of the square placement, so 0, 0.5,
  // 26.5, 26.5 becomes 0, 0.5, 12, 26.5.
  dialogue->fields[2]->ownText = "12";
  dialogue->draw(1);  // the fields take effect as the dialogue is drawn
  EXPECT_EQ(map->picture.placement, PicturePlacement::Set);
  EXPECT_EQ(map->picture.rectangle, (GroundRectangle{0, 0.5f, 12, 26.5f}));
  ASSERT_TRUE(maker->save());
  // The -2 marks the longer header: 2 columns, 2 rows, two spare values, placement 2 for Set, the
  // four rectangle numbers and the name.
  EXPECT_EQ(contents("korvan.map6").substr(0, 38), "6|-2|2|2|0|0|2|0|0.5|12|26.5|yard.png\n");
  EXPECT_EQ(imageRowCaption({"a.png", 640, 480, 100}), "a.png  640 x 480");
  // Without a known width and height the caption gives the file size, rounded up to whole KB: 1025
  // bytes become 2 KB.
  EXPECT_EQ(imageRowCaption({"b.png", 0, 0, 1025}), "b.png  2 KB");
}

TEST_F(MapMakerTest, ThePaletteIsEditedInTheProgramAndSavedToItsFile) {
  // Opened before the palette, so that saving the palette has a brushes dialogue to bring up to
  // date.
  maker->openBrushes(nullptr);
  maker->openPalette(nullptr);
  auto* palette = open<PaletteDialogue>();
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->presets.size(), 1u);
  palette->addPressed(nullptr);
  palette->draw(1);  // the rows are rebuilt at the next draw, not inside the click
  palette->presets[1].name = "Tar Pit";
  palette->presets[1].difficulty = 30;
  // Cover is the second number of a palette line, so Rubble changes from 0|1|1|2|15 to 0|3|1|2|15.
  palette->presets[0].cover = 3;
  palette->savePressed(nullptr);
  EXPECT_EQ(contents("terrain.dat"), "Rubble|0|3|1|2|15\nTar Pit|0|0|0|0|30\n");
  ASSERT_EQ(maker->palette.size(), 2u);
  EXPECT_EQ(maker->palette[1].name, "Tar Pit");
  ASSERT_NE(open<BrushesDialogue>(), nullptr) << "the brushes open again with the new presets";

  // "X" takes a row out; a preset without a name is not kept.
  palette->presets[1].name = "";
  Window* remove = nullptr;
  // The button that removes a row is named after the row's index, here "0" for Rubble.
  for (Window* child : palette->children)
    if (child->name == "0") remove = child;
  ASSERT_NE(remove, nullptr);
  palette->removePressed(remove);
  palette->draw(1);
  // Row 0 is gone and the row left has no name, so nothing remains to be written and both the file
  // and the maker's palette end up empty.
  palette->savePressed(nullptr);
  EXPECT_EQ(contents("terrain.dat"), "");
  EXPECT_TRUE(maker->palette.empty());
}

TEST_F(MapMakerTest, AnyReportedChangeOfACellLeavesTheMapUnsaved) {
  EXPECT_FALSE(maker->unsaved);
  map->cells[1]->difficulty = 9;  // as "Edit Cell" does, which tells the map
  // Setting the field alone tells nobody; this call is what reaches the maker and sets its mark.
  map->cellChanged(*map->cells[1]);
  EXPECT_TRUE(maker->unsaved);
  ASSERT_TRUE(maker->save());
  EXPECT_FALSE(maker->unsaved);
}

}  // namespace
