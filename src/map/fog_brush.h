#pragma once
// The game master's hand on the fog of war (map/party_sight.h), with three controls on the map's
// top strip beside the painting controls: "Fog" switches the brush on and off, the radius button
// ("Radius 1") counts 0 to 5 (a left click up, a right click down, round and round), "No fog"
// turns the fog off for this map (the players then see all of it), and "Show players" shares the
// overlays of the toolbar's display switches with the players' window.
//
// While the brush is on, a layer over the map below the strip takes the pointer: the left button
// reveals the cells within the radius of the cell under the pointer, the right button hides them,
// as long as the button is held and the pointer moves. The wheel and the middle button still
// steer the map's camera, and the pointer's hover goes on to the map. The memory is saved when
// the button comes up.
//
// Ownership: a child window of the map, made with it by the combat tool, which owns the map and
// the PartySight; the sight outlives nothing of the map, so it is forgotten (`forgetSight`)
// before it goes.

#include "ui/window.h"

class Map;
class PartySight;
class Switch;
class Button;

class FogBrush : public Window {
 public:
  static constexpr int kMaxRadius = 5;

  // Lays the controls and the layer on `map`.
  FogBrush(Map& map, PartySight& sight);

  void draw(float alpha) override;
  void mouseMoved(int dx, int dy) override;
  void mouseWheel(int delta) override;
  void buttonPressed(int button) override;
  void buttonReleased(int button) override;
  void clicked() override;
  void rightClicked() override;

  void forgetSight() { sight_ = nullptr; }
  bool brushOn() const { return visible; }
  int radius() const { return radius_; }

  // The controls' handlers (callback form).
  int brushSwitched(Window* sender);
  int radiusUp(Window* sender);
  int radiusDown(Window* sender);
  int fogSwitched(Window* sender);
  int shareSwitched(Window* sender);

  // Reveals (true) or hides the cells round the cell under the pointer.
  void stroke(bool reveal);

  Switch* brushSwitch = nullptr;
  Button* radiusButton = nullptr;
  Switch* noFogSwitch = nullptr;
  Switch* shareSwitch = nullptr;

 private:
  void showRadius();
  void finish();

  Map& map_;
  PartySight* sight_;
  int radius_ = 1;
  bool unsaved_ = false;
};
