// The map file: reading, writing, saving, the texture cache, and the demo battlefield with its
// background image.

#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "map/map.h"
#include "map/map_file.h"
#include "map/texture_cache.h"
#include "process_state.h"
#include "records/atomic_file.h"
#include "records/number_field.h"
#include "rules/character.h"
#include "scratch_campaign.h"

namespace fs = std::filesystem;

namespace {

// Reads a map from text, recording the image names handed to the texture loader.
struct Reader {
  std::unique_ptr<HexMap> read(const std::string& text, Window* parent = nullptr) {
    std::istringstream in(text);
    return std::unique_ptr<HexMap>(readMap(in, parent, [this](const std::string& name) {
      names.push_back(name);
      return 42u;
    }));
  }
  std::vector<std::string> names;
};

std::string textOf(Map& map) {
  std::ostringstream out;
  map.write(out);
  return out.str();
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a test with a fresh campaign directory of its own for the files of a save, and nothing
// process-wide (the texture cache, a planted save fault) left from another test.
class InCampaign : public testing::Test {
 protected:
  void SetUp() override { test_support::resetProcessState(); }
  void TearDown() override { test_support::resetProcessState(); }
  fs::path file(const std::string& name) const { return scratch_.file(name); }
  const fs::path& dir() const { return scratch_.dir(); }

 private:
  test_support::ScratchCampaign scratch_;
};

TEST(MapFile, WriteAndReadGiveTheSameMap) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(4, 3));
  map.spareValueA = 1.5f;
  map.spareValueB = -2;
  for (int i = 0; i < 12; ++i) {
    Cell& cell = *map.cells[i];
    cell.light = {i % 3, 7};  // the pips are not stored
    cell.cover = {i % 2, -1};
    cell.protection = {-i, 0};
    cell.hardness = {i * 100000, 0};
    cell.difficulty = i * 3 - 5;
    for (int side = 0; side < 6; ++side) cell.walls[side] = (i + side) % 4 == 0;
    setCellHeight(cell, 0.25f * static_cast<float>(i) - 1);
  }
  // A picture that lies otherwise than the old square takes the second header layout.
  map.picture = {"street map.png", PicturePlacement::Set, {-1.5f, 0.25f, 40, 30.5f}};
  std::string text = textOf(map);

  Reader reader;
  auto copy = reader.read(text);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(reader.names, std::vector<std::string>{"street map.png"});
  EXPECT_EQ(copy->picture, map.picture);
  EXPECT_EQ(copy->backgroundTexture, 42u);
  EXPECT_EQ(copy->columns, 4);
  EXPECT_EQ(copy->rows, 3);
  EXPECT_EQ(copy->spareValueA, 1.5f);
  EXPECT_EQ(copy->spareValueB, -2);
  ASSERT_EQ(copy->cells.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const Cell& a = *map.cells[i];
    const Cell& b = *copy->cells[i];
    SCOPED_TRACE(testing::Message() << "cell " << i);
    EXPECT_EQ(b.light, DiceCode(a.light.dice, 0));
    EXPECT_EQ(b.cover, DiceCode(a.cover.dice, 0));
    EXPECT_EQ(b.protection, DiceCode(a.protection.dice, 0));
    EXPECT_EQ(b.hardness, DiceCode(a.hardness.dice, 0));
    EXPECT_EQ(b.difficulty, a.difficulty);
    EXPECT_EQ(b.height, a.height);
    for (int side = 0; side < 6; ++side) {
      EXPECT_EQ(b.walls[side], a.walls[side]);
      EXPECT_EQ(b.corners[side], a.corners[side]);
      EXPECT_EQ(b.neighbours[side] == nullptr, a.neighbours[side] == nullptr);
    }
    EXPECT_EQ(b.centre.x, a.centre.x);
    EXPECT_EQ(b.centre.y, a.centre.y);
  }
  // Writing the copy gives the same text again.
  EXPECT_EQ(textOf(*copy), text);
}

