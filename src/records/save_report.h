#pragma once
// What the program tells the game master when a save fails: the title and the text of the
// message box. Every save the program makes reports its failure this way.

#include <filesystem>
#include <string>

#include "records/atomic_file.h"

inline constexpr const char* kSaveFailedTitle = "Not Saved";

// "Could not save "FILE": REASON. Nothing on disk was changed.", the file by its name alone and
// the reason as the C library words the errno value. Cut at 511 characters, like every message.
std::string writeFailureText(const WriteResult& result);

// Why the file at `path` could not be opened, read or written, `error` being the errno value of
// the failure: for something under the name that is not a regular file, what it is ("combat.sav
// is a FIFO, not a regular file", "... is a symbolic link", "... is a symbolic link to a device,
// not a regular file", "... is a symbolic link to nothing"), for a file too large to read, that;
// otherwise the C library's wording of `error`. The file by its name alone; no full stop at the
// end.
std::string fileProblemText(const std::filesystem::path& path, int error);
