#pragma once
// End-to-end test support: the real program in a temporary campaign directory on its own virtual
// X server, driven by real X input events.
//
//   e2e::Campaign campaign;                // demo campaign + generated data in a temporary dir
//   e2e::Program program(campaign);        // own Xvfb server, program started, window found
//   program.click(5, 1.5);                 // toolkit units, relative to the window's origin
//   ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(5, 1.5) != e2e::kBlack; }));
//   EXPECT_EQ(program.closeAndWait(), 0);  // WM_DELETE_WINDOW, then the exit status
//
// Isolation. Every Program (and every XServer) runs its own Xvfb, found through -displayfd, so
// tests may run in parallel (ctest -j) without sharing a pointer, a keyboard focus or a screen:
// without a window manager all top-level windows sit at (0, 0) and would cover one another on a
// shared display. The program's window is found by its _NET_WM_PID (GLFW sets it), its size
// 1024 x 768 and its being mapped. The servers and the program are started with a parent-death
// signal, so nothing outlives a crashed test.
//
// Timing. The program has no frame limit and reacts to input only at its frames. A frame
// dispatches the input polled in the previous frame, swaps the buffers (showing what the previous
// frame drew), polls the window system's events, then draws. The helper follows that loop
// exactly instead of guessing with frame counts:
// - Swaps are counted through the DAMAGE extension, one raw damage report per swap
//   (`waitFrames`). The program draws as fast as it can, so a frame is a few tens of
//   milliseconds; a count of frames is never a way to wait for a state.
// - `waitPolled` sends the window a _NET_WM_PING behind the input already sent; the window library
//   answers it from the same event loop, in order, so the answer proves that every earlier input
//   event has been read. Its answer is flushed when that poll ends, and the next swap is made
//   only after the next frame's dispatch: one swap after the answer, the input has been
//   dispatched (`waitDispatched`); two swaps after it, what the dispatch changed is on screen
//   (`settle`).
// Input helpers keep a button or Shift held until the program has handled it where it must see
// it held (the program reads the button state once per frame, so a click's press and release must
// be dispatched in different frames; a drag moves in steps while the button is down) and end by
// settling: the effect is on screen when they return. Tests wait for what they expect with
// `waitUntil`, which checks its condition at every new frame (and at least every 20 ms, for
// conditions on files). Every wait is bounded by a timeout, ends early when the program has
// ended, and reports failure instead of hanging. The raw input calls (movePixels, pressButton,
// pressKey, scroll...) do not wait, which in-process tests of the window library need: there
// nobody draws frames while the test waits.
//
// Speed. A test costs its program's start-up and a few frames per input: some seconds, also in
// the sanitizer build and with every test running at once. Mesa's software renderer starts a
// thread per core in every program; limiting that (LP_NUM_THREADS) saved some processor time in
// parallel runs but no wall time, and made a program alone slower, so it is left alone.
//
// Coordinates. Units are the toolkit's: 100 x 100 over the 1024 x 768 window, 10.24 pixels per
// unit across and 7.68 down. Pixel arguments are window-relative.

// The test framework comes before Xlib, whose macros (None, Bool, Status, True...) would break
// its headers; the helper can then be included in any order.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_campaign.h"

namespace e2e {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// Generous, because the sanitizer build renders slowly and tests run in parallel. A passing test
// never waits this long: every wait ends as soon as its condition holds.
constexpr Milliseconds kTimeout = 30s;

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr double kPixelsPerUnitX = 10.24;
constexpr double kPixelsPerUnitY = 7.68;

// Window-relative pixel of a position in units (rounded to the nearest pixel).
inline int pixelX(double units) {
  return static_cast<int>(std::lround(units * kPixelsPerUnitX));
}
inline int pixelY(double units) {
  return static_cast<int>(std::lround(units * kPixelsPerUnitY));
}

// Where the program opens its editors (the top-left corner, in units): just below the menu bar at
// the screen's left edge (the item, skill and faction editors), and a character sheet, too tall to
// end above the combat tool's round buttons, right of them.
struct UnitPlace {
  double x = 0, y = 0;
};
constexpr UnitPlace kEditorOrigin{0, 3};
constexpr UnitPlace kSheetOrigin{21, 3};

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel&) const = default;
  // Every channel within `tolerance` of the other's (blending and filtering round differently
  // on different drivers).
  bool near(const Pixel& o, int tolerance = 8) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
           std::abs(b - o.b) <= tolerance;
  }
  friend std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
  }
};

