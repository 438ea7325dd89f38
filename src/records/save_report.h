#pragma once
// What the program tells the game master when a save fails: the title and the text of the
// message box. Every save the program makes reports its failure this way.

#include <string>

#include "records/atomic_file.h"

inline constexpr const char* kSaveFailedTitle = "Not Saved";

// "Could not save "FILE": REASON. Nothing on disk was changed.", the file by its name alone and
// the reason as the C library words the errno value. Cut at 511 characters, like every message.
std::string writeFailureText(const WriteResult& result);
