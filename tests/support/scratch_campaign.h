#pragma once
// A campaign directory of a test's own: made empty under the system's temporary directory when
// the test starts, named after the test, and removed with everything in it when the test ends.
// Tests hand its path to whatever reads or writes campaign files, so that no test depends on the
// working directory or writes into the source tree, and no two tests (nor two runs of ctest side
// by side) share a file.
//
// Plain C++ and POSIX only: every test binary can use it, from the records to the end-to-end
// tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

class ScratchCampaign {
 public:
  // Whether the directory goes even when the test failed; kept, its path printed, it shows what
  // the program wrote.
  enum class Keep { Never, WhenFailed };

  explicit ScratchCampaign(Keep keep = Keep::Never) : keep_(keep) {
    std::string name = "tavrel-";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
      name += test->test_suite_name();
      name += '.';
      name += test->name();
    }
    // A parameterised test's name holds '/': keep the directory a single component.
    std::replace(name.begin(), name.end(), '/', '-');
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch campaign directory from " << pattern;
      return;
    }
    dir_ = pattern;
  }
  ~ScratchCampaign() {
    if (dir_.empty()) return;
    if (keep_ == Keep::WhenFailed && ::testing::Test::HasFailure()) {
      std::fprintf(stderr, "campaign kept for inspection: %s\n", dir_.c_str());
      return;
    }
    // A test may have taken away the owner's rights to exercise a failing save.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
      if (entry.is_directory(ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchCampaign(const ScratchCampaign&) = delete;
  ScratchCampaign& operator=(const ScratchCampaign&) = delete;

  // The directory; absolute.
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }

  // Writes `bytes` as the campaign's file `name`, exactly (no line-ending translation).
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
    if (!out) ADD_FAILURE() << "cannot write " << file(name);
  }
  // The bytes of the campaign's file `name`; none when it cannot be opened.
  std::optional<std::string> read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  void remove(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(file(name), ignored);
  }
  // Copies every file of `source` (a directory of data files) into the campaign.
  void copyFrom(const std::filesystem::path& source) const {
    std::error_code error;
    std::filesystem::copy(source, dir_,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error) ADD_FAILURE() << "cannot copy " << source << ": " << error.message();
  }
  // The names of every file in the campaign directory, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ignored)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  Keep keep_;
  std::filesystem::path dir_;
};

}  // namespace test_support