constexpr Pixel kBlack{0, 0, 0};

// A rectangle of the window read back at once.
struct Image {
  int x = 0, y = 0, width = 0, height = 0;  // window-relative origin and size
  std::vector<Pixel> pixels;                // row after row
  // By window-relative pixel; positions outside the image read black.
  Pixel at(int px, int py) const {
    px -= x;
    py -= y;
    if (px < 0 || py < 0 || px >= width || py >= height) return kBlack;
    return pixels[static_cast<std::size_t>(py) * width + px];
  }
  // Writes a binary PPM, for looking at a failing test.
  bool savePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (const Pixel& p : pixels) {
      const char rgb[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
      out.write(rgb, 3);
    }
    return static_cast<bool>(out);
  }
};

// ---- Dialogues on screen ----
//
// A dialogue may open away from its usual place (a fight's dialogues keep clear of the fighters
// they are about), so tests find it on screen and make every probe and click an offset from the
// corner found. A dialogue shows as its black title bar, 3 units tall and as wide as the
// dialogue, along the top of its frame: a run of black pixels of that width whose row above is
// not black and which stays black down both of its ends (the title's text starts inside them).

// Tells a dialogue apart from others of its width by a feature of its layout, looked at in the
// image with the dialogue's top-left corner at `at`.
using DialogueFeature = std::function<bool(const Image& image, UnitPlace at)>;

namespace detail {
inline bool black(const Pixel& p) {
  return p.near(kBlack, 40);
}
}  // namespace detail

// The top-left corner of an open dialogue `width` units wide in `image` that has `feature` (any
// such dialogue when none is given); of several, the one nearest to `usual`, where it opens when
// nothing moves it. None when no such dialogue shows whole.
inline std::optional<UnitPlace> findDialogue(const Image& image, double width, UnitPlace usual,
                                             const DialogueFeature& feature = nullptr) {
  const int length = static_cast<int>(std::lround(width * kPixelsPerUnitX));
  // The rows of the bar (3 units, 23 pixels, less one that rounding may take), and the slack in
  // its length: the frame's outline adds a pixel at the right end, rounding one at either end.
  const int barRows = static_cast<int>(3 * kPixelsPerUnitY) - 1;
  constexpr int kSlack = 3;
  std::optional<UnitPlace> best;
  double bestDistance = 0;
  for (int py = image.y; py < image.y + image.height - barRows; ++py) {
    int px = image.x;
    while (px < image.x + image.width) {
      if (!detail::black(image.at(px, py))) {
        ++px;
        continue;
      }
      const int start = px;
      while (px < image.x + image.width && detail::black(image.at(px, py))) ++px;
      const int end = px;  // one past the run
      if (std::abs(end - start - length) > kSlack) continue;
      // The bar's top edge shows as a row above that is not black, or its lower edge as the
      // dialogue's body below it: a dialogue opened just below another one's title bar (the
      // roller under an action dialogue) has only the second.
      auto mostlyBlack = [&](int row) {
        int count = 0;
        for (int x = start; x < end; ++x) count += detail::black(image.at(x, row)) ? 1 : 0;
        return count * 2 > end - start;
      };
      auto endsBlack = [&](int row) {
        return detail::black(image.at(start + 1, row)) && detail::black(image.at(end - 2, row));
      };
      bool ends = true;
      for (int row = py; row < py + barRows && ends; ++row) ends = endsBlack(row);
      if (!ends) continue;
      const bool topEdge = !mostlyBlack(py - 1);
      const bool lowerEdge = endsBlack(py + barRows) && !mostlyBlack(py + barRows + 1);
      if (!topEdge && !lowerEdge) continue;
      const UnitPlace at{start / kPixelsPerUnitX, py / kPixelsPerUnitY};
      if (feature && !feature(image, at)) continue;
      const double distance = std::hypot(at.x - usual.x, at.y - usual.y);
      if (!best || distance < bestDistance) {
        best = at;
        bestDistance = distance;
      }
    }
  }
  return best;
}

