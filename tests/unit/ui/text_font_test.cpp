// Reading font files and measuring and wrapping text, with synthetic fonts and no OpenGL.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "text_font_fixture.h"
#include "ui/text_font.h"

namespace {

using ui_test::FontSpec;
using ui_test::makeFontBytes;
using ui_test::TestFont;

struct LineCase {
  // Whole texts, not single lines: the breaks inside them are what is counted.
  const char* text;
  int lines;
};

class TextFontLines : public ::testing::TestWithParam<LineCase> {};

// lineCount is called on the class itself, so counting needs no font and no TestFont is made here.
TEST_P(TextFontLines, AreOneMoreThanTheLineBreaks) {
  EXPECT_EQ(TextFont::lineCount(GetParam().text), GetParam().lines) << GetParam().text;
}

// Only "\n" breaks a line: "a\n\nb\n" has three breaks and so four lines, the last of them empty,
// while the "\r" in "a\rb" breaks nothing. An empty text is still one line.
INSTANTIATE_TEST_SUITE_P(Cases, TextFontLines,
                         ::testing::Values(LineCase{"", 1}, LineCase{"Sword", 1},
                                           LineCase{"Sword\n4D+2", 2}, LineCase{"\n", 2},
                                           LineCase{"a\n\nb\n", 4}, LineCase{"a\rb", 1}));

struct WidthCase {
  const char* what;
  // A std::string and not a char pointer, so that the case with a NUL inside keeps its full length
  // of three.
  std::string text;
  float width;  // at size 2, where an ordinary character is 1 unit
};

class TextFontWidth : public ::testing::TestWithParam<WidthCase> {};

// Constructing the TestFont loads the shared textFont, which every measurement below goes through.
TEST_P(TextFontWidth, IsTheWidestLine) {
  TestFont font;
  EXPECT_FLOAT_EQ(textFont.textWidth(GetParam().text, 2), GetParam().width) << GetParam().what;
}

// At size 2 the tab stops lie 4 units apart: "abcde\tx" goes from 5 to the stop at 8 and ends at
// 9. In "Wii" the W takes 2 units and each "i" half a unit, which makes 3. The UTF-8 literal is
// split because the "b" would otherwise be read as one more hex digit of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFontWidth,
    ::testing::Values(WidthCase{"empty", "", 0}, WidthCase{"a word", "Sword", 5},
                      WidthCase{"a word over a dice code", "Sword\n4D+2", 5},
                      WidthCase{"a dice code over a longer word", "4D+2\nBroadsword", 10},
                      WidthCase{"glyphs of their own width", "Wii", 3},
                      // The colour code is measured as the seven characters it is made of:
                      // 13 characters, of which the "i" is half as wide.
                      WidthCase{"a colour code counts its characters", "^ff0000Killed", 12.5f},
                      WidthCase{"a tab at the line start moves one tab width", "\t", 4},
                      WidthCase{"a tab moves to the next multiple of twice the size", "ab\t", 4},
                      WidthCase{"a tab exactly at a stop moves to the next", "abcd\t", 8},
                      WidthCase{"text after a tab", "abcde\tx", 9},
                      WidthCase{"tab stops count from each line start", "abcdefgh\n\tb", 8},
                      WidthCase{"the last line may be the widest", "a\n\tbc", 6},
                      WidthCase{"codes above 127 and control codes have no glyph", "\x80\xff\x01\r",
                                0},
                      WidthCase{"a UTF-8 letter measures nothing",
                                "a\xc3\xa9"
                                "b",
                                2},
                      WidthCase{"a NUL inside the text", std::string("a\0b", 3), 2}));

TEST(TextFontMeasure, SizeZeroIsTheCurrentSizeAndMeasuringNeverChangesIt) {
  TestFont font;
  EXPECT_FLOAT_EQ(textFont.textWidth("abc", 0), 3);  // current size 2
  EXPECT_FLOAT_EQ(textFont.textWidth("abc", 4), 6);
  EXPECT_EQ(textFont.textSize, 2);
  // At size 1.5 an ordinary character is 0.75 wide, so "abc" gives 2.25, and the first tab stop
  // lies at twice the size, 3.
  textFont.textSize = 1.5f;
  EXPECT_FLOAT_EQ(textFont.textWidth("abc", 0), 2.25f);
  EXPECT_FLOAT_EQ(textFont.textWidth("\t", 0), 3);
}

