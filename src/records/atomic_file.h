#pragma once
// Reading record files whole, and replacing them so that a failed save never loses the old file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class FileReadResult {
  Read,     // `contents` holds the whole file.
  Missing,  // There is no such file.
  Failed    // The file exists but is not a regular file or could not be read.
};

// Reads the whole regular file at `path` into `contents` (emptied first). Anything but a regular
// file is refused without being opened for reading in earnest: opening a FIFO or a device that
// happens to carry a record file's name must not block or stream endlessly.
FileReadResult readWholeFile(const std::filesystem::path& path, std::string& contents);

// Replaces the file at `target` with `contents`, atomically: the bytes go to a new temporary file
// in the same directory, which is flushed and synced to disk and then renamed over the target, and
// the directory is synced after the rename. On any failure the temporary file is removed, the old
// target is left exactly as it was, and the result is false. A new file gets the permissions
// 0666 less the umask; a replaced one keeps the permissions it had.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view contents);

// A test seam: makes the next atomic replacements fail at a chosen step, as a full disk or an I/O
// error would, after the temporary file has been created. `Write` fails once `bytes` bytes of the
// contents have been written (a partial write); `Sync` fails the flush to disk; `Rename` fails
// the final rename. The fault stays in force until cleared with std::nullopt.
struct AtomicWriteFault {
  enum class Step { Write, Sync, Rename };
  Step step = Step::Write;
  size_t bytes = 0;
};
void setAtomicWriteFault(std::optional<AtomicWriteFault> fault);
