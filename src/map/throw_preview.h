#pragma once
// What the map shows of grenades. While the current combatant holds a grenade, hovering an empty
// cell shows the throw in place of a walking way: the line from the thrower to the cell in the
// colour of its range band, the band and the difficulty in words, and round the cell the circles
// of the blast's bands. A grenade thrown with a timer is drawn where it lies, with the rounds it
// has left.

#include <array>
#include <optional>
#include <string>

#include "map/camera.h"
#include "rules/dice_code.h"

class Cell;
class Character;
class Grenade;
class MapLabels;
struct MapScreen;

// The range bands of a throw, nearest first; beyond the last bound the throw is out of range.
enum class ThrowBand { PointBlank, Short, Medium, Long, OutOfRange };

// "Point blank", "Short range", "Medium range", "Long range", "Out of range".
const char* throwBandName(ThrowBand band);

// The band a throw of `distance` falls in over the grenade's range bounds: the first whose bound
// exceeds the distance, as the difficulty of the throw counts it.
ThrowBand throwBand(const std::array<int, 4>& ranges, float distance);

struct ThrowPreview {
  const Character* thrower = nullptr;
  const Cell* target = nullptr;
  Vec3 from;
  Vec3 to;
  float distance = 0;
  ThrowBand band = ThrowBand::OutOfRange;
  // The difficulty of the throw; -1 out of range.
  int difficulty = -1;
  std::array<int, 4> radii = {};
  std::array<DiceCode, 4> bandDice;
};

// The throw `thrower` would make at `target` with the grenade it wields; none when it wields no
// grenade or stands on no cell.
std::optional<ThrowPreview> throwPreviewFor(const Character& thrower, const Cell& target);

// The label at the target: "%.1fm, Short range, difficulty 12" (or "..., Out of range").
std::string throwText(const ThrowPreview& preview);

// The radii of the bands that catch anyone (dice above 0), each drawn as a circle; a band whose
// radius does not grow past the one before has no ring of its own and is left out (0 there).
std::array<float, 4> blastCircles(const ThrowPreview& preview);

// Draws the throw's line and circles in the map's view, and adds its label.
void drawThrowPreview(const ThrowPreview& preview, const MapScreen& screen, MapLabels& labels);

// A grenade counting down where it lies.
struct LyingGrenade {
  std::string name;
  float x = 0;
  float y = 0;
  // Its timer: the round ends still to pass before the one at which it goes off (0: this one).
  int roundsLeft = 0;
};

// "Frag: goes off this round", "Frag: 1 round left", "Frag: 3 rounds left".
std::string lyingGrenadeText(const LyingGrenade& grenade);

// Draws the grenade as a dark disc with a red rim on the top of the cell it lies on (height 0
// where there is none) and adds its label.
void drawLyingGrenade(const LyingGrenade& grenade, float height, const MapScreen& screen,
                      MapLabels& labels);
