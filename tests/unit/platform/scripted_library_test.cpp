/*
 * These tests drive a scripted window library: a test queues pointer, key, button and wheel input,
 * and the queue takes effect at the next poll, which swapBuffers also performs. Recording
 * callbacks append what they are told to one shared list, which the fixture clears before each
 * test. Every fixture test has its own library object, which is the installed one for as long as
 * it lives. The later tests open a main window first and then follow a second window, whose input
 * comes out through its own queries and event list instead of the callbacks.
 */
#include "platform/scripted/scripted_library.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// What the callbacks saw, as short text, so a test compares a whole sequence at once.
std::vector<std::string> seen;

// An action other than kPress is recorded as "up", so a press and release of 'A' gives "key 65
// down", "key 65 up".
void recordKey(int key, int action) {
  seen.push_back("key " + std::to_string(key) + (action == glfw2::kPress ? " down" : " up"));
}

void recordPointer(int x, int y) {
  seen.push_back("pointer " + std::to_string(x) + "," + std::to_string(y));
}

class ScriptedLibraryTest : public testing::Test {
 protected:
  void SetUp() override { seen.clear(); }
  glfw2::ScriptedLibrary lib;
};

// Construction installs a library and destruction puts back the one it displaced, so nested
// objects must end in reverse order. Here the inner scope hands back to outer, and outer to
// whatever was there at the start.
TEST(ScriptedLibraryInstall, InstallsItselfAndRestoresThePreviousLibrary) {
  glfw2::WindowLibrary* before = &glfw2::library();
  {
    glfw2::ScriptedLibrary outer;
    EXPECT_EQ(&glfw2::library(), &outer);
    {
      glfw2::ScriptedLibrary inner;
      EXPECT_EQ(&glfw2::library(), &inner);
    }
    EXPECT_EQ(&glfw2::library(), &outer);
  }
  EXPECT_EQ(&glfw2::library(), before);
}

