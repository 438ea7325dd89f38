// The players' window in the real program on a wide screen (3000 x 1080): opened with "Players",
// moved beside the main window, made full screen and back with a double click, sized, then two
// player characters and an NPC dropped with a wall between them. The NPC is neither drawn nor
// named in the players' window until a player character walks round the wall; then he shows, as
// "?", until "Reveal name" on his sheet, and as "?" again after "Hide name" on his figure's menu.
// Closing the players' window leaves the program running.
//
// The map is 8 x 5 flat cells; a wall runs down the right of column 3, rows 0 to 3, and row 4 is
// open. Ada and Bo are the player characters, "Varn Oszek" the NPC (no faction: a black marker).
// The players' window follows the game master's camera, which stays at the start view: there
// ground point (x, y) lies (50 x, 50 y) pixels from the middle of the window.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <string>

#include "combat_campaign.h"
#include "e2e_helper.h"

namespace {

using e2e_combat::cellX;
using e2e_combat::cellY;

constexpr int kWideWidth = 3000;
constexpr int kWideHeight = 1080;
// The size the test gives the players' window once it is back from full screen.
constexpr int kViewWidth = 1800;
constexpr int kViewHeight = 1000;

std::string mapWithWall() {
  std::string text = "6|8|5|0|0|back.dds\n";
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool wall = c == 3 && r < 4;
      text += std::string("0|0|0|0|0|1|") + (wall ? "0|0" : "1|1") + "|1|1|1|0\n";
    }
  }
  return text;
}

// The players' window of the program: a mapped top-level window of its process named "Players".
::Window findPlayersWindow(Display* display, pid_t pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    char* name = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && items == 1 &&
        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
        XFetchName(display, children[i], &name) && name != nullptr &&
        std::string(name) == "Players") {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found = children[i];
    }
    if (name != nullptr) XFree(name);
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(Display* display, ::Window window) {
  Geometry g;
  XWindowAttributes attributes;
  ::Window child;
  if (window == 0 || !XGetWindowAttributes(display, window, &attributes)) return g;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
  g.width = attributes.width;
  g.height = attributes.height;
  return g;
}

// The ink of the players' window round the ground point (x, y): dark pixels (every channel up to
// 12: a black marker) within the marker, and white ones (every channel from 200: a name) right of
// it, counted separately near the marker (where "?" lies) and farther on (where a longer name
// goes on).
struct FigureInk {
  int marker = 0;
  int nearName = 0;
  int farName = 0;
};

FigureInk inkAt(Display* display, ::Window window, double x, double y) {
  FigureInk ink;
  const int cx = kViewWidth / 2 + static_cast<int>(50 * x);
  const int cy = kViewHeight / 2 + static_cast<int>(50 * y);
  XImage* image = XGetImage(display, window, cx - 12, cy - 14, 160, 28, AllPlanes, ZPixmap);
  if (image == nullptr) {
    ADD_FAILURE() << "cannot read the players' window";
    return ink;
  }
  for (int py = 0; py < 28; ++py) {
    for (int px = 0; px < 160; ++px) {
      const unsigned long v = XGetPixel(image, px, py);
      const int r = static_cast<int>((v >> 16) & 0xff), g = static_cast<int>((v >> 8) & 0xff),
                b = static_cast<int>(v & 0xff);
      const bool dark = r <= 12 && g <= 12 && b <= 12;
      const bool white = r >= 200 && g >= 200 && b >= 200;
      const int fromMiddle = px - 12;
      if (dark && fromMiddle >= -10 && fromMiddle <= 10 && py >= 4 && py < 24) ++ink.marker;
      if (white && fromMiddle >= 20 && fromMiddle < 36) ++ink.nearName;
      if (white && fromMiddle >= 44) ++ink.farName;
    }
  }
  XDestroyImage(image);
  return ink;
}

void doubleClickAt(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  XSync(display, False);
}