TEST(TextFontMeasure, WithoutAFontEverythingIsZeroWide) {
  // textFont is shared by the tests, so any font still loaded has to be dropped first.
  textFont.unload();
  EXPECT_FALSE(textFont.loaded);
  EXPECT_EQ(textFont.textWidth("Sword\tand shield", 2), 0);
  EXPECT_EQ(textFont.glyph('a'), nullptr);
  // With every character zero wide nothing overflows, so even a limit of 1 leaves the text
  // unbroken.
  EXPECT_EQ(textFont.wrap("aa bb", 1, 2), "aa bb");
  EXPECT_EQ(TextFont::lineCount("a\nb"), 2);
}

TEST(TextFontMeasure, OnlyCodesInTheFontsRangeHaveGlyphs) {
  FontSpec layout;
  layout.firstChar = 'A';
  layout.lastChar = 'Z';
  TestFont font(layout);
  ASSERT_TRUE(textFont.loaded);
  // Both ends of the range count: 'Z' - 'A' + 1 is 26. The characters tested below, '@' and '[',
  // are the direct neighbours of that range.
  EXPECT_EQ(textFont.glyphs.size(), 26u);
  EXPECT_EQ(textFont.glyph('@'), nullptr);
  EXPECT_EQ(textFont.glyph('['), nullptr);
  ASSERT_NE(textFont.glyph('A'), nullptr);
  // The synthetic font stores each glyph's index in tx1, so this shows which table entry was
  // found: 0 for 'A', 25 for 'Z'.
  EXPECT_EQ(textFont.glyph('A')->tx1, 0);
  ASSERT_NE(textFont.glyph('Z'), nullptr);
  EXPECT_EQ(textFont.glyph('Z')->tx1, 25);
  // The "a" is outside the range and adds nothing, which leaves two characters of 1 unit each.
  EXPECT_FLOAT_EQ(textFont.textWidth("AaZ", 2), 2);
}

TEST(TextFontMeasure, AFontReachingPastCode127StillGivesNoGlyphToNegativeChars) {
  FontSpec layout;
  layout.firstChar = 0;
  layout.lastChar = 255;
  TestFont font(layout);
  ASSERT_TRUE(textFont.loaded);
  // A char above 127 is negative where char is signed; it must index by its byte value.
  const Glyph* g = textFont.glyph(static_cast<char>(0xe9));
  ASSERT_NE(g, nullptr);
  // With firstChar at 0 the index equals the code, so tx1 must be 233. Taken as a signed char the
  // same byte is -23, which lies before the table.
  EXPECT_EQ(g->tx1, 0xe9);
}

struct HexCase {
  char high, low;
  // An int because the result is not confined to a byte: 'F', 'F' gives -289 and 'g', '0' gives
  // 256.
  int value;
};

class TextFontHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(TextFontHex, FirstDigitIsHigh) {
  EXPECT_EQ(TextFont::hexByte(GetParam().high, GetParam().low), GetParam().value);
}

// The value is 16 times the first digit plus the second. A lower-case letter counts as its code
// minus 87, so 'a' (97) is 10 and "a0" is 160. The pairs "a0" and "0a" would expose swapped
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, TextFontHex,
                         ::testing::Values(HexCase{'0', '0', 0}, HexCase{'f', 'f', 255},
                                           HexCase{'7', 'f', 127}, HexCase{'a', '0', 160},
                                           HexCase{'0', 'a', 10}, HexCase{'9', '9', 153},
                                           // Upper-case letters are no digits: code minus 87.
                                           HexCase{'F', 'F', 16 * -17 - 17},
                                           HexCase{'g', '0', 16 * 16}));

struct WrapCase {
  const char* what;
  const char* text;
  float maxWidth;  // at size 2, where an ordinary character is 1 unit
  // As long as the text it comes from: wrapping turns a space into a line break and neither
  // inserts nor drops a character.
  const char* wrapped;
};

class TextFontWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextFontWrap, BreaksAtTheLastSpaceBeforeTheEdge) {
  TestFont font;
  EXPECT_EQ(textFont.wrap(GetParam().text, GetParam().maxWidth, 2), GetParam().wrapped)
      << GetParam().what;
}

