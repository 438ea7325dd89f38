/*
 * Draws captions in the foreground colour and, for fitted labels, works out how much of the text
 * has room. shownCaption measures from the text's left edge to rightLimit and cuts or wraps
 * accordingly; draw then sends the result to drawText, or places wrapped lines itself.
 */
#include "ui/label.h"

#include <GL/gl.h>

#include <utility>

#include "ui/text_font.h"

Label::Label(Window* parent, std::string caption, float x, float y, float width, float height,
             std::string name)
    : Window(parent, x, y, width, height, std::move(name)), caption(std::move(caption)) {
  textAlign = kAlignLeft;
}

void Label::draw(float alpha) {
  glColor4f(foreground.r, foreground.g, foreground.b, alpha);
  drawText(caption);
}

FittedLabel::FittedLabel(Window* parent, std::string caption, float x, float y, float width,
                         float height, std::string name)
    : Label(parent, std::move(caption), x, y, width, height, std::move(name)) {}

float FittedLabel::rightLimit() const {
  if (rightEdge >= 0) return rightEdge;
  return parent != nullptr ? parent->width : x + width;
}

std::string FittedLabel::shownCaption() const {
  // Where drawText starts a left-aligned caption of this many lines; a wrapped caption starts
  // where its first line would stand alone.
  const float lines = wrapWords ? 1.0f : static_cast<float>(TextFont::lineCount(caption));
  // With height 3, textSize 2 and one line this is (3 - 2 - 0.1) * 0.5 + 0.25 = 0.7; at x 5 and a
  // limit of 40 the room is then 34.05.
  const float left = ((height - lines * textSize) - 0.1f) * 0.5f + 0.25f;
  const float room = rightLimit() - x - left - kMargin;
  if (!wrapWords || textFont.textWidth(caption, textSize) <= room) {
    return textFont.fit(caption, room, textSize);
  }
  return textFont.fit(textFont.wrap(caption, room, textSize), room, textSize);
}

void FittedLabel::draw(float alpha) {
  glColor4f(foreground.r, foreground.g, foreground.b, alpha);
  const std::string shown = shownCaption();
  if (!wrapWords || TextFont::lineCount(shown) == 1) {
    drawText(shown);
    return;
  }
  // Uses the height of one line, so further lines run downwards from the place where a one-line
  // caption stands.
  const float top = ((height - textSize) - 0.1f) * 0.5f;
  textFont.drawString(shown, top + 0.25f, top, textSize);
}
