// The files behind map making: the terrain palette, new map names and sizes, the campaign's map
// files and images, the remembered current map, and the map file header with the picture's name
// and placement.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "map/cell.h"
#include "map/map.h"
#include "map/map_files.h"
#include "map/map_picture.h"
#include "map/new_map.h"
#include "map/terrain_palette.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty campaign directory of its own. The functions under test take the
// directory as an argument, so no window or maker is needed, and tests that touch no files use
// plain TEST instead.
class ScratchCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name make the path unique among tests running at once; remove_all then
    // clears what an aborted run may have left.
    directory = fs::temp_directory_path() /
                ("map_making_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  void put(const std::string& name, const std::string& text) {
    // Binary mode matters here because sizes and line ends are compared exactly.
    std::ofstream(directory / name, std::ios::binary) << text;
  }
  std::string contents(const std::string& name) {
    // A file that cannot be opened gives "".
    std::ifstream in(directory / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path directory;
};

TEST(TerrainPalette, ReadsHandEditedLinesAndWritesThemBack) {
  // Seven lines give four presets: the blank one and the nameless one drop out, and the second
  // Rubble overwrites the first in its old place, so Rubble stays at index 0 with the later
  // numbers.
  const std::vector<TerrainPreset> presets = readTerrainPalette(
      "Rubble|0|1|1|2|15\r\n"
      "\n"
      "  Dense Brush |0|2|0|0|10\n"
      "|1|1|1|1|1\n"               // no name: skipped
      "Deep Water|0|0|2\n"         // missing numbers read as 0
      "Rubble|0|1|2|2|16\n"        // a later line of a name replaces the earlier one
      "Mud|x|-1|9999999999|0|5");  // not a number is 0, too large saturates
  ASSERT_EQ(presets.size(), 4u);
  EXPECT_EQ(presets[0], (TerrainPreset{"Rubble", 0, 1, 2, 2, 16}));
  EXPECT_EQ(presets[1], (TerrainPreset{"Dense Brush", 0, 2, 0, 0, 10}));
  EXPECT_EQ(presets[2], (TerrainPreset{"Deep Water", 0, 0, 2, 0, 0}));
  // "x" becomes 0, -1 is kept, and 9999999999 stops at 2147483647, the largest 32-bit signed
  // value.
  EXPECT_EQ(presets[3], (TerrainPreset{"Mud", 0, -1, 2147483647, 0, 5}));
  // Writing and reading again must give equal presets, saturated and negative numbers included.
  EXPECT_EQ(readTerrainPalette(terrainPaletteText(presets)), presets);
  // A name that would break the line is mended, not lost.
  EXPECT_EQ(terrainPaletteText({{"A|B\nC", 1, 0, 0, 0, 2}}), "A B C|1|0|0|0|2\n");
}

TEST(TerrainPalette, FindsThePresetACellCarries) {
  HexMap map(nullptr);
  // Two cells side by side, made without a map file.
  ASSERT_TRUE(map.layOutHexagons(2, 1));
  const std::vector<TerrainPreset> presets = {{"Open", 0, 0, 0, 0, 0}, {"Rubble", 0, 1, 1, 2, 15}};
  presets[1].applyTo(*map.cells[1]);
  // A freshly laid out cell has zeros in all the values a preset sets, so it matches "Open".
  EXPECT_EQ(presetIndexOf(*map.cells[0], presets), 0u);
  EXPECT_EQ(presetIndexOf(*map.cells[1], presets), 1u);
  map.cells[1]->cover = DiceCode(1, 1);  // a pip set elsewhere is no longer the preset
  // A preset is found only when its values match in full; a near match gives no index.
  EXPECT_EQ(presetIndexOf(*map.cells[1], presets), std::nullopt);
}

TEST_F(ScratchCampaign, TheDemoPaletteAndASavedOneLoad) {
  // Reads the palette in the source tree, so the test needs that tree at the path the build
  // defines.
  const std::vector<TerrainPreset> demo =
      loadTerrainPalette(fs::path(TAVREL_SOURCE_DIR) / "data" / "demo");
  std::vector<std::string> names;
  for (const TerrainPreset& p : demo) names.push_back(p.name);
  // Only these three names are required; the demo palette may hold others in any order.
  for (const char* wanted : {"Rubble", "Dense Brush", "Deep Water"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  // A campaign without a palette file has an empty palette, which is not an error.
  EXPECT_TRUE(loadTerrainPalette(directory).empty());
  ASSERT_TRUE(saveTerrainPalette(directory, demo));
  EXPECT_EQ(loadTerrainPalette(directory), demo);
}

TEST_F(ScratchCampaign, NewMapNamesAreSafeFileNamesNotTakenYet) {
  put("warehouse.map6", "6|1|1|0|0|\n");
  // A directory with the map's file name blocks the name just as a file does.
  fs::create_directory(directory / "cellar.map6");
  struct Case {
    const char* typed;
    MapNameCheck expected;
    const char* fileName;
  };
  // One character over the limit. The string must outlive `cases`, which keeps a pointer into it.
  const std::string tooLong(kMaxMapNameLength + 1, 'a');
  // Blanks around a name are trimmed and a typed ".map6" is not doubled, so "docks.map6" stays as
  // it is and ".map6" alone counts as empty. Separators, a leading or trailing dot, control
  // characters and letters outside ASCII make a name unusable.
  const Case cases[] = {
      {"Ridge", MapNameCheck::Usable, "Ridge.map6"},
      {"  Old Town 2 ", MapNameCheck::Usable, "Old Town 2.map6"},
      {"docks.map6", MapNameCheck::Usable, "docks.map6"},
      {"north_gate-v1.5", MapNameCheck::Usable, "north_gate-v1.5.map6"},
      {"", MapNameCheck::Empty, nullptr},
      {"   ", MapNameCheck::Empty, nullptr},
      {".map6", MapNameCheck::Empty, nullptr},
      {"../outside", MapNameCheck::Unusable, nullptr},
      {"a/b", MapNameCheck::Unusable, nullptr},
      {"back\\slash", MapNameCheck::Unusable, nullptr},
      {".hidden", MapNameCheck::Unusable, nullptr},
      {"trailing.", MapNameCheck::Unusable, nullptr},
      {"pipe|name", MapNameCheck::Unusable, nullptr},
      {"tab\tname", MapNameCheck::Unusable, nullptr},
      {"Überfall", MapNameCheck::Unusable, nullptr},
      {tooLong.c_str(), MapNameCheck::Unusable, nullptr},
      {"warehouse", MapNameCheck::Taken, nullptr},
      {"warehouse.map6", MapNameCheck::Taken, nullptr},
      {"cellar", MapNameCheck::Taken, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkNewMapName(c.typed, directory), c.expected) << "[" << c.typed << "]";
    if (c.fileName != nullptr) {
      EXPECT_EQ(mapFileNameFor(c.typed), c.fileName);
      // The refusal text is empty exactly when the name is usable, so a caller can show whatever
      // text it gets.
      EXPECT_EQ(mapNameRefusal(c.expected, c.typed), "");
    } else {
      EXPECT_NE(mapNameRefusal(c.expected, c.typed), "") << c.typed;
    }
  }
  EXPECT_EQ(mapNameRefusal(MapNameCheck::Taken, "warehouse"),
            "A map named \"warehouse\" exists already.");
  // The typed name has 2000 characters, so it has to be shortened to stay below 512.
  EXPECT_LT(mapNameRefusal(MapNameCheck::Unusable, std::string(2000, '/')).size(), 512u);
}

TEST(NewMap, SizesAsTheReaderBoundsThemAndEveryCellAsAsked) {
  struct Case {
    int64_t columns, rows;
    bool usable;
  };
  // The limit is on the number of cells, not on a side: 1024 x 1024 is exactly 1048576 and passes,
  // as does 1048576 x 1, while 1025 x 1024 is 1049600 and fails.
  const Case cases[] = {{12, 8, true},       {1, 1, true},       {0, 5, false},
                        {5, 0, false},       {-1, 5, false},     {1024, 1024, true},
                        {1025, 1024, false}, {1 << 20, 1, true}, {(1 << 20) + 1, 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isNewMapSize(c.columns, c.rows), c.usable) << c.columns << " x " << c.rows;
    if (!c.usable) {
      // makeNewMap() checks the size itself and returns null, so a caller that skipped
      // isNewMapSize() gets no map. The sizes here all fit into 32 bits.
      NewMapRequest request;
      request.columns = static_cast<int32_t>(c.columns);
      request.rows = static_cast<int32_t>(c.rows);
      EXPECT_EQ(makeNewMap(nullptr, request), nullptr);
    }
  }
  NewMapRequest request;
  request.columns = 12;
  request.rows = 8;
  request.height = 1.5f;
  request.terrain = {"Dense Brush", 0, 2, 0, 0, 10};
  // Made without a parent window, so the test owns the map and must delete it.
  std::unique_ptr<HexMap> map(makeNewMap(nullptr, request));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns, 12);
  EXPECT_EQ(map->rows, 8);
  for (const Cell* cell : map->cells) {
    EXPECT_FLOAT_EQ(cell->height, 1.5f);
    EXPECT_TRUE(request.terrain.matches(*cell));
    for (bool wall : cell->walls) EXPECT_FALSE(wall);
  }
  // Column 11, row 7 is the far corner of the grid; a neighbour there shows that cells are linked
  // up to the end.
  EXPECT_NE(map->cellAtIndex(11, 7)->neighbours[0], nullptr);
}

TEST_F(ScratchCampaign, ListsMapFilesAndImagesWithTheirSizes) {
  put("korvan.map6", "6|0|0|0|0|\n");
  // An empty file is listed too: names are gathered without reading the maps.
  put("b ridge.map6", "");
  put("notes.txt", "x");
  // Left out of the lists: names with a leading dot, image names containing '|', other endings and
  // directories, even those with a fitting ending.
  put(".hidden.map6", "");
  put("back.dds", std::string(100, 'x'));
  put("Street.PNG", std::string(7, 'x'));
  put("a|b.png", "x");
  fs::create_directory(directory / "dir.map6");
  fs::create_directory(directory / "dir.png");
  EXPECT_EQ(mapFileNames(directory), (std::vector<std::string>{"b ridge.map6", "korvan.map6"}));
  const std::vector<ImageFile> images =
      imageFiles(directory, [](const fs::path& file, int32_t& w, int32_t& h) {
        w = static_cast<int32_t>(file.filename().string().size());
        h = 3;
        return true;
      });
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].name, "Street.PNG");
  EXPECT_EQ(images[0].bytes, 7u);
  EXPECT_EQ(images[0].width, 10);
  EXPECT_EQ(images[1].name, "back.dds");
  EXPECT_EQ(images[1].bytes, 100u);
  // A directory that does not exist gives an empty list and no exception.
  EXPECT_TRUE(mapFileNames(directory / "missing").empty());
}

