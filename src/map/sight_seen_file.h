#pragma once
// The cells the players have seen on the map, in a small file of their own beside the map file.
//
// The file is text, like the other record files: a header line "seen|columns|rows" and then one
// line per row of the map, top row first, with one character per column, '1' for a cell seen and
// '0' for one not seen. A file whose size differs from the map's (the map was made anew) or that
// is damaged reads as seen as far as it goes: missing lines and characters are cells not seen,
// any character but '1' a cell not seen, and a wrong header nothing seen at all.

#include <filesystem>
#include <string>
#include <string_view>

#include "map/field_of_view.h"
#include "records/atomic_file.h"

// The seen cells of "korvan.map6" live beside it.
inline constexpr const char* kSeenFileName = "korvan.seen";

// The text of the file.
std::string seenFileText(const FieldOfView& seen);
// The cells the text names, for a map of columns x rows cells.
FieldOfView readSeenFile(std::string_view text, int32_t columns, int32_t rows);

// Replaces the file atomically: a failed save leaves the old file whole.
WriteResult saveSeenCells(const std::filesystem::path& file, const FieldOfView& seen);
// The cells the file names; nothing seen when there is no such regular file or it cannot be read.
FieldOfView loadSeenCells(const std::filesystem::path& file, int32_t columns, int32_t rows);
