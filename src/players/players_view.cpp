/*
 * Runs a second window that shows the fight's map with only what the players may see. Once per
 * program frame the input events are handled first, since they may close the window, switch the
 * camera or open the menu; then the free camera moves, and a text signature of the visible state
 * is built. Only when that text differs from the last one, or a refresh was asked for, is the
 * second window made the drawing target, painted, swapped and released again. The signature and
 * the painting share the same decisions about fog, names and camera, so anything new that the
 * painting depends on must also enter the signature, or the window keeps its old picture.
 */
#include "players/players_view.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "combat/combat.h"
#include "fight/fight.h"
#include "map/camera_keys.h"
#include "map/display_switches.h"
#include "map/fog_draw.h"
#include "map/map.h"
#include "map/party_sight.h"
#include "platform/window_library.h"
#include "records/revealed_names.h"
#include "rules/character.h"
#include "rules/item.h"
#include "ui/input_state.h"
#include "ui/popup_menu.h"
#include "ui/text_font.h"

namespace {

// The window opens beside the main one, at this size; the game master moves it to the players'
// screen and makes it full screen there.
constexpr int kOpenWidth = 960;
constexpr int kOpenHeight = 540;
constexpr int kOpenGap = 16;

// The toolkit's units (ui/input_state.h) are kept, so that text and the menu look as they do on
// the game master's screen.

constexpr float kTextSize = 1.5f;
// The order is shared with the marks in menuEntries() and the actions in openMenu(), both matched
// by index; a new entry needs all three and kMenuCount changed together.
constexpr const char* kMenuLabels[] = {"Follow", "Current combatant", "Free", "Curtain"};
constexpr int kMenuCount = 4;

// The fog on the players' screen, drawn by the map with the cells' looks: a cell seen before is
// dimmed to this, nothing of a cell never seen shows (it is black). The walls show where the cells
// were seen.
constexpr float kRememberedBrightness = 0.45f;
// The circles of a blast lie this far above the ground where it went off.
constexpr float kBlastLift = 0.05f;
constexpr FogShades kPlayersWalls = {0, 0, true};

CellLook lookOf(Fog fog) {
  switch (fog) {
    case Fog::Unseen:
      return CellLook::Dark;
    case Fog::Remembered:
      return CellLook::Dimmed;
    case Fog::InView:
      break;
  }
  return CellLook::Clear;
}

// The map cell index of a cell of `map`, or -1.
long cellIndex(const Map& map, const Cell* cell) {
  // The subtraction gives a valid index only for a cell inside the block that starts at the map's
  // first cell, hence the ownership test before it. The fourth cell of the block yields 3, which
  // is also its index in the fog.
  if (cell == nullptr || !map.ownsCell(cell) || map.cells.empty()) return -1;
  return static_cast<long>(cell - map.cells.front());
}

// The toolkit's projection over a window of width x height pixels: one unit is 10.24 pixels
// across and 7.68 down, origin top-left, y downwards, z negated.
void loadUnitProjection(int width, int height) {
  const float unitsWide = static_cast<float>(width) / kPixelsPerUnitX;
  const float unitsHigh = static_cast<float>(height) / kPixelsPerUnitY;
  // Column-major, so m[12] and m[13] are the translation. A window 960 pixels wide spans 960 /
  // 10.24 = 93.75 units: x = 0 lands on -1 and x = 93.75 on 2 - 1 = 1. The negative m[5] turns y
  // over, so y = 0 lands on the top edge at 1.
  float m[16] = {};
  m[0] = 2 / unitsWide;
  m[5] = -2 / unitsHigh;
  m[10] = -1;
  m[12] = -1;
  m[13] = 1;
  m[15] = 1;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void box(float x, float y, float w, float h) {
  // Top-left, bottom-left, bottom-right, top-right: a front face on the mirrored screen.
  glBegin(GL_QUADS);
  glVertex2f(x, y);
  glVertex2f(x, y + h);
  glVertex2f(x + w, y + h);
  glVertex2f(x + w, y);
  glEnd();
}

}  // namespace

PlayersView::PlayersView(Combat& combat) : combat_(combat) {}

// close() writes to the combat tool, so that must still exist when the view is destroyed.
PlayersView::~PlayersView() {
  close();
}

bool PlayersView::open() {
  glfw2::WindowLibrary& library = glfw2::library();
  // An open window counts as success and is left as it is: menu, picture and draw count are not
  // reset.
  if (library.secondWindowOpen()) return true;
  if (library.openSecondWindow(kOpenWidth, kOpenHeight, 1024 + kOpenGap, 0) != glfw2::kTrue) {
    return false;
  }
  // State from an earlier opening must not leak into this one. The raised flag and the empty
  // signature make the first frame paint, and the count of pictures starts again. Camera mode and
  // curtain are kept.
  closeMenu();
  refresh_ = true;
  lastSignature_.clear();
  draws_ = 0;
  combat_.playersWindowOpen = true;
  return true;
}

// Also works with no window open: the menu and the flag in the combat tool are cleared either way.
void PlayersView::close() {
  glfw2::WindowLibrary& library = glfw2::library();
  if (library.secondWindowOpen()) library.closeSecondWindow();
  closeMenu();
  combat_.playersWindowOpen = false;
}

bool PlayersView::isOpen() const {
  return glfw2::library().secondWindowOpen();
}

void PlayersView::toggle() {
  if (isOpen()) {
    close();
  } else {
    open();
  }
}

void PlayersView::toggleFullScreen() {
  glfw2::WindowLibrary& library = glfw2::library();
  if (!library.secondWindowOpen()) return;
  library.setSecondWindowFullScreen(!library.secondWindowFullScreen());
  refresh_ = true;
}

void PlayersView::setCameraMode(PlayersCamera mode) {
  // Free starts where the players' view is now, so that choosing it moves nothing.
  if (mode == PlayersCamera::Free && mode_ != PlayersCamera::Free) free_ = viewCamera();
  // Assigned last because viewCamera() goes by the old mode_; set earlier, it would return free_
  // itself and the view would jump to wherever the free camera was left.
  mode_ = mode;
}

std::vector<std::string> PlayersView::menuEntries() const {
  std::vector<std::string> entries;
  // One of the first three is marked at a time, while the curtain's mark is independent of them.
  // Following with the curtain down gives "* Follow", "  Current combatant", "  Free" and "*
  // Curtain".
  const bool marked[kMenuCount] = {mode_ == PlayersCamera::Follow,
                                   mode_ == PlayersCamera::CurrentCombatant,
                                   mode_ == PlayersCamera::Free, curtain_};
  for (int i = 0; i < kMenuCount; ++i) {
    entries.push_back(std::string(marked[i] ? "* " : "  ") + kMenuLabels[i]);
  }
  return entries;
}

bool PlayersView::figureShown(const Character& character) const {
  const Map* map = combat_.map;
  if (map == nullptr) return false;
  const long index = cellIndex(*map, character.cell);
  if (index < 0) return false;
  // Without a sight object there is no fog to hide anything, so standing on a cell of this map is
  // enough.
  if (!combat_.sight) return true;
  return combat_.sight->fogAt(static_cast<std::size_t>(index)) == Fog::InView;
}

std::string PlayersView::nameShown(const Character& character) const {
  if (!character.isNPC || revealedNames.contains(character.name)) return character.name;
  return "?";
}

std::vector<std::string> PlayersView::turnLines() const {
  std::vector<std::string> lines;
  const Fight& fight = combat_.fight;
  if (!fight.fighting()) return lines;
  lines.push_back("Round " + std::to_string(fight.round()));
  for (const Character* c : fight.combatants()) {
    // Leaving the line out keeps a hidden combatant's presence secret. When the hidden one has the
    // turn, no line carries "> ", but the round is still listed.
    if (!figureShown(*c)) continue;
    lines.push_back((c == fight.current() ? "> " : "  ") + nameShown(*c));
  }
  return lines;
}

Camera PlayersView::viewCamera() const {
  switch (mode_) {
    case PlayersCamera::Free:
      return free_;
    case PlayersCamera::CurrentCombatant: {
      const Character* current = combat_.fight.current();
      const Map* map = combat_.map;
      // A combatant who is off the map or hidden is not followed, since centring on it would give
      // its place away; the view then stays at the last camera that frame() stored.
      if (current != nullptr && map != nullptr && cellIndex(*map, current->cell) >= 0 &&
          figureShown(*current)) {
        const Cell& cell = *current->cell;
        return Camera(cell.centre.x, cell.centre.y, cell.height + kMapStartHeight);
      }
      return overCombatant_;
    }
    case PlayersCamera::Follow:
      break;
  }
  // Follow reads the map's own camera anew at each call, so the view moves along with it. With no
  // map the camera stands over the origin.
  return combat_.map != nullptr ? combat_.map->camera : Camera(0, 0, kMapStartHeight);
}

void PlayersView::openMenu(int x, int y) {
  closeMenu();
  int width = 0, height = 0;
  glfw2::library().getSecondWindowSize(&width, &height);
  const std::vector<std::string> entries = menuEntries();
  // Indexed like the labels. The camera choices go through setCameraMode() rather than setting
  // mode_, so that Free takes over the present view.
  const std::function<void()> actions[kMenuCount] = {
      [this] { setCameraMode(PlayersCamera::Follow); },
      [this] { setCameraMode(PlayersCamera::CurrentCombatant); },
      [this] { setCameraMode(PlayersCamera::Free); },
      [this] { curtain_ = !curtain_; },
  };
  std::vector<PopupRow> rows;
  for (int i = 0; i < kMenuCount; ++i) {
    rows.push_back({entries[static_cast<std::size_t>(i)], actions[i]});
  }
  // Event and window sizes are in pixels, the menu works in units: a click at pixel (512, 384)
  // opens it at (50, 50).
  menu_ = new PopupMenu(
      nullptr, {static_cast<float>(x / kPixelsPerUnitX), static_cast<float>(y / kPixelsPerUnitY)},
      std::move(rows),
      {static_cast<float>(width / kPixelsPerUnitX), static_cast<float>(height / kPixelsPerUnitY)});
  // The menu deletes itself on closing, so this callback is what keeps menu_ from pointing at a
  // dead object.
  menu_->onClose = Callback(this, &PlayersView::menuClosed);
}

void PlayersView::closeMenu() {
  // menu_ is not cleared here but in menuClosed(), which the closing menu calls; deleting it here
  // as well would free it twice.
  if (menu_ != nullptr) menu_->close(nullptr);
}

int PlayersView::menuClosed(Window*) {
  menu_ = nullptr;
  return 0;
}

void PlayersView::handleInput() {
  using Kind = glfw2::SecondWindowEvent::Kind;
  glfw2::WindowLibrary& library = glfw2::library();
  for (const glfw2::SecondWindowEvent& event : library.takeSecondWindowEvents()) {
    // An earlier event of the same batch may have closed the window; the events left over are then
    // dropped.
    if (!library.secondWindowOpen()) break;
    switch (event.kind) {
      case Kind::Close:
        close();
        return;
      case Kind::Key:
        if (event.code == glfw2::kKeyF10) {
          close();
          return;
        }
        if (event.code == glfw2::kKeyF11) toggleFullScreen();
        if (event.code == glfw2::kKeyEsc) closeMenu();
        break;
      case Kind::DoubleClick:
        // Ignored while the menu is open, so that two quick clicks on an entry do not also switch
        // full screen.
        if (menu_ == nullptr) toggleFullScreen();
        break;
      case Kind::Press:
        if (event.code == glfw2::kMouseButtonLeft && menu_ != nullptr) {
          // The click may close the menu and so delete it; nothing after this call may use the old
          // pointer.
          menu_->clickAt(static_cast<float>(event.x / kPixelsPerUnitX),
                         static_cast<float>(event.y / kPixelsPerUnitY));
        }
        break;
      case Kind::Release:
        // A right click opens the menu, or closes it when it is open.
        if (event.code == glfw2::kMouseButtonRight) {
          if (menu_ != nullptr) {
            closeMenu();
          } else {
            openMenu(event.x, event.y);
          }
        }
        break;
      case Kind::Refresh:
        refresh_ = true;
        break;
      // Nothing to do: moveFreeCamera() asks for the keys' present state instead of tracking
      // presses and releases.
      case Kind::KeyUp:
        break;
    }
  }
}

void PlayersView::moveFreeCamera() {
  // Behind the curtain the camera stays put, so the view does not wander off unseen.
  if (mode_ != PlayersCamera::Free || curtain_) return;
  glfw2::WindowLibrary& library = glfw2::library();
  if (!library.secondWindowPointer(nullptr, nullptr)) return;
  // Keys held in either window count. The loop must not sleep while one is held.
  if (stepCameraByKeys(free_, [&library](int key) {
        return library.getSecondWindowKey(key) == glfw2::kPress || inputState.keyDown[key];
      }))
    inputState.redrawWanted = true;
}

std::string PlayersView::signature() const {
  // Everything the picture depends on, as text: compared with the last picture's.
  std::string s;
  char buffer[512];
  glfw2::WindowLibrary& library = glfw2::library();
  int width = 0, height = 0;
  library.getSecondWindowSize(&width, &height);
  const UnitPoint menuAt = menu_ != nullptr ? menu_->box()->absolutePosition() : UnitPoint{};
  // %a writes a float exactly, in hexadecimal, so even the smallest move changes the text, where
  // %f would round it away after six decimals.
  std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %a %a|", width, height,
                static_cast<int>(mode_), curtain_ ? 1 : 0, menu_ != nullptr ? 1 : 0, menuAt.x,
                menuAt.y);
  s += buffer;
  // The curtain hides all that follows, so changes on the map cause no new pictures while it is
  // down. Size, mode and menu still count.
  if (curtain_) return s;
  const Camera camera = viewCamera();
  for (const FrameRow& row : camera.frame) {
    std::snprintf(buffer, sizeof buffer, "%a %a %a|", row.x, row.y, row.z);
    s += buffer;
  }
  const Map* map = combat_.map;
  // The address stands for the identity of the map, so switching to another one is noticed.
  s += std::to_string(reinterpret_cast<std::uintptr_t>(map)) + "|";
  if (combat_.sight) s += std::to_string(combat_.sight->version()) + "|";
  // The switches matter only while the overlays are shared, because draw() otherwise uses default
  // ones. The walls switch is left out since draw() turns it off in either case.
  if (combat_.sight && combat_.sight->overlaysShown()) {
    std::snprintf(buffer, sizeof buffer, "o %d %d %d %d|", displaySwitches.light ? 1 : 0,
                  displaySwitches.smoke ? 1 : 0, displaySwitches.protection ? 1 : 0,
                  displaySwitches.difficulty ? 1 : 0);
    s += buffer;
  }
  s += std::to_string(revealedNames.version()) + "|";
  if (map != nullptr) {
    for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
      for (const Character* c : *roster) {
        const long index = cellIndex(*map, c->cell);
        // Hidden figures add nothing, so one that moves under the fog does not by itself cause a
        // new picture.
        if (index < 0 || c->cell->occupant != c || !figureShown(*c)) continue;
        std::snprintf(buffer, sizeof buffer, "%p %ld %d %d %d|", static_cast<const void*>(c), index,
                      c->woundLevel, c->stunCount, c->unconsciousRounds);
        s += buffer;
        s += nameShown(*c);
      }
    }
    s += std::to_string(reinterpret_cast<std::uintptr_t>(map->turnCharacter())) + "|";
  }
  for (const std::string& line : turnLines()) s += line + "|";
  for (const GrenadeInFlight& g : combat_.fight.grenades()) {
    if (!g.spot || g.grenade == nullptr) continue;
    std::snprintf(buffer, sizeof buffer, "g %a %a %d|", g.spot->x, g.spot->y, g.grenade->timer);
    s += buffer;
  }
  for (const Blast& b : combat_.fight.blasts()) {
    if (!b.at) continue;
    std::snprintf(buffer, sizeof buffer, "b %a %a %d %d %d %d|", b.at->x, b.at->y, b.radii[0],
                  b.radii[1], b.radii[2], b.radii[3]);
    s += buffer;
  }
  return s;
}

