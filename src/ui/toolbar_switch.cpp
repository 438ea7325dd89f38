/*
 * Draws a switch whose look follows its state, with a lamp near the left edge. When off, the face
 * is left to the base class; when on, it is painted here from back to front: darkened fill, shadow
 * strips, bevel, shifted caption. The lamp comes last in both cases, so the face cannot cover it.
 */
#include "ui/toolbar_switch.h"

#include <GL/gl.h>

#include <utility>

namespace {
constexpr float kLampInset = 0.6f;
constexpr float kShadowWidth = 0.35f;
}  // namespace

ToolbarSwitch::ToolbarSwitch(Window* parent, std::string caption, float x, float y, float width,
                             float height, std::string name)
    : Switch(parent, std::move(caption), x, y, width, height, std::move(name)) {}

void ToolbarSwitch::draw(float alpha) {
  if (!state) {
    Switch::draw(alpha);
  } else {
    glColor4f(background.r * kPressedShade, background.g * kPressedShade,
              background.b * kPressedShade, alpha);
    fillBox(width, height);
    // The shadow the raised frame casts into the pressed face.
    const float shadow = kBevelDark * kPressedShade;
    glColor4f(shadow * 0.6f, shadow * 0.6f, shadow * 0.6f, alpha);
    fillBox(width, kShadowWidth);
    fillBox(kShadowWidth, height);
    drawBevel(width, height, kBevelDark * 0.6f, alpha, kBevelLight, alpha);
    // The matrix is restored after the caption, so the lamp below must add the push offset itself.
    glPushMatrix();
    glTranslatef(kPushOffset, kPushOffset, 0);
    glColor4f(foreground.r, foreground.g, foreground.b, alpha);
    drawText(caption);
    glPopMatrix();
  }
  const Colour lamp = state ? kLampOn : kLampOff;
  glPushMatrix();
  glTranslatef(kLampInset + (state ? kPushOffset : 0), (height - kLampSize) * 0.5f, 0);
  glColor4f(lamp.r, lamp.g, lamp.b, alpha);
  fillBox(kLampSize * 0.5f, kLampSize);
  glColor4f(0.2f, 0.2f, 0.2f, alpha);
  outlineBox(kLampSize * 0.5f, kLampSize);
  glPopMatrix();
}
