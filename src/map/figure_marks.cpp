/*
 * Reduces a character's wound level and unconscious rounds to a single state, then gives the ring,
 * word and flags that go with a state. The two functions share no data: the result of the first is
 * the argument of the second.
 */
#include "map/figure_marks.h"

#include "rules/character.h"

FigureState figureState(const Character& character) {
  switch (character.woundLevel) {
    case WoundLevel::Killed:
      return FigureState::Killed;
    case WoundLevel::MortallyWounded:
      return FigureState::MortallyWounded;
    case WoundLevel::Incapacitated:
      return FigureState::Incapacitated;
    default:
      break;
  }
  // Tested between the two switches because the round counter stands apart from the wound level:
  // Wounded with 3 rounds left shows Unconscious, while Killed with 3 rounds left has already
  // returned above.
  if (character.unconsciousRounds != 0 || character.woundLevel == WoundLevel::Unconscious) {
    return FigureState::Unconscious;
  }
  switch (character.woundLevel) {
    case WoundLevel::Stunned:
      return FigureState::Stunned;
    case WoundLevel::WoundedTwice:
      return FigureState::WoundedTwice;
    case WoundLevel::Wounded:
      return FigureState::Wounded;
    default:
      return FigureState::Healthy;
  }
}

FigureMark figureMark(FigureState state) {
  // Colours far apart in hue and lightness, none of them the white and black of the turn's
  // outline: yellow, orange, red, purple, dark grey, cyan, pink.
  switch (state) {
    case FigureState::Healthy:
      return {};
    case FigureState::Wounded:
      // The values fill FigureMark by position, so swapping its last two fields would silently
      // exchange fallen and crossed.
      return {true, {1, 0.9f, 0.1f}, "Wounded", false, false};
    case FigureState::WoundedTwice:
      return {true, {1, 0.5f, 0}, "Wounded x2", false, false};
    case FigureState::Incapacitated:
      return {true, {0.95f, 0.1f, 0.1f}, "Incapacitated", true, false};
    case FigureState::MortallyWounded:
      return {true, {0.65f, 0.2f, 0.95f}, "Mortal wound", true, false};
    case FigureState::Killed:
      return {true, {0.25f, 0.25f, 0.25f}, "Killed", true, true};
    case FigureState::Stunned:
      return {true, {0.1f, 0.85f, 1}, "Stunned", false, false};
    case FigureState::Unconscious:
      return {true, {1, 0.45f, 0.75f}, "Unconscious", false, false};
  }
  return {};
}
