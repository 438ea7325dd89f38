#include "map/figure_drawing.h"

#include <GL/glew.h>

#include <cmath>

#include "map/cell.h"
#include "map/figure_marks.h"
#include "map/standee.h"
#include "rules/character.h"
#include "rules/faction.h"

namespace {

// Half extents of the flat marker around the middle of its cell.
constexpr float kMarkerHalfX = 0.3f;
constexpr float kMarkerHalfY = 0.35f;

// The band at the standee's top (map/standee.h) in the state's colour.
constexpr float kStandeeBand = 0.22f;

// The state ring round the figure's foot.
constexpr float kRingInner = 0.36f;
constexpr float kRingOuter = 0.47f;
constexpr int kRingSegments = 24;

// The outline of the figure whose turn it is: a white line on a wider black one, so that it stands
// out on any faction colour and any ground, a little outside the marker and the standee.
constexpr float kTurnOutlineGap = 0.08f;
constexpr float kTurnOutlineOuterWidth = 5;
constexpr float kTurnOutlineInnerWidth = 2;

// A figure that is out of the fight keeps a trace of its faction colour over a mid grey.
constexpr float kGreyedColourShare = 0.3f;
constexpr float kGreyLevel = 0.55f;

constexpr float kPi = 3.14159265f;

void markerQuad(float x, float y, float h, float grow) {
  const float hx = kMarkerHalfX + grow, hy = kMarkerHalfY + grow;
  glVertex3f(x + hx, y + hy, h);
  glVertex3f(x + hx, y - hy, h);
  glVertex3f(x - hx, y - hy, h);
  glVertex3f(x - hx, y + hy, h);
}

void vertex(Vec3 v) {
  glVertex3f(v.x, v.y, v.z);
}

void drawRing(const Cell& cell, const std::array<float, 3>& colour) {
  const float x = cell.centre.x, y = cell.centre.y, h = cell.height;
  glColor4f(colour[0], colour[1], colour[2], 1);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i <= kRingSegments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kRingSegments;
    glVertex3f(x + kRingOuter * std::cos(a), y + kRingOuter * std::sin(a), h);
    glVertex3f(x + kRingInner * std::cos(a), y + kRingInner * std::sin(a), h);
  }
  glEnd();
  // A thin black edge keeps a light ring apart from light ground.
  glColor4f(0, 0, 0, 1);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < kRingSegments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kRingSegments;
    glVertex3f(x + kRingOuter * std::cos(a), y + kRingOuter * std::sin(a), h);
  }
  glEnd();
}

// A cross over the corners a, b, c, d (in order round the shape): white on black.
void drawCross(const std::array<Vec3, 4>& corners) {
  for (int pass = 0; pass < 2; ++pass) {
    glLineWidth(pass == 0 ? 4.0f : 2.0f);
    const float c = static_cast<float>(pass);
    glColor4f(c, c, c, 1);
    glBegin(GL_LINES);
    vertex(corners[0]);
    vertex(corners[2]);
    vertex(corners[1]);
    vertex(corners[3]);
    glEnd();
  }
  glLineWidth(1);
}

std::array<Vec3, 4> markerCorners(const Cell& cell) {
  const float x = cell.centre.x, y = cell.centre.y, h = cell.height;
  return {Vec3{x + kMarkerHalfX, y + kMarkerHalfY, h}, Vec3{x + kMarkerHalfX, y - kMarkerHalfY, h},
          Vec3{x - kMarkerHalfX, y - kMarkerHalfY, h}, Vec3{x - kMarkerHalfX, y + kMarkerHalfY, h}};
}

}  // namespace

std::array<float, 3> figureColour(const Character& character) {
  std::array<float, 3> colour = {0, 0, 0};
  if (character.faction != nullptr) {
    colour = {character.faction->colour[0], character.faction->colour[1],
              character.faction->colour[2]};
  }
  if (figureMark(figureState(character)).fallen) {
    for (float& c : colour) c = kGreyedColourShare * c + (1 - kGreyedColourShare) * kGreyLevel;
  }
  return colour;
}