// This is a plain TEST without the fixture, so no scripted library is alive and library() gives
// the built-in one.
TEST(InertLibrary, OpensNoWindowAndReportsNoInput) {
  glfw2::WindowLibrary& inert = glfw2::library();
  EXPECT_EQ(inert.init(), glfw2::kFalse);
  EXPECT_EQ(inert.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kFalse);
  EXPECT_EQ(inert.getWindowParam(glfw2::kOpened), 0);
  // Starting from -1 shows that the call really writes zeros and does not just leave the variables
  // alone.
  int x = -1, y = -1;
  inert.getMousePos(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(inert.getMouseButton(glfw2::kMouseButtonLeft), glfw2::kRelease);
  EXPECT_EQ(inert.getKey(glfw2::kKeyEnter), glfw2::kRelease);
  EXPECT_EQ(inert.getMouseWheel(), 0);
  // Installing null keeps a usable library in place.
  EXPECT_EQ(glfw2::setLibrary(nullptr), nullptr);
  EXPECT_EQ(glfw2::library().getWindowParam(glfw2::kOpened), 0);
}

// The move must be polled before the callback is installed, because installing reports the current
// position, not the queued one.
TEST_F(ScriptedLibraryTest, PointerCallbackRunsAtOnceWhenInstalled) {
  lib.movePointer(100, 200);
  lib.poll();
  lib.setMousePosCallback(recordPointer);
  EXPECT_EQ(seen, (std::vector<std::string>{"pointer 100,200"}));
}

TEST_F(ScriptedLibraryTest, ScriptedInputWaitsForThePollAndArrivesInOrder) {
  lib.setKeyCallback(recordKey);
  lib.setMousePosCallback(recordPointer);
  // Installing the pointer callback has already reported the starting position; clearing drops
  // that entry so that only scripted input is compared.
  seen.clear();

  lib.movePointer(10, 20);
  lib.pressButton(glfw2::kMouseButtonRight);
  lib.typeKey('A');
  lib.movePointer(10, 20);  // no motion: not reported
  lib.movePointer(30, 40);
  lib.scrollWheel(2);

  // Nothing is visible before the poll.
  EXPECT_TRUE(seen.empty());
  int x = -1, y = -1;
  lib.getMousePos(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(lib.getMouseButton(glfw2::kMouseButtonRight), glfw2::kRelease);
  EXPECT_EQ(lib.getMouseWheel(), 0);
  // Seven events wait: three moves, one button press, two for the typed key (down and up) and one
  // wheel step. The move without motion is queued like the others and is dropped only on delivery.
  EXPECT_EQ(lib.pendingEvents(), 7u);

  lib.swapBuffers();
  EXPECT_EQ(seen, (std::vector<std::string>{"pointer 10,20", "key 65 down", "key 65 up",
                                            "pointer 30,40"}));
  lib.getMousePos(&x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(lib.getMouseButton(glfw2::kMouseButtonRight), glfw2::kPress);
  EXPECT_EQ(lib.getMouseButton(glfw2::kMouseButtonLeft), glfw2::kRelease);
  // typeKey queued both halves, so after a single poll the key has been down and is up again; the
  // callback is the only trace of it.
  EXPECT_EQ(lib.getKey('A'), glfw2::kRelease);
  EXPECT_EQ(lib.getMouseWheel(), 2);
  EXPECT_EQ(lib.swapCount(), 1);
  EXPECT_EQ(lib.pendingEvents(), 0u);
}

TEST_F(ScriptedLibraryTest, HeldKeysAndButtonsStayDownUntilReleased) {
  lib.pressKey(glfw2::kKeyLShift);
  lib.pressButton(glfw2::kMouseButtonMiddle);
  lib.poll();
  // The second poll has nothing queued and shows that a poll does not reset held state; only a
  // release does.
  lib.poll();
  EXPECT_EQ(lib.getKey(glfw2::kKeyLShift), glfw2::kPress);
  EXPECT_EQ(lib.getMouseButton(glfw2::kMouseButtonMiddle), glfw2::kPress);
  lib.releaseKey(glfw2::kKeyLShift);
  lib.releaseButton(glfw2::kMouseButtonMiddle);
  lib.poll();
  EXPECT_EQ(lib.getKey(glfw2::kKeyLShift), glfw2::kRelease);
  EXPECT_EQ(lib.getMouseButton(glfw2::kMouseButtonMiddle), glfw2::kRelease);
  // Codes and buttons outside the library's range read as released and are never delivered.
  lib.setKeyCallback(recordKey);
  lib.pressKey(glfw2::kKeyLast + 1);
  lib.pressKey(-5);
  lib.pressButton(glfw2::kMouseButtonLast + 1);
  lib.poll();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(lib.getKey(glfw2::kKeyLast + 1), glfw2::kRelease);
  EXPECT_EQ(lib.getMouseButton(-1), glfw2::kRelease);
}

// Steps add up across polls: 1 + 1 - 3 gives -1. Two further steps of INT_MAX would overflow an
// int, even counted from -1, so the sum has to be clamped at INT_MAX instead of wrapping.
TEST_F(ScriptedLibraryTest, WheelAccumulatesStepsAndSaturates) {
  lib.scrollWheel(1);
  lib.scrollWheel(1);
  lib.scrollWheel(-3);
  lib.poll();
  EXPECT_EQ(lib.getMouseWheel(), -1);
  lib.scrollWheel(INT_MAX);
  lib.scrollWheel(INT_MAX);
  lib.poll();
  EXPECT_EQ(lib.getMouseWheel(), INT_MAX);
}

// Letters arrive as their upper-case codes, so 'a' is 65, while '1' (49) and '-' (45) keep their
// character codes. The newline becomes key 294, beyond the range of 8-bit characters. Each
// character gives a down and an up before the next begins.
TEST_F(ScriptedLibraryTest, TypeTextTypesUpperCaseCodes) {
  lib.setKeyCallback(recordKey);
  lib.typeText("a1-\n");
  lib.poll();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"key 65 down", "key 65 up", "key 49 down", "key 49 up",
                                      "key 45 down", "key 45 up", "key 294 down", "key 294 up"}));
}