void PlayersView::frame() {
  glfw2::WindowLibrary& library = glfw2::library();
  if (!library.secondWindowOpen()) return;
  handleInput();
  // Checked again because handleInput() may just have closed the window, and there would be
  // nothing to draw to.
  if (!library.secondWindowOpen()) return;
  moveFreeCamera();
  // Remembered on every frame, even when nothing is painted, so that viewCamera() has a place to
  // stay once the turn ends or the combatant goes out of sight. In that case it returns the stored
  // camera and this changes nothing.
  if (mode_ == PlayersCamera::CurrentCombatant) overCombatant_ = viewCamera();
  std::string now = signature();
  if (!refresh_ && now == lastSignature_) return;
  lastSignature_ = std::move(now);
  refresh_ = false;
  int width = 0, height = 0;
  library.getSecondWindowSize(&width, &height);
  // From here to the matching call with false, drawing goes to the players' window; returning in
  // between would leave the main window's drawing in the wrong place.
  library.drawToSecondWindow(true);
  draw(width, height);
  library.swapSecondWindow();
  library.drawToSecondWindow(false);
  ++draws_;
}

void PlayersView::draw(int width, int height) {
  glViewport(0, 0, std::max(width, 0), std::max(height, 0));
  glClearColor(0, 0, 0, 1);
  // Nothing uses the window's stencil. Cleared with the depth, the words they share are written
  // whole: a software renderer would otherwise read every one back to keep the stencil's bits.
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Past this point the size is a divisor: a width of 0 would make the projection's scale 2 / 0.
  if (width <= 0 || height <= 0) return;
  // This context's own state: the toolkit's, over this window's pixels.
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  loadUnitProjection(width, height);
  Map* map = combat_.map;
  if (!curtain_ && map != nullptr) {
    MapDrawOptions options;
    options.camera = viewCamera();
    options.viewportWidth = static_cast<float>(width);
    options.viewportHeight = static_cast<float>(height);
    options.screenWidth = width;
    options.screenHeight = height;
    options.showsFigure = [this](const Character& c) { return figureShown(c); };
    options.figures.labelText = [this](const Character& c) { return nameShown(c); };
    options.showsPoint = [this, map](float x, float y) { return inView(*map, x, y); };
    // The fog comes first, so that the circles of the blasts lie over it.
    options.overGround = [this, map] {
      if (combat_.sight) drawFog(*map, *combat_.sight, kPlayersWalls);
      drawBlasts();
    };
    options.overGroundBoxes = blastBoxes();
    if (combat_.sight && combat_.sight->fogOn()) {
      const PartySight& sight = *combat_.sight;
      options.cellLook = [&sight](std::size_t cell) { return lookOf(sight.fogAt(cell)); };
      options.dimmedBrightness = kRememberedBrightness;
    }
    // The players see the walls where they have seen the cells (drawn with the fog), and the
    // game master's overlays only when shared ("Show players").
    const DisplaySwitches own = displaySwitches;
    // The switches are global and shared with the game master's window, so they are swapped only
    // for the length of drawWith() and put back right after it.
    if (!combat_.sight || !combat_.sight->overlaysShown()) displaySwitches = DisplaySwitches{};
    displaySwitches.walls = false;
    map->drawWith(options);
    displaySwitches = own;
    drawTurnLines();
  }
  // Outside the curtain's test and last, so that the menu lies on top and the curtain can be
  // lifted from it.
  if (menu_ != nullptr) drawTree(menu_, 1);
}

