/*
 * Turns items into their header line and '|'-separated record line, and back. The same table walk,
 * forEachRecordField, drives both directions, so the order of the fields is decided in one place
 * and writing and reading agree on it. Small overloads chosen by a member's type then say how many
 * fields it fills and how it is put or got. Reading walks the table twice, first to add up the
 * widths and then to fill the new item, because the last field is read differently from the
 * others.
 */
#include "records/item_record.h"

#include <array>
#include <cstddef>

#include "records/number_field.h"
#include "records/record_reader.h"
#include "rules/item.h"
#include "rules/item_fields.h"

namespace {

// Writes fields separated by '|'; the caller ends the line.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  void put(const std::string& value) {
    separate();
    out_ += value;
  }
  void put(int value) {
    separate();
    out_ += formatIntField(value);
  }
  void put(bool value) { put(value ? 1 : 0); }
  void put(const DiceCode& value, bool diceOnly) {
    put(value.dice);
    if (!diceOnly) put(value.pips);
  }
  void endLine() { out_ += '\n'; }

 private:
  // Puts the '|' before every field but the first, so the line never ends in a separator. The
  // state lasts for the writer's life, so each record line needs a new FieldWriter.
  void separate() {
    if (!first_) out_ += '|';
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

// Reads the fields of one record line: each up to '|', the last (the price, always) to the end of
// the line.
class FieldReader {
 public:
  FieldReader(RecordReader& in, int fields) : in_(in), left_(fields) {}

  void get(std::string& value) { value = next(); }
  void get(int& value) { value = parseIntField(next()); }
  // Goes through the integer parser, so any non-zero number is true: a field of 2 reads as true
  // and is written back as 1.
  void get(bool& value) {
    int number = 0;
    get(number);
    value = number != 0;
  }
  void get(DiceCode& value, bool diceOnly) {
    get(value.dice);
    if (!diceOnly) get(value.pips);
  }

 private:
  // Counts down before choosing: with two fields, the first call leaves 1 and reads up to '|', the
  // second leaves 0 and takes the rest of the line. The count must therefore equal the number of
  // calls.
  std::string next() { return --left_ > 0 ? in_.readField() : in_.readLine(); }
  RecordReader& in_;
  int left_;
};

// How many '|'-separated fields a member fills on a record line.
int width(const std::string&, RecordPlace) {
  return 1;
}
int width(int, RecordPlace) {
  return 1;
}
int width(bool, RecordPlace) {
  return 1;
}
int width(const DiceCode&, RecordPlace place) {
  return place.diceOnly ? 1 : 2;
}
// Four dice codes fill 4 fields when diceOnly is set, otherwise 8. This must match what get
// consumes for the same member.
template <class T, std::size_t n>
int width(const std::array<T, n>& values, RecordPlace place) {
  return static_cast<int>(n) * width(values[0], place);
}
// A callback has no place on the line: width 0 here, and put and get do nothing for it.
int width(const DetonationCallback&, RecordPlace) {
  return 0;
}

template <class T>
void put(FieldWriter& out, const T& value, RecordPlace) {
  out.put(value);
}
void put(FieldWriter& out, const DiceCode& value, RecordPlace place) {
  out.put(value, place.diceOnly);
}
template <class T, std::size_t n>
void put(FieldWriter& out, const std::array<T, n>& values, RecordPlace place) {
  for (const T& value : values) put(out, value, place);
}
void put(FieldWriter&, const DetonationCallback&, RecordPlace) {}

template <class T>
void get(FieldReader& in, T& value, RecordPlace) {
  in.get(value);
}
void get(FieldReader& in, DiceCode& value, RecordPlace place) {
  in.get(value, place.diceOnly);
}
template <class T, std::size_t n>
void get(FieldReader& in, std::array<T, n>& values, RecordPlace place) {
  for (T& value : values) get(in, value, place);
}
void get(FieldReader&, DetonationCallback&, RecordPlace) {}

// Calls f(row, member of `object`) for the fields of the record line, in their order there.
template <class Kind, class T, class F>
void forEachRecordField(Kind, T& object, F&& f) {
  for (int index : recordOrder<Kind>()) {
    // A negative index ends the order; entries after it are not visited.
    if (index < 0) break;
    const auto& row = Kind::fields[index];
    std::visit([&](auto member) { f(row, object.*member); }, row.member);
  }
}

template <class Kind>
Item* readRecord(Kind kind, RecordReader& in) {
  auto* item = Kind::make();
  int fields = 0;
  forEachRecordField(
      kind, *item, [&fields](const auto& row, auto& field) { fields += width(field, row.record); });
  FieldReader reader(in, fields);
  forEachRecordField(kind, *item,
                     [&reader](const auto& row, auto& field) { get(reader, field, row.record); });
  return item;
}

}  // namespace

bool isItemHeader(std::string_view line) {
  bool found = false;
  forEachItemKind([&](auto kind) { found = found || line == decltype(kind)::recordHeader; });
  return found;
}

Item* readItemRecord(const std::string& header, RecordReader& in) {
  Item* item = nullptr;
  forEachItemKind([&](auto kind) {
    // Once an item is made the remaining kinds are passed over, so at most one record line is
    // consumed.
    if (item == nullptr && header == decltype(kind)::recordHeader) item = readRecord(kind, in);
  });
  return item;
}

void writeItemRecord(std::string& out, const Item& item) {
  withItemKind(item, [&out](const auto& value, auto kind) {
    out.append(decltype(kind)::recordHeader).append("\n");
    FieldWriter fields(out);
    forEachRecordField(kind, value, [&fields](const auto& row, const auto& field) {
      put(fields, field, row.record);
    });
    fields.endLine();
  });
}
