/*
 * Showing sets a deadline on the injected clock, and drawing checks it: each frame drawn in time
 * requests another, until one finds the deadline passed and hides the box. Showing again replaces
 * message, width and deadline.
 */
#include "ui/toast.h"

#include <GL/gl.h>

#include <chrono>
#include <utility>

#include "ui/text_font.h"

namespace {
constexpr float kPadding = 0.6f;

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Toast::Toast(Window* parent, float x, float y, float height)
    : Window(parent, x, y, 1, height), clock(steadySeconds) {
  visible = false;
  textSize = kTextSize;
  background = {1, 0.93f, 0.6f, 1};
}

void Toast::show(std::string text) {
  message = std::move(text);
  // Padding goes on both sides: a message 5 units wide makes the box 6.2.
  width = textFont.textWidth(message, textSize) + 2 * kPadding;
  until_ = clock() + kShownSeconds;
  visible = true;
}

bool Toast::showing() const {
  return visible && clock() < until_;
}

void Toast::draw(float alpha) {
  if (!showing()) {
    visible = false;
    return;
  }
  inputState.redrawWanted = true;
  Window::draw(alpha);
  glColor4f(foreground.r, foreground.g, foreground.b, alpha);
  textFont.drawString(message, kPadding, (height - textSize - 0.1f) * 0.5f, textSize);
}

void Toast::clicked() {
  visible = false;
  Window::clicked();
}
