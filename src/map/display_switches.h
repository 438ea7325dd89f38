#pragma once
// The five process-wide display switches of the map: the combat tool's toolbar writes them, the
// map drawing reads them on every frame. All maps share them; all are off at start.

struct DisplaySwitches {
  bool light = false;       // "Light": darken cells by their light dice
  bool smoke = false;       // "Smoke": whiten cells by their cover dice
  bool protection = false;  // "Protection": green cells by their protection dice
  bool difficulty = false;  // "Difficulty": colour every cell by its terrain difficulty
  bool walls = false;       // "Walls": red lines on the sides that carry a wall
};

extern DisplaySwitches displaySwitches;
