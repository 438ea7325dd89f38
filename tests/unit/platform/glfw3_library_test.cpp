// The parts of the GLFW 3 layer that need no display: key translation and the wheel position.
#include "platform/glfw/glfw3_library.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

using namespace glfw2;

// Every GLFW 3 key that has a GLFW 2 code, with that code. Keys not listed have none.
const std::map<int, int> kExpected = [] {
  std::map<int, int> m = {
      {GLFW_KEY_SPACE, 32},        {GLFW_KEY_APOSTROPHE, 39},    {GLFW_KEY_COMMA, 44},
      {GLFW_KEY_MINUS, 45},        {GLFW_KEY_PERIOD, 46},        {GLFW_KEY_SLASH, 47},
      {GLFW_KEY_SEMICOLON, 59},    {GLFW_KEY_EQUAL, 61},         {GLFW_KEY_LEFT_BRACKET, 91},
      {GLFW_KEY_BACKSLASH, 92},    {GLFW_KEY_RIGHT_BRACKET, 93}, {GLFW_KEY_GRAVE_ACCENT, 96},
      {GLFW_KEY_ESCAPE, 257},      {GLFW_KEY_UP, 283},           {GLFW_KEY_DOWN, 284},
      {GLFW_KEY_LEFT, 285},        {GLFW_KEY_RIGHT, 286},        {GLFW_KEY_LEFT_SHIFT, 287},
      {GLFW_KEY_RIGHT_SHIFT, 288}, {GLFW_KEY_LEFT_CONTROL, 289}, {GLFW_KEY_RIGHT_CONTROL, 290},
      {GLFW_KEY_LEFT_ALT, 291},    {GLFW_KEY_RIGHT_ALT, 292},    {GLFW_KEY_TAB, 293},
      {GLFW_KEY_ENTER, 294},       {GLFW_KEY_BACKSPACE, 295},    {GLFW_KEY_INSERT, 296},
      {GLFW_KEY_DELETE, 297},      {GLFW_KEY_PAGE_UP, 298},      {GLFW_KEY_PAGE_DOWN, 299},
      {GLFW_KEY_HOME, 300},        {GLFW_KEY_END, 301},          {GLFW_KEY_KP_DIVIDE, 312},
      {GLFW_KEY_KP_MULTIPLY, 313}, {GLFW_KEY_KP_SUBTRACT, 314},  {GLFW_KEY_KP_ADD, 315},
      {GLFW_KEY_KP_DECIMAL, 316},  {GLFW_KEY_KP_EQUAL, 317},     {GLFW_KEY_KP_ENTER, 318},
  };
  for (int i = 0; i <= 9; ++i) m[GLFW_KEY_0 + i] = '0' + i;
  for (int i = 0; i < 26; ++i) m[GLFW_KEY_A + i] = 'A' + i;
  for (int i = 0; i < 25; ++i) m[GLFW_KEY_F1 + i] = 258 + i;
  for (int i = 0; i <= 9; ++i) m[GLFW_KEY_KP_0 + i] = 302 + i;
  return m;
}();

TEST(KeyTranslation, EveryGlfw3KeyHasItsGlfw2CodeOrNone) {
  for (int key = GLFW_KEY_UNKNOWN; key <= GLFW_KEY_LAST; ++key) {
    const auto expected = kExpected.find(key);
    EXPECT_EQ(translateKey(key), expected == kExpected.end() ? kKeyUnknown : expected->second)
        << "GLFW 3 key " << key;
  }
  // Every GLFW 2 special key 256 to 318 is reachable, and by one key only.
  std::map<int, int> byCode;
  for (const auto& [key, code] : kExpected) EXPECT_TRUE(byCode.emplace(code, key).second) << code;
  for (int code = kKeyEsc; code <= kKeyLast; ++code) EXPECT_TRUE(byCode.count(code)) << code;
  EXPECT_EQ(translateKey(GLFW_KEY_LAST + 1), kKeyUnknown);
}

