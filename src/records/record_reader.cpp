/*
 * Cuts '|' fields and lines out of text held elsewhere. The reader's methods share one position
 * that moves forward past each separator, while splitFields works on a line already taken out and
 * keeps no state.
 */
#include "records/record_reader.h"

void splitFields(std::string_view line, std::string_view* fields, int count,
                 std::string_view& rest) {
  for (int i = 0; i < count; ++i) {
    const size_t bar = line.find('|');
    if (bar == std::string_view::npos) {
      fields[i] = line;
      for (int j = i + 1; j < count; ++j) fields[j] = {};
      rest = {};
      return;
    }
    fields[i] = line.substr(0, bar);
    line.remove_prefix(bar + 1);
  }
  rest = line;
}

std::string RecordReader::readField() {
  size_t start = position_;
  size_t bar = bytes_.find('|', start);
  if (bar == std::string_view::npos) {
    position_ = bytes_.size();
    return std::string(bytes_.substr(start));
  }
  position_ = bar + 1;
  return std::string(bytes_.substr(start, bar - start));
}

std::string RecordReader::readLine() {
  return std::string(readLineView());
}

std::string_view RecordReader::readLineView() {
  size_t start = position_;
  size_t end = bytes_.find('\n', start);
  if (end == std::string_view::npos) {
    end = bytes_.size();
    position_ = end;
  } else {
    position_ = end + 1;
  }
  // The test `end > start` keeps an empty line from looking at the byte before it, which belongs
  // to the line above or lies before the buffer.
  if (end > start && bytes_[end - 1] == '\r') --end;
  return bytes_.substr(start, end - start);
}