TEST(MapFile, TextOfTheWriter) {
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(2, 1));
  map.spareValueA = 0.1f;
  map.picture.image = "back.dds";
  Cell& cell = *map.cells[0];
  cell.light = {1, 3};
  cell.cover = {2, 0};
  cell.protection = {3, 0};
  cell.hardness = {4, 0};
  cell.difficulty = 25;
  cell.walls[0] = true;
  cell.walls[5] = true;
  setCellHeight(cell, 1.0f / 3);
  setCellHeight(*map.cells[1], 1234567.0f);
  // A caller's stream settings do not change the numbers.
  std::ostringstream out;
  out.precision(2);
  out.setf(std::ios::fixed | std::ios::showpos | std::ios::uppercase | std::ios::showpoint);
  map.write(out);
  EXPECT_EQ(out.str(),
            "6|2|1|0.1|0|back.dds\n"
            "1|2|3|4|25|0|1|1|1|1|0|0.333333\n"
            "0|0|0|0|0|1|1|1|1|1|1|1.23457e+06\n");
  EXPECT_EQ(out.precision(), 2);
  EXPECT_TRUE(out.flags() & std::ios::showpos);
}

TEST(MapFile, ACellLineOfTheFormat) {
  Reader reader;
  auto map = reader.read("6|1|1|0|0|back.dds\n1|2|3|4|25|0|1|1|1|1|1|2\n");
  ASSERT_NE(map, nullptr);
  const Cell& cell = *map->cells[0];
  EXPECT_EQ(cell.light, DiceCode(1, 0));
  EXPECT_EQ(cell.cover, DiceCode(2, 0));
  EXPECT_EQ(cell.protection, DiceCode(3, 0));
  EXPECT_EQ(cell.hardness, DiceCode(4, 0));
  EXPECT_EQ(cell.difficulty, 25);
  EXPECT_TRUE(cell.walls[0]);
  for (int side = 1; side < 6; ++side) EXPECT_FALSE(cell.walls[side]);
  EXPECT_EQ(cell.height, 2);
  for (const Vec3& corner : cell.corners) EXPECT_EQ(corner.z, 2);
}

TEST(MapFile, OnlyTheExactTextZeroIsAWall) {
  const std::pair<const char*, bool> sides[] = {
      {"0", true},   {"1", false},  {"00", false}, {"2", false}, {"", false},
      {" 0", false}, {"0 ", false}, {"-0", false}, {"O", false},
  };
  for (auto [field, wall] : sides) {
    Reader reader;
    std::string text = std::string("6|1|1|0|0|back.dds\n0|0|0|0|0|1|1|") + field + "|1|1|1|0\n";
    auto map = reader.read(text);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->cells[0]->walls[2], wall) << "side field \"" << field << "\"";
  }
}

TEST(MapFile, CarriageReturnLineFeedIsOneLineEnd) {
  Reader reader;
  auto map =
      reader.read("6|2|1|0|0|other.dds\r\n0|0|0|0|7|1|1|1|1|1|0\r\n1|0|0|0|0|1|1|1|1|1|1|1.5\r\n");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(reader.names, std::vector<std::string>{"other.dds"});
  // "0\r" would not be a wall; the carriage return is part of the line end.
  EXPECT_TRUE(map->cells[0]->walls[5]);
  EXPECT_EQ(map->cells[0]->difficulty, 7);
  EXPECT_EQ(map->cells[1]->light.dice, 1);
  EXPECT_EQ(map->cells[1]->height, 1.5f);
}

TEST(MapFile, TheImageNameIsTheRestOfTheHeaderLine) {
  Reader reader;
  auto map = reader.read("6|0|0|2.5|x|dir/a|b c.dds\n");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(reader.names, std::vector<std::string>{"dir/a|b c.dds"});
  EXPECT_EQ(map->spareValueA, 2.5f);
  EXPECT_EQ(map->spareValueB, 0);
  // The writer names the image the map has, whatever its name.
  EXPECT_EQ(textOf(*map), "6|0|0|2.5|0|dir/a|b c.dds\n");
}

