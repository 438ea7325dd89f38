#pragma once
// How far a character may move and how short its move may be, whatever measures the way: the
// map's search colours its preview by these bounds, and the move dialogue refuses a length
// outside them.

class Character;

// The speed of a move, as an index. -1 (from speedFor) means the move is impossible.
enum MoveSpeed : int { NoSpeed = 0, Cautious = 1, NormalSpeed = 2, HighSpeed = 3, FullOut = 4 };

inline constexpr int kMoveSpeedCount = 5;

// A movement modifier of this value or below means that the move needs no roll; exactly this
// value is a move at normal speed, which ends the turn.
inline constexpr int kNoRoll = -100;

// The furthest c may go in its next move, in metres: its Move after no move yet, twice its Move
// after a cautious move, four times after a move at normal speed or faster, but only twice while
// it has more than one action left or has already acted this round. In doubles, so that a Move of
// any 32-bit value is exact.
double moveReach(const Character& c);

// The shortest next move c's speed so far allows: half its Move after a full-out move, 1 after a
// move at high speed, else 0.
int minimumMove(const Character& c);
