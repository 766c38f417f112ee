#pragma once
// Routines of higher subsystems that a lower layer (the renderer, the
// canvas core, the part rotation step) needs while it works: the shape
// library's paths and lists and the multi-part expansion. Each subsystem declares its routine in its own
// folder under its real name and fills its link here when the program
// starts (`InstallSubsystemLinks` of the main window); with a link empty,
// the call gives what the routine gives for a missing library entry or does
// nothing, as said at each call below. A test sets a link to stand in for a
// subsystem.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

namespace platform {
class Canvas;
class ComboBox;
}

// One entry of a custom shape's "Tooling.lkp": the tooling number (its
// drawing is named after it), the angle its drawing is stored at, its
// symmetry step and date.
struct ToolingEntry {
  std::string Description;
  std::int16_t Index = 0;
  double Angle = 0;
  double Symmetry = 0;
  std::string Date;
};

// A custom shape's library drawing and the values of its header: size,
// sheet size, record count, line and arc profiles of the outline, side.
struct CustomShapeFile {
  std::string Path;  // empty when the shape or its drawing is missing
  double Width = 0, Height = 0;
  double SheetX = 0, SheetY = 0;
  std::int32_t RecordCount = 0;
  std::int16_t LineCount = 0, ArcCount = 0;
  std::int16_t Side = 0;
  std::string ToolingList;  // the shape's "Tooling.lkp"
};

struct SubsystemLinkSet {
  // Shape library (shapes/ShapeLibrary.h; the symmetry tooling/ToolAngles.h).
  std::function<std::string(const core::EntityRecord&, std::int16_t mode, const std::string& level1,
                            const std::string& level2)>
      ShapeLibraryPath;
  std::function<std::string(const core::EntityRecord&, std::int16_t mode, const std::string& level1,
                            const std::string& level2)>
      ShapeLibraryPathToRead;
  std::function<std::string(const std::string& listPath, std::int16_t index, std::int16_t field)>
      GetToolingEntryField;
  std::function<bool(const std::string& drawingPath, double angle)> RotateToolingFile;
  std::function<void(std::vector<core::EntityRecord>& records, double angle)> RotateToolingRecords;
  std::function<float(const core::EntityRecord&)> EntityToolingSymmetry;
  // The custom shapes of the library in a list, the one named selected; a
  // custom shape's drawing; the preview of a drawing turned by an angle.
  std::function<void(platform::ComboBox& list, const std::string& name)> FillCustomShapeList;
  std::function<CustomShapeFile(const std::string& name, ToolingEntry& entry)> GetCustomShapeFile;
  std::function<void(platform::Canvas& box, const std::string& path, double angle)> DrawShapePreview;
  // Multi-part expansion and layout (multipart/MultiPart.h).
  std::function<void(CanvasWindow, std::int32_t recordNumber, core::EntityRecord&, std::int16_t drawMode)>
      DrawMultiPart;
  std::function<void(bool visible)> ShowMultiPartRect;
  std::function<void(const std::string& path)> ExplodeMultiPartsForSnap;
  std::function<void(const std::vector<core::EntityRecord>& groups, double x, double y,
                     std::vector<core::EntityRecord>& near)>
      MultiPartRecordsNear;
  // Tool library (tooling/ToolsInUse.h).
  std::function<void()> ClearToolsInUse;
  // Drawing files (files/KeptDrawing.h): at the start, a take-over journal
  // a killed session left carried out (its files put back), or told when
  // it is of another form; nothing with the link empty.
  std::function<void()> FinishTakeOverJournal;

  void Reset() { *this = SubsystemLinkSet{}; }
};

extern SubsystemLinkSet SubsystemLinks;

// The path of an entity's shape-library drawing (mode 4), list (mode 3) ...;
// empty without the shape library.
std::string LinkShapeLibraryPath(const core::EntityRecord& record, std::int16_t mode, const std::string& level1,
                                 const std::string& level2);
// The same path with nothing created on the way, for what only reads it.
std::string LinkShapeLibraryPathToRead(const core::EntityRecord& record, std::int16_t mode,
                                       const std::string& level1, const std::string& level2);
// The library drawing a reader of the entity takes (its associative
// tooling's, or its untooled geometry's), with nothing created: the level
// folder's (mode 4); for the untooled geometry, where the level has no copy
// of it yet, the shape's own in its size folder (mode -2), which the level
// would otherwise be given. Empty without the shape library.
std::string LinkLibraryDrawingToRead(const core::EntityRecord& record, const std::string& level1,
                                     const std::string& level2);
// A field of the newest Tooling.lkp entry with the index: 1 the description,
// 2 the index, 3 the angle, 4 the symmetry, 5 the date; without the library
// the values of a missing entry (index and angle "0", symmetry "0.5", the
// texts empty).
std::string LinkToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field);
// Turns every record of a drawing file about the origin; without the
// library the drawing stays as it is. False when the turned records could
// not be written (a full disk): the file is then as it was, unturned.
bool LinkRotateToolingFile(const std::string& drawingPath, double angle);
// Turns the records of a library drawing held in memory (its header first)
// about the origin, each as the turned file would give it back; without the
// library they stay as they are.
void LinkRotateToolingRecords(std::vector<core::EntityRecord>& records, double angle);
// Rotation symmetry (degrees) of an associative tooling's library drawing;
// 0 without it.
float LinkEntityToolingSymmetry(const core::EntityRecord& record);
// The library's custom shapes in the list (emptied first) with the named
// one selected; without the library the list stays empty.
void LinkFillCustomShapeList(platform::ComboBox& list, const std::string& name);
// A custom shape's drawing with the entry refreshed; without the library
// no path, zero values and a cleared entry.
CustomShapeFile LinkGetCustomShapeFile(const std::string& name, ToolingEntry& entry);
// The preview of a drawing in a picture box; without the library the box
// is only cleared.
void LinkDrawShapePreview(platform::Canvas& box, const std::string& path, double angle);
// Draws a Multi-Part (500) from its part drawing; nothing without the
// multi-part expansion.
void LinkDrawMultiPart(CanvasWindow window, std::int32_t recordNumber, core::EntityRecord& record,
                       std::int16_t drawMode);
// Hides or shows the multi-part window rectangle; nothing without the layout.
void LinkShowMultiPartRect(bool visible);
// Expands the multi-parts of a multi-part job's snap copy in the file at
// path into their parts' entities; without the expansion the file stays as
// it is.
void LinkExplodeMultiPartsForSnap(const std::string& path);
// The part records of the multi-part groups a snap copy holds unexpanded
// (each group's Multi-Part record and its tool records, numbering the
// group) placed at the part positions that can give a snap near (x, y);
// none without the expansion.
void LinkMultiPartRecordsNear(const std::vector<core::EntityRecord>& groups, double x, double y,
                              std::vector<core::EntityRecord>& near);
// Empties the main drawing's tools-in-use list; nothing without the tool
// library side.
void LinkClearToolsInUse();