// Whether any pixel of the unit rectangle (`x`, `y`, `width`, `height`) is near `colour`: for
// features such as a title's ink.
inline bool anyNear(const Image& image, double x, double y, double width, double height,
                    Pixel colour, int tolerance = 8) {
  for (int py = pixelY(y); py < pixelY(y + height); ++py)
    for (int px = pixelX(x); px < pixelX(x + width); ++px)
      if (image.at(px, py).near(colour, tolerance)) return true;
  return false;
}

// Polls `condition` until it holds or `timeout` passes; returns whether it held.
inline bool waitFor(const std::function<bool()>& condition, Milliseconds timeout = kTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
}

namespace detail {

// X errors (a window that went away between a lookup and a read, say) must not end the test
// process, which is what Xlib's default handler does. They are counted instead, and every
// operation that can fail checks its own result.
inline int xErrors = 0;
inline int onXError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

// Ends a child process: a polite signal, then a kill if it does not go. Returns the wait status.
inline int reap(pid_t pid, int firstSignal, Milliseconds grace) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) return status;
  kill(pid, firstSignal);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(5ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return status;
}

// The exit code, or 128 + the signal for a process that a signal ended (as a shell reports it).
inline int exitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The environment of a child: ours with DISPLAY replaced (or removed when `display` is null).
// Built before fork, because the child may only make async-signal-safe calls.
struct Environment {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit Environment(const char* display) {
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) strings.emplace_back(*e);
    if (display != nullptr) strings.push_back(std::string("DISPLAY=") + display);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

}  // namespace detail

