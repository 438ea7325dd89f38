// Reading what the game master types into the dice roller: a total, or the faces of physical dice
// read against the code, the wild die and the points to spend.

#include "roller/typed_faces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = TypedDice::Kind;
using Faces = std::vector<int>;

struct Case {
  const char* text;
  Kind kind;
  int total;
  Faces normal;
  Faces wild;
  const char* message;
};

void expectRead(const TypedDice& typed, const Case& c) {
  EXPECT_EQ(typed.kind, c.kind);
  EXPECT_EQ(typed.message, c.message);
  if (c.kind == Kind::Total || c.kind == Kind::Faces) {
    EXPECT_EQ(typed.total, c.total);
  }
  if (c.kind == Kind::Faces) {
    EXPECT_EQ(typed.normal, c.normal);
    EXPECT_EQ(typed.wild, c.wild);
  }
}

TEST(TypedFaces, TheFirstRollOfThreeDicePlusTwoWithTheWildDie) {
  const DiceCode code(3, 2);
  const Case cases[] = {
      {"", Kind::Nothing, 0, {}, {}, ""},
      {"   ", Kind::Nothing, 0, {}, {}, ""},
      // One number is the total as typed: the pips are not added.
      {"14", Kind::Total, 14, {}, {}, ""},
      {"0", Kind::Total, 0, {}, {}, ""},
      {"2147483647", Kind::Total, 2147483647, {}, {}, ""},
      // Faces: the last is the wild die, the pips are added.
      {"3 5 4", Kind::Faces, 14, {3, 5}, {4}, ""},
      {"  3   5 4 ", Kind::Faces, 14, {3, 5}, {4}, ""},
      // A wild 6 rolls again, as often as it shows 6.
      {"3 5 6", Kind::NextFace, 0, {}, {}, "The wild die shows 6: type its next face"},
      {"3 5 6 6", Kind::NextFace, 0, {}, {}, "The wild die shows 6: type its next face"},
      {"3 5 6 4", Kind::Faces, 20, {3, 5}, {6, 4}, ""},
      {"3 5 6 6 2", Kind::Faces, 24, {3, 5}, {6, 6, 2}, ""},
      // A wild die ending on 1 takes that 1 and the best normal die away, after 6s too.
      {"3 5 1", Kind::Faces, 5, {3, 5}, {1}, ""},
      {"3 5 6 1", Kind::Faces, 11, {3, 5}, {6, 1}, ""},
      // Refusals.
      {"3 0 4", Kind::Refused, 0, {}, {}, "A die shows 1 to 6, not 0"},
      {"3 7 4", Kind::Refused, 0, {}, {}, "A die shows 1 to 6, not 7"},
      {"3 5 14", Kind::Refused, 0, {}, {}, "A die shows 1 to 6, not 14"},
      {"3 5", Kind::Refused, 0, {}, {}, "Too few faces: 3D+2 with WD takes 3, 2 typed"},
      {"3 5 4 2", Kind::Refused, 0, {}, {}, "Too many faces: 3D+2 with WD takes 3, 4 typed"},
      {"3 5 6 4 2", Kind::Refused, 0, {}, {}, "Too many faces: the wild die stopped at 4"},
      {"3 x 4", Kind::Refused, 0, {}, {}, "\"x\" is not a number"},
      {"3d", Kind::Refused, 0, {}, {}, "\"3d\" is not a number"},
      {"-3", Kind::Refused, 0, {}, {}, "\"-3\" is not a number"},
      {"99999999999", Kind::Refused, 0, {}, {}, "9999999999... is too large"},
      {"2147483648", Kind::Refused, 0, {}, {}, "2147483648 is too large"},
      {"abcdefghijkl 4", Kind::Refused, 0, {}, {}, "\"abcdefghij...\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    expectRead(readTypedRoll(c.text, code, true), c);
  }
}

TEST(TypedFaces, OtherCodesAndTheWildDieOff) {
  struct CodeCase {
    DiceCode code;
    bool wild;
    Case c;
  };
  const CodeCase cases[] = {
      // Without the wild die every face is a normal die and a 6 or a 1 is only a face.
      {{3, 2}, false, {"2 4 6", Kind::Faces, 14, {2, 4, 6}, {}, ""}},
      {{3, 2}, false, {"1 1 6", Kind::Faces, 10, {1, 1, 6}, {}, ""}},
      {{3, 2},
       false,
       {"2 4 6 3", Kind::Refused, 0, {}, {}, "Too many faces: 3D+2 takes 3, 4 typed"}},
      {{3, -1}, false, {"2 4", Kind::Refused, 0, {}, {}, "Too few faces: 3D-1 takes 3, 2 typed"}},
      // No dice still rolls the wild die: its faces alone, and a 1 then loses only itself.
      {{0, 2}, true, {"6 3", Kind::Faces, 11, {}, {6, 3}, ""}},
      {{0, 2}, true, {"6 1", Kind::Faces, 8, {}, {6, 1}, ""}},
      {{0, 2}, false, {"3 4", Kind::Refused, 0, {}, {}, "0D+2 has no dice: type the total"}},
      {{0, 2}, false, {"5", Kind::Total, 5, {}, {}, ""}},
      // One die: its single face is a total; faces only come with a wild chain.
      {{1, 0}, true, {"6 2", Kind::Faces, 8, {}, {6, 2}, ""}},
      {{1, 0},
       true,
       {"4 2", Kind::Refused, 0, {}, {}, "Too many faces: 1D with WD takes 1, 2 typed"}},
      // Negative dice roll nothing but the wild die.
      {{-2, 0}, true, {"6 5", Kind::Faces, 11, {}, {6, 5}, ""}},
      {{5, 0}, true, {"1 2 3 6 6 6 1", Kind::Faces, 18, {1, 2, 3, 6}, {6, 6, 1}, ""}},
  };
  for (const CodeCase& cc : cases) {
    SCOPED_TRACE(toText(cc.code) + (cc.wild ? " WD \"" : " \"") + cc.c.text + "\"");
    expectRead(readTypedRoll(cc.c.text, cc.code, cc.wild), cc.c);
  }
}

TEST(TypedFaces, PointDiceEachRollAgainOnASix) {
  struct PointCase {
    int points;
    Case c;
  };
  const PointCase cases[] = {
      {2, {"3 4", Kind::Faces, 7, {3, 4}, {}, ""}},
      {2, {"6 3 4", Kind::Faces, 13, {6, 3, 4}, {}, ""}},
      {2, {"3 6 6 1", Kind::Faces, 16, {3, 6, 6, 1}, {}, ""}},
      {1, {"6 6 2", Kind::Faces, 14, {6, 6, 2}, {}, ""}},
      // A 1 on a point die is only a face.
      {2, {"1 1", Kind::Faces, 2, {1, 1}, {}, ""}},
      {2, {"3 6", Kind::NextFace, 0, {}, {}, "A point die shows 6: type its next face"}},
      {1, {"6 6", Kind::NextFace, 0, {}, {}, "A point die shows 6: type its next face"}},
      {2, {"9", Kind::Total, 9, {}, {}, ""}},
      {2, {"", Kind::Nothing, 0, {}, {}, ""}},
      {2, {"3 4 5", Kind::Refused, 0, {}, {}, "Too many faces: 2 CP roll 2 dice"}},
      {1, {"6 3 4", Kind::Refused, 0, {}, {}, "Too many faces: 1 CP roll 1 die"}},
      {3, {"3 4", Kind::Refused, 0, {}, {}, "Too few faces: 3 CP roll 3 dice, 2 typed"}},
      {3, {"6 3 4", Kind::Refused, 0, {}, {}, "Too few faces: 3 CP roll 3 dice, 2 typed"}},
      {2, {"0 4", Kind::Refused, 0, {}, {}, "A die shows 1 to 6, not 0"}},
      {2, {"4 b", Kind::Refused, 0, {}, {}, "\"b\" is not a number"}},
  };
  for (const PointCase& pc : cases) {
    SCOPED_TRACE(std::to_string(pc.points) + " CP \"" + pc.c.text + "\"");
    expectRead(readTypedPointDice(pc.c.text, pc.points), pc.c);
  }
}

}  // namespace
