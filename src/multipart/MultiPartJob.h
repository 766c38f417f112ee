#pragma once
// The core of a multi-part job that both multi-part dialogs share: the
// machine's multi-part settings, the working copy of the part drawing, the
// first layout order, the auto-cut slitting lines with their tools, the
// default layout order, the turned part, and the build of the group at Ok.
// The dialogs differ only in their own rows and buttons.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "multipart/LayoutOrder.h"
#include "multipart/PartWindow.h"
#include "tooling/ToolsInUse.h"

// The auto-cut lines of the multi-part being made: [1] the X line (521),
// [2] the Y line (522), each with its slitting tool in its Tool block.
extern std::array<core::EntityRecord, 3> AutoCutLines;

// What the multi-part layout needs from subsystems above it.
struct MultiPartLinkSet {
  // Copies a drawing with its bend files, its bend allowances applied, the
  // bend lines left out when asked; a plain copy of the drawing and its bend
  // files while the bend subsystem does not fill it. False when the copy
  // is not in place whole.
  std::function<bool(const std::string& sourceStem, const std::string& targetStem, bool dropBendLines)>
      CopyDrawingWithBends;
  void Reset() { *this = MultiPartLinkSet{}; }
};
extern MultiPartLinkSet MultiPartLinks;

// The machine's multi-part settings file, eleven lines of "label : value".
struct MultiPartSettings {
  float SheetX = 0, SheetY = 0;
  float GapX = 0, GapY = 0;
  float MarginX = 0, MarginY = 0;
  float StartY = 0;  // "AUTO" gives 0
  float Notch = 0;
  bool ClampSlitting = false;
  bool ReverseSweep = false;
  bool ExplodeAfterOk = false;
};
// Read from the file (lengths but the sheet size converted from inches on
// an imperial machine); nothing when it is missing or has fewer than eleven
// lines.
std::optional<MultiPartSettings> ReadMultiPartSettings(const std::string& path, bool imperial);

// A part path that the multi-part records' 72-character Text can hold.
bool PartPathFits(const std::string& relativePath);
// The text of the message every failed opening shows.
std::string PartMissingMessage();

// The working copy of the part drawing (Work.DrawPartStem) made anew from
// the part (Drawing.PartPathStem) with its companion files but previews,
// programs, exports and bend files. Missing when the part drawing is not
// there; WriteFailed when it is but the copy or a companion could not be
// written (a full disk).
enum class PartCopy { Made, Missing, WriteFailed };
PartCopy MakePartWorkingCopy();
// The part's size (its header's sheet size) and tools, from the working copy.
bool ReadPartWorkingCopy(float& sizeX, float& sizeY, ToolsInUseList& tools);
// The first layout order of a new multi-part: one line per tool of the part
// (and the profile head's on a machine with one).
bool WriteFirstLayout(const ToolsInUseList& tools);

// The slitting tools of the library defaults (record 1 the X tool, 2 the Y
// tool) given to the auto-cut lines when they qualify: on a punching
// machine, among the part's tools or with a free station place, and no
// longer than the part side less twice the notch. Both lines cleared first.
void PrepareAutoCutLines(const std::string& partPath, float sizeX, float sizeY, float notch,
                         const ToolsInUseList& tools);
bool AutoCutLinesTooled();
void UntoolAutoCutLines();

// The default layout order (run at Ok when the layout was not confirmed):
// the slitting lines at the end of the file in the auto-cut mode's order,
// every pass chained to the next, each line fitted to the grid. `autoCut` is
// the auto-cut check box, switched off when a line has no tool. False when
// the file holds no lines.
struct DefaultLayoutInput {
  int NX = 0, NY = 0;
  double GapX = 0, GapY = 0;
  std::int16_t XSlitCorner = 2, YSlitCorner = 3;
  bool ProfileHead = false;
};
bool DefaultLayoutOrder(const DefaultLayoutInput& in, core::EntityRecord& multiPart, bool& autoCut,
                        PassFlags& flags);
