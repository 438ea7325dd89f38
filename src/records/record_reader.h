#pragma once
// A read cursor over the bytes of a record file, with the two ways the files are read: a field up
// to the next '|', and the rest of a line.
//
// Lines end with a line feed; a carriage return that ends a line (directly before its line feed,
// or as the last byte of the file) is not part of the line. Fields are not lines: a field is read
// up to the next '|' wherever that is, so a line with too few separators takes its remaining
// fields from the following line(s), exactly as the files have always been read.
//
// The reader never reads outside the bytes it was given and every read consumes at least one byte
// unless the end has been reached, so loops of the form "while not at the end" always finish.
// It does not own the bytes: they must outlive the reader.

#include <cstddef>
#include <string>
#include <string_view>

// Splits a line already read into `count` leading fields separated by '|' and `rest`, the line
// after the last of their separators (the name that may itself hold a '|'). Fields the line does
// not hold are empty. The fields are views into the line.
void splitFields(std::string_view line, std::string_view* fields, int count,
                 std::string_view& rest);

class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ >= bytes_.size(); }

  // The next byte as an unsigned value 0-255, or -1 at the end.
  int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(bytes_[position_]); }

  // The bytes up to the next '|' (which is consumed) or to the end. Empty at the end.
  std::string readField();

  // The bytes up to the next line feed (which is consumed) or to the end, less a final carriage
  // return. Empty at the end.
  std::string readLine();
  // The same line as a view into the reader's bytes, for readers that parse it in place.
  std::string_view readLineView();

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};