TEST_F(ScratchCampaign, TheCampaignOpensOnTheMapItLastHad) {
  // Nothing remembered: the demo map, as every campaign opened so far.
  EXPECT_EQ(currentMapFileName(directory), "korvan.map6");
  put("ridge.map6", "6|1|1|0|0|\n");
  put(kCampaignSettingsFileName, "view|top\nmap|ridge.map6\n");
  EXPECT_EQ(currentMapFileName(directory), "ridge.map6");
  put("docks.map6", "6|1|1|0|0|\n");
  // Replaces the value of the map line in place; the view line ahead of it must survive.
  ASSERT_TRUE(rememberCurrentMap(directory, "docks.map6"));
  EXPECT_EQ(currentMapFileName(directory), "docks.map6");
  EXPECT_EQ(contents(kCampaignSettingsFileName), "view|top\nmap|docks.map6\n")
      << "other settings are kept";
  // A remembered map that is gone, or a setting that names something outside the campaign, falls
  // back to the demo map.
  for (const char* setting :
       {"map|gone.map6\n", "map|../ridge.map6\n", "map|ridge\n", "map|/etc/passwd\n", "map|\n"}) {
    put(kCampaignSettingsFileName, setting);
    EXPECT_EQ(currentMapFileName(directory), "korvan.map6") << setting;
  }
}

