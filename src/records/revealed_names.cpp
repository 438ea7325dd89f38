#include "records/revealed_names.h"

#include <string_view>

RevealedNames revealedNames;

bool RevealedNames::set(const std::string& name, bool revealed) {
  const bool changed = revealed ? names_.insert(name).second : names_.erase(name) != 0;
  if (changed) ++version_;
  return changed;
}

void RevealedNames::load(const std::filesystem::path& directory) {
  names_.clear();
  ++version_;
  file_ = directory / kRevealedNamesFileName;
  std::string text;
  if (readWholeFile(file_, text) != FileReadResult::Read) return;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) names_.insert(std::string(line));
    start = end + 1;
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
