// The record lines follow the field descriptions: every field an item kind's table places on its
// record line, and every character field the table places on the "[Health]" or "[Points]" line,
// reads back as written; every other field reads back as a new record has it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "distinct_fields.h"
#include "records/character_file.h"
#include "records/item_record.h"
#include "records/record_reader.h"
#include "records_fixture.h"
#include "rules/character.h"

namespace {

using distinct_fields::Expect;

TEST(ItemRecordFieldsTest, EveryFieldOfTheRecordLineReadsBack) {
  forEachItemKind([](auto kind) {
    using Kind = decltype(kind);
    SCOPED_TRACE(std::string(Kind::recordHeader));
    std::unique_ptr<std::remove_pointer_t<decltype(Kind::make())>> item(Kind::make());
    distinct_fields::fillItem(kind, *item, 1);
    std::string written;
    writeItemRecord(written, *item);
    // A second record after it shows that the first took exactly its own line.
    writeItemRecord(written, *item);

    RecordReader in(written);
    for (int copy = 0; copy < 2; ++copy) {
      std::unique_ptr<Item> read(readItemRecord(in.readLine(), in));
      ASSERT_NE(read, nullptr);
      const Item& readBack = *read;
      ASSERT_EQ(typeid(readBack), typeid(std::remove_pointer_t<decltype(Kind::make())>));
      const auto& value = static_cast<const decltype(*item)&>(*read);
      EXPECT_EQ(
          distinct_fields::itemFieldsAmiss(
              kind, value, 1,
              [](const auto& row) { return row.record.slot >= 0 ? Expect::Filled : Expect::New; },
              // A field written as its dice alone keeps the pips of a new item.
              [](const auto& row, auto& want, const auto& fresh) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(want)>,
                                             std::array<DiceCode, 4>>) {
                  if (!row.record.diceOnly) return;
                  for (std::size_t k = 0; k < want.size(); ++k) want[k].pips = fresh[k].pips;
                }
              }),
          "");
    }
    EXPECT_TRUE(in.atEnd());
  });
}

class CharacterFieldLinesTest : public RecordsTest {};

TEST_F(CharacterFieldLinesTest, TheHealthAndPointsFieldsReadBackAndNoOthers) {
  for (bool isNPC : {false, true}) {
    SCOPED_TRACE(isNPC ? "NPC" : "player character");
    auto* c = new Character(isNPC);
    c->name = "Field Test";
    distinct_fields::fillCharacter(*c, 1);
    ASSERT_TRUE(saveCharacter(*c, dir));
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
    const Character* loaded = loadCharacter(isNPC, "Field Test", dir);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(distinct_fields::characterFieldsAmiss(*loaded, 1,
                                                    [](const CharacterField& row) {
                                                      return row.fileLine == CharacterFileLine::None
                                                                 ? Expect::New
                                                                 : Expect::Filled;
                                                    }),
              "");
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
  }
}

}  // namespace
