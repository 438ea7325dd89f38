/*
 * Turns a set of seen cells into text and back, and saves or loads that text as a whole file.
 * Writer and reader mirror each other: a header with the grid's size, then one line per row.
 * Reading starts from an empty set of the requested size and only adds cells, so stopping early
 * still returns a usable set.
 */
#include "map/sight_seen_file.h"

#include <algorithm>
#include <string>

#include "records/number_field.h"
#include "records/record_reader.h"

namespace {

constexpr std::string_view kHeaderWord = "seen";

}  // namespace

std::string seenFileText(const FieldOfView& seen) {
  std::string text(kHeaderWord);
  text += '|';
  text += formatIntField(seen.columns());
  text += '|';
  text += formatIntField(seen.rows());
  text += '\n';
  // Room for one character per cell and one line break per row: a grid of 4 columns and 3 rows
  // adds 12 + 3 = 15.
  text.reserve(text.size() + seen.cellCount() + static_cast<std::size_t>(seen.rows()));
  for (int32_t row = 0; row < seen.rows(); ++row) {
    for (int32_t column = 0; column < seen.columns(); ++column) {
      text += seen.contains(column, row) ? '1' : '0';
    }
    text += '\n';
  }
  return text;
}

FieldOfView readSeenFile(std::string_view text, int32_t columns, int32_t rows) {
  FieldOfView seen(columns, rows);
  RecordReader reader(text);
  std::string_view header = reader.readLineView();
  const std::size_t firstBar = header.find('|');
  if (firstBar == std::string_view::npos || header.substr(0, firstBar) != kHeaderWord) return seen;
  header.remove_prefix(firstBar + 1);
  const std::size_t secondBar = header.find('|');
  if (secondBar == std::string_view::npos) return seen;
  if (parseIntField(header.substr(0, secondBar)) != seen.columns() ||
      parseIntField(header.substr(secondBar + 1)) != seen.rows()) {
    // Made for another map: these cells would be the wrong ones.
    return seen;
  }
  for (int32_t row = 0; row < seen.rows() && !reader.atEnd(); ++row) {
    const std::string_view line = reader.readLineView();
    // Characters beyond the grid's width are dropped. Otherwise they would count as cells of the
    // next row: with 4 columns, column 5 of row 0 would become index 5, which is column 1 of row
    // 1.
    const std::size_t width = std::min(line.size(), static_cast<std::size_t>(seen.columns()));
    for (std::size_t column = 0; column < width; ++column) {
      if (line[column] == '1') {
        seen.insert(static_cast<std::size_t>(row) * static_cast<std::size_t>(seen.columns()) +
                    column);
      }
    }
  }
  return seen;
}

WriteResult saveSeenCells(const std::filesystem::path& file, const FieldOfView& seen) {
  return replaceFileAtomically(file, seenFileText(seen));
}

FieldOfView loadSeenCells(const std::filesystem::path& file, int32_t columns, int32_t rows) {
  std::string text;
  if (readWholeFile(file, text) != FileReadResult::Read) return FieldOfView(columns, rows);
  return readSeenFile(text, columns, rows);
}
