#pragma once
// Reading record files whole, replacing them so that a failed save never loses the old file, and
// appending to the one file the program keeps open and adds to (the fight log).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class FileReadResult {
  Read,     // `contents` holds the whole file.
  Missing,  // There is no such file.
  Failed    // The file exists but is not a regular file or could not be read.
};

// Reads the whole regular file at `path` into `contents` (emptied first). Anything but a regular
// file is refused without being opened for reading in earnest: opening a FIFO or a device that
// happens to carry a record file's name must not block or stream endlessly. On failure `errno`
// says why (EISDIR for a directory, EEXIST for any other file that is not a regular file).
FileReadResult readWholeFile(const std::filesystem::path& path, std::string& contents);
// The same with a bound: a file larger than `maxBytes` is refused by its size, before a byte of
// it is read (Failed, errno EFBIG), so that a huge file costs neither the time nor the memory of
// reading it.
FileReadResult readWholeFile(const std::filesystem::path& path, std::string& contents,
                             size_t maxBytes);

// What became of writing a file: written, or the errno value of the step that failed.
struct WriteResult {
  // The file that was to be written.
  std::filesystem::path file;
  // 0 when it was written. EISDIR when a directory carries the file's name, EEXIST when some
  // other file that is not a regular file does.
  int error = 0;

  explicit operator bool() const { return error == 0; }
};

// Replaces the file at `target` with `contents`, atomically: the bytes go to a new temporary file
// in the same directory, which is flushed and synced to disk and then renamed over the target, and
// the directory is synced after the rename. On any failure the temporary file is removed and the
// old target is left exactly as it was. A new file gets the permissions 0666 less the umask; a
// replaced one keeps the permissions it had.
WriteResult replaceFileAtomically(const std::filesystem::path& target, std::string_view contents);

// The same replacement in steps, for a save that must change several files together or none of
// them: `prepare` writes and syncs the temporary file, `commit` renames it over the target, and
// `revert` puts the old target back (or removes the new file when there was none). A replacement
// destroyed before its commit removes its temporary file; one destroyed after it keeps the new
// file. The target's directory is synced once, when the replacement is destroyed.
class FileReplacement {
 public:
  explicit FileReplacement(std::filesystem::path target);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  WriteResult prepare(std::string_view contents);
  // With `revertible`, the old target is kept under a hidden name until the replacement is
  // destroyed, so that `revert` can bring it back.
  WriteResult commit(bool revertible = false);
  // Only after a revertible commit: puts the old target back, or removes the new file when there
  // was none. It cannot be retried; a failure (the new file stays) is reported with its errno.
  WriteResult revert();

 private:
  std::filesystem::path target_;
  std::filesystem::path directory_;
  std::string temporary_;    // the prepared file, until the commit
  std::string backup_;       // a second link to the old target, after a revertible commit
  std::string oldContents_;  // the old target's bytes, where no second link could be made
  bool hadOld_ = false;
  bool committed_ = false;
  bool keepsOldContents_ = false;
};

// Opens the regular file at `path` for appending, creating it (0666 less the umask) when there is
// none: as every file from outside is opened, without waiting (a FIFO under the name must not
// block the program), never through a symbolic link, and only when what it finds is a regular
// file. A descriptor, or -1 with errno set (ELOOP for a link, EEXIST for any other file that is
// not a regular file, as the open says otherwise).
int openForAppending(const std::filesystem::path& path);

// Appends all of `bytes` to the file open at `fd` (from openForAppending), which is `target`. On a
// failure nothing of the bytes is left in the file (a short write is cut off again, so that the
// file holds whole lines only) and the result holds the errno value.
WriteResult appendToFile(int fd, const std::filesystem::path& target, std::string_view bytes);

// The form of every temporary file name the writer makes: ".tavrel~partial~", six letters or
// digits and ".tmp", 26 bytes whatever the target's name is, so that a target whose name is as
// long as the file system allows can still be written. The fixed marker makes the names the
// writer's own: no name a person gives a file has it.
bool isTemporaryFileName(std::string_view name);

// Removes from `directory` the temporary files an interrupted save left behind: the regular files
// whose names have the writer's form (isTemporaryFileName). Nothing else is touched.
void removeLeftoverTemporaries(const std::filesystem::path& directory);

// A test seam: makes atomic replacements fail at a chosen step, as a full disk or an I/O error
// would, after the temporary file has been created. `Write` fails once `bytes` bytes of the
// contents have been written (a partial write, errno ENOSPC); `Sync` fails the flush to disk and
// `Rename` the final rename (errno EIO); `Revert` fails the putting back of the old file after a
// revertible commit (errno EIO). `Append` fails appendToFile once `bytes` bytes of one append
// have been written (errno ENOSPC), as a disk filling up under the fight log would. `error`, when
// not 0, is the errno value given instead. With a `fileName`, only files of that file name fail.
// The fault stays in force until cleared with std::nullopt.
struct AtomicWriteFault {
  enum class Step { Write, Sync, Rename, Revert, Append };
  AtomicWriteFault(Step step = Step::Write, size_t bytes = 0, int error = 0,
                   std::string fileName = std::string())
      : step(step), bytes(bytes), error(error), fileName(std::move(fileName)) {}
  Step step;
  size_t bytes;
  int error;
  std::string fileName;
};
void setAtomicWriteFault(std::optional<AtomicWriteFault> fault);
// Several faults at once (for a failure followed by a failing repair); an empty list clears them.
void setAtomicWriteFaults(std::vector<AtomicWriteFault> faults);
