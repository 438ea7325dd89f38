// One frame of the map window against a plain vertex-buffer renderer of exactly the same cells,
// both drawn into the map's viewport of a hidden 1024 x 768 window in the same run:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/release/bench_map_draw
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only   (one command line)
//
// Maps: the demo map (data/demo/korvan.map6, 35 x 26) on its generated background, and generated
// 100 x 100 and 200 x 200 maps on the same background, a quarter of their cells raised 0.5 to
// 2 m. Views: the start view (camera at height 20 over the ground origin) and one that shows the
// whole map. A frame is: clear, draw, wait for the renderer to finish (glFinish), as the program's
// frame does before its swap.
//
// The reference renderer ("buffers") holds every prism (top fan and side strip, as triangles with
// texture coordinates) in one vertex buffer and the outlines in another, and draws them with the
// map's depth rules and state set once per frame. It neither skips cells nor looks for changes.
// "project" is the real `Map` window drawn through the window tree, with its snapshot check of the
// cells included.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <IL/ilut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "map/map.h"
#include "map/map_file.h"
#include "map/texture_cache.h"
#include "ui/screen_state.h"
#include "ui/window.h"

namespace {

// The combat tool's place for the map: viewport 215, 23, 808 x 745 pixels.
constexpr float kMapX = 20.99609375f, kMapY = 3, kMapW = 78.90625f, kMapH = 97.00521f;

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

unsigned int background() {
  static unsigned int texture = loadImageTexture(TAVREL_DATA_DIR "/back.dds");
  return texture;
}

uint32_t mixBits(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

// The plain renderer of the reference.
class BufferRenderer {
 public:
  explicit BufferRenderer(const Map& map) {
    std::vector<float> faces, lines;
    auto put = [](std::vector<float>& out, const Vec3& p, float z) {
      out.insert(out.end(), {p.x, p.y, z, p.x / 26.5f, (p.y - 0.5f) / 26.5f});
    };
    for (const Cell* cell : map.cells) {
      const int n = cell->sideCount;
      const float h = cell->height;
      for (int j = 1; j + 1 < n; ++j) {
        put(faces, cell->corners[n - 1], h);
        put(faces, cell->corners[n - 1 - j], h);
        put(faces, cell->corners[n - 2 - j], h);
      }
      auto strip = [&](int k) { return std::pair{cell->corners[(k / 2) % n], k % 2 ? h : 0.0f}; };
      for (int k = 0; k < 2 * n; ++k) {
        const int order[3] = {k % 2 ? k + 1 : k, k % 2 ? k : k + 1, k + 2};
        for (int v : order) {
          const auto [p, z] = strip(v);
          put(faces, p, z);
        }
      }
      for (int i = 0; i < n; ++i) {
        put(lines, cell->corners[i], h);
        put(lines, cell->corners[(i + 1) % n], h);
        put(lines, cell->corners[i], 0);
        put(lines, cell->corners[i], h);
      }
    }
    faceCount_ = static_cast<GLsizei>(faces.size() / 5);
    lineCount_ = static_cast<GLsizei>(lines.size() / 5);
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.size() * 4), faces.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * 4), lines.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~BufferRenderer() { glDeleteBuffers(2, buffers_); }

  void draw(Map& map, unsigned int texture) {
    glViewport(215, 0, 808, 745);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    map.camera.setPerspective(0.404f, -0.3725f, 1, 1000);
    map.camera.loadView();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glVertexPointer(3, GL_FLOAT, 20, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 20, reinterpret_cast<const void*>(12));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 0.5f);
    glColor4f(1, 1, 1, 1);
    glDrawArrays(GL_TRIANGLES, 0, faceCount_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    glVertexPointer(3, GL_FLOAT, 20, nullptr);
    glDepthFunc(GL_LESS);
    glColor4f(0, 0, 0, 1);
    glDrawArrays(GL_LINES, 0, lineCount_);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(0, 0, kScreenWidth, kScreenHeight);
  }

 private:
  GLuint buffers_[2] = {};
  GLsizei faceCount_ = 0, lineCount_ = 0;
};

enum MapKind { kDemo, kGrid100, kGrid200 };

struct Scene {
  Root root;
  HexMap* map = nullptr;
  std::unique_ptr<BufferRenderer> reference;
};

Scene* scene(MapKind kind) {
  // Never destroyed: the scenes' buffers would outlive the context at exit.
  static auto& scenes = *new std::map<MapKind, std::unique_ptr<Scene>>;
  auto& slot = scenes[kind];
  if (slot) return slot.get();
  auto made = std::make_unique<Scene>();
  if (kind == kDemo) {
    std::ifstream in(TAVREL_SOURCE_DIR "/data/demo/korvan.map6");
    made->map = readMap(in, &made->root, [](const std::string&) { return background(); });
  } else {
    const int side = kind == kGrid100 ? 100 : 200;
    made->map = new HexMap(&made->root);
    made->map->layOutHexagons(side, side);
    made->map->backgroundTexture = background();
    for (int r = 0; r < side; ++r) {
      for (int c = 0; c < side; ++c) {
        const uint32_t bits = mixBits(static_cast<uint32_t>(c), static_cast<uint32_t>(r));
        if (bits % 4 != 0) continue;
        Cell& cell = *made->map->cellAtIndex(c, r);
        setCellHeight(cell, 0.5f + static_cast<float>((bits >> 8) % 4) * 0.5f);
      }
    }
  }
  if (made->map == nullptr) return nullptr;
  made->map->setGeometry(kMapX, kMapY, kMapW, kMapH);
  made->reference = std::make_unique<BufferRenderer>(*made->map);
  slot = std::move(made);
  return slot.get();
}

void placeCamera(Map& map, bool whole) {
  map.camera = Camera(0, 0, kMapStartHeight);
  if (!whole) return;
  const float w = 0.75f * static_cast<float>(map.columns) + 0.25f;
  const float h = static_cast<float>(map.rows);
  const float z = 1.05f * std::max(w / 0.808f, h / 0.745f);
  map.camera = Camera(w / 2, h / 2 + 0.25f, z);
}

void frame(benchmark::State& state, MapKind kind, bool whole, bool project) {
  if (context() == nullptr) {
    state.SkipWithError("no OpenGL context (no display)");
    return;
  }
  Scene* s = scene(kind);
  if (s == nullptr) {
    state.SkipWithError("the map could not be made");
    return;
  }
  placeCamera(*s->map, whole);
  glClearColor(0.7f, 0.7f, 0.7f, 1);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    if (project) {
      drawTree(&s->root, 1);
    } else {
      s->reference->draw(*s->map, s->map->backgroundTexture);
    }
    glFinish();
  }
}

#define MAP_CASE(name, kind, whole)                                                           \
  BENCHMARK_CAPTURE(frame, name##_project, kind, whole, true)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(frame, name##_buffers, kind, whole, false)->Unit(benchmark::kMillisecond)

MAP_CASE(demo_start, kDemo, false);
MAP_CASE(demo_whole, kDemo, true);
MAP_CASE(grid100_start, kGrid100, false);
MAP_CASE(grid100_whole, kGrid100, true);
MAP_CASE(grid200_start, kGrid200, false);
MAP_CASE(grid200_whole, kGrid200, true);

}  // namespace
