// A frame of a 200 x 200 map while a brush stroke runs over it, beside the frame of the same map
// left idle, both drawn into the map's viewport of a hidden 1024 x 768 window in the same run:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/release/bench_map_paint
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only   (one command line)
//
// The map has a quarter of its cells raised 0.5 to 2 m, and is seen whole. "idle" draws it
// through the window tree and changes nothing. "stroke" moves a raising brush of radius 2 one
// cell on along a row per frame, as a drag over the map does (the painter takes the motion, paints
// the cells the brush reaches and tells the drawing which cells changed), then draws the same way;
// every 150 frames the stroke ends and goes into the undo history, and the next begins.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <IL/ilut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "map/map.h"
#include "map/map_maker.h"
#include "map/map_painter.h"
#include "ui/screen_state.h"
#include "ui/window.h"

namespace {

constexpr float kMapX = 20.99609375f, kMapY = 3, kMapW = 78.90625f, kMapH = 97.00521f;
constexpr int kSide = 200;

class Root : public Window {
 public:
  Root() : Window(nullptr, 0, 0, 100, 100, "") {}
  void draw(float) override {}
};

GLFWwindow* context() {
  static GLFWwindow* window = [] {
    GLFWwindow* w = nullptr;
    if (glfwInit() != GLFW_TRUE) return w;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    w = glfwCreateWindow(kScreenWidth, kScreenHeight, "bench", nullptr, nullptr);
    if (w == nullptr) return w;
    glfwMakeContextCurrent(w);
    glewInit();
    setUpScreenState();
    ilInit();
    ilutRenderer(ILUT_OPENGL);
    return w;
  }();
  return window;
}

uint32_t mixBits(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

struct Scene {
  Root root;
  HexMap* map = nullptr;
  // Paints as the program's painter does, with the same report of changed cells.
  MapMaker maker{"."};
};

Scene& scene() {
  // Never destroyed: the map's buffers would outlive the context at exit.
  static Scene& s = *[] {
    auto* made = new Scene;
    made->map = new HexMap(&made->root);
    made->map->layOutHexagons(kSide, kSide);
    for (int r = 0; r < kSide; ++r) {
      for (int c = 0; c < kSide; ++c) {
        const uint32_t bits = mixBits(static_cast<uint32_t>(c), static_cast<uint32_t>(r));
        if (bits % 4 != 0) continue;
        setCellHeight(*made->map->cellAtIndex(c, r),
                      0.5f + static_cast<float>((bits >> 8) % 4) * 0.5f);
      }
    }
    made->map->setGeometry(kMapX, kMapY, kMapW, kMapH);
    const float w = 0.75f * kSide + 0.25f;
    const float h = kSide;
    made->map->camera = Camera(w / 2, h / 2 + 0.25f, 1.05f * std::max(w / 0.808f, h / 0.745f));
    made->maker.painter.settings.tool = BrushTool::Raise;
    made->maker.painter.settings.radius = 2;
    made->maker.painter.settings.step = 0.001f;
    made->maker.installed(made->map);
    made->maker.painter.attach(*made->map);
    return made;
  }();
  return s;
}

void frame(benchmark::State& state, bool painting) {
  if (context() == nullptr) {
    state.SkipWithError("no OpenGL context (no display)");
    return;
  }
  Scene& s = scene();
  MapPainter& painter = s.maker.painter;
  glClearColor(0.7f, 0.7f, 0.7f, 1);
  // The first draw builds what the drawing keeps; both cases start from there.
  drawTree(&s.root, 1);
  glFinish();
  int step = 0;
  for (auto _ : state) {
    if (painting) {
      const int column = step % 150 + 25;
      const int row = (step / 150) % 150 + 25;
      Cell* cell = s.map->cellAtIndex(column, row);
      const Vec3 hit{cell->centre.x, cell->centre.y, cell->height};
      if (step % 150 == 149) {
        painter.leftClicked(*s.map, cell, hit);
      } else {
        painter.pointerMoved(*s.map, cell, hit, true, false);
      }
      ++step;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    drawTree(&s.root, 1);
    glFinish();
  }
  painter.leftClicked(*s.map, nullptr, {});
}

BENCHMARK_CAPTURE(frame, grid200_idle, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, grid200_stroke, true)->Unit(benchmark::kMillisecond);

}  // namespace
