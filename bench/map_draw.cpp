// One frame of the map window against plain vertex-buffer renderers of exactly the same cells,
// all drawn into the map's viewport of a hidden 1024 x 768 window in the same run:
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/release/bench_map_draw
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only   (one command line)
//
// Maps: the demo map (data/demo/korvan.map6, 35 x 26) on its generated background, and generated
// 100 x 100, 200 x 200 and 1000 x 1000 maps on the same background, a quarter of their cells
// raised 0.5 to 2 m. Views: the start view (camera at height 20 over the ground origin) and one
// that shows the whole map. A frame is: clear, draw, wait for the renderer to finish (glFinish),
// as the program's frame does before its swap.
//
// The reference renderers draw every prism (top fan and side strip, as triangles with texture
// coordinates) and the outlines with the map's depth rules and state set once per frame, and
// never look for changes. "buffers" holds everything in one vertex buffer and draws it all;
// "blocks" holds the cells in blocks of 16 x 16 and draws only the blocks in view (the floor for
// the large map, whose whole would not fit in unindexed buffers). "project" is the real `Map`
// window drawn through the window tree, with its change tracking included; its counters give the
// blocks it built and drew per frame. "grid1000_first" is the first frame of a freshly made
// 1000 x 1000 map at the start view, everything the drawing does before its first picture.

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

// The floor for maps too large to draw whole: the same prisms and outlines in one vertex buffer
// per block of 16 x 16 cells, indexed, each block drawn only when its bounding box meets the view
// (the same test the program makes). It neither looks for changes nor ever rebuilds: a block's
// buffers are made when it is first seen, which for every frame after the first is the same as
// having made them all beforehand, without the memory of a million cells' buffers.
class BlockRenderer {
 public:
  explicit BlockRenderer(const Map& map) {
    constexpr int side = 16;
    const int blockColumns = (map.columns + side - 1) / side;
    const int blockRows = (map.rows + side - 1) / side;
    blocks_.resize(static_cast<std::size_t>(blockColumns) * static_cast<std::size_t>(blockRows));
    for (int r = 0; r < map.rows; ++r) {
      for (int c = 0; c < map.columns; ++c) {
        Block& block = blocks_[static_cast<std::size_t>(r / side * blockColumns + c / side)];
        const Cell* cell = map.cellAtIndex(c, r);
        block.cells.push_back(cell);
        for (int i = 0; i < cell->sideCount; ++i) {
          const Vec3& p = cell->corners[i];
          const float low[3] = {p.x, p.y, std::min(0.0f, cell->height)};
          const float high[3] = {p.x, p.y, std::max(0.0f, cell->height)};
          for (int a = 0; a < 3; ++a) {
            block.min[a] =
                block.cells.size() == 1 && i == 0 ? low[a] : std::min(block.min[a], low[a]);
            block.max[a] =
                block.cells.size() == 1 && i == 0 ? high[a] : std::max(block.max[a], high[a]);
          }
        }
      }
    }
  }
  ~BlockRenderer() {
    for (Block& block : blocks_) glDeleteBuffers(2, block.buffers);
  }

  void draw(Map& map, unsigned int texture) {
    glViewport(215, 0, 808, 745);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    map.camera.setPerspective(0.404f, -0.3725f, 1, 1000);
    map.camera.loadView();
    float projection[16], view[16], m[16];
    map.camera.projectionMatrix(projection);
    map.camera.viewMatrix(view);
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 4; ++row) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * view[column * 4 + k];
        m[column * 4 + row] = sum;
      }
    }
    std::vector<Block*> visible;
    for (Block& block : blocks_) {
      if (inView(m, block)) visible.push_back(&block);
    }
    for (Block* block : visible) {
      if (block->buffers[0] == 0) build(*block);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 0.5f);
    glColor4f(1, 1, 1, 1);
    for (Block* block : visible) {
      glBindBuffer(GL_ARRAY_BUFFER, block->buffers[0]);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block->buffers[1]);
      glVertexPointer(3, GL_FLOAT, 20, nullptr);
      glTexCoordPointer(2, GL_FLOAT, 20, reinterpret_cast<const void*>(12));
      glDrawElements(GL_TRIANGLES, block->faceCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDepthFunc(GL_LESS);
    glColor4f(0, 0, 0, 1);
    for (Block* block : visible) {
      glBindBuffer(GL_ARRAY_BUFFER, block->buffers[0]);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block->buffers[1]);
      glVertexPointer(3, GL_FLOAT, 20, nullptr);
      glDrawElements(
          GL_LINES, block->lineCount, GL_UNSIGNED_SHORT,
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(block->faceCount) * 2));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(0, 0, kScreenWidth, kScreenHeight);
  }

 private:
  struct Block {
    std::vector<const Cell*> cells;
    float min[3] = {}, max[3] = {};
    GLuint buffers[2] = {};
    GLsizei faceCount = 0, lineCount = 0;
  };

  static bool inView(const float m[16], const Block& block) {
    float clip[8][4];
    for (int corner = 0; corner < 8; ++corner) {
      const float x = (corner & 1) ? block.max[0] : block.min[0];
      const float y = (corner & 2) ? block.max[1] : block.min[1];
      const float z = (corner & 4) ? block.max[2] : block.min[2];
      for (int row = 0; row < 4; ++row) {
        clip[corner][row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
      }
    }
    for (int axis = 0; axis < 3; ++axis) {
      bool allBelow = true, allAbove = true;
      for (const auto& c : clip) {
        allBelow = allBelow && c[axis] < -c[3];
        allAbove = allAbove && c[axis] > c[3];
      }
      if (allBelow || allAbove) return false;
    }
    return true;
  }

  static void build(Block& block) {
    std::vector<float> vertices;
    std::vector<uint16_t> faces, lines;
    for (const Cell* cell : block.cells) {
      const int n = cell->sideCount;
      const float h = cell->height;
      const auto top = static_cast<uint16_t>(vertices.size() / 5);
      for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
          const Vec3& p = cell->corners[i];
          vertices.insert(vertices.end(),
                          {p.x, p.y, pass == 0 ? h : 0, p.x / 26.5f, (p.y - 0.5f) / 26.5f});
        }
      }
      const auto bottom = static_cast<uint16_t>(top + n);
      for (int j = 1; j + 1 < n; ++j) {
        faces.insert(faces.end(),
                     {static_cast<uint16_t>(top + n - 1), static_cast<uint16_t>(top + n - 1 - j),
                      static_cast<uint16_t>(top + n - 2 - j)});
      }
      auto strip = [&](int k) {
        return static_cast<uint16_t>((k % 2 ? top : bottom) + (k / 2) % n);
      };
      for (int k = 0; k < 2 * n; ++k) {
        if (k % 2 == 0)
          faces.insert(faces.end(), {strip(k), strip(k + 1), strip(k + 2)});
        else
          faces.insert(faces.end(), {strip(k + 1), strip(k), strip(k + 2)});
      }
      for (int i = 0; i < n; ++i) {
        lines.insert(lines.end(),
                     {static_cast<uint16_t>(top + i), static_cast<uint16_t>(top + (i + 1) % n),
                      static_cast<uint16_t>(bottom + i), static_cast<uint16_t>(top + i)});
      }
    }
    block.faceCount = static_cast<GLsizei>(faces.size());
    block.lineCount = static_cast<GLsizei>(lines.size());
    faces.insert(faces.end(), lines.begin(), lines.end());
    glGenBuffers(2, block.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, block.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, block.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.size() * 2), faces.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  std::vector<Block> blocks_;
};

