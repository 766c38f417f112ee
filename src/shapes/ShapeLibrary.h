#pragma once
// The shape library: for each machine, one folder per standard shape, side
// and size (and per custom shape name), split by library level, holding the
// untooled geometry 0.drw, its picture 0.bmp, the stored toolings <n>.drw
// and their list Tooling.lkp. Every part of the program reaches a library
// folder or file through ShapeLibraryPath and a stored tooling through the
// Tooling.lkp lookups here.
//
// The renderer, the canvas core and the part rotation step reach these
// routines through their links (workfiles/SubsystemLinks.h), which
// InstallShapeLibraryLinks fills.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/SubsystemLinks.h"

namespace platform {
class RecordFile;
}

// ---- Folders and paths (LibraryPaths.cpp) ----

// The folder or file of a shape entity (151 to 156, 171, 175) in the
// library, by mode: 1 the level folder, 2 its 0.drw, 3 its Tooling.lkp,
// 4 the drawing of the entity's associative tooling index (0.drw without
// one), 12 the level folder's 0.bmp, 14 the tooling index's picture,
// -2 and -12 the size folder's own 0.drw and 0.bmp, any other the size
// folder. Folders end in "\". What is missing on the way is created: the
// size and level folders, a Tooling.lkp holding "******", and the size
// folder's 0.drw (modes 1 to 4) or 0.bmp (12, 14) copied down when the
// level folder has none. The level is materialLevel ("Default" when blank)
// on a machine with a profiling head, else libraryLevel ("Full Library").
// A custom shape (175) whose name or a level that would lead out of its
// folder counts as missing: the result is empty and nothing is created.
std::string ShapeLibraryPath(const core::EntityRecord& record, std::int16_t mode, const std::string& materialLevel,
                             const std::string& libraryLevel);
// The same path with nothing created, for what only reads the library (the
// entity texts): a folder or file that is missing stays missing, and the
// path may name it.
std::string ShapeLibraryPathToRead(const core::EntityRecord& record, std::int16_t mode,
                                   const std::string& materialLevel, const std::string& libraryLevel);
// The folder name of a standard shape's sizes ("12.7", "50x20", "10x10r2").
std::string ShapeSizeFolderName(const core::EntityRecord& record);
// Forgets which library folders and files were seen to exist (their
// existence is otherwise trusted for a short while, the time of a command).
void ForgetShapeLibraryFolders();

// A header field of a library drawing: 1 RecordCount, 2 the outline width,
// 3 its height, 4 CompSide; any other field, or a drawing that cannot be
// read, gives 0.
double ReadLibraryHeaderField(const std::string& path, std::int16_t field);
// Measures the geometry extents of records 2 to RecordCount and stores in
// the header the sheet size 1.5 x the width and height, thickness 0 and
// the outline's width and height. With `open` given the drawing is that
// open file (left open), otherwise it is opened from path and closed. Gives
// (width, height) for mode 1, the sheet size for mode 2, else (0, 0); a
// missing drawing gives (0, 0) and changes nothing.
core::PointXY FitSheetToDrawing(const std::string& path, platform::RecordFile* open, std::int16_t mode);
// True when the outline's box (corner1 the minimum, corner2 the maximum)
// touches or passes the sheet's border.
bool OutlineReachesSheetEdge(const core::PointXY& sheetSize, const core::PointXY& corner1,
                             const core::PointXY& corner2);

// ---- Stored toolings (ToolingList.cpp) ----

