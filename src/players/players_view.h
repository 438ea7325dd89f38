#pragma once
// The players' window: the map as the players see it, in a second top-level window for a TV or
// projector at the table, with the camera under the game master's control.
//
// What it shows: the map (ground, heights, walls, the picture) under the fog of war
// (map/party_sight.h): cells never seen dark, cells seen before dimmed without figures, cells
// seen now clear; the figures standing in clear cells with their state marks and names, NPCs as
// "?" until the game master reveals their names (records/revealed_names.h); the current
// combatant's outline; during a fight the round and the order of turns (names only); grenades
// counting down where they lie and the circles of a blast waiting to be resolved. What it never
// shows: any window of the game master's screen (it draws the map alone, never the window
// tree), the overlays of the toolbar, the path, numbers of characters or cells.
//
// Its own small menu, opened with a right click in it (the players have no pointer there) and
// closed by a choice, a click beside it, another right click or Escape, chooses the camera:
// "Follow" (the game master's), "Current combatant" (top-down over whoever has the turn) or
// "Free" (panned with the arrow and page keys while the pointer is over the window), and
// "Curtain", which blanks the window while the game master prepares. F11 or a
// double click makes it full screen on the screen it lies on, and back; F10 closes it, as does
// the window's close box. Closing it never ends the program.
//
// It draws only when something it shows has changed (a signature of all of it is compared at
// every frame of the program), and when the window system asks for a new picture.
//
// Ownership: the application window owns the view; the view points at the combat tool, which
// outlives it, and reads the map, the fight and the fog from there at every frame.

#include <cstdint>
#include <string>
#include <vector>

#include "map/camera.h"
#include "map/map.h"

class Character;
class Combat;
class PopupMenu;
class Window;

enum class PlayersCamera { Follow, CurrentCombatant, Free };

class PlayersView {
 public:
  explicit PlayersView(Combat& combat);
  ~PlayersView();
  PlayersView(const PlayersView&) = delete;
  PlayersView& operator=(const PlayersView&) = delete;

  // Opens the window beside the main one; false when the window library cannot.
  bool open();
  void close();
  bool isOpen() const;
  // "Players" and F10.
  void toggle();
  // F11 and a double click in it.
  void toggleFullScreen();

  // One frame's work, after the main window has drawn: the input of the players' window, its
  // keyboard camera, and a new picture when what it shows changed. Leaves the main window's
  // context current.
  void frame();

  PlayersCamera cameraMode() const { return mode_; }
  void setCameraMode(PlayersCamera mode);
  bool curtain() const { return curtain_; }
  void setCurtain(bool on) { curtain_ = on; }

  // The small menu (ui/popup_menu.h, drawn and fed by hand, since this window has no dispatcher
  // of its own): open or not; its entries as they read now.
  bool menuOpen() const { return menu_ != nullptr; }
  std::vector<std::string> menuEntries() const;

  // What the picture holds, as the drawing uses it (also for tests).
  // Whether the figure of `character` standing on the map is drawn: in a cell seen now.
  bool figureShown(const Character& character) const;
  // The name beside its marker: a player character's own, an NPC's once revealed, else "?".
  std::string nameShown(const Character& character) const;
  // The lines of the round and the order of turns, during a fight: "Round 2", then one line per
  // combatant whose figure is shown, the one who has the turn marked with "> ".
  std::vector<std::string> turnLines() const;
  // The camera the next picture is drawn with.
  Camera viewCamera() const;
  // Pictures drawn since the window opened.
  int drawCount() const { return draws_; }
  // The next frame draws a picture whether anything changed or not (the window system lost it;
  // a benchmark measures the drawing).
  void invalidate() { refresh_ = true; }

 private:
  void handleInput();
  // A right click opens the menu at pixel (x, y) of the window, a second one closes it.
  void openMenu(int x, int y);
  void closeMenu();
  // The menu's onClose.
  int menuClosed(Window* menu);
  void moveFreeCamera();
  std::string signature() const;
  void draw(int width, int height);
  void drawTurnLines();
  // Whether the players see the ground point (x, y) now.
  bool inView(const Map& map, float x, float y) const;
  // The circles of the blasts waiting to be resolved, where the players see them, at their
  // height over the ground point (x, y), and the boxes they lie in.
  void drawBlasts();
  float blastHeight(float x, float y) const;
  std::vector<MapDrawOptions::Box> blastBoxes() const;

  Combat& combat_;
  PlayersCamera mode_ = PlayersCamera::Follow;
  bool curtain_ = false;
  Camera free_{0, 0, 20};
  // The last top-down camera over the current combatant, kept while nobody has the turn.
  Camera overCombatant_{0, 0, 20};
  // The open menu, or none; it deletes itself when it closes.
  PopupMenu* menu_ = nullptr;
  bool refresh_ = true;
  std::string lastSignature_;
  int draws_ = 0;
};
