// Fuzzes the item catalogue reader and the item record lines: any bytes must read without a
// crash, a hang or an out-of-bounds read; every item read must be safe to show, clone, use and
// measure ranges with; and the records must write back to a catalogue that reads as the same.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "records/catalogue_files.h"
#include "records/item_record.h"
#include "rules/item.h"

namespace {

std::string writeCatalogue() {
  std::string out;
  for (const Item* item : itemCatalogue) writeItemRecord(out, *item);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readItemCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
  for (Item* item : itemCatalogue) {
    infoText(*item);
    std::unique_ptr<Item> copy(item->clone());
    copy->expend();
    if (auto* weapon = dynamic_cast<Weapon*>(copy.get())) {
      for (float distance : {-1.0f, 0.0f, 0.5f, 1.0f, 1.01f, 4.9f, 5.0f, 99.9f, 1e9f, 1e38f}) {
        weapon->difficultyAt(distance);
      }
    }
  }

  std::string once = writeCatalogue();
  itemCatalogue.deleteAll();
  readItemCatalogue(once);
  if (writeCatalogue() != once) std::abort();
  itemCatalogue.deleteAll();
  return 0;
}
