// One frame of the players' window at 1920 x 1080 against one frame of the game master's map
// window, in the same run, on the demo map (data/demo/korvan.map6, 35 x 26, its generated
// background) with two player characters and an NPC on it, both at the start view:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/release/bench_players_frame
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only   (one command line)
//
// "game_master_map" draws the combat tool's map window (808 x 745 pixels of the 1024 x 768
// window) through the window tree, as a frame of the program does. "players_1920x1080" is a frame
// of the players' window in a hidden 1920 x 1080 window whose context shares the first one's
// objects: what the view compares to find a change, then its picture (the map with the fog, the
// figures it may show, the round and turn lines). Both end with glFinish, as a frame ends before
// its swap; the players' picture is made to be drawn at every iteration.
// "players_1920x1080_curtain" is the same frame behind the curtain: the window cleared and nothing
// drawn, the floor of any picture of that size. The windows have the buffers the program asks for.
// Besides the wall time, the processor time of the whole process is given: the software renderer
// draws on threads of its own.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <IL/ilut.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "combat/combat.h"
#include "map/map.h"
#include "map/party_sight.h"
#include "platform/window_library.h"
#include "players/players_view.h"
#include "records/campaign.h"
#include "rules/character.h"
#include "rules/skill.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"
#include "ui/window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPlayersWidth = 1920;
constexpr int kPlayersHeight = 1080;

class Root : public Window {
 public:
  Root() : Window(nullptr, 0, 0, 100, 100, "") {}
  void draw(float) override {}
};

// The window library's second window alone, as the program's: a hidden window sharing the
// current context's objects. Nothing is swapped.
class SecondWindowLibrary final : public glfw2::WindowLibrary {
 public:
  int init() override { return glfw2::kTrue; }
  void terminate() override {}
  int openWindow(int, int, int, int, int, int, int, int, int) override { return glfw2::kFalse; }
  int getWindowParam(int) override { return glfw2::kTrue; }
  void setKeyCallback(glfw2::KeyCallback) override {}
  void setMousePosCallback(glfw2::MousePosCallback) override {}
  void getMousePos(int* x, int* y) override { *x = *y = 0; }
  void setMousePos(int, int) override {}
  int getMouseWheel() override { return 0; }
  int getMouseButton(int) override { return glfw2::kRelease; }
  int getKey(int) override { return glfw2::kRelease; }
  void swapBuffers() override {}
  void swapBuffersAndWait() override {}
  bool eventsHandled() override { return false; }
  int openSecondWindow(int, int, int, int) override {
    // The buffers the program's window library asks for (platform/glfw/glfw3_library.cpp).
    main_ = glfwGetCurrentContext();
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    second_ = glfwCreateWindow(kPlayersWidth, kPlayersHeight, "players", nullptr, main_);
    glfwMakeContextCurrent(main_);
    return second_ != nullptr ? glfw2::kTrue : glfw2::kFalse;
  }
  bool secondWindowOpen() override { return second_ != nullptr; }
  void drawToSecondWindow(bool second) override {
    glfwMakeContextCurrent(second && second_ != nullptr ? second_ : main_);
  }
  void getSecondWindowSize(int* width, int* height) override {
    *width = kPlayersWidth;
    *height = kPlayersHeight;
  }

 private:
  GLFWwindow* main_ = nullptr;
  GLFWwindow* second_ = nullptr;
};

struct Scene {
  Scene() {
    if (glfwInit() != GLFW_TRUE) return;
    // The buffers the program asks for its main window (app/tavrel.cpp): no stencil.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    window = glfwCreateWindow(kScreenWidth, kScreenHeight, "bench", nullptr, nullptr);
    if (window == nullptr) return;
    glfwMakeContextCurrent(window);
    glewInit();
    setUpScreenState();
    ilInit();
    ilutRenderer(ILUT_OPENGL);
    textFont.loadFile(TAVREL_DATA_DIR "/verdana.glf", true);
    // The demo campaign's map and picture in a directory of its own.
    std::error_code error;
    fs::create_directories(directory, error);
    fs::copy_file(TAVREL_SOURCE_DIR "/data/demo/korvan.map6", directory / "korvan.map6",
                  fs::copy_options::overwrite_existing, error);
    fs::copy_file(TAVREL_DATA_DIR "/back.dds", directory / "back.dds",
                  fs::copy_options::overwrite_existing, error);
    fs::remove(directory / "korvan.seen", error);
    glfw2::setLibrary(&library);
    combat = new Combat(&root, Campaign(directory));
    if (combat->map == nullptr) return;
    const struct {
      const char* name;
      bool npc;
      int column, row;
    } figures[] = {{"Ada", false, 3, 4}, {"Bo", false, 5, 3}, {"Varn", true, 9, 6}};
    for (const auto& f : figures) {
      auto* c = new Character(f.npc);
      c->name = f.name;
      c->addSkill(new Skill("Perception", {2, 0}));
      placeCharacter(*c, *combat->map->cellAtIndex(f.column, f.row));
    }
    combat->sight->update();
    view = std::make_unique<PlayersView>(*combat);
    ready = view->open();
  }
  ~Scene() {
    view.reset();
    glfw2::setLibrary(nullptr);
    std::error_code error;
    fs::remove_all(directory, error);
  }

  GLFWwindow* window = nullptr;
  fs::path directory = fs::temp_directory_path() / "tavrel-bench-players";
  SecondWindowLibrary library;
  Root root;
  Combat* combat = nullptr;
  std::unique_ptr<PlayersView> view;
  bool ready = false;
};

Scene& scene() {
  static Scene s;
  return s;
}

void gameMasterMap(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready) {
    state.SkipWithError("no OpenGL context, map or second window");
    return;
  }
  glClearColor(0, 0, 0, 1);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    drawTree(s.combat->map, 1);
    glFinish();
  }
}

void playersWindow(benchmark::State& state, bool curtain) {
  Scene& s = scene();
  if (!s.ready) {
    state.SkipWithError("no OpenGL context, map or second window");
    return;
  }
  s.view->setCurtain(curtain);
  const int before = s.view->drawCount();
  for (auto _ : state) {
    s.view->invalidate();
    s.view->frame();
    s.library.drawToSecondWindow(true);
    glFinish();
    s.library.drawToSecondWindow(false);
  }
  state.counters["pictures"] = benchmark::Counter(static_cast<double>(s.view->drawCount() - before),
                                                  benchmark::Counter::kAvgIterations);
  s.view->setCurtain(false);
}

}  // namespace

// Wall time per frame, and the processor time of the whole process: the software renderer draws
// on threads of its own, which the calling thread's time would leave out.
BENCHMARK(gameMasterMap)
    ->Name("game_master_map")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(playersWindow, players_1920x1080, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// The floor of any picture there: the curtain, a cleared window and nothing drawn.
BENCHMARK_CAPTURE(playersWindow, players_1920x1080_curtain, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