// A private Xvfb server with one screen, 1024 x 768 x 24 unless told otherwise ("3000x1080x24"),
// stopped when destroyed.
class XServer {
 public:
  explicit XServer(const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      ADD_FAILURE() << "fork failed";
      return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[32];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      ADD_FAILURE() << "Xvfb did not start";
      return;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
  }
  ~XServer() {
    if (pid_ > 0) detail::reap(pid_, SIGTERM, 5s);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // The DISPLAY value, for example ":5"; empty if the server did not start.
  const std::string& name() const { return name_; }
  bool running() const { return !name_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A connection to an X server that finds a window and drives it: XTest input, pixels read with
// XGetImage, frames counted with DAMAGE, and the window manager's close request.
class XClient {
 public:
  explicit XClient(const std::string& displayName) {
    XSetErrorHandler(detail::onXError);
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ == nullptr) {
      ADD_FAILURE() << "cannot connect to X display " << displayName;
      return;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
      ADD_FAILURE() << "the X server has no XTEST";
    if (!XDamageQueryExtension(display_, &damageEvent_, &error))
      ADD_FAILURE() << "the X server has no DAMAGE";
    protocolsAtom_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    pingAtom_ = XInternAtom(display_, "_NET_WM_PING", False);
  }
  ~XClient() {
    if (display_ == nullptr) return;
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  Display* display() const { return display_; }
  ::Window window() const { return window_; }

  // Waits for a mapped 1024 x 768 top-level window whose _NET_WM_PID is `pid`, and starts
  // counting its frames and listening for its answers to pings. Returns false when none appears
  // in time or its owner ended first.
  bool findWindow(pid_t pid, Milliseconds timeout = kTimeout) {
    if (display_ == nullptr) return false;
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    waitFor(
        [&] {
          window_ = windowOf(pid, pidAtom);
          return window_ != 0 || (alive_ && !alive_());
        },
        timeout);
    if (window_ == 0) return false;
    // Raw rectangles: one report per swap, counted as it is read, with no region to subtract.
    damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
    // Answers to pings go to the root window, to whoever listens to its substructure.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    return true;
  }

  // ---- Frames and the program's event loop ----

  // Waits until the window has been redrawn `frames` more times (buffer swaps after this call;
  // at most three). The program sleeps while nothing changes and draws three frames after any
  // event that wakes it, so the wait begins with a ping: the frames counted are the ones after
  // its answer.
  bool waitFrames(int frames = 1, Milliseconds timeout = kTimeout) {
    if (display_ == nullptr || damage_ == 0) return false;
    return waitSwapsAfterPoll(std::max(frames, 0), timeout);
  }
  // Waits until the program has read every input event sent before the call: its event loop has
  // answered a ping sent behind them.
  bool waitPolled(Milliseconds timeout = kTimeout) {
    if (display_ == nullptr || window_ == 0) return false;
    const long serial = ++pingsSent_;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocolsAtom_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(pingAtom_);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(window_);
    event.xclient.data.l[3] = serial;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
    return waitEvents([&] { return lastPong_ >= serial; }, timeout);
  }
  // Waits until input sent before the call has been dispatched: the first swap after the poll
  // that read it follows the next frame's dispatch.
  bool waitDispatched(Milliseconds timeout = kTimeout) { return waitSwapsAfterPoll(1, timeout); }
  // Waits until the effect of input sent before the call is on screen: drawn in the frame that
  // dispatched it, shown by the swap after.
  bool settle(Milliseconds timeout = kTimeout) { return waitSwapsAfterPoll(2, timeout); }

  // Waits for `condition`, checking it at every new frame and at least every 20 ms. Gives up at
  // once, returning false, when the window's owner has ended (see `setAlive`).
  bool waitUntil(const std::function<bool()>& condition, Milliseconds timeout = kTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::uint64_t checkedFrame = 0;
    auto checkedAt = std::chrono::steady_clock::time_point::min();
    while (true) {
      pump();
      const auto now = std::chrono::steady_clock::now();
      if (checkedAt == checkedAt.min() || frames_ != checkedFrame || now - checkedAt >= 20ms) {
        checkedFrame = frames_;
        checkedAt = now;
        if (condition()) return true;
      }
      if (alive_ && !alive_()) {
        std::fprintf(stderr, "e2e: the program ended while a test waited\n");
        return false;
      }
      if (now >= deadline) return false;
      awaitEvents(std::min<Milliseconds>(
          5ms, std::chrono::duration_cast<Milliseconds>(deadline - now) + 1ms));
    }
  }
  // Tells the waits how to learn that the window's owner is gone, so that they end early.
  void setAlive(std::function<bool()> alive) { alive_ = std::move(alive); }

  // ---- Pointer ----

  void movePixels(int px, int py) {
    int rx = 0, ry = 0;
    origin(&rx, &ry);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rx + px, ry + py, CurrentTime);
    XSync(display_, False);
  }
  void moveTo(double ux, double uy) { movePixels(pixelX(ux), pixelY(uy)); }
  // X buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel.
  void pressButton(unsigned button = 1) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
  }
  void releaseButton(unsigned button = 1) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  // Moves there and clicks. The move and the press may arrive in one frame (the program handles
  // the motion before the buttons), but the release must come in a later frame than the one
  // that handled the press: the program reads the button state once per frame, so a press and
  // release within one frame go unseen.
  void click(double ux, double uy, unsigned button = 1) {
    moveTo(ux, uy);
    pressButton(button);
    waitDispatched();
    releaseButton(button);
    settle();
  }
  void rightClick(double ux, double uy) { click(ux, uy, 3); }
  // A right click on a figure of the map opens its menu with the first row, "Sheet", under the
  // pointer and the others below it, a row (2.5 units) apart; this chooses row `row` of it.
  void chooseFromFigureMenu(double ux, double uy, int row = 0) {
    rightClick(ux, uy);
    click(ux, uy + kFigureMenuRowHeight * row);
  }
  static constexpr double kFigureMenuRowHeight = 2.5;
  // Presses at the start, moves to the end in `steps` steps with the button held, each dispatched
  // in a frame of its own (a drag starts only on motion handled after the press, and where the
  // pointer is in the frame it starts counts), releases there.
  void drag(double fromX, double fromY, double toX, double toY, unsigned button = 1,
            int steps = 8) {
    moveTo(fromX, fromY);
    pressButton(button);
    waitDispatched();
    for (int i = 1; i <= steps; ++i) {
      moveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
      waitDispatched();
    }
    releaseButton(button);
    settle();
  }
  // Wheel steps: positive forwards (X button 4), negative backwards (button 5). `scroll` only
  // sends them; `wheel` also settles.
  void scroll(int steps) {
    const unsigned button = steps > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(steps); ++i) {
      pressButton(button);
      releaseButton(button);
    }
  }
  void wheel(int steps) {
    scroll(steps);
    settle();
  }

  // ---- Keyboard ----

  void pressKey(KeySym sym) { keyEvent(sym, true); }
  void releaseKey(KeySym sym) { keyEvent(sym, false); }
  // A press and release of one key, e.g. XK_Return, XK_BackSpace, XK_Up, XK_KP_Enter.
  void key(KeySym sym) {
    pressKey(sym);
    releaseKey(sym);
    settle();
  }
  // Types printable ASCII text ("\n" types Return, "\t" Tab). Keys are queued, so a whole text
  // may arrive in one frame; but the program asks whether Shift is held when it handles a key, a
  // frame after the key arrived, so Shift changes only once the characters typed before have been
  // dispatched (held too early, it would make capitals of them; let go too early, small letters
  // of a run that needs it). A key typed again soon waits a little first, also with other keys
  // between ("3 5 6" types the space twice): the window library drops a press with the same time
  // stamp (milliseconds) as the last press of that key, taking it for a duplicate from the input
  // method, and where autorepeat cannot be detected it takes a release followed within 20 ms by a
  // press of the same key for a repeat.
  void typeText(const std::string& text) {
    bool shiftHeld = false;
    bool typedSinceShift = false;
    std::map<KeyCode, std::chrono::steady_clock::time_point> pressedAt;
    for (char c : text) {
      const KeySym sym = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<KeySym>(c);
      const KeyCode code = XKeysymToKeycode(display_, sym);
      if (code == 0) {
        ADD_FAILURE() << "no key types '" << c << "'";
        continue;
      }
      const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
      if (shift != shiftHeld) {
        if (typedSinceShift) waitDispatched();
        keyEvent(XK_Shift_L, shift);
        shiftHeld = shift;
        typedSinceShift = false;
      }
      const auto now = std::chrono::steady_clock::now();
      if (const auto before = pressedAt.find(code);
          before != pressedAt.end() && now - before->second < 25ms) {
        std::this_thread::sleep_for(25ms - (now - before->second));
      }
      keyCode(code, true);
      keyCode(code, false);
      pressedAt[code] = std::chrono::steady_clock::now();
      typedSinceShift = true;
    }
    if (shiftHeld) {
      waitDispatched();
      keyEvent(XK_Shift_L, false);
    }
    settle();
  }

  // ---- Pixels ----

  Image capture(int px = 0, int py = 0, int width = kWindowWidth, int height = kWindowHeight) {
    Image image;
    if (display_ == nullptr || window_ == 0) return image;
    XImage* x = XGetImage(display_, window_, px, py, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (x == nullptr) {
      ADD_FAILURE() << "cannot read the window's pixels (is the program still running?)";
      return image;
    }
    image = {px, py, width, height, {}};
    image.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) {
        const unsigned long v = XGetPixel(x, col, row);
        image.pixels.push_back(
            {channel(v, x->red_mask), channel(v, x->green_mask), channel(v, x->blue_mask)});
      }
    XDestroyImage(x);
    return image;
  }
  Pixel pixel(int px, int py) { return capture(px, py, 1, 1).at(px, py); }
  Pixel pixelAt(double ux, double uy) { return pixel(pixelX(ux), pixelY(uy)); }

  // ---- Closing ----

  // What a window manager sends when the user closes the window.
  void sendClose() {
    if (display_ == nullptr || window_ == 0) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocolsAtom_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
  }

 private:
  ::Window windowOf(pid_t pid, Atom pidAtom) {
    ::Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                             &format, &items, &after, &data) == Success &&
          data != nullptr && format == 32 && items == 1 &&
          static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width == kWindowWidth &&
            attributes.height == kWindowHeight)
          found = children[i];
      }
      if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  void origin(int* rx, int* ry) {
    ::Window child;
    if (window_ == 0 || !XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0,
                                               rx, ry, &child))
      *rx = *ry = 0;
  }

  // Reads every event that has arrived, in order: a damage report is a swap, a ping answer
  // records the swaps seen before it. The answer and the swaps come from the program's one
  // connection, so their order is the order in which the program made them.
  void pump() {
    if (display_ == nullptr) return;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == damageEvent_ + XDamageNotify) {
        // A damaged region comes as several rectangles at times; the last one ends the report.
        if (!reinterpret_cast<const XDamageNotifyEvent&>(event).more) ++frames_;
      } else if (event.type == ClientMessage && event.xclient.message_type == protocolsAtom_ &&
                 static_cast<Atom>(event.xclient.data.l[0]) == pingAtom_ &&
                 event.xclient.window == DefaultRootWindow(display_)) {
        const long serial = event.xclient.data.l[3];
        if (serial > lastPong_ && serial <= pingsSent_) {
          lastPong_ = serial;
          framesAtPong_ = frames_;
        }
      }
    }
  }
  // Sleeps until the server sends something or `timeout` passes.
  void awaitEvents(Milliseconds timeout) {
    if (display_ == nullptr) {
      std::this_thread::sleep_for(timeout);
      return;
    }
    if (XPending(display_) > 0) return;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::max<Milliseconds>(timeout, 1ms).count()));
  }
  // Waits until `reached` holds for the counters, reading events meanwhile.
  bool waitEvents(const std::function<bool()>& reached, Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      pump();
      if (reached()) return true;
      if (alive_ && !alive_()) {
        std::fprintf(stderr, "e2e: the program ended while a test waited\n");
        return false;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return false;
      awaitEvents(std::min<Milliseconds>(
          20ms, std::chrono::duration_cast<Milliseconds>(deadline - now) + 1ms));
    }
  }
  bool waitSwapsAfterPoll(int swaps, Milliseconds timeout) {
    if (damage_ == 0 || !waitPolled(timeout)) return false;
    const std::uint64_t target = framesAtPong_ + static_cast<std::uint64_t>(swaps);
    return waitEvents([&] { return frames_ >= target; }, timeout);
  }

  void keyEvent(KeySym sym, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) {
      ADD_FAILURE() << "no key for keysym " << sym;
      return;
    }
    keyCode(code, down);
  }
  void keyCode(KeyCode code, bool down) {
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
  }

  static int channel(unsigned long value, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / max);
  }

  Display* display_ = nullptr;
  std::function<bool()> alive_;
  ::Window window_ = 0;
  Damage damage_ = 0;
  int damageEvent_ = 0;
  Atom protocolsAtom_ = 0;
  Atom pingAtom_ = 0;
  std::uint64_t frames_ = 0;        // swaps seen so far
  long pingsSent_ = 0;              // serial of the last ping sent
  long lastPong_ = 0;               // serial of the last ping answered
  std::uint64_t framesAtPong_ = 0;  // swaps seen before that answer
};

