// The lead chain's search for the next member runs on from the member it
// stands at, round to record 2 and up to the record just before that member.

#include <gtest/gtest.h>

#include <vector>

#include "MachineFixture.h"
#include "core/EntityUpdate.h"
#include "machine/LeadChain.h"

using machinetest::MachineTest;

namespace {

class LeadChainWrap : public MachineTest {
 protected:
  LeadChainWrap() {
    Material.DefaultProfileTool.Tooled = -1;
    Material.DefaultProfileTool.Letter = "P";
  }
  static core::EntityRecord Line(float x1, float y1, float x2, float y2) {
    core::EntityRecord r = canvastest::Line(x1, y1, x2, y2, 1);
    core::UpdateEntity(r);
    return r;
  }
  static std::vector<core::PointXY> Starts() {
    std::vector<core::PointXY> starts;
    for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) starts.push_back(ToolingRecord(n).Points[1]);
    return starts;
  }
};

}  // namespace

// Picked at record `picked`, whose end meets the line just before it; the
// other lines connect to nothing. The chain takes that line second.
TEST_F(LeadChainWrap, TheRecordJustBeforeTheMemberIsReached) {
  struct Case {
    const char* Why;
    int Picked;  // 3 to 6
  };
  const Case cases[] = {
      {"the second record, after a wrap of one", 3},
      {"a middle record", 4},
      {"the last record", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    ToolingSession.RecordCount = 1;
    core::EntityRecord header = ToolingRecord(1);
    header.RecordCount = 1;
    WriteToolingRecord(1, header);
    for (int n = 2; n <= 6; ++n) {
      const float base = 100.0f * static_cast<float>(n);
      if (n == c.Picked - 1)
        AddTooling(Line(50, 0, 50, 40));  // starts where the picked line ends
      else if (n == c.Picked)
        AddTooling(Line(0, 0, 50, 0));
      else
        AddTooling(Line(base, 300, base + 10, 310));
    }
    ASSERT_TRUE(RebuildLeadChain(ToolingSession, c.Picked, core::LeadBlock{}, core::LeadBlock{},
                                 core::ToolingBlock{}, false));
    ASSERT_EQ(ToolingSession.RecordCount, 6);
    // The chain stands in the picked line's place, the picked line first.
    const std::vector<core::PointXY> starts = Starts();
    const std::size_t at = static_cast<std::size_t>(c.Picked - 1 - 2);  // where the chain begins
    ASSERT_LT(at + 1, starts.size());
    EXPECT_EQ(starts[at], (core::PointXY{0, 0}));
    EXPECT_EQ(starts[at + 1], (core::PointXY{50, 0}));
    EXPECT_EQ(ToolingRecord(static_cast<std::int32_t>(at) + 3).Points[3], (core::PointXY{50, 40}));
  }
}
