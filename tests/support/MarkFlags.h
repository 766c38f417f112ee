// The mark flags of the records after a drawing's header: as a file holds
// them (read by a store of its own) and as a store holds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/RecordStore.h"

namespace testsupport {

// The flags of records 2 on of the file at `path`, read by a store of its
// own (a file that does not open fails the test).
inline std::vector<std::int16_t> FileMarkFlags(const std::string& path) {
  workfiles::RecordStore fresh;
  EXPECT_TRUE(fresh.Open(path, core::kEntityRecordSize));
  std::vector<std::int16_t> flags;
  for (long n = 2; n <= fresh.RecordCount(); ++n) flags.push_back(fresh.Record(n).MarkFlag);
  return flags;
}

// The flags of records 2 on as `store` holds them.
inline std::vector<std::int16_t> HeldMarkFlags(workfiles::RecordStore& store) {
  std::vector<std::int16_t> flags;
  for (long n = 2; n <= store.RecordCount(); ++n) flags.push_back(store.Record(n).MarkFlag);
  return flags;
}

}  // namespace testsupport