TEST(KeyTranslation, KeysWithoutAGlfw2CodeAreNotReported) {
  for (int key : {GLFW_KEY_CAPS_LOCK, GLFW_KEY_NUM_LOCK, GLFW_KEY_SCROLL_LOCK, GLFW_KEY_PAUSE,
                  GLFW_KEY_PRINT_SCREEN, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER, GLFW_KEY_MENU,
                  GLFW_KEY_WORLD_1, GLFW_KEY_WORLD_2, GLFW_KEY_UNKNOWN})
    EXPECT_EQ(translateKeyEvent(key, nullptr), kKeyUnknown) << key;
}

TEST(KeyTranslation, LayoutCharacterDecidesPrintableKeys) {
  struct Case {
    int key;
    const char* name;
    int code;
  } cases[] = {
      {GLFW_KEY_A, "a", 'A'},                 // US layout
      {GLFW_KEY_Q, "a", 'A'},                 // AZERTY: the key at Q's place says A
      {GLFW_KEY_Y, "z", 'Z'},                 // QWERTZ
      {GLFW_KEY_SEMICOLON, "\xc3\xb6", 214},  // German o umlaut, upper-cased in Latin-1
      {GLFW_KEY_MINUS, "\xc3\x9f", 223},      // sharp s has no upper case: stays
      {GLFW_KEY_WORLD_1, "<", '<'},           // the 102nd key
      {GLFW_KEY_UNKNOWN, "x", 'X'},           // a key GLFW 3 has no name for
      {GLFW_KEY_1, "&", '&'},                 // AZERTY digit row, unshifted
      {GLFW_KEY_A, "\xd1\x84", 'A'},          // Cyrillic: beyond Latin-1, the position decides
      {GLFW_KEY_A, nullptr, 'A'},             // no name: the position decides
      {GLFW_KEY_A, "ab", 'A'},                // not one character
      {GLFW_KEY_KP_1, "1", kKeyKp0 + 1},      // the keypad keeps its special codes
      {GLFW_KEY_ENTER, "x", kKeyEnter},       // special keys never ask the layout
      {GLFW_KEY_SPACE, nullptr, kKeySpace},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translateKeyEvent(c.key, c.name), c.code) << c.key << " " << (c.name ? c.name : "");
}

TEST(KeyTranslation, LayoutKeyCodeAcceptsOnlyOneLatin1Character) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"a", 'A'},
      {"`", '`'},
      {"\xc2\xa7", 167},
      {"\xc3\xbf", 255},
      {"\xc3\xa0", 192},
      {"\xc3\xb7", 247},
      {"", kKeyUnknown},
      {"\x7f", kKeyUnknown},
      {"\xc2\x85", kKeyUnknown},      // a C1 control
      {"\xc3", kKeyUnknown},          // truncated sequence
      {"\xe2\x82\xac", kKeyUnknown},  // the euro sign
  };
  for (const Case& c : cases) EXPECT_EQ(layoutKeyCode(c.name), c.code) << c.name;
}

TEST(WheelAccumulator, AddsWholeStepsAndCollectsFractions) {
  WheelAccumulator wheel;
  wheel.add(1);
  wheel.add(1);
  wheel.add(-3);
  EXPECT_EQ(wheel.position(), -1);
  wheel.add(0.5);
  EXPECT_EQ(wheel.position(), -1);
  wheel.add(0.75);  // the two halves of a touchpad swipe make one step
  EXPECT_EQ(wheel.position(), 0);
  wheel.add(-0.25);
  EXPECT_EQ(wheel.position(), 0);
  wheel.add(1e300);
  EXPECT_EQ(wheel.position(), INT_MAX);
  wheel.add(1);
  EXPECT_EQ(wheel.position(), INT_MAX);
  wheel.add(-1e300);
  EXPECT_EQ(wheel.position(), INT_MIN);
}

}  // namespace