TEST(MapFile, AnEarlyEndLeavesTheRestEmpty) {
  Reader reader;
  auto map = reader.read("6|2|2|0|0|back.dds\n3|3|3|3|3|0|0|0|0|0|0|3\n1|1|1");
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->cells.size(), 4u);
  EXPECT_EQ(map->cells[0]->height, 3);
  EXPECT_EQ(map->cells[1]->light.dice, 1);
  EXPECT_EQ(map->cells[1]->hardness.dice, 0);
  EXPECT_EQ(map->cells[1]->height, 0);
  for (int i = 1; i < 4; ++i) {
    for (bool wall : map->cells[i]->walls) EXPECT_FALSE(wall);
    EXPECT_EQ(map->cells[i]->difficulty, 0);
  }
  // The geometry is whole all the same.
  EXPECT_EQ(map->cells[3]->neighbours[0], map->cells[1]);
}

TEST(MapFile, FieldsThatAreNoNumbersReadAsZero) {
  Reader reader;
  auto map = reader.read("six|2|one|0|0|back.dds\n");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns, 2);
  EXPECT_EQ(map->rows, 0);
  EXPECT_TRUE(map->cells.empty());

  auto cells = reader.read("6|1|1|a|b|back.dds\nx|-|+|.|9z|1|1|1|1|1|1|high\n");
  ASSERT_NE(cells, nullptr);
  const Cell& cell = *cells->cells[0];
  EXPECT_EQ(cell.light.dice, 0);
  EXPECT_EQ(cell.cover.dice, 0);
  EXPECT_EQ(cell.protection.dice, 0);
  EXPECT_EQ(cell.hardness.dice, 0);
  EXPECT_EQ(cell.difficulty, 9);
  EXPECT_EQ(cell.height, 0);
}

TEST(MapFile, EmptyAndUnbuildableSizes) {
  Window parent(nullptr, 0, 0, 100, 100);
  Reader reader;
  // 0 columns or 0 rows: a map without cells.
  for (const char* header : {"6|0|5|0|0|back.dds\n", "6|5|0|0|0|back.dds\n", ""}) {
    auto map = reader.read(header);
    ASSERT_NE(map, nullptr) << header;
    EXPECT_TRUE(map->cells.empty());
    EXPECT_EQ(map->cellAt(0.5f, 0.5f), nullptr);
    EXPECT_EQ(map->cellAtIndex(0, 0), nullptr);
  }
  // Negative, too large for the limit, or beyond 32 bits: no map, and nothing left in the parent.
  const char* refused[] = {
      "6|-1|5|0|0|back.dds\n",
      "6|5|-1|0|0|back.dds\n",
      "6|-2147483648|-2147483648|0|0|back.dds\n",
      "6|2000|2000|0|0|back.dds\n",
      "6|1048577|1|0|0|back.dds\n",
      "6|99999999999999999999|1|0|0|back.dds\n",
      "6|65536|65536|0|0|back.dds\n",
  };
  for (const char* header : refused) {
    std::istringstream in(header);
    EXPECT_EQ(readMap(in, &parent, nullptr), nullptr) << header;
  }
  EXPECT_TRUE(parent.children.empty());
  // A built map is a child of its parent (and an unset loader gives texture 0).
  std::istringstream in("6|1|1|0|0|back.dds\n");
  HexMap* child = readMap(in, &parent, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->parent, &parent);
  EXPECT_EQ(parent.children.size(), 1u);
  EXPECT_EQ(child->backgroundTexture, 0u);
}

TEST(MapFile, ExtremeNumbersStayDefined) {
  Reader reader;
  auto map = reader.read(
      "6|3|1|1e39|nan|back.dds\n"
      "99999999999|-99999999999|0|0|2147483648|1|1|1|1|1|1|1e39\n"
      "0|0|0|0|0|1|1|1|1|1|1|nan\n"
      "0|0|0|0|0|1|1|1|1|1|1|-inf\n");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->spareValueA, FLT_MAX);
  EXPECT_EQ(map->spareValueB, 0);
  const Cell& big = *map->cells[0];
  EXPECT_EQ(big.light.dice, INT32_MAX);
  EXPECT_EQ(big.cover.dice, INT32_MIN);
  EXPECT_EQ(big.difficulty, INT32_MAX);
  EXPECT_EQ(big.height, FLT_MAX);
  EXPECT_EQ(map->cells[1]->height, 0);
  EXPECT_EQ(map->cells[2]->height, -FLT_MAX);
  // Such a map is still measured and written without overflow into NaN.
  EXPECT_FALSE(std::isnan(distance(map->cells[0], map->cells[2])));
  Reader again;
  auto copy = again.read(textOf(*map));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(textOf(*copy), textOf(*map));
}

