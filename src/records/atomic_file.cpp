#include "records/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::optional<AtomicWriteFault> injectedFault;

bool faultAt(AtomicWriteFault::Step step) {
  return injectedFault && injectedFault->step == step;
}

// Writes all of `bytes`, resuming after short writes and interruptions. A Write fault lets
// through the bytes it allows and then fails the way a full disk does.
bool writeAll(int fd, std::string_view bytes) {
  size_t allowed = bytes.size();
  if (faultAt(AtomicWriteFault::Step::Write) && injectedFault->bytes < allowed) {
    allowed = injectedFault->bytes;
  }
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(fd, bytes.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (allowed < bytes.size()) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

mode_t modeForNewFile() {
  // umask can only be read by setting it; the program has one thread, so putting it back at once
  // is safe.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void syncDirectory(const std::filesystem::path& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Best effort: the rename has happened; a directory that cannot be synced still holds the file.
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void setAtomicWriteFault(std::optional<AtomicWriteFault> fault) {
  injectedFault = fault;
}

FileReadResult readWholeFile(const std::filesystem::path& path, std::string& contents) {
  contents.clear();
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; the file is
  // then refused because it is not a regular file. It has no effect on regular files.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileReadResult::Failed;
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      contents.clear();
      return FileReadResult::Failed;
    }
    if (n == 0) break;
    contents.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return FileReadResult::Read;
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view contents) {
  std::filesystem::path directory = target.parent_path();
  if (directory.empty()) directory = ".";

  mode_t mode = modeForNewFile();
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) {
    // Never replace a directory or a device by a file; and keep an existing file's permissions.
    if (!S_ISREG(old.st_mode)) return false;
    mode = old.st_mode & 07777;
  }

  // A hidden name next to the target, so that the rename never crosses a file system and a left-
  // over temporary file (after a crash) is neither an index entry nor a character file.
  std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const char* temporary = name.data();

  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, contents);
  if (ok && (faultAt(AtomicWriteFault::Step::Sync) || ::fsync(fd) != 0)) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok &&
      (faultAt(AtomicWriteFault::Step::Rename) || std::rename(temporary, target.c_str()) != 0)) {
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary);
    return false;
  }
  syncDirectory(directory);
  return true;
}
