#pragma once
// A window that carries a character when it is dragged (a row of a character list). The map takes
// such a window dropped on a cell as the request to place that character there; any other window
// dropped on the map is refused without effect.

class Character;

class CharacterCarrier {
 public:
  virtual ~CharacterCarrier() = default;

  // The character the window stands for, or none when it has no record (yet).
  virtual Character* carriedCharacter() const = 0;
};
