// The map in the real program: drawn beside the combat tool, zoomed with the wheel, its walls
// shown by the toolbar's "Walls" switch, and saved by "Save Map" and loaded again.
//
// The combat tool puts the map's viewport at 215, 23 (808 x 745 pixels); the start camera shows
// the ground point (x, y) at pixel (619 + x * 50, 395.5 + y * 50). Most tests use a map of their
// own with a background image of one colour, so that a probe can tell exactly what it sees.

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "e2e_helper.h"

namespace {

constexpr double kCentreX = 619;
constexpr double kCentreY = 395.5;

// The colour of the test background, and the grey of the combat tool behind the map.
constexpr e2e::Pixel kImage{40, 90, 200};
constexpr e2e::Pixel kToolGrey{178, 178, 178};

// "Save Map" and "Walls" on screen, in units (the combat tool lies 3 units down).
constexpr double kSaveMapX = 10.5, kSaveMapY = 97.5;
constexpr double kWallsX = 15.5, kWallsY = 92.5;

// Pixel showing the ground point (x, y) from the start camera at height 20.
int px(double x) {
  return static_cast<int>(kCentreX + x * 50);
}
int py(double y) {
  return static_cast<int>(kCentreY + y * 50);
}

// A 24-bit BMP of one colour, which the image library reads like any other image.
std::string plainBmp(int size, e2e::Pixel colour) {
  const uint32_t rowBytes = static_cast<uint32_t>(size) * 3;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(size);
  std::string bmp;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  bmp += "BM";
  put(54 + dataBytes, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(size), 4);
  put(static_cast<uint32_t>(size), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(dataBytes, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int i = 0; i < size * size; ++i) {
    bmp.push_back(static_cast<char>(colour.b));
    bmp.push_back(static_cast<char>(colour.g));
    bmp.push_back(static_cast<char>(colour.r));
  }
  return bmp;
}

// An 8 x 5 map on the plain image, flat, with walls on side 0 of cell (2, 1) and side 3 of
// (4, 2), some terrain, and a height, in the form the program writes.
std::string testMap() {
  std::string text = "6|8|5|1.5|-2|plain.bmp\n";
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 8; ++c) {
      std::string sides = "1|1|1|1|1|1|";
      if (c == 2 && r == 1) sides[0] = '0';
      if (c == 4 && r == 2) sides[6] = '0';
      const std::string terrain = (c == 6 && r == 3) ? "2|1|3|4|16|" : "0|0|0|0|0|";
      text += terrain + sides + ((c == 7 && r == 4) ? "0.5" : "0") + "\n";
    }
  }
  return text;
}

void setUpTestMap(const e2e::Campaign& campaign) {
  campaign.write("plain.bmp", plainBmp(64, kImage));
  campaign.write("korvan.map6", testMap());
}

bool isRed(const e2e::Pixel& p) {
  return p.r > 200 && p.g < 60 && p.b < 60;
}

// The number of clearly red pixels within `radius` of a pixel.
int redAround(const e2e::Image& image, int x, int y, int radius) {
  int count = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) count += isRed(image.at(x + dx, y + dy));
  return count;
}

std::set<std::string> fileNames(const e2e::Campaign& campaign) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(campaign.dir()))
    names.insert(entry.path().filename().string());
  return names;
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Starts the program, lets `look` probe it, presses "Save Map" and waits until the map file has
// been replaced: a rename of a new file over the old name gives the name another inode, which
// writing into the old file would not. Then closes the program.
bool saveAndWait(const e2e::Campaign& campaign,
                 const std::function<void(e2e::Program&)>& look = nullptr) {
  e2e::Program program(campaign);
  if (!program.started() || !program.waitFrames(3)) return false;
  if (look) look(program);
  const ino_t before = inodeOf(campaign.path("korvan.map6"));
  program.click(kSaveMapX, kSaveMapY);
  const bool replaced = program.waitUntil([&] {
    const ino_t now = inodeOf(campaign.path("korvan.map6"));
    return now != 0 && now != before;
  });
  EXPECT_TRUE(replaced) << "the map file was not replaced";
  EXPECT_EQ(program.closeAndWait(), 0);
  return replaced;
}

