/*
 * Keeps a sorted set of names in memory and exchanges it with a text file. Changes through `set`
 * stay in memory until `save` is called, which needs the path remembered by `load`.
 */
#include "records/revealed_names.h"

#include <string_view>

#include "records/record_reader.h"

RevealedNames revealedNames;

bool RevealedNames::set(const std::string& name, bool revealed) {
  const bool changed = revealed ? names_.insert(name).second : names_.erase(name) != 0;
  if (changed) ++version_;
  return changed;
}

void RevealedNames::load(const std::filesystem::path& directory) {
  // Emptied before the file is tried, so a campaign without one does not inherit the names of the
  // campaign loaded before it.
  names_.clear();
  ++version_;
  file_ = directory / kRevealedNamesFileName;
  std::string text;
  if (readWholeFile(file_, text) != FileReadResult::Read) return;
  RecordReader reader(text);
  while (!reader.atEnd()) {
    std::string_view line = reader.readLineView();
    if (!line.empty()) names_.insert(std::string(line));
  }
}

WriteResult RevealedNames::save() const {
  if (file_.empty()) return WriteResult{};
  std::string text;
  for (const std::string& name : names_) {
    // A name is one line of the file; one with a line break in it could not be read back.
    if (name.find_first_of("\r\n") != std::string::npos) continue;
    text += name;
    text += '\n';
  }
  return replaceFileAtomically(file_, text);
}

void RevealedNames::clear() {
  names_.clear();
  file_.clear();
  ++version_;
}
