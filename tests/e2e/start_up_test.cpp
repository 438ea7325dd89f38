// Starting the real program where it cannot run, and twice on one campaign. Without a display it
// says why on one line of standard error and ends at once with a failure status, touching no
// file. A second copy on a campaign that another copy has open shows who has it, leaves every
// file alone and ends when its message is dismissed; once the first copy is gone, however it
// went, the campaign opens again.
//
// The message box of the second copy is the standard one, 35 x 15 at (35, 38): its black title
// bar from y 38 to 41, "OK" at (48, 49), 7 x 3. A program that opened its campaign shows its menu
// bar along the top, where the second copy shows nothing.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "e2e_helper.h"

namespace {

// The name of a temporary file that a save of the first copy would be writing.
constexpr const char* kSaveInProgress = ".tavrel~partial~a1b2c3.tmp";

// Whether anything is drawn where the menu bar's entries lie (x 0 to 40.5, y 0 to 3): the screen
// is black where no window is.
bool menuBarShown(e2e::Program& program) {
  const e2e::Image image = program.capture();
  for (int py = e2e::pixelY(0.5); py < e2e::pixelY(2.5); ++py) {
    for (int px = e2e::pixelX(0.5); px < e2e::pixelX(40); ++px) {
      if (!image.at(px, py).near(e2e::kBlack)) return true;
    }
  }
  return false;
}
bool boxShown(e2e::Program& program) {
  return program.pixelAt(52, 39.5).near(e2e::kBlack);
}

TEST(StartUp, WithoutADisplayOneLineSaysWhyAndTheStatusIsAFailure) {
  e2e::Campaign campaign;
  const std::vector<std::string> before = campaign.listing();
  struct Case {
    const char* display;  // null: DISPLAY unset
    const char* line;
  } cases[] = {
      {nullptr, "Tavrel needs a graphical display: DISPLAY is not set\n"},
      {"", "Tavrel needs a graphical display: DISPLAY is not set\n"},
      // A display no server answers to. (Not one whose server was started and stopped: tests
      // running beside this one may start their server on that number again.)
      {":31999", "Tavrel needs a graphical display: cannot open display :31999\n"},
      {"not a display", "Tavrel needs a graphical display: cannot open display not a display\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display != nullptr ? c.display : "(unset)");
    const e2e::Ended ended = e2e::runWithoutWindow(campaign, c.display);
    EXPECT_EQ(ended.code, 1);
    EXPECT_EQ(ended.errors, c.line);
  }
  EXPECT_EQ(campaign.listing(), before) << "no file made or removed";
}

TEST(StartUp, ASecondCopyOnAnOpenCampaignSaysWhoHasItAndTouchesNothing) {
  e2e::Campaign campaign;
  e2e::Program first(campaign);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(menuBarShown(first));
  // As if the first copy were in the middle of a save: a fresh copy on the campaign would take
  // this for the leftover of an interrupted one and remove it.
  campaign.write(kSaveInProgress, "half a character");

  const std::string errors = campaign.dir() + ".errors";
  {
    e2e::Program second(campaign, errors);
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(second.waitUntil([&] { return boxShown(second); })) << "the message box";
    EXPECT_FALSE(menuBarShown(second)) << "nothing of the campaign is open";
    EXPECT_TRUE(second.running()) << "it waits for the message to be read";
    second.click(51.5, 50.5);  // "OK"
    EXPECT_EQ(second.waitForExit(), 1);
  }
  const std::string message =
      "This campaign is open in another Tavrel (process " + std::to_string(first.pid()) + ")";
  EXPECT_EQ(e2e::readFile(errors), "Tavrel: " + message + "\n");
  std::remove(errors.c_str());
  EXPECT_EQ(campaign.read(kSaveInProgress), "half a character");
  EXPECT_TRUE(first.running());

  // A crash of the first copy frees the campaign: the system drops its lock with the process.
  kill(first.pid(), SIGKILL);
  EXPECT_EQ(first.waitForExit(), 128 + SIGKILL);
  e2e::Program third(campaign);
  ASSERT_TRUE(third.started());
  EXPECT_TRUE(menuBarShown(third));
  EXPECT_FALSE(campaign.exists(kSaveInProgress)) << "the third copy opened the campaign";
  EXPECT_EQ(third.closeAndWait(), 0);
}

}  // namespace