TEST(MapView, ShowsTheMapBesideTheCombatTool) {
  e2e::Campaign campaign;
  setUpTestMap(campaign);
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(3));
  const e2e::Image screen = program.capture();

  // Cell tops show the image; the map begins at the ground point (0.25, 0.5), right of and
  // below the viewport's centre, and ends at x 6 and y 5.
  for (auto [x, y] : {std::pair{0.4, 0.9}, std::pair{3.3, 2.2}, std::pair{5.8, 4.3}}) {
    EXPECT_TRUE(screen.at(px(x), py(y)).near(kImage, 10)) << screen.at(px(x), py(y));
  }
  // Outside the cells the combat tool's own grey shows through; left of the map lies the tool.
  for (auto [x, y] :
       {std::pair{0.1, 2.0}, std::pair{2.0, 0.3}, std::pair{6.4, 2.0}, std::pair{-3.0, -3.0}}) {
    EXPECT_TRUE(screen.at(px(x), py(y)).near(kToolGrey, 6)) << x << ", " << y;
  }
  EXPECT_TRUE(screen.at(e2e::pixelX(15), e2e::pixelY(60)).near(kToolGrey, 6));
  // Cell outlines are black: the side between cells (0, 1) and (0, 2) at y 2.
  EXPECT_EQ(screen.at(px(0.5), py(2.0)), e2e::kBlack);
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(MapView, ShowsTheDemoMap) {
  e2e::Campaign campaign;
  ASSERT_TRUE(campaign.exists("korvan.map6")) << "the demo campaign has a map";
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(3));
  const e2e::Image screen = program.capture(px(0.5), py(1), 300, 300);
  // The background image on the cells: most of the square below and right of the map's corner
  // is neither the tool's grey nor black, and it is not all one colour.
  int image = 0;
  std::vector<e2e::Pixel> seen;
  for (int y = py(1); y < py(1) + 300; y += 7) {
    for (int x = px(0.5); x < px(0.5) + 300; x += 7) {
      const e2e::Pixel p = screen.at(x, y);
      if (p.near(kToolGrey, 4) || p == e2e::kBlack) continue;
      ++image;
      if (seen.size() < 50 && (seen.empty() || !seen.back().near(p, 20))) seen.push_back(p);
    }
  }
  EXPECT_GT(image, 43 * 43 * 3 / 4);
  EXPECT_GT(seen.size(), 3u);
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(MapView, AWheelStepZoomsTowardsThePointer) {
  e2e::Campaign campaign;
  setUpTestMap(campaign);
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  // The map's right edge (x 6) lies at pixel 919 from height 20. One step forward with the
  // pointer at the viewport's centre brings the camera to height 18: 55.6 pixels per metre, the
  // edge at pixel 952.
  const int probeX = 935, probeY = py(2.0);
  ASSERT_TRUE(program.waitFrames(3));
  EXPECT_TRUE(program.pixel(probeX, probeY).near(kToolGrey, 6)) << "beyond the map's edge";
  program.movePixels(620, 396);
  program.settle();
  program.movePixels(619, 395);
  program.settle();
  program.wheel(1);
  EXPECT_TRUE(program.waitUntil([&] { return program.pixel(probeX, probeY).near(kImage, 10); }));
  EXPECT_TRUE(program.pixel(945, probeY).near(kImage, 10));
  EXPECT_TRUE(program.pixel(960, probeY).near(kToolGrey, 6));
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(MapView, WallsShowRedWithTheWallsSwitch) {
  e2e::Campaign campaign;
  setUpTestMap(campaign);
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(3));

  // Side 0 of (2, 1) runs along y 1 around x 2; side 3 of (4, 2) along y 3 around x 3.5.
  const int walls[][2] = {{px(2.0), py(1.0)}, {px(3.5), py(3.0)}};
  e2e::Image before = program.capture();
  for (auto& w : walls) EXPECT_EQ(redAround(before, w[0], w[1], 3), 0);

  program.click(kWallsX, kWallsY);
  ASSERT_TRUE(program.waitUntil([&] {
    const e2e::Image now = program.capture();
    return redAround(now, walls[0][0], walls[0][1], 3) > 0;
  }));
  const e2e::Image on = program.capture();
  for (auto& w : walls) EXPECT_GT(redAround(on, w[0], w[1], 3), 3);
  // Only the sides with walls: the other sides of those cells stay black.
  EXPECT_EQ(redAround(on, px(2.375), py(1.25), 2), 0);

  program.click(kWallsX, kWallsY);
  ASSERT_TRUE(program.waitUntil([&] {
    const e2e::Image now = program.capture();
    return redAround(now, walls[0][0], walls[0][1], 3) == 0;
  }));
  EXPECT_EQ(program.closeAndWait(), 0);
}

// Sample pixels of the viewport, 12 pixels apart, away from its frame.
template <class Test>
double shareOfViewport(const e2e::Image& image, Test test) {
  int hits = 0, all = 0;
  for (int y = 35; y < 760; y += 12) {
    for (int x = 230; x < 1015; x += 12) {
      ++all;
      hits += test(x, y, image.at(x, y));
    }
  }
  return static_cast<double>(hits) / all;
}

// Middle-button steps of (dx, dy) pixels from the pixel showing the ground origin, each
// dispatched in a frame of its own: the program puts the pointer back after every step.
void orbitSteps(e2e::Program& program, int steps, int dx, int dy) {
  const int x = static_cast<int>(kCentreX), y = static_cast<int>(kCentreY);
  program.movePixels(x, y);
  program.pressButton(2);
  program.waitDispatched();
  for (int i = 0; i < steps; ++i) {
    program.movePixels(x + dx, y + dy);
    program.waitDispatched();
  }
  program.releaseButton(2);
  program.settle();
}

