#include "combat/fight_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <numeric>

#include "combat/fight_file.h"

namespace {

std::optional<size_t> appendFault;

// Tables for the CRC-32 taken eight bytes at a time: table[0] is the classic byte table, and
// table[k][n] is the remainder of byte n followed by k zero bytes. Checking a long journal at
// start is then a small part of reading it.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables makeCrcTables() {
  CrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (size_t k = 1; k < 8; ++k) {
      const uint32_t previous = tables[k - 1][n];
      tables[k][n] = tables[0][previous & 0xFFu] ^ (previous >> 8);
    }
  }
  return tables;
}
constexpr CrcTables kCrc = makeCrcTables();

constexpr std::string_view kRecordWord = "record|";
constexpr size_t kChecksumDigits = 8;

// A decimal without sign or leading zeros that fits `bound`.
bool parseLength(std::string_view text, size_t bound, size_t& value) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n > bound) return false;
  value = static_cast<size_t>(n);
  return true;
}

bool parseChecksum(std::string_view text, uint32_t& value) {
  if (text.size() != kChecksumDigits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return true;
}

// Writes all of `bytes` at the end of `fd`, resuming after short writes and interruptions.
bool appendAll(int fd, std::string_view bytes) {
  size_t allowed = bytes.size();
  if (appendFault && *appendFault < allowed) allowed = *appendFault;
  size_t done = 0;
  while (done < allowed) {
    const ssize_t n = ::write(fd, bytes.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (appendFault) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// Appends `bytes` to `file`, which must be a regular file of `expected` bytes, and syncs it. On a
// failure the file is cut back to `expected` bytes where it can be: a torn record left at the
// end would be dropped by the reader anyway, but it must not stand before the next one.
int appendSynced(const std::filesystem::path& file, size_t expected, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) != expected) {
    // Not the file written last: the caller compacts instead.
    ::close(fd);
    return ESTALE;
  }
  int error = 0;
  if (!appendAll(fd, bytes) || ::fsync(fd) != 0) {
    error = errno;
    if (::ftruncate(fd, static_cast<off_t>(expected)) == 0) ::fsync(fd);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

uint32_t journalChecksum(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    const uint32_t low =
        c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    c = kCrc[7][low & 0xFFu] ^ kCrc[6][(low >> 8) & 0xFFu] ^ kCrc[5][(low >> 16) & 0xFFu] ^
        kCrc[4][low >> 24] ^ kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
  }
  for (; left > 0; --left, ++p) c = kCrc[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void appendJournalRecord(std::string& out, const std::vector<FightSnapshot>& history, size_t keep,
                         std::vector<size_t>* sizes) {
  std::string body = "tail|" + std::to_string(keep) + "|" + std::to_string(history.size() - keep);
  body += '\n';
  for (size_t i = keep; i < history.size(); ++i) {
    const size_t before = body.size();
    writeSnapshotText(body, history[i]);
    if (sizes != nullptr) sizes->push_back(body.size() - before);
  }
  char checksum[kChecksumDigits + 1];
  std::snprintf(checksum, sizeof checksum, "%08x", static_cast<unsigned>(journalChecksum(body)));
  out += kRecordWord;
  out += std::to_string(body.size());
  out += '|';
  out += checksum;
  out += '\n';
  out += body;
}

std::string writeFightJournal(const std::vector<FightSnapshot>& history) {
  std::string out = std::string(kFightFormatName) + "|" + std::to_string(kFightJournalVersion);
  out += '\n';
  appendJournalRecord(out, history, 0);
  return out;
}

bool splitJournal(std::string_view bytes, size_t start, size_t linesBefore,
                  std::vector<JournalRecord>& records, std::string& what, size_t& line) {
  records.clear();
  size_t at = start;
  while (at < bytes.size()) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return true;  // a record line cut off: the torn tail
    const std::string_view head = bytes.substr(at, end - at);
    line = linesBefore + 1;
    size_t length = 0;
    uint32_t checksum = 0;
    const size_t bar = head.find('|', kRecordWord.size());
    if (head.substr(0, kRecordWord.size()) != kRecordWord || bar == std::string_view::npos ||
        !parseLength(head.substr(kRecordWord.size(), bar - kRecordWord.size()), kFightFileMaxBytes,
                     length) ||
        !parseChecksum(head.substr(bar + 1), checksum)) {
      what = "a record line was expected";
      return false;
    }
    const size_t first = end + 1;
    if (bytes.size() - first < length) return true;  // its body cut short: the torn tail
    const std::string_view body = bytes.substr(first, length);
    if (journalChecksum(body) != checksum) {
      if (first + length == bytes.size()) return true;  // the last one, written in part
      what = "a record does not match its checksum";
      return false;
    }
    if (body.empty() || body.back() != '\n') {
      what = "a record does not end with a line";
      return false;
    }
    records.push_back(JournalRecord{body, linesBefore + 1});
    linesBefore += 1 + static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
    at = first + length;
  }
  return true;
}

WriteResult FightJournal::rewrite(const std::filesystem::path& file,
                                  const std::vector<FightSnapshot>& history) {
  std::vector<size_t> sizes;
  std::string text = std::string(kFightFormatName) + "|" + std::to_string(kFightJournalVersion);
  text += '\n';
  appendJournalRecord(text, history, 0, &sizes);
  const WriteResult result = replaceFileAtomically(file, text);
  known_ = static_cast<bool>(result);
  if (known_) {
    bytes_ = text.size();
    sizes_ = std::move(sizes);
    liveBytes_ = std::accumulate(sizes_.begin(), sizes_.end(), size_t{0});
  }
  return result;
}

bool FightJournal::adopt(const LoadedFight& fight) {
  const size_t live =
      std::accumulate(fight.snapshotBytes.begin(), fight.snapshotBytes.end(), size_t{0});
  if (fight.version != kFightJournalVersion || fight.journalBytes == 0 ||
      fight.journalBytes != fight.fileBytes || fight.snapshotBytes.size() != fight.history.size() ||
      fight.journalBytes > 2 * live + kSlackBytes) {
    return false;
  }
  known_ = true;
  bytes_ = fight.journalBytes;
  sizes_ = fight.snapshotBytes;
  liveBytes_ = live;
  return true;
}

WriteResult FightJournal::save(const std::filesystem::path& file,
                               const std::vector<FightSnapshot>& history, size_t unchanged) {
  if (!known_ || history.empty()) return rewrite(file, history);
  // The last snapshot is always written again, so that the file ends with the fight as it is.
  const size_t keep = std::min({unchanged, history.size() - 1, sizes_.size()});
  std::vector<size_t> sizes;
  std::string record;
  appendJournalRecord(record, history, keep, &sizes);
  size_t live =
      std::accumulate(sizes_.begin(), sizes_.begin() + static_cast<ptrdiff_t>(keep), size_t{0});
  live = std::accumulate(sizes.begin(), sizes.end(), live);
  // Undone steps and rewritten snapshots stay in the file as dead records; past their bound the
  // whole is written again, which costs no more than the dead records did to write.
  if (bytes_ + record.size() > 2 * live + kSlackBytes ||
      bytes_ + record.size() > kFightFileMaxBytes) {
    return rewrite(file, history);
  }
  const int error = appendSynced(file, bytes_, record);
  if (error == ESTALE || error == ENOENT) return rewrite(file, history);
  if (error != 0) {
    known_ = false;
    return WriteResult{file, error};
  }
  bytes_ += record.size();
  sizes_.resize(keep);
  sizes_.insert(sizes_.end(), sizes.begin(), sizes.end());
  liveBytes_ = live;
  return WriteResult{file, 0};
}

void setJournalAppendFault(std::optional<size_t> bytes) {
  appendFault = bytes;
}
