#pragma once
// The session set-up the subsystem tests share: the work-file names of
// start-up inside a temporary program folder, the main work file opened
// with its header, records appended, read and written, and the records
// most tests draw with.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

namespace testsupport {

// Points the installation, the program folder, the work files and the undo
// files into dir (ending in "/") and creates its folder "Undo".
void UseProgramFolder(const std::string& dir);

// Opens the main work file with the header as its record 1.
void StartMainWorkFile(const core::EntityRecord& header);

// Appends a record to the main work file: RecordCount, StoredRecordCount
// and the header's count follow. Gives the record's number.
std::int32_t AddMainRecord(const core::EntityRecord& record);
core::EntityRecord MainRecord(std::int32_t n);
void PutMainRecord(std::int32_t n, const core::EntityRecord& record);

// What the next start gives back after the program is killed now: the
// session's marker left behind, the start-up notes it and recovers the
// restore copy as it stands in place of the work file. The recovered
// drawing's records 2 onwards; false when nothing was recovered.
bool RecoverAsAfterAKill(std::vector<core::EntityRecord>& records);

// Records as the commands make them, before their derived data is worked
// out: the sheet header, a line profile, an arc profile and a punch.
core::EntityRecord SheetHeader(float sheetX, float sheetY);
core::EntityRecord LineRecord(float x1, float y1, float x2, float y2, std::int16_t side = 0);
core::EntityRecord ArcRecord(float cx, float cy, float radius, float start, float sweep, std::int16_t side = 0);
core::EntityRecord PunchRecord(float x, float y);

// A tool of station 1 as the tool library gives it: letter, "Tool <letter>",
// its first two sizes and its station type (below 10 a profile head).
core::ToolingBlock ToolBlock(const char* letter, float size1, float size2 = 0, std::int16_t stationType = 10);

}  // namespace testsupport
