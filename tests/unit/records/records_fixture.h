#pragma once
// A test fixture for the record files: every test starts and ends with every process-wide record
// reset (all record collections empty), and gets a fresh temporary campaign directory of its own
// that is removed afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process_state.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "scratch_campaign.h"

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::resetProcessState();
    root = scratch.dir();
    dir = root / "campaign";
    std::filesystem::create_directory(dir);
  }

  // After the test's own members, which may hold records.
  ~RecordsTest() override { test_support::resetProcessState(); }

  void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  void write(const std::string& name, const std::string& bytes) { writeFile(dir / name, bytes); }

  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool exists(const std::string& name) { return std::filesystem::exists(dir / name); }

  // The names of every file in the campaign directory, sorted.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Holds the directory that is the campaign; `dir` lies inside it, so files that a hostile name
  // could reach outside the campaign would land in `root`.
  test_support::ScratchCampaign scratch;
  std::filesystem::path root;
  std::filesystem::path dir;
};

#include <ostream>

#include "rules/dice_code.h"

// Lets GoogleTest print dice codes in failure messages.
inline void PrintTo(const DiceCode& code, std::ostream* out) {
  *out << toText(code);
}