// A move made by the program through setMousePos changes the position that is read back and is
// logged in pointerWarps, but unlike movePointer it is not reported as user input.
TEST_F(ScriptedLibraryTest, ProgramWarpMovesThePointerWithoutACallback) {
  lib.setMousePosCallback(recordPointer);
  seen.clear();
  lib.setMousePos(300, 400);
  lib.poll();
  EXPECT_TRUE(seen.empty());
  int x = 0, y = 0;
  lib.getMousePos(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 400);
  EXPECT_EQ(lib.pointerWarps(), (std::vector<glfw2::ScriptedLibrary::Point>{{300, 400}}));
}

TEST_F(ScriptedLibraryTest, WindowLifecycle) {
  // No window before init, and none when opening fails.
  EXPECT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kFalse);
  ASSERT_EQ(lib.init(), glfw2::kTrue);
  // Forces the next opening to fail although init has succeeded, which separates this refusal from
  // the one before init.
  lib.setOpenWindowResult(false);
  EXPECT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kFalse);
  lib.setOpenWindowResult(true);
  EXPECT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kTrue);
  EXPECT_EQ(lib.getWindowParam(glfw2::kOpened), glfw2::kTrue);
  // Refused requests are recorded too: one before init, one forced to fail and one that succeeded.
  ASSERT_EQ(lib.windowRequests().size(), 3u);
  EXPECT_EQ(lib.windowRequests().back().depthBits, 24);

  // Closing takes effect at the poll, like the window system's close request.
  lib.closeWindow();
  EXPECT_EQ(lib.getWindowParam(glfw2::kOpened), glfw2::kTrue);
  lib.swapBuffers();
  EXPECT_EQ(lib.getWindowParam(glfw2::kOpened), 0);

  lib.setInitResult(false);
  lib.terminate();
  EXPECT_EQ(lib.init(), glfw2::kFalse);
  // The call log also holds the refused openWindow made before the first init, and neither init
  // nor terminate clears it.
  EXPECT_EQ(lib.calls().front(), "openWindow");
  EXPECT_EQ(lib.calls().back(), "init");
}

}  // namespace