void PlayersView::drawTurnLines() {
  const std::vector<std::string> lines = turnLines();
  if (lines.empty() || !textFont.loaded) return;
  float widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, textFont.textWidth(line, kTextSize));
  const float x = 1, y = 1;
  glColor4f(0, 0, 0, 0.6f);
  // The panel reaches half a unit past the text at each side and a quarter above and below. Four
  // lines give a height of 4 * 1.5 + 0.5 = 6.5, from y = 0.75 to 7.25.
  box(x - 0.5f, y - 0.25f, widest + 1, static_cast<float>(lines.size()) * kTextSize + 0.5f);
  glColor4f(1, 1, 1, 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    textFont.drawString(lines[i], x, y + static_cast<float>(i) * kTextSize, kTextSize);
  }
}

bool PlayersView::inView(const Map& map, float x, float y) const {
  // A point outside the map has no cell, gets index -1 and so counts as not seen, with or without
  // fog.
  const long index = cellIndex(map, map.cellAt(x, y));
  return index >= 0 &&
         (!combat_.sight || combat_.sight->fogAt(static_cast<std::size_t>(index)) == Fog::InView);
}

float PlayersView::blastHeight(float x, float y) const {
  const Cell* cell = combat_.map != nullptr ? combat_.map->cellAt(x, y) : nullptr;
  return (cell != nullptr ? cell->height : 0.0f) + kBlastLift;
}