// A line may be exactly as wide as the limit. With a limit of 7, "aaa bbb" just fits, the space
// after it would make 8 and so becomes the break. With a limit of 5, the second "b" reaches 6 and
// the break goes back to the space before the word. In " aaaaa bb" the only space before the
// overflow is at index 0, so the line runs on until the next space.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFontWrap,
    ::testing::Values(
        WrapCase{"fits", "aaa bbb ccc", 11, "aaa bbb ccc"},
        WrapCase{"one break", "aaa bbb ccc", 7, "aaa bbb\nccc"},
        WrapCase{"a break per word", "aaa bbb ccc", 5, "aaa\nbbb\nccc"},
        WrapCase{"the space that overflows becomes the break", "abc defg", 3, "abc\ndefg"},
        WrapCase{"a word without spaces runs past the edge", "aaaaaaaaaa", 5, "aaaaaaaaaa"},
        WrapCase{"a long word between short ones", "aa bbbbbbb cc", 4, "aa\nbbbbbbb\ncc"},
        WrapCase{"a space at index 0 is never a break", " aaaaa bb", 3, " aaaaa\nbb"},
        WrapCase{"line breaks restart the width", "ab\ncd ef", 3, "ab\ncd\nef"},
        WrapCase{"a line without a space since the break stays whole", "ab\ncdefg", 3, "ab\ncdefg"},
        WrapCase{"glyphless characters take no room", "\x80\x80\x80\x80 a", 2,
                 "\x80\x80\x80\x80 a"}));

TEST(TextFontWrap, SizeZeroWrapsAtTheCurrentSize) {
  TestFont font;
  textFont.textSize = 4;  // two units per character
  // The text is 10 units wide at size 4: "aa" takes 4 and the space would reach 6, past the limit
  // of 5. In the next call the explicit size 2 overrides the current one, and the same text fits
  // exactly at 5.
  EXPECT_EQ(textFont.wrap("aa bb", 5, 0), "aa\nbb");
  EXPECT_EQ(textFont.wrap("aa bb", 5, 2), "aa bb");
}

// Every way the file can be short or inconsistent; the font must be rejected as a whole.
struct BadFileCase {
  const char* what;
  // Edits the bytes of a whole, valid font in place; it may also change their number.
  std::function<void(std::vector<std::uint8_t>&)> damage;
};

// Writes the value low byte first, so 65536 becomes 00 00 01 00. The shift works on the unsigned
// form to give negative values a defined bit pattern: -3 becomes fd ff ff ff. The four bytes must
// already exist, as nothing is appended or checked.
void setI32(std::vector<std::uint8_t>& b, std::size_t offset, std::int32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  }
}

// Stores the float's bit pattern. A cast would convert the value instead, and is undefined for the
// NaN and infinity that the cases below write.
void setF32(std::vector<std::uint8_t>& b, std::size_t offset, float f) {
  std::int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  setI32(b, offset, bits);
}

// Size of the header before the glyph table. The cases below overwrite its integers at 4 (texture
// width), 8 (texture height), 12 (first code) and 16 (last code).
constexpr std::size_t kHeader = 24;
// The line height is taken from the first glyph's dy, the second float of its record, just after
// dx.
constexpr std::size_t kFirstDy = kHeader + 4;

class TextFontBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(TextFontBadFile, IsRejectedAndDropsTheEarlierFont) {
  // A good font is loaded first, since otherwise the checks for an unloaded font would pass even
  // if a failed load left the old one standing.
  TestFont earlier;
  ASSERT_TRUE(textFont.loaded);
  std::vector<std::uint8_t> bytes = makeFontBytes();
  GetParam().damage(bytes);
  EXPECT_FALSE(textFont.loadBytes(bytes.data(), bytes.size())) << GetParam().what;
  EXPECT_FALSE(textFont.loaded);
  EXPECT_TRUE(textFont.glyphs.empty());
  EXPECT_EQ(textFont.glyph('a'), nullptr);
  EXPECT_EQ(textFont.textWidth("abc", 2), 0);
}

