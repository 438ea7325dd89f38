#pragma once
// What a figure on the map shows of its character's state: a ring round its foot in a colour of
// its own for each state, and a short word under its name, so that a wounded, stunned or fallen
// fighter can be told from a healthy one at a glance, and "Killed" from "Incapacitated".

#include <array>

class Character;

enum class FigureState {
  Healthy,
  Wounded,
  WoundedTwice,
  Incapacitated,
  MortallyWounded,
  Killed,
  Stunned,
  Unconscious,
};

// The state a figure shows. The gravest wins: killed, mortally wounded and incapacitated before
// being out cold (which a tumble causes at any wound level, and incapacitation brings with it),
// out cold before stunned, stunned before wounded.
FigureState figureState(const Character& character);

struct FigureMark {
  // Whether the figure wears a ring (every state but healthy), and its colour.
  bool ring = false;
  std::array<float, 3> colour = {1, 1, 1};
  // The word under the name; empty for a healthy figure.
  const char* word = "";
  // Whether the figure is out of the fight: its own colour is greyed.
  bool fallen = false;
  // Whether a cross is drawn over the figure (killed).
  bool crossed = false;
};

FigureMark figureMark(FigureState state);
