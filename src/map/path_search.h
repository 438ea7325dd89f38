#pragma once
// Movement on the map: the steps of a searched way with their colours, the speed of a move and the
// difficulty rules of moving. The search itself and the move along the committed path are
// operations of Map (map/map.h): computePreview, commitPreview, clearPath, clearPreview and
// executeMove, implemented in path_search.cpp.

#include <cstdint>

#include "rules/movement.h"

class Cell;
class Character;

// One cell of a path with the colour of its part of the path line.
struct PathStep {
  Cell* cell = nullptr;
  float red = 0;
  float green = 0;
  float blue = 0;
};

// "no", "cautious", "normal", "high", "full out"; the empty string outside 0..4.
const char* moveSpeedName(int speed);

// The speed a move of `length` metres needs for c (c's `move` is m): 0 up to 0, 1 up to m/2, 2 up
// to m, 3 up to 2m, 4 up to 4m, -1 beyond. Each bound belongs to the lower band.
int speedFor(const Character& c, float length);

// Speed modifier of the movement difficulty by speed (rows) and terrain level (columns, levelOf of
// the terrain difficulty). A value of -100 or below means that no movement roll is needed; the
// total difficulty of a move is the terrain difficulty plus the modifier.
//
// Speed 0 ("no") has no row in the rules. Row 0 holds the "no roll" value of the cautious row, so
// that a move of no length (or a character whose speed is still "no") needs no roll and, unlike a
// normal-speed move (-100), does not end the turn.
inline constexpr int32_t kMoveTableMin = INT32_MIN;
inline constexpr int32_t moveTable[kMoveSpeedCount][6] = {
    {kMoveTableMin, kMoveTableMin, kMoveTableMin, kMoveTableMin, kMoveTableMin, kMoveTableMin},
    {kMoveTableMin, kMoveTableMin, kMoveTableMin, -5, -5, -10},
    {kNoRoll, kNoRoll, kNoRoll, 0, 0, 0},
    {0, 0, 0, 5, 10, 10},
    {5, 5, 5, 15, 20, 20},
};

// moveTable for any speed and level: a speed below 0 reads row 0 and one above 4 row 4 (a found
// way can measure a hair over 4 x move through float rounding); levels are clamped to 0..5.
int32_t moveModifier(int speed, int level);

// Applies the consequences of a failed movement roll that fell short by `margin` to c and answers
// the divisor of the path (1, 2 or 4): 1-3 a slight slip, 4-6 a slip and one speed step lower,
// 7-10 a fall that ends the round, 11 and more a tumble that knocks c out for 2 rounds. A margin
// of 0 or less is no failure: nothing changes and the divisor is 1.
int moveFailure(int margin, Character& c);
