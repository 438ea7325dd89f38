/*
 * Turns errno values and the kind of file found on disk into sentences for the user. Both
 * functions only build text; fileProblemText also looks at the path as it is now, which may
 * explain more than the errno value.
 */
#include "records/save_report.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string writeFailureText(const WriteResult& result) {
  char text[512];
  std::snprintf(text, sizeof text, "Could not save \"%s\": %s. Nothing on disk was changed.",
                result.file.filename().c_str(), std::strerror(result.error));
  return text;
}

namespace {

// What a file that is not a regular file is, for a message; empty for a regular file.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "";
}

}  // namespace

std::string fileProblemText(const std::filesystem::path& path, int error) {
  const std::string name = path.filename().string();
  struct stat info;
  // lstat describes a link itself where stat follows it, so a link is recognised first and its
  // target examined second. If lstat fails, the text falls back on `error`.
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      struct stat target;
      if (::stat(path.c_str(), &target) != 0) return name + " is a symbolic link to nothing";
      const std::string kind = kindOf(target.st_mode);
      return name + " is a symbolic link" + (kind.empty() ? "" : " to " + kind);
    }
    if (const std::string kind = kindOf(info.st_mode); !kind.empty()) return name + " is " + kind;
  }
  if (error == EFBIG) return name + " is too large to be read";
  // An `error` of 0 would be worded as a success, so it is reported as an input/output error.
  return std::strerror(error != 0 ? error : EIO);
}