enum MapKind { kDemo, kGrid100, kGrid200, kGrid1000 };

struct Scene {
  Root root;
  HexMap* map = nullptr;
  std::unique_ptr<BufferRenderer> reference;
  std::unique_ptr<BlockRenderer> blocks;
};

// The generated maps: a quarter of the cells raised 0.5 to 2 m.
HexMap* generatedMap(Window* parent, int side) {
  auto* map = new HexMap(parent);
  map->layOutHexagons(side, side);
  map->backgroundTexture = background();
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      const uint32_t bits = mixBits(static_cast<uint32_t>(c), static_cast<uint32_t>(r));
      if (bits % 4 != 0) continue;
      Cell& cell = *map->cellAtIndex(c, r);
      setCellHeight(cell, 0.5f + static_cast<float>((bits >> 8) % 4) * 0.5f);
    }
  }
  map->setGeometry(kMapX, kMapY, kMapW, kMapH);
  return map;
}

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
    made->map = generatedMap(&made->root, kind == kGrid100 ? 100 : kind == kGrid200 ? 200 : 1000);
  }
  if (made->map == nullptr) return nullptr;
  made->map->setGeometry(kMapX, kMapY, kMapW, kMapH);
  // A million cells' worth of unindexed buffers would not fit; the largest map has only the
  // block floor.
  if (kind != kGrid1000) made->reference = std::make_unique<BufferRenderer>(*made->map);
  made->blocks = std::make_unique<BlockRenderer>(*made->map);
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

enum Renderer { kProject, kBuffers, kBlocks };

void frame(benchmark::State& state, MapKind kind, bool whole, Renderer renderer) {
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
  const Map::DrawCounts before = s->map->drawCounts();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    if (renderer == kProject) {
      drawTree(&s->root, 1);
    } else if (renderer == kBuffers) {
      s->reference->draw(*s->map, s->map->backgroundTexture);
    } else {
      s->blocks->draw(*s->map, s->map->backgroundTexture);
    }
    glFinish();
  }
  if (renderer == kProject) {
    const Map::DrawCounts after = s->map->drawCounts();
    state.counters["blocks_built"] = static_cast<double>(after.blocksBuilt - before.blocksBuilt);
    state.counters["blocks_drawn"] =
        benchmark::Counter(static_cast<double>(after.blocksDrawn - before.blocksDrawn),
                           benchmark::Counter::kAvgIterations);
  }
}

// The first frame of a freshly made 1000 x 1000 map at the start view: everything the drawing
// does before the first picture (the blocks measured, those in view built), made anew for every
// iteration.
void firstFrame(benchmark::State& state) {
  if (context() == nullptr) {
    state.SkipWithError("no OpenGL context (no display)");
    return;
  }
  Root root;
  glClearColor(0.7f, 0.7f, 0.7f, 1);
  for (auto _ : state) {
    state.PauseTiming();
    HexMap* map = generatedMap(&root, 1000);
    state.ResumeTiming();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    drawTree(&root, 1);
    glFinish();
    state.PauseTiming();
    delete map;
    state.ResumeTiming();
  }
}

#define MAP_CASE(name, kind, whole)                                                               \
  BENCHMARK_CAPTURE(frame, name##_project, kind, whole, kProject)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(frame, name##_buffers, kind, whole, kBuffers)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(frame, name##_blocks, kind, whole, kBlocks)->Unit(benchmark::kMillisecond)

MAP_CASE(demo_start, kDemo, false);
MAP_CASE(demo_whole, kDemo, true);
MAP_CASE(grid100_start, kGrid100, false);
MAP_CASE(grid100_whole, kGrid100, true);
MAP_CASE(grid200_start, kGrid200, false);
MAP_CASE(grid200_whole, kGrid200, true);
BENCHMARK_CAPTURE(frame, grid1000_start_project, kGrid1000, false, kProject)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, grid1000_start_blocks, kGrid1000, false, kBlocks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrame)->Name("grid1000_first_project")->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
