// Idle CPU and input latency of the real program on the demo campaign, for the binary named by
// $TAVREL_BINARY_UNDER_TEST (default: this build's tavrel). bench/idle.sh runs it for this build
// and for a build of another commit, in one run.
//
// Idle: the program is started on its own Xvfb with the demo campaign, left alone for a second,
// then its processor time (user + system, all threads, from /proc) over 20 s is reported as a
// share of one core.
//
// Latency: with the pointer at the map's middle, a wheel step is sent with XTest and the window
// is read back (a 64 x 64 pixel patch of the map away from the pointer, XGetImage) until the
// patch changes: the time from sending the event to the first changed read is one sample. Steps
// alternate forwards and backwards, a third of a second apart, so the program is idle (or, if it
// never idles, in the middle of some frame) when the event comes. The median and the 90th
// percentile of 40 samples are reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The program the helper starts (TAVREL_BINARY names this function).
const char* tavrelBinary();

#include "e2e_helper.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of a process so far, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are separated by single spaces.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool samePatch(const e2e::Image& a, const e2e::Image& b) {
  return a.pixels.size() == b.pixels.size() &&
         std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(),
                    [](const e2e::Pixel& p, const e2e::Pixel& q) { return p == q; });
}

TEST(IdleAndLatency, DemoCampaign) {
  // With $TAVREL_IDLE_PLAYERS set, the players' window is open beside the main one (on a screen
  // wide enough for both) while the program idles.
  const bool players = std::getenv("TAVREL_IDLE_PLAYERS") != nullptr;
  e2e::Campaign campaign;
  e2e::Program program(campaign, "", players ? "3000x1080x24" : "1024x768x24");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFrames(3));
  if (players) program.click(50, 1.5);  // "Players"
  // The pointer to the map's middle, where the wheel zooms about a fixed point.
  program.movePixels(619, 395);
  program.settle();
  std::this_thread::sleep_for(std::chrono::seconds(1));

  const double before = cpuSeconds(program.pid());
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(20));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double used = cpuSeconds(program.pid()) - before;
  std::printf("idle%s: %.3f s of processor time in %.1f s: %.2f %% of one core\n",
              players ? " with the players' window" : "", used, seconds, 100 * used / seconds);

  std::vector<double> samples;
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(330));
    const e2e::Image old = program.capture(760, 500, 64, 64);
    const auto sent = Clock::now();
    program.scroll(i % 2 == 0 ? 1 : -1);
    bool changed = false;
    while (Clock::now() - sent < std::chrono::seconds(2)) {
      if (!samePatch(program.capture(760, 500, 64, 64), old)) {
        changed = true;
        break;
      }
    }
    if (changed)
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  ASSERT_FALSE(samples.empty());
  std::sort(samples.begin(), samples.end());
  std::printf("latency: %zu samples, median %.1f ms, 90th percentile %.1f ms, min %.1f ms\n",
              samples.size(), samples[samples.size() / 2], samples[samples.size() * 9 / 10],
              samples.front());
  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace

const char* tavrelBinary() {
  const char* chosen = std::getenv("TAVREL_BINARY_UNDER_TEST");
  return chosen != nullptr ? chosen : TAVREL_DEFAULT_BINARY;
}