// Heights are read with a quick conversion for plain decimals and the general one for everything
// else; both must give exactly the number the general conversion gives.
TEST(MapFile, EveryFormOfAHeightReadsAsTheNumberParserReadsIt) {
  const char* heights[] = {
      "0",
      "1.5",
      "-0.25",
      "007",
      "2.",
      "-0",
      "0.1",
      "1.00000001",
      "16777217",
      "3.4028235e38",
      "3.4028236e38",
      "1e39",
      "-1e39",
      "1e-50",
      "1e3",
      "1E3",
      "1e",
      "1e+",
      "0x1p3",
      "-0x10",
      "+2",
      " 3",
      "\t4",
      "-.5",
      ".5",
      "-",
      "1.5abc",
      "1.5 ",
      "nan",
      "inf",
      "-infinity",
      "123456789012345678901234567890.5",
      "0.000000000000000000001",
  };
  for (const char* height : heights) {
    Reader reader;
    auto map = reader.read(std::string("6|1|1|0|0|back.dds\n0|0|0|0|0|1|1|1|1|1|1|") + height);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->cells[0]->height, parseFloatField(height)) << "height \"" << height << "\"";
  }
}

// Integer fields likewise have a quick way for short plain decimals; every other form goes the
// general way, and both agree with the number parser.
TEST(MapFile, EveryFormOfAnIntegerFieldReadsAsTheNumberParserReadsIt) {
  const char* numbers[] = {
      "0",
      "7",
      "-7",
      "-0",
      "007",
      "123456789",
      "-123456789",
      "999999999",
      "1234567890",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "0000000000012",
      "",
      "-",
      "+5",
      " 5",
      "\t-5",
      "5 ",
      "12a",
      "a12",
      "1.5",
      "--1",
      "-+1",
      "99999999999999999999",
  };
  for (const char* number : numbers) {
    Reader reader;
    const std::string field(number);
    auto map = reader.read("6|1|1|0|0|back.dds\n" + field + "|0|0|0|" + field + "|1|1|1|1|1|1|0\n");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->cells[0]->light.dice, parseIntField(number)) << "field \"" << number << "\"";
    EXPECT_EQ(map->cells[0]->difficulty, parseIntField(number)) << "field \"" << number << "\"";
  }
}

// The writer formats without a stream but must give the characters a default C++ stream gives
// for every float: the same digits, rounding, exponent form and signs, for the heights and the
// header's spare numbers alike.
TEST(MapFile, NumbersAreWrittenAsADefaultStreamWritesThem) {
  std::vector<float> values = {
      0.0f,        -0.0f,      1.5f,      -0.25f,    1.0f / 3,  0.1f,      0.001f,     0.00099999f,
      0.0001f,     1e-5f,      99999.95f, 99999.94f, 100000.0f, 999999.5f, 1234567.0f, 0.125f,
      2.675f,      1.0000005f, 123456.5f, 12345.65f, FLT_MAX,   -FLT_MAX,  FLT_MIN,    1e-45f,
      16777217.0f, INFINITY,   -INFINITY, NAN,       0.0015f,   9.999995f};
  // And a spread of bit patterns over the whole range of finite floats, and over the heights a
  // map has (quarter metres up to a few hundred).
  uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    values.push_back(static_cast<float>(static_cast<int>(bits % 4000) - 1000) * 0.25f +
                     static_cast<float>(bits >> 28) * 0.001f);
  }
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(static_cast<int32_t>(values.size()), 1));
  std::ostringstream expected;
  expected << "6|" << values.size() << "|1|" << values[1] << '|' << values[3] << "|back.dds\n";
  map.picture.image = "back.dds";
  map.spareValueA = values[1];
  map.spareValueB = values[3];
  for (std::size_t i = 0; i < values.size(); ++i) {
    setCellHeight(*map.cells[i], values[i]);
    expected << "0|0|0|0|0|1|1|1|1|1|1|" << values[i] << '\n';
  }
  const std::string written = textOf(map);
  ASSERT_EQ(written.size(), expected.str().size());
  std::istringstream want(expected.str()), got(written);
  for (std::string a, b; std::getline(want, a) && std::getline(got, b);) ASSERT_EQ(b, a);
}