// A campaign directory: a fresh temporary copy of a source campaign, removed afterwards (kept,
// and its path printed, when the test failed, to look at what the program wrote).
class Campaign {
 public:
  static std::string demo() { return TAVREL_SOURCE_DIR "/data/demo"; }

  // Copies every file of `source` (none when empty) and, when `withGeneratedData`, the build's
  // generated data files (the texture font, the map background).
  explicit Campaign(const std::string& source = demo(), bool withGeneratedData = true)
      : scratch_(test_support::ScratchCampaign::Keep::WhenFailed), dir_(scratch_.dir().string()) {
    if (!source.empty()) scratch_.copyFrom(source);
    if (withGeneratedData) scratch_.copyFrom(TAVREL_DATA_DIR);
  }

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return scratch_.file(name).string(); }
  bool exists(const std::string& name) const { return scratch_.exists(name); }
  // The whole file, or nothing when it cannot be read.
  std::optional<std::string> read(const std::string& name) const { return scratch_.read(name); }
  // Sets up a file before the program starts (a record file of a scenario, say).
  void write(const std::string& name, const std::string& contents) const {
    scratch_.write(name, contents);
  }
  void remove(const std::string& name) const { scratch_.remove(name); }
  // The names of every file in the campaign, sorted.
  std::vector<std::string> listing() const { return scratch_.listing(); }

 private:
  test_support::ScratchCampaign scratch_;
  std::string dir_;
};

