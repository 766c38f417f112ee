#pragma once
// The open work files of a run, under the file numbers the program gives
// them: 1 the main work file (Work.DrawMainStem & ".drw"), 2 the part
// drawing of a multi-part job, 4 the shape work file, 5 the associative
// tooling window's work file (Work.DrawIToolStem & ".drw"). All are
// random-access files of 518-byte entity records, each held in memory by
// its record store (RecordStore.h): reads come from memory, writes go
// through to the file at once.
//
// A routine that replaces a work file on disk by other means (renaming or
// copying a file over it) closes it first and opens it again after, so its
// store reloads.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/RecordStore.h"

struct OpenWorkFiles {
  workfiles::RecordStore Main;   // file 1
  workfiles::RecordStore Part;   // file 2
  workfiles::RecordStore Shape;  // file 4
  workfiles::RecordStore ITool;  // file 5
};

extern OpenWorkFiles WorkFiles;

namespace workfiles {

// Path of the main work file and of the associative tooling work file.
std::string MainWorkFilePath();
std::string ToolingWorkFilePath();

// (Re)opens file 1 or file 5 on its path; false when it cannot be opened.
bool OpenMainWorkFile();
bool OpenToolingWorkFile();

// Reads record n of a file of entity records (a cleared record past the end);
// from memory for a work file's store.
core::EntityRecord ReadRecord(platform::RecordFile& file, long n);
// Writes record n (through a work file's store to its file).
bool WriteRecord(platform::RecordFile& file, long n, const core::EntityRecord& record);

// Writes `bytes`, whole records, over the file's records from `first` on,
// and with `cut` cuts the file after them. The records past the file's end
// are written first: when that fails (a full disk) what they added is cut
// off again and the file is exactly as it was; the rest is written over
// records the file holds, which needs no room on most disks (where it
// fails, a work file's store puts back what it wrote over and the growth is
// cut off again). False when a write failed. `bytes` is used up.
bool ReplaceRecords(platform::RecordFile& file, long first, std::vector<std::uint8_t>& bytes, bool cut);
// The same for entity records, encoded.
bool ReplaceRecords(platform::RecordFile& file, long first, const std::vector<core::EntityRecord>& records,
                    bool cut);

}  // namespace workfiles