void drawFigures(const std::vector<Cell*>& occupied, const Character* turn, const MapScreen& screen,
                 const int scissor[4], const FigureDrawOptions& options, MapLabels& labels) {
  const bool upright = standeesShown(screen.tilt);
  const Vec3 side = standeeSide(screen.right);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);

  // The flat markers and the rings.
  const Cell* turnCell = nullptr;
  for (const Cell* cell : occupied) {
    const Character& occupant = *cell->occupant;
    if (&occupant == turn) turnCell = cell;
    const FigureMark mark = figureMark(figureState(occupant));
    const auto colour = figureColour(occupant);
    glColor4f(colour[0], colour[1], colour[2], 1);
    glBegin(GL_QUADS);
    markerQuad(cell->centre.x, cell->centre.y, cell->height, 0);
    glEnd();
    if (mark.ring) drawRing(*cell, mark.colour);
    if (mark.crossed) drawCross(markerCorners(*cell));
  }

  // The standees, once the view is tilted enough to show them.
  if (upright) {
    for (const Cell* cell : occupied) {
      const Character& occupant = *cell->occupant;
      const FigureMark mark = figureMark(figureState(occupant));
      const auto colour = figureColour(occupant);
      const auto body = standeeCorners(*cell, side, 0, kStandeeHeight, 0);
      const auto band =
          standeeCorners(*cell, side, kStandeeHeight - kStandeeBand, kStandeeHeight, 0);
      glColor4f(colour[0], colour[1], colour[2], 1);
      glBegin(GL_QUADS);
      for (const Vec3& v : body) vertex(v);
      glEnd();
      if (mark.ring) {
        glColor4f(mark.colour[0], mark.colour[1], mark.colour[2], 1);
        glBegin(GL_QUADS);
        for (const Vec3& v : band) vertex(v);
        glEnd();
      }
      glLineWidth(2);
      glColor4f(0, 0, 0, 1);
      glBegin(GL_LINE_LOOP);
      for (const Vec3& v : body) vertex(v);
      glEnd();
      glLineWidth(1);
      if (mark.crossed) drawCross(body);
    }
  }

  if (turnCell != nullptr) {
    // Cut to the viewport: a wide line near its edge would reach into the windows around.
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    const float widths[2] = {kTurnOutlineOuterWidth, kTurnOutlineInnerWidth};
    for (int pass = 0; pass < 2; ++pass) {
      glLineWidth(widths[pass]);
      const float c = static_cast<float>(pass);
      glColor4f(c, c, c, 1);
      glBegin(GL_LINE_LOOP);
      markerQuad(turnCell->centre.x, turnCell->centre.y, turnCell->height, kTurnOutlineGap);
      glEnd();
      if (upright) {
        glBegin(GL_LINE_LOOP);
        for (const Vec3& v : standeeCorners(*turnCell, side, 0, kStandeeHeight, kTurnOutlineGap)) {
          vertex(v);
        }
        glEnd();
      }
    }
    glLineWidth(1);
    glDisable(GL_SCISSOR_TEST);
  }
  glColor4f(0, 0, 0, 1);
  glEnable(GL_CULL_FACE);

  // The labels: the turn's first, so that it keeps the best place.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Cell* cell : occupied) {
      const Character& occupant = *cell->occupant;
      if ((pass == 0) != (&occupant == turn)) continue;
      std::vector<Vec3> points;
      for (const Vec3& v : markerCorners(*cell)) points.push_back(v);
      if (upright) {
        for (const Vec3& v : standeeCorners(*cell, side, 0, kStandeeHeight, 0)) points.push_back(v);
      }
      const auto box = screen.boxAround(points);
      if (!box) continue;
      const std::string text = options.labelText ? options.labelText(occupant) : occupant.name;
      if (text.empty()) {
        labels.keepClear(*box);
        continue;
      }
      const FigureMark mark = figureMark(figureState(occupant));
      MapLabel label{*box, {text}, {}};
      const float level = mark.fallen ? 0.7f : 1.0f;
      label.colours.push_back({level, level, level});
      if (options.stateWords && mark.word[0] != '\0') {
        label.lines.emplace_back(mark.word);
        // A dark word would vanish in its black rim.
        const float light = mark.colour[0] + mark.colour[1] + mark.colour[2];
        label.colours.push_back(light < 1 ? LabelColour{0.8f, 0.8f, 0.8f} : mark.colour);
      }
      labels.add(std::move(label));
    }
  }
}