TEST(MapHeader, ReadsBothLayoutsAndWritesTheOldOneWhenThePictureLiesAsASquare) {
  struct Case {
    const char* line;
    int32_t columns, rows;
    float spareA;
    MapPicture picture;
    const char* written;  // the header written back
  };
  // The short header is version, columns, rows, two spare values and the picture. The long one
  // puts -2 where the columns would be, then columns, rows, the spare values, placement, four
  // rectangle numbers and the picture. The picture is the rest of the line, so "a|b.png" keeps its
  // bar. The unknown placement 7 is read as Square and therefore written in the short form, which
  // drops its rectangle 1, 2, 3, 4.
  const Case cases[] = {
      {"6|12|30|0|0|back.dds",
       12,
       30,
       0,
       {"back.dds", PicturePlacement::Square, {}},
       "6|12|30|0|0|back.dds"},
      {"6|3|2|1.5|0|street map.png",
       3,
       2,
       1.5f,
       {"street map.png", PicturePlacement::Square, {}},
       "6|3|2|1.5|0|street map.png"},
      {"6|3|2|0|0|", 3, 2, 0, {"", PicturePlacement::Square, {}}, "6|3|2|0|0|"},
      {"6|-2|12|8|0|0|1|0|0|0|0|yard.jpg",
       12,
       8,
       0,
       {"yard.jpg", PicturePlacement::Stretched, {0, 0, 0, 0}},
       "6|-2|12|8|0|0|1|0|0|0|0|yard.jpg"},
      {"6|-2|12|8|0|0|2|-1.5|0.25|40|30.5|a|b.png",
       12,
       8,
       0,
       {"a|b.png", PicturePlacement::Set, {-1.5f, 0.25f, 40, 30.5f}},
       "6|-2|12|8|0|0|2|-1.5|0.25|40|30.5|a|b.png"},
      {"6|-2|4|4|0|0|7|1|2|3|4|x.png",
       4,
       4,
       0,
       {"x.png", PicturePlacement::Square, {1, 2, 3, 4}},
       "6|4|4|0|0|x.png"},
  };
  for (const Case& c : cases) {
    const MapHeader header = readMapHeader(c.line);
    EXPECT_EQ(header.columns, c.columns) << c.line;
    EXPECT_EQ(header.rows, c.rows) << c.line;
    EXPECT_FLOAT_EQ(header.spareValueA, c.spareA) << c.line;
    EXPECT_EQ(header.picture, c.picture) << c.line;
    // What is written follows from the placement alone: Square gives the short header, Stretched
    // and Set the long one.
    EXPECT_EQ(mapHeaderText(header), c.written) << c.line;
  }
  // Other negative sizes stay what they were: refused by the reader.
  EXPECT_EQ(readMapHeader("6|-3|4|0|0|x").columns, -3);
}

TEST(MapHeader, WhereThePictureLies) {
  MapPicture picture;
  // A picture is placed as a square unless told otherwise: 26.5 on each side, starting at 0, 0.5.
  EXPECT_EQ(pictureRectangle(picture, 12, 8), (GroundRectangle{0, 0.5f, 26.5f, 26.5f}));
  picture.placement = PicturePlacement::Stretched;
  // The map rectangle of a 12 x 8 grid: x 0.25 .. 9, y 0.5 .. 8.
  EXPECT_EQ(pictureRectangle(picture, 12, 8), (GroundRectangle{0.25f, 0.5f, 8.75f, 7.5f}));
  picture.placement = PicturePlacement::Set;
  picture.rectangle = {1, 2, 3, 4};
  // With Set the stored rectangle comes back unchanged, whatever the size of the grid.
  EXPECT_EQ(pictureRectangle(picture, 12, 8), (GroundRectangle{1, 2, 3, 4}));
}

}  // namespace