// The whole file at `path`; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Starts the program in `campaign.dir()` with `display` as its DISPLAY (null: none at all), its
// standard error going to the file `errorsTo` when one is named. Returns the child's pid, or -1.
inline pid_t startProgram(const Campaign& campaign, const char* display,
                          const std::string& errorsTo = "") {
  detail::Environment environment(display);
  const std::string dir = campaign.dir();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!errorsTo.empty()) {
      const int errors = open(errorsTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(127);
    }
    char* argv[] = {const_cast<char*>("tavrel"), nullptr};
    execve(TAVREL_BINARY, argv, environment.pointers.data());
    _exit(127);
  }
  return pid;
}

// How a run of the program ended: its exit code (-1 when it did not end in time) and what it
// wrote to standard error.
struct Ended {
  int code = -1;
  std::string errors;
};

// Runs the program without a usable display (DISPLAY unset when `display` is null, else set to
// it) and returns how it ended; one still running after `timeout` is killed.
inline Ended runWithoutWindow(const Campaign& campaign, const char* display,
                              Milliseconds timeout = kTimeout) {
  Ended result;
  // Beside the campaign, not in it: the run must be seen to leave the campaign alone.
  const std::string errors = campaign.dir() + ".errors";
  const pid_t pid = startProgram(campaign, display, errors);
  if (pid < 0) return result;
  int status = 0;
  const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout);
  if (!ended) {
    detail::reap(pid, SIGKILL, 1s);
  } else {
    result.code = detail::exitCode(status);
  }
  result.errors = readFile(errors);
  std::remove(errors.c_str());
  return result;
}

