// The GLFW 3 window library against a real X server: what the program's input callbacks and
// readers see for real X input, driven in-process with XTest on a private Xvfb.
#include "platform/glfw/glfw3_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e_helper.h"

namespace {

using namespace glfw2;
using namespace std::chrono_literals;

std::vector<std::string> seen;

void recordKey(int key, int action) {
  seen.push_back("key " + std::to_string(key) + (action == kPress ? " down" : " up"));
}

void recordPointer(int x, int y) {
  seen.push_back("pointer " + std::to_string(x) + "," + std::to_string(y));
}

class Glfw3LibraryLive : public testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    ASSERT_TRUE(server.running());
    setenv("DISPLAY", server.name().c_str(), 1);
    ASSERT_EQ(lib.init(), kTrue);
    ASSERT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, kWindowMode), kTrue);
    client = std::make_unique<e2e::XClient>(server.name());
    ASSERT_TRUE(client->findWindow(getpid()));
    lib.setKeyCallback(recordKey);
  }

  // Runs frames (buffer swaps, which poll) until `condition` holds.
  bool pollUntil(const std::function<bool()>& condition) {
    return e2e::waitFor([&] {
      lib.swapBuffers();
      return condition();
    });
  }
  // Runs frames for a while, for checks that something does not happen.
  void pollAWhile() {
    for (int i = 0; i < 25; ++i) {
      lib.swapBuffers();
      std::this_thread::sleep_for(2ms);
    }
  }
  bool saw(const std::string& event) {
    return std::find(seen.begin(), seen.end(), event) != seen.end();
  }

  // Destroyed in reverse: the test's connection, then the library, then the server.
  e2e::XServer server;
  Glfw3Library lib;
  std::unique_ptr<e2e::XClient> client;
};