// A reader may be limited to fewer cells than the program builds (the fuzz target is): larger
// maps give no map, as a map beyond the program's own limits does.
TEST(MapFile, ACellLimitRefusesLargerMaps) {
  Window parent(nullptr, 0, 0, 100, 100);
  struct Case {
    const char* header;
    int64_t limit;
    bool built;
  };
  const Case cases[] = {
      {"6|64|64|0|0|back.dds\n", 4096, true},  {"6|65|64|0|0|back.dds\n", 4096, false},
      {"6|4096|1|0|0|back.dds\n", 4096, true}, {"6|1|4097|0|0|back.dds\n", 4096, false},
      {"6|0|99999|0|0|back.dds\n", 0, true},   {"6|1|1|0|0|back.dds\n", 0, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<HexMap> map(readMap(std::string_view(c.header), &parent, nullptr, c.limit));
    EXPECT_EQ(map != nullptr, c.built) << c.header << " with at most " << c.limit << " cells";
  }
  EXPECT_TRUE(parent.children.empty());
}

TEST_F(InCampaign, SaveWritesTheFileOfItsKind) {
  HexMap hex(nullptr);
  ASSERT_TRUE(hex.layOutHexagons(3, 2));
  hex.cells[4]->difficulty = 17;
  hex.save(dir());
  EXPECT_EQ(fileText(file("korvan.map6")), textOf(hex));
  EXPECT_FALSE(fs::exists(file("korvan.map8")));

  Map square(nullptr);
  ASSERT_TRUE(square.layOutSquares(2, 2));
  square.save(dir());
  EXPECT_EQ(fileText(file("korvan.map8")), textOf(square));

  // A second save replaces the file, and no temporary file stays behind.
  hex.cells[4]->difficulty = 3;
  hex.save(dir());
  EXPECT_EQ(fileText(file("korvan.map6")), textOf(hex));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"korvan.map6", "korvan.map8"}));
}

TEST_F(InCampaign, AFailedSaveLeavesTheOldFileWhole) {
  {
    std::ofstream old(file("korvan.map6"));
    old << "6|1|1|0|0|back.dds\n0|0|0|0|9|1|1|1|1|1|1|0\n";
  }
  std::string before = fileText(file("korvan.map6"));
  HexMap map(nullptr);
  ASSERT_TRUE(map.layOutHexagons(5, 5));
  // The disk fills up half-way through the text.
  setAtomicWriteFault(AtomicWriteFault{AtomicWriteFault::Step::Write, 40});
  map.save(dir());
  setAtomicWriteFault(std::nullopt);
  EXPECT_EQ(fileText(file("korvan.map6")), before);
  // A directory in the file's place is not replaced either.
  fs::remove(file("korvan.map6"));
  fs::create_directory(file("korvan.map6"));
  map.save(dir());
  EXPECT_TRUE(fs::is_directory(file("korvan.map6")));
}

