/*
 * Measures the text, wraps a label in a parentless window one unit larger each way, and hands that
 * window to `inputState`.
 */
#include "ui/balloon.h"

#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/text_font.h"

Balloon::Balloon(const std::string& text, float size) : Window(nullptr, 0, 0, 1, 1) {
  textSize = size;
  const float w = textFont.textWidth(text, size);
  const float h = static_cast<float>(TextFont::lineCount(text)) * size;
  new Label(this, text, 0.25f, 0.5f, w, h);
  width = w + 1;
  height = h + 1;
  inputState.replaceBalloon(this);
}
