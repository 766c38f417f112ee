#pragma once
// Small helpers of the tool library side: reading the records of a drawing
// in one block, the check that a name read from a drawing
// stays inside its folder, and text files
// replaced through a temporary file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"

// False for a relative name that would lead out of the folder it belongs
// to: an empty name, one starting with a separator, one holding a drive
// (":") or a ".." part.
bool StaysInFolder(const std::string& relative);

// Writes the lines (CR LF) to a temporary file beside `path` and renames it
// over `path`; false (and `path` as it was) when anything fails.
bool ReplaceTextFile(const std::string& path, const std::vector<std::string>& lines);

// The open work file of a drawing number (1, 2 or 5), opened when needed;
// nullptr for another number.
platform::RecordFile* DrawingFile(std::int16_t drawing);

// Records 2 to `last` of an open file of entity records, read in one block.
std::vector<core::EntityRecord> ReadRecordRange(platform::RecordFile& file, std::int32_t last);
// Calls visit(n, record) for records 2 to `last` of an open file of entity
// records, in order. A work file's record store is walked in place, each
// record decoded once and kept; another file is read in one block. A
// record past the end reads as zero bytes would.
void ForEachRecordOf(platform::RecordFile& file, std::int32_t last,
                     const std::function<void(std::int32_t, const core::EntityRecord&)>& visit);
// Records 2 to `last` of a session's work file.
std::vector<core::EntityRecord> ReadSessionRecords(EditSession& s, std::int32_t last);
// Records 2 to the header's record count of a closed drawing file; empty
// when it cannot be read.
std::vector<core::EntityRecord> ReadDrawingFile(const std::string& path);
