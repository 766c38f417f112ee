#pragma once
// Record access of the canvas core: the main work file (#1) and the
// associative tooling window's work file (#5), each through one pair of
// calls, so that the canvas code names a window and a record number and
// nothing of how the work files are held.

#include <cstdint>
#include <vector>

#include "workfiles/EditSession.h"

namespace core {
struct EntityRecord;
struct RecordBox;
}
namespace workfiles {
struct RecordKinds;
}

// Main work file: live record count (header included), read and write.
std::int32_t MainRecordCount();
bool ReadMainRecord(std::int32_t n, core::EntityRecord& record);
// Record n of the main work file as its store holds it, without a copy;
// valid until the next write, load or close of the work file. Null when
// the file cannot be opened or n is below 1.
const core::EntityRecord* MainRecordInPlace(std::int32_t n);
bool WriteMainRecord(std::int32_t n, const core::EntityRecord& record);

// Tooling work file of the associative tooling window.
std::int32_t ToolingWindowRecordCount();
bool ReadToolingRecord(std::int32_t n, core::EntityRecord& record);
bool WriteToolingRecord(std::int32_t n, const core::EntityRecord& record);


// The window told apart by its name: "ITooling" is the associative tooling
// window, any other name the main window.
CanvasWindow WindowOfName(const char* name);

bool ReadWindowRecord(CanvasWindow window, std::int32_t n, core::EntityRecord& record);
// Record n of a window's work file as its store holds it (past the end the
// zero record), valid until the next write, load or close; null when the
// file cannot be opened or n is below 1.
const core::EntityRecord* WindowRecordInPlace(CanvasWindow window, std::int32_t n);
// The type and tooling box of every record of a window's work file (entry
// i for record i + 1), as its store keeps them: valid until the next write,
// load or close. Null when the file cannot be opened.
const std::vector<core::RecordBox>* WindowRecordBoxes(CanvasWindow window);
// What the records after the header of a window's work file are, where its
// store knows it without looking at them (RecordStore::KnownKinds); null
// otherwise.
const workfiles::RecordKinds* WindowRecordKinds(CanvasWindow window);
bool WriteWindowRecord(CanvasWindow window, std::int32_t n, const core::EntityRecord& record);
std::int32_t WindowRecordCount(CanvasWindow window);
