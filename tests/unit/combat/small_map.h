#pragma once
// A flat hexagonal map of 6 x 4 cells written into a campaign as its map file, so that a combat
// tool made on that campaign loads it. No image library here: the background's texture is made
// known to the cache instead.
//
// A part of a fixture: it derives from the combat fixture and from this, made on the campaign,
//   class MyTest : public combat_test::CombatTest, public combat_test::SmallMap {
//    public:
//     MyTest() : SmallMap(campaign()) {}
//   };

#include <fstream>

#include "map/map_file.h"
#include "map/texture_cache.h"
#include "records/campaign.h"

namespace combat_test {

struct SmallMap {
  static constexpr int kColumns = 6;
  static constexpr int kRows = 4;

  explicit SmallMap(const Campaign& campaign) {
    textureCache().textureFor(kBackgroundFileName, [](const std::string&) { return 7u; });
    std::ofstream out(campaign.file(kHexMapFileName), std::ios::binary);
    out << "6|" << kColumns << "|" << kRows << "|0|0|back.dds\n";
    for (int i = 0; i < kColumns * kRows; ++i) out << "0|0|0|0|0|1|1|1|1|1|1|0\n";
  }
};

}  // namespace combat_test
