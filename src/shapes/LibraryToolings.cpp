// What the rest of the program asks of the stored associative toolings
// outside the tooling window: whether a drawing refers to any, and the tool
// settings numbers inside the stored tooling drawing a reference names.
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/Files.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/EditSession.h"
#include "workfiles/WorkFiles.h"

namespace {

bool RefersToTooling(const core::EntityRecord& r) { return r.Tool.Letter == "U" && r.Tool.Tooled != 0; }

}  // namespace

bool HasAssociativeTooling(const std::string& path) {
  if (!path.empty() && platform::FileExists(path)) {
    core::EntityRecord header;
    std::vector<core::EntityRecord> records;
    if (!ReadLibraryDrawing(path, header, records)) return false;
    for (const core::EntityRecord& r : records)
      if (RefersToTooling(r)) return true;
    return false;
  }
  platform::RecordFile& main = WorkFileOf(MainSession);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
    if (RefersToTooling(workfiles::ReadRecord(main, n))) return true;
  return false;
}

void SetLibraryToolingSettings(core::EntityRecord& record, std::int16_t kind, std::int32_t number) {
  // A stored tooling that is not there is not made: nothing is written.
  const std::string path = ShapeLibraryPathToRead(record, 4, Material.MaterialTitle, Material.ToolLibraryName);
  if (path.empty() || !platform::FileExists(path)) return;
  core::EntityRecord header;
  std::vector<core::EntityRecord> records;
  if (!ReadLibraryDrawing(path, header, records)) return;
  bool changed = false;
  for (core::EntityRecord& r : records) {
    if (r.Tool.Letter == " " || r.Tool.Tooled == 0) continue;
    const bool profileHead = r.Tool.Letter == "P";
    if (kind == 2) {
      if (!profileHead) continue;
      r.Tool.SettingsNumber = number;
    } else {
      if (profileHead) continue;
      r.Tool.SettingsNumber = number;
      if (r.Pierce.Tooled != 0) r.Pierce.SettingsNumber = number;
    }
    changed = true;
  }
  // The drawing is written whole through a temporary file beside it; the
  // tooling window's work file is never touched.
  if (changed) WriteLibraryDrawing(path, header, records);
}
