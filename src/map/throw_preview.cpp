/*
 * Works out what a grenade thrown at the hovered cell would do and draws it over the map in OpenGL
 * immediate mode, and also marks grenades already lying there. Map::previewThrow stores a throw
 * when the character's weapon is a grenade, and Map::shownThrow checks that stored throw against
 * the present turn and pointer, then builds a new one through throwPreviewFor. drawThrowPreview
 * turns the result into a line, blast circles and a label, taking the band and radii from the same
 * ThrowPreview, so picture and text agree.
 */
#include "map/throw_preview.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

#include "map/cell.h"
#include "map/label_drawing.h"
#include "map/map.h"
#include "rules/character.h"
#include "rules/item.h"

namespace {

constexpr float kPi = 3.14159265f;
// Sides of the polygon that stands for a circle: 48 gives one corner every 7.5 degrees.
constexpr int kCircleSegments = 48;
// Lines of the throw and the circles float this far over the ground they are drawn at.
constexpr float kLift = 0.05f;

// The line's colour by band: green near, through yellow and orange, red out of range.
constexpr LabelColour kBandColours[5] = {
    {0.3f, 1, 0.3f}, {0.6f, 1, 0.2f}, {1, 0.9f, 0.1f}, {1, 0.55f, 0.1f}, {1, 0.15f, 0.15f}};
// The blast's circles, the inner bands the hotter.
constexpr LabelColour kBlastColours[4] = {
    {1, 0.1f, 0.1f}, {1, 0.45f, 0}, {1, 0.8f, 0}, {1, 1, 0.6f}};

void circle(float x, float y, float z, float radius) {
  // The loop joins its last corner to the first by itself, so the angles stop one step short of a
  // full turn.
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < kCircleSegments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kCircleSegments;
    glVertex3f(x + radius * std::cos(a), y + radius * std::sin(a), z);
  }
  glEnd();
}

Box pointBox(const MapScreen& screen, Vec3 at) {
  const auto p = screen.project(at);
  // A point that does not project still gets a box, an empty one far off at -1000, so the caller
  // can add its label without a special case.
  if (!p) return {-1000, -1000, 0, 0};
  return {(*p)[0] - 0.3f, (*p)[1] - 0.3f, 0.6f, 0.6f};
}

}  // namespace

const char* throwBandName(ThrowBand band) {
  switch (band) {
    case ThrowBand::PointBlank:
      return "Point blank";
    case ThrowBand::Short:
      return "Short range";
    case ThrowBand::Medium:
      return "Medium range";
    case ThrowBand::Long:
      return "Long range";
    case ThrowBand::OutOfRange:
      break;
  }
  return "Out of range";
}

// Bounds are exclusive: with ranges {3, 10, 20, 40}, a distance of 9.9 is Short but exactly 10 is
// Medium, and 40 is out of range. A negative distance counts as 0. The index is cast straight to
// ThrowBand, so the enum must keep the order of the ranges.
ThrowBand throwBand(const std::array<int, 4>& ranges, float distance) {
  const float d = distance > 0 ? distance : 0;
  for (int band = 0; band < 4; ++band) {
    if (static_cast<float>(ranges[static_cast<std::size_t>(band)]) > d) {
      return static_cast<ThrowBand>(band);
    }
  }
  return ThrowBand::OutOfRange;
}

std::optional<ThrowPreview> throwPreviewFor(const Character& thrower, const Cell& target) {
  // The cast also gives null for a null weapon, so an unarmed thrower ends here too.
  const auto* grenade = dynamic_cast<const Grenade*>(thrower.weapon);
  if (grenade == nullptr || thrower.cell == nullptr) return std::nullopt;
  ThrowPreview preview;
  preview.thrower = &thrower;
  preview.target = &target;
  const Cell& from = *thrower.cell;
  preview.from = {from.centre.x, from.centre.y, from.height};
  preview.to = {target.centre.x, target.centre.y, target.height};
  // The same measure the throw itself takes.
  preview.distance = distance(&target, &from);
  preview.difficulty = grenade->difficultyAt(preview.distance);
  // A negative difficulty overrules the distance, so the band never names a range the grenade's
  // own rule refuses.
  preview.band =
      preview.difficulty < 0 ? ThrowBand::OutOfRange : throwBand(grenade->ranges, preview.distance);
  preview.radii = grenade->radii;
  preview.bandDice = grenade->bandDice;
  return preview;
}

std::string throwText(const ThrowPreview& preview) {
  char text[512];
  if (preview.band == ThrowBand::OutOfRange || preview.difficulty < 0) {
    std::snprintf(text, sizeof text, "%.1fm, Out of range", static_cast<double>(preview.distance));
  } else {
    std::snprintf(text, sizeof text, "%.1fm, %s, difficulty %d",
                  static_cast<double>(preview.distance), throwBandName(preview.band),
                  preview.difficulty);
  }
  return text;
}

// Keeps each circle at its band's index, so the colours still match when some are left out. Radii
// {2, 4, 4, 6} with dice in every band give {2, 4, 0, 6}.
std::array<float, 4> blastCircles(const ThrowPreview& preview) {
  std::array<float, 4> circles = {};
  int reached = 0;
  for (std::size_t band = 0; band < 4; ++band) {
    const int radius = preview.radii[band];
    if (radius <= reached) continue;
    // Raised before the dice are looked at, so a band without dice still hides a later band of the
    // same or smaller radius.
    reached = radius;
    if (preview.bandDice[band].dice > 0) circles[band] = static_cast<float>(radius);
  }
  return circles;
}

