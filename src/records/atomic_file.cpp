#include "records/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/regular_file.h"

namespace {

std::vector<AtomicWriteFault> injectedFaults;

// The marker "~partial~" is what a person would not type: a file a game master names
// ".tavrel-backup.tmp" is never taken for one of these.
constexpr std::string_view kTemporaryPrefix = ".tavrel~partial~";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryRandomLength = 6;

const AtomicWriteFault* faultAt(AtomicWriteFault::Step step, const std::filesystem::path& target) {
  for (const AtomicWriteFault& fault : injectedFaults) {
    if (fault.step == step && (fault.fileName.empty() || fault.fileName == target.filename())) {
      return &fault;
    }
  }
  return nullptr;
}

int faultError(const AtomicWriteFault* fault, int standard) {
  return fault != nullptr && fault->error != 0 ? fault->error : standard;
}

// Writes all of `bytes`, resuming after short writes and interruptions. A fault of `step` lets
// through the bytes it allows and then fails the way a full disk does.
bool writeAll(int fd, std::string_view bytes, const std::filesystem::path& target,
              AtomicWriteFault::Step step = AtomicWriteFault::Step::Write) {
  size_t allowed = bytes.size();
  const AtomicWriteFault* faulty = faultAt(step, target);
  if (faulty != nullptr && faulty->bytes < allowed) allowed = faulty->bytes;
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(fd, bytes.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (faulty != nullptr) {
    errno = faultError(faulty, ENOSPC);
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

// The errno value that stands for a file that is in the way but is not a regular file.
int notRegularError(mode_t mode) {
  return S_ISDIR(mode) ? EISDIR : EEXIST;
}

// A new, empty file with a temporary name in `directory`, open for writing; its name goes to
// `name`. The name has a fixed length, whatever the target's, so that the temporary file of a
// target whose name is as long as the file system allows can still be made. The name is hidden
// and ends in neither ".chr", ".npc" nor ".idx", so a left-over one is never taken for a record.
int createTemporary(const std::filesystem::path& directory, std::string& name) {
  std::string pattern =
      (directory / (std::string(kTemporaryPrefix) + "XXXXXX" + std::string(kTemporarySuffix)))
          .string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkostemps(buffer.data(), static_cast<int>(kTemporarySuffix.size()), O_CLOEXEC);
  if (fd >= 0) name = buffer.data();
  return fd;
}

// A second link to `target` under a new temporary name in `directory`; false (errno set) when
// none could be made.
bool linkUnderTemporaryName(const std::filesystem::path& target,
                            const std::filesystem::path& directory, std::string& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    // mkostemps finds a free name; the empty file it makes gives way to the link at once. Should
    // another process take the name in between, the link fails with EEXIST and a new name is
    // tried.
    int fd = createTemporary(directory, name);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(name.c_str());
    if (::link(target.c_str(), name.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

}  // namespace

void setAtomicWriteFault(std::optional<AtomicWriteFault> fault) {
  injectedFaults.clear();
  if (fault) injectedFaults.push_back(std::move(*fault));
}

void setAtomicWriteFaults(std::vector<AtomicWriteFault> faults) {
  injectedFaults = std::move(faults);
}

FileReadResult readWholeFile(const std::filesystem::path& path, std::string& contents) {
  return readWholeFile(path, contents, static_cast<size_t>(-1));
}

FileReadResult readWholeFile(const std::filesystem::path& path, std::string& contents,
                             size_t maxBytes) {
  contents.clear();
  const int fd = openRegularFile(path.c_str());
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
  int error = 0;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    error = EFBIG;
  }
  if (error != 0) {
    ::close(fd);
    errno = error;
    return FileReadResult::Failed;
  }
  // Sized once up front: growing by doubling would copy a large file over and over.
  contents.reserve(static_cast<size_t>(info.st_size));
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      contents.clear();
      errno = error;
      return FileReadResult::Failed;
    }
    if (n == 0) break;
    // A file that grows while it is read is bounded all the same.
    if (static_cast<size_t>(n) > maxBytes - contents.size()) {
      ::close(fd);
      contents.clear();
      errno = EFBIG;
      return FileReadResult::Failed;
    }
    contents.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return FileReadResult::Read;
}

FileReplacement::FileReplacement(std::filesystem::path target)
    : target_(std::move(target)), directory_(target_.parent_path()) {
  if (directory_.empty()) directory_ = ".";
}

FileReplacement::~FileReplacement() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  if (!backup_.empty()) ::unlink(backup_.c_str());
  if (committed_) syncDirectory(directory_);
}

WriteResult FileReplacement::prepare(std::string_view contents) {
  WriteResult result{target_, 0};
  mode_t mode = modeForNewFile();
  struct stat old;
  if (::stat(target_.c_str(), &old) == 0) {
    // Never replace a directory or a device by a file; and keep an existing file's permissions.
    if (!S_ISREG(old.st_mode)) {
      result.error = notRegularError(old.st_mode);
      return result;
    }
    mode = old.st_mode & 07777;
    hadOld_ = true;
  } else if (errno != ENOENT) {
    result.error = errno;
    return result;
  }

  int fd = createTemporary(directory_, temporary_);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, contents, target_);
  if (const AtomicWriteFault* fault = faultAt(AtomicWriteFault::Step::Sync, target_);
      ok && fault != nullptr) {
    errno = faultError(fault, EIO);
    ok = false;
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    result.error = error != 0 ? error : EIO;
  }
  return result;
}

WriteResult FileReplacement::commit(bool revertible) {
  WriteResult result{target_, 0};
  if (temporary_.empty()) {
    result.error = EINVAL;
    return result;
  }
  if (revertible && hadOld_ && !linkUnderTemporaryName(target_, directory_, backup_)) {
    // A file system without hard links: the old bytes are kept instead, and written back on a
    // revert.
    backup_.clear();
    if (readWholeFile(target_, oldContents_) != FileReadResult::Read) {
      result.error = errno != 0 ? errno : EIO;
      return result;
    }
    keepsOldContents_ = true;
  }
  if (const AtomicWriteFault* fault = faultAt(AtomicWriteFault::Step::Rename, target_)) {
    result.error = faultError(fault, EIO);
  } else if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    result.error = errno;
  }
  if (result.error != 0) {
    if (!backup_.empty()) ::unlink(backup_.c_str());
    backup_.clear();
    return result;
  }
  temporary_.clear();
  committed_ = true;
  return result;
}

WriteResult FileReplacement::revert() {
  WriteResult result{target_, 0};
  if (!committed_) {
    result.error = EINVAL;
    return result;
  }
  if (const AtomicWriteFault* fault = faultAt(AtomicWriteFault::Step::Revert, target_)) {
    result.error = faultError(fault, EIO);
  } else if (!backup_.empty()) {
    if (std::rename(backup_.c_str(), target_.c_str()) == 0) {
      backup_.clear();
    } else {
      result.error = errno;
    }
  } else if (keepsOldContents_) {
    result = replaceFileAtomically(target_, oldContents_);
  } else if (!hadOld_) {
    if (::unlink(target_.c_str()) != 0 && errno != ENOENT) result.error = errno;
  }
  return result;
}

WriteResult replaceFileAtomically(const std::filesystem::path& target, std::string_view contents) {
  FileReplacement replacement(target);
  WriteResult result = replacement.prepare(contents);
  if (result) result = replacement.commit();
  return result;
}

int openForAppending(const std::filesystem::path& path) {
  const int fd =
      ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info;
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  // A FIFO with a reader opens; it is refused all the same, as is a device.
  if (error == 0 && !S_ISREG(info.st_mode)) error = notRegularError(info.st_mode);
  // Appends to a regular file never wait; clearing the flag only keeps the descriptor ordinary.
  if (error == 0 && ::fcntl(fd, F_SETFL, O_APPEND) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

WriteResult appendToFile(int fd, const std::filesystem::path& target, std::string_view bytes) {
  WriteResult result{target, 0};
  struct stat before;
  const bool sized = ::fstat(fd, &before) == 0;
  if (writeAll(fd, bytes, target, AtomicWriteFault::Step::Append)) return result;
  result.error = errno != 0 ? errno : EIO;
  // Best effort: a line cut short by a full disk would run into the next one written.
  if (sized && ::ftruncate(fd, before.st_size) != 0) {
    // The cut-off part stays; the next whole write still starts after it.
  }
  return result;
}

bool isTemporaryFileName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomLength + kTemporarySuffix.size() ||
      name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
      name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
    return false;
  }
  for (char c : name.substr(kTemporaryPrefix.size(), kTemporaryRandomLength)) {
    bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

void removeLeftoverTemporaries(const std::filesystem::path& directory) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  std::vector<std::filesystem::path> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    if (!isTemporaryFileName(entry->d_name)) continue;
    std::filesystem::path path = directory / entry->d_name;
    // lstat: a link that merely carries such a name is not one of ours and stays, and so does
    // anything that is not a regular file.
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) leftovers.push_back(path);
  }
  ::closedir(listing);
  for (const std::filesystem::path& path : leftovers) ::unlink(path.c_str());
}