// The slitting lines written at the end of the layout order for the mode (1
// or 11 the X line first, 2 or 12 the Y line first), the other lines kept.
bool AppendSlittingLines(std::int16_t mode, std::int16_t xCorner, std::int16_t yCorner);

// Turns the working copy of the part by 90 degrees: sheet sizes and grain
// exchanged, every point (x, y) to (sheet Y - y, x), angles turned, the
// tooling turned with each record (RotateEntityTooling: a fixed tool takes
// the angle at which its station holds it turned), every record
// recomputed. Refused, nothing written, when a record's tooling cannot
// follow the turn: `stuck` (when given) then names the tool by its letter
// and name ("G SD 20"). False too when the copy cannot be opened.
bool TurnPartWorkingCopy(std::string* stuck = nullptr);
// The first tool of the working copy that cannot follow that turn; empty
// when every one can.
std::string PartToolNotTurning();

// Builds the group of the multi-part in `multiPart` (its grid set) through
// the build file and appends it to the main drawing; the multi-part record
// becomes record RecordCount + 1. `tools` are the part's tools; `matchTools`
// (when not empty) the list the layout lines were written from, matched by
// list index. Returns the record number of the multi-part record; 0 when
// the group could not be written whole (a full disk): nothing of it is then
// in the drawing, and "Disk Error !" has been shown. A layout the part's
// tools do not all serve is refused by the dialogs before (MissingLayoutTool).
struct GroupBuildInput {
  std::string PartPath;
  std::int16_t Group = 1;
  bool AutoCut = false;
  bool Clamps = false;
  const ToolsInUseList* Tools = nullptr;
  const ToolsInUseList* LayoutTools = nullptr;
};
std::int32_t BuildMultiPartGroup(core::EntityRecord& multiPart, const GroupBuildInput& in);
// The tool of the first layout line (but the slitting lines) that the
// part's tools do not hold, as its letter and name ("D RECT 20X10"); empty
// when the part holds every tool the layout names.
std::string MissingLayoutTool(const GroupBuildInput& in);
// The same group's records in their order (the multi-part record first),
// built through the build file but not written to the drawing; none when
// the build file could not take them all (a full disk) or a layout line
// names a tool the part does not hold (MissingLayoutTool).
std::vector<core::EntityRecord> BuildMultiPartRecords(core::EntityRecord& multiPart, const GroupBuildInput& in);
// The edited group of the multi-part record at `recordNumber` (group number
// `group`) replaced in place by `records` in one rewrite of the main
// drawing: the new multi-part record stands at that number, the records
// after the old group follow the new one, and the bend associations and the
// sheet records' limits follow the shift. False, with "Disk Error !" shown
// and the drawing as it was, when it could not be written.
bool ReplaceMultiPartGroup(std::int32_t recordNumber, std::int16_t group, const std::vector<core::EntityRecord>& records);

// The part list file of the main drawing: the part name, two blanks and the
// number of parts in brackets.
bool WritePartList(const std::string& partName, std::int32_t parts);
// One more line at the end of the part list, the file created when there is
// none; the file is written whole through a scratch copy.
bool AppendPartList(const std::string& partName, std::int32_t parts);
// The part list as it stands before a change writes it (it is kept in no
// undo step): put back when the change is taken back, so that the
// list never names a group the drawing does not hold.
struct PartListBefore {
  bool Existed = false;
  std::vector<std::string> Lines;
};
PartListBefore KeepPartList();
void PutBackPartList(const PartListBefore& before);

// Puts the part drawing back as the main work file (with its companion
// files but previews, programs and exports); an empty new drawing when the
// part drawing is gone.
void RestorePartDrawing();
// Replaces the main work file by an empty multi-part sheet of the size.
void StartMultiPartSheet(float sheetX, float sheetY);
