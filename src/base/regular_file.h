#pragma once
// Opening a file the program reads from outside (a record file, the font, a background image)
// only when it is a regular file. Anything else under such a name is refused before a byte is
// read: reading a FIFO would wait for a writer for ever, and a device could stream without end.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// A read-only descriptor of `path` when it names a regular file, else -1 with errno set: by the
// open, or EISDIR for a directory and EEXIST for any other kind of file (no errno value means
// "not a regular file"). O_NONBLOCK lets the open of a FIFO return at once; it means nothing for
// a regular file.
inline int openRegularFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}
