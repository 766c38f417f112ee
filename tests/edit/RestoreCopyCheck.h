#pragma once
// What the main drawing's restore copy holds once it has been brought to
// the last change that ended (the base of the session, which a start after
// a kill recovers): the work file's records, marks aside, as a mark is not
// part of the drawing a change keeps. The header is left out: a checkpoint
// writes the run-time state into the work file's header in place.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace edittest {

// The bytes of a drawing file with the mark flag of every entity record
// (after the header) cleared.
inline std::string WithoutMarks(std::string bytes) {
  const std::size_t size = core::kEntityRecordSize;
  for (std::size_t at = size; at + size <= bytes.size(); at += size) {
    bytes[at + workfiles::RecordStore::kMarkFlagOffset] = 0;
    bytes[at + workfiles::RecordStore::kMarkFlagOffset + 1] = 0;
  }
  return bytes;
}

// Whether the restore copy holds the main work file's records as they stand.
inline ::testing::AssertionResult RestoreCopyHoldsTheWorkFile() {
  workfiles::FinishRestoreState();
  const std::string base = workfiles::SessionBaseStem();
  if (base.empty()) return ::testing::AssertionFailure() << "the drawing has no restore copy";
  const std::string copy = testsupport::ReadWholeFile(platform::ResolvePath(base + ".drw"));
  const std::string work = testsupport::ReadWholeFile(WorkFiles.Main.Path());
  const auto records = [](const std::string& bytes) {
    return bytes.size() < core::kEntityRecordSize ? std::string() : WithoutMarks(bytes).substr(core::kEntityRecordSize);
  };
  if (copy.size() != work.size() || records(copy) != records(work))
    return ::testing::AssertionFailure() << "the restore copy (" << copy.size() << " bytes) is not the work file ("
                                         << work.size() << " bytes)";
  return ::testing::AssertionSuccess();
}

}  // namespace edittest
