/*
 * Checks how RecordReader cuts a byte buffer into whole lines and into fields that end at a bar.
 * Both reads advance the same position, so they can be mixed, and at the end of the input they
 * give empty strings.
 */
#include "records/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> allLines(std::string_view bytes) {
  RecordReader in(bytes);
  std::vector<std::string> lines;
  while (!in.atEnd()) lines.push_back(in.readLine());
  return lines;
}

TEST(RecordReader, SplitsLinesAndDropsTheCarriageReturnThatEndsOne) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* bytes;
    Lines lines;
  } cases[] = {
      {"", {}},       {"a\nb\n", {"a", "b"}}, {"a\nb", {"a", "b"}}, {"a\r\nb\r\n", {"a", "b"}},
      {"a\r", {"a"}}, {"a\r\r\n", {"a\r"}},   {"a\rb\n", {"a\rb"}}, {"\n\n", {"", ""}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(allLines(c.bytes), c.lines);
  }
}

TEST(RecordReader, FieldsRunAcrossLineEndsToTheNextBar) {
  RecordReader in("one\ntwo|three\n|four");
  EXPECT_EQ(in.readField(), "one\ntwo");
  EXPECT_EQ(in.readField(), "three\n");
  EXPECT_EQ(in.readLine(), "four");
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.peek(), -1);
  EXPECT_EQ(in.readField(), "");
  EXPECT_EQ(in.readLine(), "");
}

// The byte 0xff held in a signed char is -1, the value peek returns at the end, so without the
// unsigned conversion this byte would look like the end of the input.
TEST(RecordReader, PeekGivesBytesAsUnsignedValues) {
  RecordReader in("\xff|");
  EXPECT_EQ(in.peek(), 255);
  EXPECT_EQ(in.readField(), "\xff");
  EXPECT_TRUE(in.atEnd());
}

}  // namespace