TEST_F(InCampaign, LoadMapReadsTheMapOfItsCampaign) {
  ilInit();
  Window parent(nullptr, 0, 0, 100, 100);
  EXPECT_EQ(loadMap(&parent, dir()), nullptr);  // no file
  fs::create_directory(file("korvan.map6"));
  EXPECT_EQ(loadMap(&parent, dir()), nullptr);  // not a file
  fs::remove(file("korvan.map6"));
  EXPECT_TRUE(parent.children.empty());
  {
    std::ofstream out(file("korvan.map6"));
    out << "6|2|2|0|0|missing.dds\n0|0|0|0|4|1|1|1|1|1|1|0.5\n";
  }
  // No GL context is needed: the image is missing, which gives texture 0 without any upload.
  HexMap* map = loadMap(&parent, dir());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->parent, &parent);
  EXPECT_EQ(map->cells.size(), 4u);
  EXPECT_EQ(map->cells[0]->difficulty, 4);
  EXPECT_EQ(map->backgroundTexture, 0u);
  EXPECT_TRUE(textureCache().contains("missing.dds"));
  // Saved, it keeps the name of its image, even one that could not be loaded.
  map->save(dir());
  EXPECT_EQ(fileText(file("korvan.map6")).substr(0, 24), "6|2|2|0|0|missing.dds\n0|");
}

TEST(TextureCache, EachNameIsLoadedOnce) {
  TextureCache cache;
  std::map<std::string, int> loads;
  unsigned int next = 5;
  auto loader = [&](const std::string& name) {
    ++loads[name];
    return name == "broken.dds" ? 0u : next++;
  };
  EXPECT_EQ(cache.textureFor("back.dds", loader), 5u);
  EXPECT_EQ(cache.textureFor("back.dds", loader), 5u);
  EXPECT_EQ(cache.textureFor("Back.dds", loader), 6u);  // names compare exactly
  EXPECT_EQ(cache.textureFor("broken.dds", loader), 0u);
  EXPECT_EQ(cache.textureFor("broken.dds", loader), 0u);  // a failure is kept as well
  EXPECT_EQ(loads["back.dds"], 1);
  EXPECT_EQ(loads["Back.dds"], 1);
  EXPECT_EQ(loads["broken.dds"], 1);
  EXPECT_EQ(cache.size(), 3u);
}

// The demo battlefield as committed.
class DemoMap : public testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(fs::path(TAVREL_SOURCE_DIR) / "data/demo/korvan.map6");
    ASSERT_TRUE(in);
    map.reset(readMap(in, nullptr, [this](const std::string& name) {
      imageName = name;
      return 1u;
    }));
    ASSERT_NE(map, nullptr);
  }
  std::unique_ptr<HexMap> map;
  std::string imageName;
};

TEST_F(DemoMap, FitsTheBackgroundAndNamesIt) {
  EXPECT_EQ(imageName, "back.dds");
  EXPECT_GE(map->columns, 24);
  EXPECT_GE(map->rows, 16);
  EXPECT_LE(map->columns, 35);
  EXPECT_LE(map->rows, 26);
  // The image covers x 0 .. 26.5 and y 0.5 .. 27.
  for (const Cell* cell : map->cells) {
    for (const Vec3& corner : cell->corners) {
      EXPECT_LE(corner.x, 26.5f);
      EXPECT_LE(corner.y, 27.0f);
    }
  }
}

TEST_F(DemoMap, WallsStandOnBothCellsOfASide) {
  int walls = 0;
  for (const Cell* cell : map->cells) {
    for (int side = 0; side < 6; ++side) {
      const Cell* n = cell->neighbours[side];
      if (n == nullptr) continue;
      EXPECT_EQ(cell->walls[side], n->walls[(side + 3) % 6]);
      walls += cell->walls[side];
    }
  }
  EXPECT_GT(walls, 100);
}

TEST_F(DemoMap, VariedGround) {
  std::map<float, int> heights;
  int light = 0, cover = 0, protection = 0, hard = 0, veryEasy = 0;
  for (const Cell* cell : map->cells) {
    ++heights[cell->height];
    light += cell->light.dice > 0;
    cover += cell->cover.dice > 0;
    protection += cell->protection.dice > 0;
    hard += cell->difficulty > 15;
    veryEasy += cell->difficulty <= 5;
  }
  EXPECT_GE(heights.size(), 8u);
  EXPECT_GE(heights.rbegin()->first - heights.begin()->first, 2.5f);
  EXPECT_GT(light, 30);
  EXPECT_GT(cover, 100);
  EXPECT_GT(protection, 15);
  EXPECT_GT(hard, 50);
  EXPECT_GT(veryEasy, 300);
}

