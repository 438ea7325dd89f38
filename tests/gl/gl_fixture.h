#pragma once
// In-process OpenGL for tests: one hidden 1024 x 768 GLFW 3 window for the whole test binary, with
// the OpenGL state and projection the program sets at start-up, and pixel probes.
//
//   class MyGlTest : public gl_test::GlTest {};
//   TEST_F(MyGlTest, ButtonBevel) {
//     auto* b = new Button(&root, "OK", 10, 10, 20, 5, "");
//     drawFrame();                                    // as one frame of the program draws
//     EXPECT_TRUE(gl_test::isGrey(pixelAt(11, 12), 0.7f));
//   }
//
// Each test starts as the program does after start-up: the state below, an identity model-view
// matrix, text size 2, a clean input state and a cleared picture. The font is loaded from the
// build's data folder once (`fontLoaded()` tells whether that worked; skip font-dependent probes
// with GTEST_SKIP when it did not). Without a display every test is skipped, unless the
// environment sets TAVREL_REQUIRE_DISPLAY (./test does): then a missing display, context or font
// fails the tests, so that a virtual display that did not start cannot pass for a green run.
//
// Pixel probes read the back buffer that the frame was drawn into; nothing is swapped.

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "process_state.h"
#include "ui/input_state.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"
#include "ui/window.h"

namespace gl_test {

// Whether a missing display or font is a failure rather than a reason to skip.
inline bool displayRequired() {
  const char* required = std::getenv("TAVREL_REQUIRE_DISPLAY");
  return required != nullptr && *required != '\0' && std::string_view(required) != "0";
}

// The one window and context of the test binary. Created at first use; terminated at exit.
class Context {
 public:
  static Context& instance() {
    static Context context;
    return context;
  }
  bool ok() const { return window_ != nullptr; }
  bool fontLoaded() const { return fontLoaded_; }
  void makeCurrent() {
    if (window_ != nullptr) glfwMakeContextCurrent(window_);
  }

 private:
  Context() {
    if (glfwInit() != GLFW_TRUE) return;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    window_ = glfwCreateWindow(kScreenWidth, kScreenHeight, "gl tests", nullptr, nullptr);
    if (window_ == nullptr) {
      glfwTerminate();
      return;
    }
    glfwMakeContextCurrent(window_);
    glewInit();
    // The program loads "verdana.glf" from its working directory; tests take the generated one.
    fontLoaded_ = textFont.loadFile(TAVREL_DATA_DIR "/verdana.glf", true);
  }
  ~Context() {
    if (window_ == nullptr) return;
    textFont.unload();
    glfwDestroyWindow(window_);
    glfwTerminate();
  }

  GLFWwindow* window_ = nullptr;
  bool fontLoaded_ = false;
};

using Rgba = std::array<int, 4>;

// The program's start-up state (viewport, culling, clear colour, blending, projection), then a
// cleared picture and frame step 4's state (depth test off).
inline void resetState() {
  setUpScreenState();
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
}

// The pixel at pixel column px and row py counted from the top, as the screen shows it.
inline Rgba pixel(int px, int py) {
  std::uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(px, kScreenHeight - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

// A 256 x 256 test texture whose texel (i, j) is (i, j, 128), so that a probed pixel tells which
// texel was drawn there; nearest filtering. The caller deletes it.
inline GLuint coordinateTexture() {
  std::vector<unsigned char> texels(256 * 256 * 4);
  for (int j = 0; j < 256; ++j) {
    for (int i = 0; i < 256; ++i) {
      unsigned char* t = &texels[static_cast<std::size_t>((j * 256 + i) * 4)];
      t[0] = static_cast<unsigned char>(i);
      t[1] = static_cast<unsigned char>(j);
      t[2] = 128;
      t[3] = 255;
    }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// The pixel that contains the point (x, y) in screen units.
inline Rgba pixelAt(float x, float y) {
  return pixel(static_cast<int>(std::floor(x * 10.24f)), static_cast<int>(std::floor(y * 7.68f)));
}

// Whether a colour channel is `level` (0..1) within a rounding tolerance.
inline bool near(int channel, float level, int tolerance = 3) {
  return std::abs(channel - static_cast<int>(std::lround(level * 255))) <= tolerance;
}
inline bool isGrey(const Rgba& c, float level, int tolerance = 3) {
  return near(c[0], level, tolerance) && near(c[1], level, tolerance) &&
         near(c[2], level, tolerance);
}

// The pixels of a screen-unit rectangle whose brightest channel exceeds `threshold`: their count
// and bounding box in pixels (top row, bottom row, left column, right column).
struct Ink {
  int count = 0;
  int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
  int redOnly = 0;  // inked pixels that are clearly red and not white
};

inline Ink inkIn(float x, float y, float width, float height, int threshold = 60) {
  Ink ink;
  const int x0 = static_cast<int>(std::floor(x * 10.24f));
  const int y0 = static_cast<int>(std::floor(y * 7.68f));
  const int x1 = static_cast<int>(std::ceil((x + width) * 10.24f));
  const int y1 = static_cast<int>(std::ceil((y + height) * 7.68f));
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      const Rgba c = pixel(px, py);
      if (std::max({c[0], c[1], c[2]}) <= threshold) continue;
      ++ink.count;
      ink.top = std::min(ink.top, py);
      ink.bottom = std::max(ink.bottom, py);
      ink.left = std::min(ink.left, px);
      ink.right = std::max(ink.right, px);
      if (c[0] > threshold && c[1] < c[0] / 4 && c[2] < c[0] / 4) ++ink.redOnly;
    }
  }
  return ink;
}

// A root like the application window: the whole screen, drawing nothing itself.
class Root : public Window {
 public:
  Root() : Window(nullptr, 0, 0, 100, 100, "") {}
  void draw(float) override {}
};

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Context& context = Context::instance();
    if (!context.ok()) {
      if (displayRequired()) FAIL() << "no OpenGL context (no display), and one is required";
      GTEST_SKIP() << "no OpenGL context (no display)";
    }
    context.makeCurrent();
    test_support::resetProcessState();
    textFont.textSize = 2;
    resetState();
  }
  void TearDown() override {
    root.destroyChildren();
    inputState.reset();
  }
  // After the test's own TearDown and members: a test may delete records of its own there.
  ~GlTest() override { test_support::resetProcessState(); }

  static bool fontLoaded() {
    const bool loaded = Context::instance().fontLoaded();
    if (!loaded && displayRequired()) ADD_FAILURE() << "no font in " TAVREL_DATA_DIR;
    return loaded;
  }

  // Frame steps 4 to 8: clear, the tree, the balloon, the drag image; then waits for the drawing.
  bool drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    root.visible = drawTree(&root, 1);
    if (inputState.balloon != nullptr) drawTree(inputState.balloon, 1);
    drawDragImage();
    glEnable(GL_DEPTH_TEST);
    glFinish();
    return root.visible;
  }

  Root root;
};

}  // namespace gl_test