namespace {

using Kind = glfw2::SecondWindowEvent::Kind;

// A second window needs an open main window, so every test here starts with one. The base SetUp
// runs first to clear the shared list, and a failed ASSERT in SetUp keeps the test body from
// running.
class SecondWindowTest : public ScriptedLibraryTest {
 protected:
  void SetUp() override {
    ScriptedLibraryTest::SetUp();
    lib.setKeyCallback(recordKey);
    ASSERT_EQ(lib.init(), glfw2::kTrue);
    ASSERT_EQ(lib.openWindow(1024, 768, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode), glfw2::kTrue);
  }
};

TEST_F(SecondWindowTest, OpensOnlyBesideAnOpenMainWindowAndOnlyOnce) {
  EXPECT_FALSE(lib.secondWindowOpen());
  ASSERT_EQ(lib.openSecondWindow(960, 540, 1100, 0), glfw2::kTrue);
  EXPECT_TRUE(lib.secondWindowOpen());
  // A second request while one is open is refused, and the size and position read below are still
  // those of the first request.
  EXPECT_EQ(lib.openSecondWindow(960, 540, 0, 0), glfw2::kFalse);
  int w = 0, h = 0, x = 0, y = 0;
  lib.getSecondWindowSize(&w, &h);
  lib.getSecondWindowPos(&x, &y);
  EXPECT_EQ(std::vector<int>({w, h, x, y}), std::vector<int>({960, 540, 1100, 0}));
  lib.closeSecondWindow();
  EXPECT_FALSE(lib.secondWindowOpen());
  // The main window going ends the second one too.
  ASSERT_EQ(lib.openSecondWindow(960, 540, 0, 0), glfw2::kTrue);
  lib.closeWindow();
  lib.poll();
  // With the main window gone at the poll, the same request that succeeded above is refused.
  EXPECT_EQ(lib.openSecondWindow(960, 540, 0, 0), glfw2::kFalse);
  lib.terminate();
  EXPECT_FALSE(lib.secondWindowOpen());
}

// Second-window events are held back until the poll, then handed over in script order by
// takeSecondWindowEvents, which empties the list, so the next call returns nothing.
TEST_F(SecondWindowTest, ItsInputWaitsForThePollAndNeverReachesTheMainCallbacks) {
  ASSERT_EQ(lib.openSecondWindow(960, 540, 1100, 0), glfw2::kTrue);
  const std::vector<glfw2::SecondWindowEvent> script = {
      {Kind::Press, glfw2::kMouseButtonRight, 10, 20},
      {Kind::Release, glfw2::kMouseButtonRight, 10, 20},
      {Kind::Key, glfw2::kKeyF11, 0, 0},
      {Kind::Close, 0, 0, 0},
  };
  for (const auto& event : script) lib.secondWindowInput(event);
  lib.pointOverSecondWindow(true, 30, 40);
  EXPECT_TRUE(lib.takeSecondWindowEvents().empty());
  // The pointer's place over the second window is queued like the events, so the answer is still
  // false. Both output pointers may be null when only the yes or no is wanted.
  EXPECT_FALSE(lib.secondWindowPointer(nullptr, nullptr));
  lib.swapBuffers();
  EXPECT_TRUE(lib.eventsHandled());
  EXPECT_EQ(lib.takeSecondWindowEvents(), script);
  EXPECT_TRUE(lib.takeSecondWindowEvents().empty());
  // A key held there is its own, not the main window's, and no main callback heard of it.
  EXPECT_EQ(lib.getSecondWindowKey(glfw2::kKeyF11), glfw2::kPress);
  EXPECT_EQ(lib.getKey(glfw2::kKeyF11), glfw2::kRelease);
  EXPECT_TRUE(seen.empty());
  int x = 0, y = 0;
  EXPECT_TRUE(lib.secondWindowPointer(&x, &y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  // A close asked for by the user is only reported: the program closes the window.
  EXPECT_TRUE(lib.secondWindowOpen());
  EXPECT_EQ(lib.getWindowParam(glfw2::kOpened), glfw2::kTrue);
}

TEST_F(SecondWindowTest, FullScreenCoversTheScreenAndComesBackToItsPlace) {
  // The screen size must be set before going full screen, because the window takes over exactly
  // these numbers, at position (0, 0).
  lib.setScreenSize(3000, 1080);
  ASSERT_EQ(lib.openSecondWindow(960, 540, 1100, 10), glfw2::kTrue);
  lib.setSecondWindowFullScreen(true);
  EXPECT_TRUE(lib.secondWindowFullScreen());
  int w = 0, h = 0, x = -1, y = -1;
  lib.getSecondWindowSize(&w, &h);
  lib.getSecondWindowPos(&x, &y);
  EXPECT_EQ(std::vector<int>({w, h, x, y}), std::vector<int>({3000, 1080, 0, 0}));
  lib.setSecondWindowPos(5, 5);  // a full-screen window stays put
  lib.setSecondWindowFullScreen(false);
  lib.getSecondWindowSize(&w, &h);
  lib.getSecondWindowPos(&x, &y);
  // The place from before full screen comes back: (1100, 10), not the (5, 5) asked for in between.
  EXPECT_EQ(std::vector<int>({w, h, x, y}), std::vector<int>({960, 540, 1100, 10}));
  lib.drawToSecondWindow(true);
  EXPECT_TRUE(lib.drawingToSecondWindow());
  // Closing also ends drawing to the second window, so later drawing is not left aimed at a window
  // that is gone.
  lib.closeSecondWindow();
  EXPECT_FALSE(lib.drawingToSecondWindow());
}

}  // namespace
