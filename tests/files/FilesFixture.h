#pragma once
// A session for the drawing-file tests: the canvas session's program folder
// and main work file, a jobs root with the machine folder "M1" and its job
// folders "Jobs1" and "Jobs2", a tool library prefix, and message boxes
// answered from a script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "core/EntityRecord.h"
#include "platform/ScriptedDialogs.h"

namespace filestest {

class FilesFixture : public ::testing::Test {
 protected:
  FilesFixture();
  ~FilesFixture() override;

  // Paths under the program folder, written with "/".
  std::string Jobs(const std::string& rest) const;  // the machine folder "M1/"
  std::string Prog(const std::string& rest) const;
  std::string Read(const std::string& path) const;
  void Write(const std::string& path, const std::string& bytes) const;
  // The entities of the main work file, records 2 to RecordCount, as bytes.
  std::string WorkEntityBytes() const;

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

// The restore copy of the main drawing, which a kill leaves for the next
// start: the base the session's index on disk names, once it has been
// brought to the state the index names (an empty stem or bytes before a
// session began).
std::string RestoreCopyStem();
std::string RestoreCopy();
// The next start after a run was killed: the work file let go, the
// take-over journal carried out through the link the files layer fills,
// the last session noted and its drawing recovered. False when there was
// none to recover or it could not be.
bool RecoverAtTheNextStart();

// Records of every kept type with distinct values in their fields, in the
// order a saved drawing has them (bend lines first, each Move starting at
// the end of the record before it).
std::vector<core::EntityRecord> EveryEntityType();
core::EntityRecord Shape(std::int16_t type, float cx, float cy, float s1, float s2, float s3, float angle,
                         std::int16_t side);

}  // namespace filestest