// From the courtyard of the waystation over the bridge to the wooded hill, and from there into
// the tower: a long move finds its way around walls and water.
TEST_F(DemoMap, TheKeyPlacesAreReachable) {
  Character runner(false);
  runner.move = 20;
  runner.moveSpeed = 2;
  runner.actionsLeft = 1;  // reach 80
  struct Leg {
    float fromX, fromY, toX, toY;
  };
  const Leg legs[] = {
      {6.5f, 9.5f, 24.0f, 6.0f},    // courtyard to hilltop
      {24.0f, 6.0f, 10.5f, 3.2f},   // hilltop into the tower
      {7.0f, 21.0f, 18.8f, 13.1f},  // farmhouse to the bridge
  };
  for (const Leg& leg : legs) {
    Cell* from = map->cellAt(leg.fromX, leg.fromY);
    Cell* to = map->cellAt(leg.toX, leg.toY);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    placeCharacter(runner, *from);
    map->hoveredCell = to;
    map->computePreview(runner);
    EXPECT_FALSE(map->preview.empty())
        << "(" << leg.fromX << ", " << leg.fromY << ") to (" << leg.toX << ", " << leg.toY << ")";
    // The straight line is blocked somewhere, so the way is longer than the distance.
    EXPECT_GT(map->previewLength, distance(from, to));
  }
  runner.cell->occupant = nullptr;
  runner.cell = nullptr;
}

// The committed file is what the tool writes today.
TEST(DemoMapTool, WritesTheCommittedMap) {
  fs::path tool = fs::path(TAVREL_BUILD_DIR) / "tools/make_background";
  ASSERT_TRUE(fs::exists(tool));
  fs::path out = fs::temp_directory_path() / ("korvan_" + std::to_string(getpid()) + ".map6");
  std::string command = tool.string() + " --map " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(fileText(out), fileText(fs::path(TAVREL_SOURCE_DIR) / "data/demo/korvan.map6"));
  fs::remove(out);
}

// The background image of the build is a readable DDS picture of terrain: neighbouring pixels are
// alike while the picture as a whole varies, which noise would not give.
TEST(Background, IsAReadableImageOfTerrain) {
  ilInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  std::string file = std::string(TAVREL_DATA_DIR) + "/back.dds";
  ASSERT_EQ(ilLoadImage(file.c_str()), IL_TRUE) << file;
  int width = ilGetInteger(IL_IMAGE_WIDTH);
  int height = ilGetInteger(IL_IMAGE_HEIGHT);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 1024);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  ilCopyPixels(0, 0, 0, width, height, 1, IL_RGB, IL_UNSIGNED_BYTE, pixels.data());
  ilDeleteImages(1, &image);
  auto at = [&](int x, int y, int channel) {
    return static_cast<double>(pixels[(static_cast<std::size_t>(y) * width + x) * 3 + channel]);
  };
  double neighbours = 0, far = 0, green = 0, blue = 0;
  int samples = 0;
  for (int y = 0; y + 1 < height; y += 7) {
    for (int x = 0; x + 1 < width; x += 5) {
      int fx = (x * 7919 + y * 104729) % width, fy = (x * 6151 + y * 3571) % height;
      for (int c = 0; c < 3; ++c) {
        neighbours += std::abs(at(x, y, c) - at(x + 1, y, c));
        far += std::abs(at(x, y, c) - at(fx, fy, c));
      }
      green += at(x, y, 1) > at(x, y, 0) && at(x, y, 1) > at(x, y, 2);
      blue += at(x, y, 2) > at(x, y, 0) && at(x, y, 2) > at(x, y, 1);
      ++samples;
    }
  }
  EXPECT_LT(neighbours * 4, far);
  EXPECT_GT(far / samples, 30);
  EXPECT_GT(green / samples, 0.3);  // grass and woods
  EXPECT_GT(blue / samples, 0.03);  // the river
}

}  // namespace
