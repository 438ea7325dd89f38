#pragma once
// The NPC names the game master has revealed to the players. Until then the players' view shows
// an NPC as "?"; once revealed, every NPC of that name shows it (copies share their names, and
// to the players they are who the name says).
//
// The names live in the campaign's "revealed.dat", one name per line, written atomically when
// one is revealed or hidden again. A missing file reveals nothing; lines are taken as they are
// (a CR before the line end is dropped), empty lines are skipped.

#include <filesystem>
#include <set>
#include <string>

#include "records/atomic_file.h"

inline constexpr const char* kRevealedNamesFileName = "revealed.dat";

class RevealedNames {
 public:
  bool contains(const std::string& name) const { return names_.count(name) != 0; }
  // Reveals or hides `name`; answers whether that changed anything. Nothing is written here.
  bool set(const std::string& name, bool revealed);
  const std::set<std::string>& names() const { return names_; }
  // Goes up with every change, so that a view can redraw only then.
  unsigned long version() const { return version_; }

  // Reads the file of the campaign in `directory` (nothing revealed without one) and remembers
  // where it is; `save` writes it there.
  void load(const std::filesystem::path& directory);
  WriteResult save() const;
  void clear();

 private:
  std::set<std::string> names_;
  std::filesystem::path file_;
  unsigned long version_ = 0;
};

// The revealed names of the loaded campaign, for the whole run.
extern RevealedNames revealedNames;
