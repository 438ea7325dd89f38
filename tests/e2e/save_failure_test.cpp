// Saves that fail in the real program, and outside files that must not hang it.
//
// The demo's "Juno Rask" is the third row of the character list; her sheet opens at
// e2e::kSheetOrigin with "Character Pts:" at (37.5, 9.5) and "Save" at (20.25, 60.5), 6 x 2.5, of
// it. A message box
// opened from the sheet is centred in the application window: 35 x 15 at (35, 38), its black
// title bar from y 38 to 41 and "OK" at (48, 49), 7 x 3.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e_helper.h"

namespace {

namespace fs = std::filesystem;

constexpr e2e::Pixel kWhite{255, 255, 255};
constexpr e2e::Pixel kGrey{178, 178, 178};

// The right end of the box's title bar, where the short title leaves it black; the box's grey
// body beside its "OK" button.
constexpr double kTitleBarX = 68.5, kTitleBarY = 39.5;
constexpr double kBodyX = 66, kBodyY = 50.5;
constexpr double kOkX = 51.5, kOkY = 50.5;

bool boxShown(e2e::Program& program) {
  return program.pixelAt(kTitleBarX, kTitleBarY) == e2e::kBlack &&
         program.pixelAt(kTitleBarX - 6, kTitleBarY) == e2e::kBlack &&
         program.pixelAt(kBodyX, kBodyY) == kGrey;
}

// The message text (1, 4 in the box, 33 x 5) has ink: pixels that are not the box's grey.
int inkOfTheMessage(e2e::Program& program) {
  const e2e::Image text =
      program.capture(e2e::pixelX(36), e2e::pixelY(42), e2e::pixelX(33), e2e::pixelY(4.5));
  int ink = 0;
  for (const e2e::Pixel& p : text.pixels) ink += !p.near(kGrey, 30);
  return ink;
}

bool hasTemporaryFiles(const e2e::Campaign& campaign) {
  for (const auto& entry : fs::directory_iterator(campaign.dir())) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 26 && name.rfind(".tavrel~partial~", 0) == 0 && name.substr(22) == ".tmp") {
      return true;
    }
  }
  return false;
}

// A save made to fail through the real program: the index that the save must read is taken by a
// directory after the start (running as root, permissions would not stop the write). The sheet's
// "Save" shows the message box, the character's old file stays byte for byte, and once the index
// is back the same sheet saves.
TEST(SaveFailure, AFailedSaveShowsAMessageKeepsTheOldFileAndTheProgramGoesOn) {
  e2e::Campaign campaign;
  // Left over from an interrupted save, and a file that only looks like one.
  campaign.write(".tavrel~partial~Ab12Cd.tmp", "[Stats]\n");
  campaign.write(".tavrel~partial~Ab12Cd.tmp.mine", "kept");
  campaign.write(".tavrel-backup.tmp", "the game master's");
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(2));
  EXPECT_FALSE(campaign.exists(".tavrel~partial~Ab12Cd.tmp"))
      << "the leftover is removed at the start";
  EXPECT_EQ(campaign.read(".tavrel~partial~Ab12Cd.tmp.mine"), "kept");
  EXPECT_EQ(campaign.read(".tavrel-backup.tmp"), "the game master's");

  // Juno's sheet; her "Character Pts:" from 6 to 9.
  program.click(5, 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.rightClick(3, 11.5);
  constexpr e2e::UnitPlace kSheet = e2e::kSheetOrigin;
  ASSERT_TRUE(
      program.waitUntil([&] { return program.pixelAt(kSheet.x + 15, kSheet.y + 4.25) == kWhite; }));
  program.click(kSheet.x + 39, kSheet.y + 10.25);
  program.key(XK_BackSpace);
  program.typeText("9");

  const std::string oldFile = campaign.read("Juno Rask.chr").value_or("");
  ASSERT_NE(oldFile.find("[Points]\n6|"), std::string::npos);
  const fs::path index = campaign.path("characters.idx");
  const fs::path kept = campaign.path("characters.idx.kept");
  fs::rename(index, kept);
  fs::create_directory(index);

  ASSERT_FALSE(boxShown(program));
  program.click(kSheet.x + 23.25, kSheet.y + 61.75);  // "Save"
  ASSERT_TRUE(program.waitUntil([&] { return boxShown(program); })) << "no message box";
  EXPECT_GT(inkOfTheMessage(program), 200) << "the box says why";
  EXPECT_EQ(campaign.read("Juno Rask.chr"), oldFile);
  EXPECT_TRUE(fs::is_directory(index));
  EXPECT_FALSE(hasTemporaryFiles(campaign));

  // "OK" closes the box; with the index back, "Save" writes the file and says nothing.
  program.click(kOkX, kOkY);
  ASSERT_TRUE(program.waitUntil([&] { return !boxShown(program); }));
  fs::remove(index);
  fs::rename(kept, index);
  program.click(kSheet.x + 23.25, kSheet.y + 61.75);
  EXPECT_TRUE(e2e::waitFor([&] {
    return campaign.read("Juno Rask.chr").value_or("").find("[Points]\n9|") != std::string::npos;
  }));
  ASSERT_TRUE(program.waitFrames(3));
  EXPECT_FALSE(boxShown(program));
  EXPECT_FALSE(hasTemporaryFiles(campaign));
  EXPECT_EQ(program.closeAndWait(), 0);
}

// A FIFO named as the font and another as the map's background image: the program starts
// without them (no text, no image on the cells), answers and closes, instead of waiting for ever
// for a writer before its first frame.
TEST(SaveFailure, AFifoForTheFontOrTheBackgroundIsTreatedAsMissing) {
  e2e::Campaign campaign;
  for (const char* name : {"verdana.glf", "back.dds"}) {
    fs::remove(campaign.path(name));
    ASSERT_EQ(mkfifo(campaign.path(name).c_str(), 0600), 0);
  }
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(3));
  // The menu bar answers: "Characters" opens its list, whose black title bar shows.
  program.click(5, 1.5);
  EXPECT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