std::vector<MapDrawOptions::Box> PlayersView::blastBoxes() const {
  std::vector<MapDrawOptions::Box> boxes;
  for (const Blast& b : combat_.fight.blasts()) {
    if (!b.at) continue;
    float r = 0;
    // The largest radius covers all the bands. A blast at (10, 20) with radii 1, 2, 4 and 0 gets
    // the box from (6, 16) to (14, 24), flat at the height drawBlasts() uses for its circles.
    for (const int radius : b.radii) r = std::max(r, static_cast<float>(radius));
    const float z = blastHeight(b.at->x, b.at->y);
    boxes.push_back({{b.at->x - r, b.at->y - r, z}, {b.at->x + r, b.at->y + r, z}});
  }
  return boxes;
}

void PlayersView::drawBlasts() {
  const Map* map = combat_.map;
  if (map == nullptr) return;
  // With texturing left on, the lines would be tinted by whatever texture was bound last.
  glDisable(GL_TEXTURE_2D);
  for (const Blast& b : combat_.fight.blasts()) {
    if (!b.at) continue;
    const float z = blastHeight(b.at->x, b.at->y);
    glLineWidth(2);
    for (std::size_t band = 0; band < b.radii.size(); ++band) {
      if (b.radii[band] <= 0) continue;
      // Each further band is redder: green falls from 0.6 for the first to 0.4 * 0.6 = 0.24 for
      // the fourth.
      const float shade = 1 - 0.2f * static_cast<float>(band);
      glColor4f(1, shade * 0.6f, 0, 0.9f);
      glBegin(GL_LINE_LOOP);
      // The 48 points lie 7.5 degrees apart; GL_LINE_LOOP joins the last to the first, so the
      // starting point is not repeated.
      for (int i = 0; i < 48; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 48;
        const float r = static_cast<float>(b.radii[band]);
        glVertex3f(b.at->x + r * std::cos(a), b.at->y + r * std::sin(a), z);
      }
      glEnd();
    }
    // Line width and colour persist in the context, so both are reset for what is drawn next.
    glLineWidth(1);
  }
  glColor4f(0, 0, 0, 1);
}