namespace detail {
// Holds the X server of a Program. A base class before XClient, so that the server is started
// before the connection to it is opened and stopped only after that connection was closed
// (Xlib ends the process when its server goes away under an open connection).
struct ServerHolder {
  explicit ServerHolder(const std::string& screen) : server(std::make_unique<XServer>(screen)) {}
  std::unique_ptr<XServer> server;
};
}  // namespace detail

// The program running on its own X server with its window found: an XClient on that window.
// Construction fails the test (non-fatally; check `started()`) when the window does not appear.
class Program : private detail::ServerHolder, public XClient {
 public:
  // The program's standard error goes to the file `errorsTo` when one is named. Its X server has
  // one screen of `screen` ("1024x768x24" unless told otherwise).
  explicit Program(const Campaign& campaign, const std::string& errorsTo = "",
                   const std::string& screen = "1024x768x24")
      : ServerHolder(screen), XClient(server->name()) {
    if (!server->running() || display() == nullptr) return;
    pid_ = startProgram(campaign, server->name().c_str(), errorsTo);
    if (pid_ < 0) {
      ADD_FAILURE() << "cannot start " << TAVREL_BINARY;
      return;
    }
    setAlive([this] { return running(); });
    if (!findWindow(pid_)) {
      ADD_FAILURE() << "the program's window did not appear";
      return;
    }
    // Once the first poll (after the whole start-up) has answered, two swaps put the program's
    // own drawing on screen.
    started_ = settle();
    if (!started_) ADD_FAILURE() << "the program draws no frames";
  }

  // A program still running is asked to close, and killed if it does not.
  ~Program() {
    if (pid_ <= 0 || exited_) return;
    sendClose();
    if (waitForExit(5s) < 0 && !exited_) detail::reap(pid_, SIGKILL, 1s);
  }

  bool started() const { return started_; }
  pid_t pid() const { return pid_; }
  const std::string& displayName() const { return server->name(); }

  // Sends the close request and returns the exit code (-1 if the program did not end in time,
  // 128 + the signal if a signal ended it).
  int closeAndWait(Milliseconds timeout = kTimeout) {
    sendClose();
    // With characters unsaved the program answers the first request with its offer to save
    // them; a second request ends it without saving.
    if (const int code = waitForExit(kOfferAnswered); code >= 0) return code;
    sendClose();
    return waitForExit(timeout);
  }
  static constexpr Milliseconds kOfferAnswered{1500};
  // The exit code once the program has ended, or -1 if it is still running after `timeout`.
  int waitForExit(Milliseconds timeout = kTimeout) {
    if (exited_) return exitCode_;
    if (pid_ <= 0) return -1;
    int status = 0;
    if (!waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout)) return -1;
    exited_ = true;
    exitCode_ = detail::exitCode(status);
    return exitCode_;
  }
  bool running() { return waitForExit(0ms) < 0 && !exited_ && pid_ > 0; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
  bool exited_ = false;
  int exitCode_ = -1;
};

}  // namespace e2e