// The cleared entry: no description, index 0, angle 0, symmetry 0.5.
void ClearToolingEntry(ToolingEntry& entry);
// The entries of a Tooling.lkp, normalised (angle in [0, 360), symmetry
// positive, 0 read as 360 and below 0.1 as 0.1) and sorted by date as
// SortToolingEntries does. A missing list is created holding "******".
// False, with no entries, when the list cannot be read.
bool ReadToolingList(const std::string& listPath, std::vector<ToolingEntry>& entries);
// The same entries in the order of their lines, not sorted.
bool ReadToolingListInOrder(const std::string& listPath, std::vector<ToolingEntry>& entries);
// Sorts entries by date text, ascending (a Shell sort whose order among
// equal dates the lookups rely on).
void SortToolingEntries(std::vector<ToolingEntry>& entries);
// The newest entry of the index; without one the cleared entry with that
// index.
ToolingEntry FindToolingEntryByIndex(const std::string& listPath, std::int16_t index);
// The newest entry whose description equals the trimmed description,
// ignoring case; it carries the description as asked. Without one the
// cleared entry with that description.
ToolingEntry FindToolingEntryByDescription(const std::string& listPath, const std::string& description);
// A field of the newest entry with the index in a Tooling.lkp list: 1 the
// description, 2 the index, 3 the angle, 4 the symmetry, 5 the date; any
// other field is empty. Without such an entry the cleared entry's field.
std::string GetToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field);
// One line of a Tooling.lkp for the entry: description, index, angle,
// symmetry and date joined by commas, the values normalised.
std::string ToolingListLine(const ToolingEntry& entry);
// Writes the entries and the end line "******" over the list, through a
// temporary file; false when it could not be written.
bool WriteToolingList(const std::string& listPath, const std::vector<ToolingEntry>& entries);

// ---- Turning library and part drawings (RotateDrawings.cpp) ----

// Turns a library drawing in place about the origin by the angle (degrees,
// anticlockwise): points and angles turn, auto-index tools and the straight
// leads of the profile head turn with it, a fixed-station tool whose shape
// does not repeat under the turn is cleared from profiles and shapes; an
// associative tooling is left as it is. Every record is recomputed and the
// file written once. False when the file could not be read or written.
bool RotateToolingFile(const std::string& drawingPath, double angle);
// The same for a part drawing, with its own associatively tooled shapes
// kept only when their stored tooling fits the new angle (or the shape
// repeats under the turn, or the machine does not punch).
bool RotateDrawingFile(const std::string& drawingPath, double angle);
// The records of a library drawing (its header first) turned in memory as
// RotateToolingFile turns them in the file, each as the turned file would
// give it back.
void RotateToolingRecords(std::vector<core::EntityRecord>& records, double angle);

// ---- Custom shapes and previews (CustomShapes.cpp) ----

// Whether the custom shape's folder is usable (holds 0.drw); with repair
// its level folder is brought up to date (created, 0.drw copied down or a
// lost 0.drw copied up from it, Tooling.lkp created). A journal a store of
// the shape left standing is carried out first (FinishCustomShapeJournal).
bool ValidateCustomShapeFolder(const std::string& name, const std::string& level, bool repair);
// The names of every entry of the Custom folder, sorted by character codes.
std::vector<std::string> ListCustomShapeFolders();
// Fills the list with the library's usable custom shapes, sorted, and
// selects the one equal to the trimmed name, ignoring case; an editable
// list without a match shows the name as its text. A shape's journal not
// of the program's form is told, once a run (TellRefusedShapeJournal).
void FillCustomShapeList(platform::ComboBox& list, const std::string& name);
// The drawing of a custom shape for the entry's tooling index (0 the
// untooled outline; a missing index falls back to 0), copied to a private
// scratch drawing whose path is returned, with its header values; the
// entry is refreshed from the shape's tooling list. A shape that is not
// usable gives no path, zero values and a cleared entry.
CustomShapeFile GetCustomShapeFile(const std::string& name, ToolingEntry& entry);
// Draws the library drawing at the path turned by the angle and fitted
// into the picture box, from a private scratch copy; the box is cleared
// first.
void DrawShapePreview(platform::Canvas& box, const std::string& path, double angle);
// Draws the library drawing at the path and writes its picture beside it
// (the same path with ".bmp"); false when the drawing is missing or the
// picture could not be written.
bool MakeShapePreview(const std::string& path);
// The same, the picture written to `picture` instead (a file staged to
// take the picture's place).
bool MakeShapePreview(const std::string& path, const std::string& picture);

// Fills the shape library's links of the lower layers.
void InstallShapeLibraryLinks();