// The undamaged file has codes 32 to 126, which is 95 records of 24 bytes, so the table ends at 24
// + 2280 = 2304. Raising the last code to 127 asks for a 96th record, whose 24 bytes could only
// come from the image, leaving that too short.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFontBadFile,
    ::testing::Values(
        BadFileCase{"empty", [](auto& b) { b.clear(); }},
        BadFileCase{"header cut short", [](auto& b) { b.resize(kHeader - 1); }},
        BadFileCase{"header only", [](auto& b) { b.resize(kHeader); }},
        BadFileCase{"glyph table one byte short", [](auto& b) { b.resize(kHeader + 95 * 24 - 1); }},
        BadFileCase{"image one byte short", [](auto& b) { b.pop_back(); }},
        BadFileCase{"last code below the first", [](auto& b) { setI32(b, 16, 31); }},
        BadFileCase{"a range wider than the file",
                    [](auto& b) {
                      // This range holds 2^32 codes, a count that does not fit in 32 bits: cut
                      // down to them it becomes 0 and would pass for an empty table.
                      setI32(b, 12, INT_MIN);
                      setI32(b, 16, INT_MAX);
                    }},
        BadFileCase{"a range one glyph longer than the table", [](auto& b) { setI32(b, 16, 127); }},
        BadFileCase{"negative texture width", [](auto& b) { setI32(b, 4, -3); }},
        BadFileCase{"negative texture height", [](auto& b) { setI32(b, 8, -1); }},
        BadFileCase{"an image larger than the file",
                    [](auto& b) {
                      // The product of the two sides is 2^32, which is 0 in 32 bits. Computed that
                      // way, the image would look empty, and an empty image is acceptable.
                      setI32(b, 4, 65536);
                      setI32(b, 8, 65536);
                    }},
        BadFileCase{"line height zero", [](auto& b) { setF32(b, kFirstDy, 0); }},
        BadFileCase{"line height negative", [](auto& b) { setF32(b, kFirstDy, -8); }},
        BadFileCase{"line height not a number",
                    [](auto& b) { setF32(b, kFirstDy, std::numeric_limits<float>::quiet_NaN()); }},
        BadFileCase{"line height infinite",
                    [](auto& b) { setF32(b, kFirstDy, std::numeric_limits<float>::infinity()); }},
        BadFileCase{"a glyph width not a number", [](auto& b) {
                      // The dx of the glyph at index 10, which shows that records beyond the first
                      // are checked too.
                      setF32(b, kHeader + 10 * 24, std::numeric_limits<float>::quiet_NaN());
                    }}));

TEST(TextFontFile, AWholeFileLoadsWithItsHeader) {
  TestFont reset;
  std::vector<std::uint8_t> bytes = makeFontBytes();
  bytes.push_back(0xaa);  // bytes after the image are ignored
  ASSERT_TRUE(textFont.loadBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(textFont.textureWidth, 3);
  EXPECT_EQ(textFont.textureHeight, 2);
  EXPECT_EQ(textFont.firstChar, 32);
  EXPECT_EQ(textFont.lastChar, 126);
  ASSERT_EQ(textFont.glyphs.size(), 95u);
  // 'W' is code 87 and so has index 55. Its four coordinates are 55, 55.5, 55.25 and 55.75, all
  // different, so a field read from the wrong offset or the wrong record is noticed. Quarters are
  // exact in a float, which allows plain equality.
  const Glyph& w = *textFont.glyph('W');
  EXPECT_EQ(w.dx, 8);
  EXPECT_EQ(w.dy, 8);
  EXPECT_EQ(w.tx1, 'W' - 32);
  EXPECT_EQ(w.ty1, 'W' - 32 + 0.5f);
  EXPECT_EQ(w.tx2, 'W' - 32 + 0.25f);
  EXPECT_EQ(w.ty2, 'W' - 32 + 0.75f);
  EXPECT_EQ(textFont.texture, 0u);  // parsing creates no texture
}

TEST(TextFontFile, AnEmptyImageIsAcceptable) {
  TestFont reset;
  FontSpec layout;
  // Zero is the lowest size accepted; the bad-file cases show that negative ones are refused.
  layout.textureWidth = 0;
  layout.textureHeight = 0;
  std::vector<std::uint8_t> bytes = makeFontBytes(layout);
  EXPECT_TRUE(textFont.loadBytes(bytes.data(), bytes.size()));
}

TEST(TextFontFile, ReadsFromDiskAndAMissingFileLeavesTheFontUnloaded) {
  TestFont reset;
  const std::string path = ::testing::TempDir() + "text_font_test.glf";
  std::vector<std::uint8_t> bytes = makeFontBytes();
  // The whole file goes first, so the shorter one is read while a font is loaded and must also
  // unload it. Opening with "wb" truncates the file, so no byte of the first round survives.
  for (std::size_t size : {bytes.size(), bytes.size() - 1}) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, size, f), size);
    std::fclose(f);
    EXPECT_EQ(textFont.loadFile(path, false), size == bytes.size());
    EXPECT_EQ(textFont.loaded, size == bytes.size());
  }
  std::remove(path.c_str());
  EXPECT_FALSE(textFont.loadFile(path, false));
  EXPECT_FALSE(textFont.loaded);
}

