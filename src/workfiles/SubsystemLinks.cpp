/*
 * Forwards calls from lower layers to routines that higher subsystems have stored in one shared
 * set of std::function links. Each wrapper tests its link before calling it, because calling an
 * empty std::function throws std::bad_function_call. With an empty link, a wrapper returns a
 * neutral value, clears its output or does nothing. The library drawing lookup adds a choice of
 * its own on top of the read-only path wrapper.
 */
#include "workfiles/SubsystemLinks.h"

#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Files.h"

// Each link starts empty, so a call made before start-up has filled the set takes its fallback.
SubsystemLinkSet SubsystemLinks;

std::string LinkShapeLibraryPath(const core::EntityRecord& record, std::int16_t mode, const std::string& level1,
                                 const std::string& level2) {
  return SubsystemLinks.ShapeLibraryPath ? SubsystemLinks.ShapeLibraryPath(record, mode, level1, level2)
                                         : std::string();
}

std::string LinkShapeLibraryPathToRead(const core::EntityRecord& record, std::int16_t mode,
                                       const std::string& level1, const std::string& level2) {
  return SubsystemLinks.ShapeLibraryPathToRead ? SubsystemLinks.ShapeLibraryPathToRead(record, mode, level1, level2)
                                               : std::string();
}

std::string LinkLibraryDrawingToRead(const core::EntityRecord& record, const std::string& level1,
                                     const std::string& level2) {
  const std::string drawing = LinkShapeLibraryPathToRead(record, 4, level1, level2);
  // An empty path ends the search here; otherwise the level folder's copy wins as soon as it
  // exists on disk.
  if (drawing.empty() || platform::FileExists(drawing)) return drawing;
  // A stored tooling has no other copy to fall back on.
  const bool tooling = record.Tool.Letter == "U" && record.Tool.Tooled != 0 && record.Tool.StationNumber > 0;
  // This path names a file that was just found missing, so a non-empty result does not prove that
  // the drawing exists.
  if (tooling) return drawing;
  const std::string own = LinkShapeLibraryPathToRead(record, -2, level1, level2);
  // When neither copy exists, the level folder's path is returned, not the mode -2 one.
  return !own.empty() && platform::FileExists(own) ? own : drawing;
}

std::string LinkToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field) {
  if (SubsystemLinks.GetToolingEntryField) return SubsystemLinks.GetToolingEntryField(listPath, index, field);
  // Field 2 shares the "0" of field 3; fields 1 and 5 and any unknown number give empty text.
  switch (field) {
    case 2:
    case 3: return "0";
    case 4: return "0.5";
    default: return std::string();
  }
}

bool LinkRotateToolingFile(const std::string& drawingPath, double angle) {
  // True also comes back with the link empty, so it means no failure, not that the file was
  // turned.
  return !SubsystemLinks.RotateToolingFile || SubsystemLinks.RotateToolingFile(drawingPath, angle);
}

void LinkRotateToolingRecords(std::vector<core::EntityRecord>& records, double angle) {
  if (SubsystemLinks.RotateToolingRecords) SubsystemLinks.RotateToolingRecords(records, angle);
}

float LinkEntityToolingSymmetry(const core::EntityRecord& record) {
  return SubsystemLinks.EntityToolingSymmetry ? SubsystemLinks.EntityToolingSymmetry(record) : 0.0f;
}

void LinkDrawMultiPart(CanvasWindow window, std::int32_t recordNumber, core::EntityRecord& record,
                       std::int16_t drawMode) {
  if (SubsystemLinks.DrawMultiPart) SubsystemLinks.DrawMultiPart(window, recordNumber, record, drawMode);
}

void LinkShowMultiPartRect(bool visible) {
  if (SubsystemLinks.ShowMultiPartRect) SubsystemLinks.ShowMultiPartRect(visible);
}

void LinkExplodeMultiPartsForSnap(const std::string& path) {
  if (SubsystemLinks.ExplodeMultiPartsForSnap) SubsystemLinks.ExplodeMultiPartsForSnap(path);
}

void LinkMultiPartRecordsNear(const std::vector<core::EntityRecord>& groups, double x, double y,
                              std::vector<core::EntityRecord>& near) {
  // Cleared before the link is tested, so results of an earlier call never remain. The output must
  // not be the same vector as the groups, or the input would be emptied here.
  near.clear();
  if (SubsystemLinks.MultiPartRecordsNear) SubsystemLinks.MultiPartRecordsNear(groups, x, y, near);
}

void LinkClearToolsInUse() {
  if (SubsystemLinks.ClearToolsInUse) SubsystemLinks.ClearToolsInUse();
}

void LinkFillCustomShapeList(platform::ComboBox& list, const std::string& name) {
  if (SubsystemLinks.FillCustomShapeList) {
    SubsystemLinks.FillCustomShapeList(list, name);
    return;
  }
  list.Clear();
}

CustomShapeFile LinkGetCustomShapeFile(const std::string& name, ToolingEntry& entry) {
  if (SubsystemLinks.GetCustomShapeFile) return SubsystemLinks.GetCustomShapeFile(name, entry);
  // Resets the caller's entry so that values from a previously chosen shape do not survive.
  entry = ToolingEntry{};
  return CustomShapeFile{};
}

void LinkDrawShapePreview(platform::Canvas& box, const std::string& path, double angle) {
  if (SubsystemLinks.DrawShapePreview) {
    SubsystemLinks.DrawShapePreview(box, path, angle);
    return;
  }
  box.Surface().Cls();
}
