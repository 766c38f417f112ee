/*
 * Routes record access by window: FileOf picks one of the two global stores, opening it when it is
 * closed, and the copying reads, the writes and the in-place views then go to that store. The
 * counts take another path: they come from the session state and open no file. A store that cannot
 * be had, or a record number below 1, comes back as false or null. Pointers handed out point into
 * the store, which goes on owning what they show.
 */
#include "workfiles/CanvasRecords.h"

#include <cstring>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace core;

namespace {

// The work files stay open as files 1 and 5 of the work-file layer, which
// reopens them after an undo checkpoint or a load; a closed one is opened
// here on first use.
workfiles::RecordStore* FileOf(CanvasWindow window) {
  if (window == CanvasWindow::Tooling) {
    // The order of the tests matters: an open file is used whatever its stem, an empty stem fails
    // without an attempt to open, and an open that fails is tried again at the next call.
    if (!WorkFiles.ITool.IsOpen() && (Work.DrawIToolStem.empty() || !workfiles::OpenToolingWorkFile())) return nullptr;
    return &WorkFiles.ITool;
  }
  if (!WorkFiles.Main.IsOpen() && (Work.DrawMainStem.empty() || !workfiles::OpenMainWorkFile())) return nullptr;
  return &WorkFiles.Main;
}

// Copies the record out of the store. On failure `record` keeps what it held before, so the result
// has to be tested before the record is used.
bool ReadRecordOf(CanvasWindow window, std::int32_t n, EntityRecord& record) {
  workfiles::RecordStore* file = FileOf(window);
  if (file == nullptr || n < 1) return false;
  record = file->Record(n);
  return true;
}

bool WriteRecordOf(CanvasWindow window, std::int32_t n, const EntityRecord& record) {
  workfiles::RecordStore* file = FileOf(window);
  if (file == nullptr || n < 1) return false;
  return file->WriteRecord(n, record);  // in the file when it returns
}

}  // namespace

std::int32_t MainRecordCount() { return MainSession.RecordCount; }
bool ReadMainRecord(std::int32_t n, EntityRecord& record) { return ReadRecordOf(CanvasWindow::Main, n, record); }
const EntityRecord* MainRecordInPlace(std::int32_t n) {
  workfiles::RecordStore* file = FileOf(CanvasWindow::Main);
  if (file == nullptr || n < 1) return nullptr;
  return &file->Record(n);
}
bool WriteMainRecord(std::int32_t n, const EntityRecord& record) { return WriteRecordOf(CanvasWindow::Main, n, record); }

std::int32_t ToolingWindowRecordCount() { return ToolingSession.RecordCount; }
bool ReadToolingRecord(std::int32_t n, EntityRecord& record) { return ReadRecordOf(CanvasWindow::Tooling, n, record); }
bool WriteToolingRecord(std::int32_t n, const EntityRecord& record) {
  return WriteRecordOf(CanvasWindow::Tooling, n, record);
}

// The match is exact, case included, and null is tested before strcmp sees it: both "itooling" and
// a null name give the main window.
CanvasWindow WindowOfName(const char* name) {
  return name != nullptr && std::strcmp(name, "ITooling") == 0 ? CanvasWindow::Tooling : CanvasWindow::Main;
}

bool ReadWindowRecord(CanvasWindow window, std::int32_t n, EntityRecord& record) {
  return window == CanvasWindow::Tooling ? ReadToolingRecord(n, record) : ReadMainRecord(n, record);
}
const EntityRecord* WindowRecordInPlace(CanvasWindow window, std::int32_t n) {
  workfiles::RecordStore* file = FileOf(window);
  if (file == nullptr || n < 1) return nullptr;
  return &file->Record(n);
}
const std::vector<RecordBox>* WindowRecordBoxes(CanvasWindow window) {
  workfiles::RecordStore* file = FileOf(window);
  if (file == nullptr) return nullptr;
  return &file->Boxes();
}
const workfiles::RecordKinds* WindowRecordKinds(CanvasWindow window) {
  const workfiles::RecordStore* file = FileOf(window);
  // Null stands both for a file that would not open and for kinds the store does not know, so it
  // is no sign of an empty file.
  return file == nullptr ? nullptr : file->KnownKinds();
}
bool WriteWindowRecord(CanvasWindow window, std::int32_t n, const EntityRecord& record) {
  return window == CanvasWindow::Tooling ? WriteToolingRecord(n, record) : WriteMainRecord(n, record);
}
std::int32_t WindowRecordCount(CanvasWindow window) {
  return window == CanvasWindow::Tooling ? ToolingWindowRecordCount() : MainRecordCount();
}