TEST(MapView, MiddleDragOrbitsByEveryStepTiltsWithinLimitsAndHomeRestores) {
  e2e::Campaign campaign;
  setUpTestMap(campaign);
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(3));
  const e2e::Image start = program.capture();

  // Ten steps of 9 pixels to the right turn the view 30 degrees about the vertical through the
  // ground origin: on screen the map turns clockwise about the viewport's centre. A pixel shows
  // the map where the point turned back lies inside the map rectangle x 0.25 .. 6, y 0.5 .. 5.
  orbitSteps(program, 10, 9, 0);
  const e2e::Image turned = program.capture();
  const double c = std::cos(30 * 3.14159265 / 180), s = std::sin(30 * 3.14159265 / 180);
  int inside = 0, outside = 0, insideRight = 0, outsideRight = 0;
  for (int y = 35; y < 760; y += 6) {
    for (int x = 230; x < 1015; x += 6) {
      const double u = (x + 0.5 - kCentreX) / 50, w = (y + 0.5 - kCentreY) / 50;
      const double mx = c * u + s * w, my = -s * u + c * w;
      const bool in = mx > 0.45 && mx < 5.4 && my > 0.7 && my < 4.8;
      const bool out = mx < 0.05 || mx > 6.2 || my < 0.3 || my > 5.2;
      const e2e::Pixel p = turned.at(x, y);
      if (in) {
        ++inside;
        insideRight += p.near(kImage, 10) || p == e2e::kBlack;
      } else if (out) {
        ++outside;
        outsideRight += p.near(kToolGrey, 6);
      }
    }
  }
  ASSERT_GT(inside, 100);
  EXPECT_GT(insideRight, inside * 97 / 100) << insideRight << " of " << inside;
  EXPECT_GT(outsideRight, outside * 97 / 100) << outsideRight << " of " << outside;

  // Dragging down from a view that looks straight down tilts nothing.
  orbitSteps(program, 10, 0, 9);
  const e2e::Image untilted = program.capture();
  EXPECT_GT(shareOfViewport(untilted,
                            [&](int x, int y, e2e::Pixel p) { return p.near(turned.at(x, y), 3); }),
            0.99);

  // Dragging far up stops just above the ground: the map is seen from low over its edge, not
  // from below (where its faces turn away and only the outlines would show).
  orbitSteps(program, 40, 0, -9);
  const e2e::Image flat = program.capture();
  EXPECT_GT(shareOfViewport(flat, [](int, int, e2e::Pixel p) { return p.near(kImage, 10); }), 0.01);

  // Home brings back the start view (the middle button gave the map the keyboard).
  program.key(XK_Home);
  const e2e::Image home = program.capture();
  EXPECT_GT(
      shareOfViewport(home, [&](int x, int y, e2e::Pixel p) { return p.near(start.at(x, y), 3); }),
      0.99);
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(MapView, SaveMapReplacesTheFileAndALoadGivesTheSameMap) {
  e2e::Campaign campaign;
  setUpTestMap(campaign);
  std::set<std::string> files = fileNames(campaign);
  // The running program's hold on its campaign.
  files.insert("tavrel.lock");
  ASSERT_TRUE(saveAndWait(campaign));

  // The program writes the text it read, the name of its own image included; nothing else is left
  // in the directory.
  const std::string expected = testMap();
  const auto saved = campaign.read("korvan.map6");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, expected);
  EXPECT_EQ(fileNames(campaign), files);

  // Loaded again, now on the generated background, and saved again: the same map.
  ASSERT_TRUE(saveAndWait(campaign, [](e2e::Program& program) {
    const e2e::Pixel cell = program.pixel(px(3.3), py(2.2));
    EXPECT_FALSE(cell.near(kToolGrey, 4)) << cell;
    EXPECT_NE(cell, e2e::kBlack);
  }));
  EXPECT_EQ(campaign.read("korvan.map6"), saved);
  EXPECT_EQ(fileNames(campaign), files);
}

TEST(MapView, SavingTheDemoMapKeepsIt) {
  // The demo map may be written by hand in another number form; saved once by the program, it
  // keeps its text through a load and a second save.
  e2e::Campaign campaign;
  ASSERT_TRUE(campaign.exists("korvan.map6"));
  ASSERT_TRUE(saveAndWait(campaign));
  const auto first = campaign.read("korvan.map6");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->rfind("6|", 0), 0u) << *first;
  ASSERT_TRUE(saveAndWait(campaign));
  EXPECT_EQ(campaign.read("korvan.map6"), first);
}

}  // namespace