TEST(PlayersWindow, TheNpcBehindTheWallIsNeitherDrawnNorNamedUntilSeenAndRevealed) {
  e2e::Campaign campaign;
  e2e_combat::writeFighters(
      campaign, {{"Ada", e2e_combat::plainFighter("3")}, {"Bo", e2e_combat::plainFighter("2")}},
      mapWithWall());
  campaign.write("npcs.idx", "Varn Oszek\n");
  campaign.write("Varn Oszek.npc", e2e_combat::plainFighter("2"));
  e2e::Program program(campaign, "",
                       std::to_string(kWideWidth) + "x" + std::to_string(kWideHeight) + "x24");
  ASSERT_TRUE(program.started());
  Display* display = program.display();

  // "Players", the eighth menu entry: the window opens beside the main one.
  program.click(50, 1.5);
  ::Window players = 0;
  ASSERT_TRUE(program.waitUntil(
      [&] { return (players = findPlayersWindow(display, program.pid())) != 0; }));
  EXPECT_GE(geometryOf(display, players).x, e2e::kWindowWidth);

  // Moved to x 1100 (there is no window manager: the test moves it as one would), then full
  // screen with a double click in it, and back with another.
  XMoveWindow(display, players, 1100, 0);
  XSync(display, False);
  ASSERT_TRUE(program.waitUntil([&] { return geometryOf(display, players).x == 1100; }));
  doubleClickAt(display, 1300, 200);
  EXPECT_TRUE(program.waitUntil([&] {
    return geometryOf(display, players) == Geometry{0, 0, kWideWidth, kWideHeight};
  }));
  doubleClickAt(display, 1300, 200);
  EXPECT_TRUE(program.waitUntil([&] { return geometryOf(display, players).width == 960; }));
  EXPECT_EQ(geometryOf(display, players).x, 1100) << "back where it was";
  // At any size.
  XResizeWindow(display, players, kViewWidth, kViewHeight);
  XSync(display, False);
  ASSERT_TRUE(program.waitUntil([&] { return geometryOf(display, players).width == kViewWidth; }));
  // The main window is as it was.
  EXPECT_EQ(geometryOf(display, program.window()), (Geometry{0, 0, 1024, 768}));

  // Ada looks beyond the wall from (5, 3), then both stand left of it; Varn comes beyond it, in
  // cells the players saw before and do not see now.
  program.click(5, 1.5);  // "Characters": rows at 7.5 (Ada) and 9.5 (Bo)
  program.drag(1.5, 7.5, cellX(5), cellY(5, 3));
  program.drag(1.5, 9.5, cellX(1), cellY(1, 2));
  program.drag(1.5, 7.5, cellX(1), cellY(1, 1));
  program.click(13, 1.5);  // "NPCs": Varn's row at 7.5
  program.drag(11.5, 7.5, cellX(5), cellY(5, 1));
  program.settle();
  const double varnX = 0.75 * 5 + 0.5, varnY = 1 + 0.5 + 0.5;
  // The program has drawn Ada at (1, 1) in the players' window.
  ASSERT_TRUE(
      program.waitUntil([&] { return inkAt(display, players, 0.75 * 1 + 0.5, 2.0).marker > 100; }));
  FigureInk hidden = inkAt(display, players, varnX, varnY);
  EXPECT_EQ(hidden.marker, 0) << "Varn is drawn behind the wall";
  EXPECT_EQ(hidden.nearName + hidden.farName, 0) << "his name is drawn";

  // Round the wall, Ada sees him: his marker, and "?" for a name.
  program.drag(1.5, 7.5, cellX(5), cellY(5, 3));
  EXPECT_TRUE(
      program.waitUntil([&] { return inkAt(display, players, varnX, varnY).marker > 100; }));
  FigureInk seen = inkAt(display, players, varnX, varnY);
  EXPECT_GT(seen.nearName, 0) << "\"?\"";
  EXPECT_EQ(seen.farName, 0) << "no more than \"?\"";

  // "Reveal name" on his sheet ("Sheet" on his figure's menu opens it at e2e::kSheetOrigin; the
  // switch lies at (1, 45.25) of it, 12 x 2.5, below his short sheet).
  program.chooseFromFigureMenu(cellX(5), cellY(5, 1));
  program.click(e2e::kSheetOrigin.x + 7, e2e::kSheetOrigin.y + 46.5);
  EXPECT_TRUE(program.waitUntil([&] { return inkAt(display, players, varnX, varnY).farName > 0; }));
  EXPECT_EQ(campaign.read("revealed.dat").value_or(""), "Varn Oszek\n");

  // "Hide name", the second row of his figure's menu: "?" again.
  program.chooseFromFigureMenu(cellX(5), cellY(5, 1), 1);
  EXPECT_TRUE(program.waitUntil([&] {
    const FigureInk ink = inkAt(display, players, varnX, varnY);
    return ink.farName == 0 && ink.nearName > 0;
  })) << "\"?\" again";
  EXPECT_EQ(campaign.read("revealed.dat").value_or("?"), "");

  // The players' window's close box: it goes, the program goes on.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = players;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, players, False, NoEventMask, &event);
  XSync(display, False);
  EXPECT_TRUE(program.waitUntil([&] { return findPlayersWindow(display, program.pid()) == 0; }));
  EXPECT_TRUE(program.settle());
  EXPECT_TRUE(program.running());
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