TEST_F(Glfw3LibraryLive, PointerCallbackReportsPixelsAtOnceAndOnEveryMove) {
  client->movePixels(100, 200);
  lib.setMousePosCallback(recordPointer);
  EXPECT_EQ(seen, (std::vector<std::string>{"pointer 100,200"}));

  client->movePixels(300, 400);
  ASSERT_TRUE(pollUntil([&] { return saw("pointer 300,400"); }));
  int x = 0, y = 0;
  lib.getMousePos(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 400);

  // The program's own warp moves the pointer without a callback.
  seen.clear();
  lib.setMousePos(50, 60);
  lib.getMousePos(&x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  pollAWhile();
  EXPECT_TRUE(seen.empty()) << seen.front();
  client->movePixels(70, 80);
  EXPECT_TRUE(pollUntil([&] { return saw("pointer 70,80"); }));
}

// The map's orbit puts the pointer back where the middle button went down after every step. Each
// later step must be reported, also one to the same position as the step before, and also a move
// back onto the position the program put the pointer at.
TEST_F(Glfw3LibraryLive, StepsAfterTheProgramMovedThePointerAreAllReported) {
  client->movePixels(500, 400);
  lib.setMousePosCallback(recordPointer);
  client->pressButton(2);
  ASSERT_TRUE(pollUntil([&] { return lib.getMouseButton(kMouseButtonMiddle) == kPress; }));
  for (int step = 0; step < 10; ++step) {
    lib.setMousePos(500, 400);
    seen.clear();
    client->movePixels(509, 400);
    EXPECT_TRUE(pollUntil([&] { return saw("pointer 509,400"); })) << "step " << step;
  }
  client->releaseButton(2);
  ASSERT_TRUE(pollUntil([&] { return lib.getMouseButton(kMouseButtonMiddle) == kRelease; }));

  // The user moves away and back onto the last position the program set.
  lib.setMousePos(300, 300);
  client->movePixels(320, 310);
  ASSERT_TRUE(pollUntil([&] { return saw("pointer 320,310"); }));
  seen.clear();
  client->movePixels(300, 300);
  EXPECT_TRUE(pollUntil([&] { return saw("pointer 300,300"); }));
  // Nothing is reported twice, and nothing while the pointer stays put.
  pollAWhile();
  EXPECT_EQ(seen, (std::vector<std::string>{"pointer 300,300"}));
}

TEST_F(Glfw3LibraryLive, ButtonsAndWheel) {
  client->movePixels(512, 384);
  struct Case {
    unsigned xButton;
    int button;
  } cases[] = {{1, kMouseButtonLeft}, {3, kMouseButtonRight}, {2, kMouseButtonMiddle}};
  for (const Case& c : cases) {
    client->pressButton(c.xButton);
    EXPECT_TRUE(pollUntil([&] { return lib.getMouseButton(c.button) == kPress; })) << c.button;
    client->releaseButton(c.xButton);
    EXPECT_TRUE(pollUntil([&] { return lib.getMouseButton(c.button) == kRelease; })) << c.button;
  }
  EXPECT_EQ(lib.getMouseButton(kMouseButtonLast + 1), kRelease);

  // Wheel steps accumulate into a position: two forwards, three back.
  EXPECT_EQ(lib.getMouseWheel(), 0);
  client->scroll(2);
  EXPECT_TRUE(pollUntil([&] { return lib.getMouseWheel() == 2; }));
  client->scroll(-3);
  EXPECT_TRUE(pollUntil([&] { return lib.getMouseWheel() == -1; }));
}

// A press and its release can arrive in one poll (a quick tap, a synthetic click). The button must
// still read as down until the next poll, or the once-per-frame dispatch never sees the click.
TEST_F(Glfw3LibraryLive, AQuickClickReadsAsDownForOnePoll) {
  client->movePixels(512, 384);
  for (int attempt = 0; attempt < 5; ++attempt) {
    client->pressButton(1);
    client->releaseButton(1);
    EXPECT_TRUE(pollUntil([&] { return lib.getMouseButton(kMouseButtonLeft) == kPress; }))
        << attempt;
    EXPECT_TRUE(pollUntil([&] { return lib.getMouseButton(kMouseButtonLeft) == kRelease; }))
        << attempt;
  }
}

TEST_F(Glfw3LibraryLive, KeysArriveWithGlfw2Codes) {
  client->movePixels(512, 384);
  struct Case {
    KeySym sym;
    int code;
  } cases[] = {
      {XK_a, 'A'},           {XK_z, 'Z'},      {XK_1, '1'},         {XK_minus, '-'},
      {XK_space, 32},        {XK_Return, 294}, {XK_BackSpace, 295}, {XK_Escape, 257},
      {XK_F1, 258},          {XK_F12, 269},    {XK_Up, 283},        {XK_Down, 284},
      {XK_Left, 285},        {XK_Right, 286},  {XK_Shift_L, 287},   {XK_Shift_R, 288},
      {XK_Control_L, 289},   {XK_Tab, 293},    {XK_Delete, 297},    {XK_Prior, 298},
      {XK_Next, 299},        {XK_Home, 300},   {XK_End, 301},       {XK_KP_Enter, 318},
      {XK_KP_Subtract, 314}, {XK_KP_Add, 315},
  };
  for (const Case& c : cases) {
    seen.clear();
    const std::string down = "key " + std::to_string(c.code) + " down";
    const std::string up = "key " + std::to_string(c.code) + " up";
    client->pressKey(c.sym);
    EXPECT_TRUE(pollUntil([&] { return saw(down); })) << XKeysymToString(c.sym);
    EXPECT_EQ(lib.getKey(c.code), kPress) << XKeysymToString(c.sym);
    client->releaseKey(c.sym);
    EXPECT_TRUE(pollUntil([&] { return saw(up); })) << XKeysymToString(c.sym);
    EXPECT_EQ(lib.getKey(c.code), kRelease) << XKeysymToString(c.sym);
    EXPECT_EQ(seen, (std::vector<std::string>{down, up})) << XKeysymToString(c.sym);
  }
}

TEST_F(Glfw3LibraryLive, KeypadDigitsAndRepeatsAndKeysWithoutACode) {
  client->movePixels(512, 384);
  // Keypad digits keep their own codes whatever Num Lock says.
  const KeyCode kp7 = XKeysymToKeycode(client->display(), XK_KP_7);
  ASSERT_NE(kp7, 0);
  XTestFakeKeyEvent(client->display(), kp7, True, CurrentTime);
  XTestFakeKeyEvent(client->display(), kp7, False, CurrentTime);
  XSync(client->display(), False);
  EXPECT_TRUE(pollUntil([&] { return saw("key 309 up"); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"key 309 down", "key 309 up"}));

  // A second press without a release (a repeat) is not reported; Caps Lock has no code.
  seen.clear();
  client->pressKey(XK_Caps_Lock);
  client->releaseKey(XK_Caps_Lock);
  client->pressKey(XK_b);
  client->pressKey(XK_b);
  client->releaseKey(XK_b);
  EXPECT_TRUE(pollUntil([&] { return saw("key 66 up"); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"key 66 down", "key 66 up"}));
}

TEST_F(Glfw3LibraryLive, CloseRequestEndsTheOpenedState) {
  EXPECT_EQ(lib.getWindowParam(kOpened), kTrue);
  client->sendClose();
  EXPECT_TRUE(pollUntil([&] { return lib.getWindowParam(kOpened) == 0; }));
  // The library still answers after the close; a second window cannot be opened over it.
  lib.swapBuffers();
  EXPECT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, kWindowMode), kFalse);
  lib.terminate();
  EXPECT_EQ(lib.getWindowParam(kOpened), 0);
  EXPECT_EQ(lib.getMouseButton(kMouseButtonLeft), kRelease);
}

TEST(Glfw3LibraryWithoutDisplay, InitFailsQuietly) {
  const char* saved = std::getenv("DISPLAY");
  const std::string previous = saved != nullptr ? saved : "";
  for (const char* display : {static_cast<const char*>(nullptr), ":31999"}) {
    if (display == nullptr)
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display, 1);
    Glfw3Library lib;
    EXPECT_EQ(lib.init(), kFalse);
    EXPECT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, kWindowMode), kFalse);
    EXPECT_EQ(lib.getWindowParam(kOpened), 0);
    lib.setMousePosCallback(recordPointer);  // nothing to report without a window
    lib.swapBuffers();
  }
  if (saved != nullptr)
    setenv("DISPLAY", previous.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