// Whatever else carries the font's name counts as missing, and is never waited on: a FIFO
// without a writer would block the open (and the reads) for ever.
TEST(TextFontFile, ANonRegularFileCountsAsMissingAndNeverBlocks) {
  TestFont reset;
  // The process id keeps test programs running at the same time out of each other's directory;
  // mkdir fails if the name is already taken.
  const std::string dir = ::testing::TempDir() + "text_font_fifo_" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string fifo = dir + "/verdana.glf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir + "/folder.glf";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // Each path exists but would mislead a plain read: the FIFO waits for a writer, the folder has
  // no bytes to read, and /dev/zero never comes to an end.
  for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    // Loaded before, so that the failed load is seen to forget the old font.
    std::vector<std::uint8_t> bytes = makeFontBytes();
    ASSERT_TRUE(textFont.loadBytes(bytes.data(), bytes.size()));
    EXPECT_FALSE(textFont.loadFile(path, false));
    EXPECT_FALSE(textFont.loaded);
  }
  // A writer that comes later finds nobody reading: the FIFO was never left open.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO when nobody has it open for
  // reading. Had loadFile kept its descriptor, this open would succeed.
  EXPECT_EQ(writer, -1);
  EXPECT_EQ(errno, ENXIO);
  ::rmdir(folder.c_str());
  ::unlink(fifo.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace

struct FitCase {
  const char* what;
  const char* text;
  float maxWidth;  // at size 2, where an ordinary character is 1 unit
  const char* fitted;
};

class TextFontFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFontFit, CutsWithAnEllipsisOnlyWhatOverflows) {
  TestFont font;
  // The room left for text is the limit minus 3 units of ellipsis, in whole characters. For
  // "Sergeant Brask" a limit of 11 leaves 8, "Sergeant"; 10.5 leaves 7.5, so only seven fit and
  // the result is 10 wide.
  const std::string fitted = textFont.fit(GetParam().text, GetParam().maxWidth, 2);
  EXPECT_EQ(fitted, GetParam().fitted) << GetParam().what;
  // Measured again on the result, so a wrong expectation in the table cannot hide an overflow.
  EXPECT_LE(textFont.textWidth(fitted, 2), GetParam().maxWidth) << GetParam().what;
}

// A limit below 3 has no room even for the ellipsis and gives an empty text. Lines are cut
// separately: with a limit of 6, "Ann" and "Bo" stay whole while the middle line keeps three
// letters before its dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFontFit,
    ::testing::Values(
        FitCase{"fits with room to spare", "Ann", 10, "Ann"},
        FitCase{"exactly as wide as the room", "Sergeant", 8, "Sergeant"},
        FitCase{"one over is cut", "Sergeant B", 9, "Sergea..."},
        FitCase{"the cut fills the room exactly", "Sergeant Brask", 11, "Sergeant..."},
        FitCase{"a cut between whole glyphs never overshoots", "Sergeant Brask", 10.5f,
                "Sergean..."},
        FitCase{"empty", "", 5, ""}, FitCase{"empty in no room", "", 0, ""},
        FitCase{"just the ellipsis fits", "Brask", 3, "..."},
        FitCase{"narrower than the ellipsis", "Brask", 2.5f, ""},
        FitCase{"each line on its own", "Ann\nSergeant Brask\nBo", 6, "Ann\nSer...\nBo"}));