void drawThrowPreview(const ThrowPreview& preview, const MapScreen& screen, MapLabels& labels) {
  const LabelColour colour = kBandColours[static_cast<int>(preview.band)];
  // Over everything: the game master must see what the blast would catch, hills or not.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  const Vec3 a = preview.from, b = preview.to;
  // A wide black pass, then a narrower coloured one over it, leaves a dark edge that keeps the
  // line readable on any ground. The circles below are drawn the same way.
  for (int pass = 0; pass < 2; ++pass) {
    glLineWidth(pass == 0 ? 5.0f : 3.0f);
    if (pass == 0) {
      glColor4f(0, 0, 0, 0.8f);
    } else {
      glColor4f(colour[0], colour[1], colour[2], 1);
    }
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z + kLift);
    glVertex3f(b.x, b.y, b.z + kLift);
    glEnd();
  }
  if (preview.band != ThrowBand::OutOfRange) {
    const std::array<float, 4> circles = blastCircles(preview);
    for (std::size_t band = 0; band < 4; ++band) {
      if (circles[band] <= 0) continue;
      const LabelColour& c = kBlastColours[band];
      glLineWidth(4);
      glColor4f(0, 0, 0, 0.7f);
      circle(b.x, b.y, b.z + kLift, circles[band]);
      glLineWidth(2);
      glColor4f(c[0], c[1], c[2], 1);
      circle(b.x, b.y, b.z + kLift, circles[band]);
    }
  }
  glLineWidth(1);
  glEnable(GL_DEPTH_TEST);
  labels.add({pointBox(screen, b), {throwText(preview)}, {colour}});
}

std::string lyingGrenadeText(const LyingGrenade& grenade) {
  char text[512];
  // Zero and negative counts read alike, so a negative number of rounds is never shown.
  if (grenade.roundsLeft <= 0) {
    std::snprintf(text, sizeof text, "%s: goes off this round", grenade.name.c_str());
  } else {
    std::snprintf(text, sizeof text, "%s: %d round%s left", grenade.name.c_str(),
                  grenade.roundsLeft, grenade.roundsLeft == 1 ? "" : "s");
  }
  return text;
}

void drawLyingGrenade(const LyingGrenade& grenade, float height, const MapScreen& screen,
                      MapLabels& labels) {
  constexpr float kRadius = 0.2f;
  const float z = height + kLift;
  // With culling off the disc shows from either side; both switches are turned on again after the
  // drawing.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glColor4f(0.1f, 0.15f, 0.1f, 1);
  glBegin(GL_TRIANGLE_FAN);
  glVertex3f(grenade.x, grenade.y, z);
  // Runs one step further than circle does, because a fan does not close itself: the last point
  // repeats the first rim point.
  for (int i = 0; i <= kCircleSegments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kCircleSegments;
    glVertex3f(grenade.x + kRadius * std::cos(a), grenade.y + kRadius * std::sin(a), z);
  }
  glEnd();
  glLineWidth(3);
  glColor4f(1, 0.15f, 0.1f, 1);
  circle(grenade.x, grenade.y, z, kRadius);
  // A pin standing up from it, seen when the view is tilted.
  glBegin(GL_LINES);
  glVertex3f(grenade.x, grenade.y, z);
  glVertex3f(grenade.x, grenade.y, z + 0.5f);
  glEnd();
  glLineWidth(1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // The box spans the disc's corners and the pin's top, so the label keeps clear of the whole
  // mark; without a box no label is added.
  const auto box = screen.boxAround({{grenade.x - kRadius, grenade.y - kRadius, z},
                                     {grenade.x + kRadius, grenade.y + kRadius, z},
                                     {grenade.x, grenade.y, z + 0.5f}});
  if (box) labels.add({*box, {lyingGrenadeText(grenade)}, {{1, 0.55f, 0.2f}}});
}

// Returns true whenever the character holds a grenade, even if no empty cell is hovered and
// nothing is stored. The old throw is dropped first, so a false return leaves none behind.
bool Map::previewThrow(const Character& c) {
  throwPreview.reset();
  if (dynamic_cast<const Grenade*>(c.weapon) == nullptr) return false;
  clearPreview();
  if (hoveredCell != nullptr && hoveredCell->occupant == nullptr) {
    throwPreview = throwPreviewFor(c, *hoveredCell);
  }
  showPath = true;
  return true;
}

std::optional<ThrowPreview> Map::shownThrow() const {
  // Measured afresh at every frame from the thrower's cell now; shown only while its conditions
  // hold, so that nothing stale is drawn after the throw, a turn or a move of the pointer.
  if (!throwPreview || !showPath || hoveredCell == nullptr) return std::nullopt;
  const Character* turn = turnCharacter();
  // Thrower and target are compared by address, so the stored throw counts only for the very same
  // character and cell.
  if (turn == nullptr || turn != throwPreview->thrower || hoveredCell != throwPreview->target ||
      hoveredCell->occupant != nullptr) {
    return std::nullopt;
  }
  return throwPreviewFor(*turn, *hoveredCell);
}
