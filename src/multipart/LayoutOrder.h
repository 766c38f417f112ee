#pragma once
// The layout order of a multi-part ("Multi.seq" in the program folder): one
// line per tool of the part in hit order, with the X and Y slitting lines of
// the auto-cut in their places. Each line holds the tool letter, its name,
// its four sizes, its angle text ("idx" in an auto-index station), the
// corner at which its pass over the grid starts (0 to 3, -1 not chosen) and
// its sweep direction (0 along X, 1 along Y).
//
// A corner code is x + 2 y: x = 1 the last column (highest X), y = 1 the
// last row (highest Y).
//
// Shared by both multi-part dialogs, their Layout buttons, the layout order
// dialog and the building of the group.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "tooling/ToolsInUse.h"

struct LayoutLine {
  std::string Letter;  // trimmed
  std::string Name;    // trimmed; may hold commas
  std::array<std::string, 5> SizeText{};  // [1] to [4] as read, trimmed
  std::array<float, 5> Sizes{};           // their values as single-precision numbers
  std::string AngleText;                  // trimmed
  std::int16_t Start = -1;
  std::int16_t Direction = 0;
};

// The path of the layout order file and of its scratch copy.
std::string LayoutFilePath();
std::string LayoutScratchPath();

// Reads one line; false for a line that is blank after trimming or lacks
// fields. The name is whatever stands between the letter and the last
// seven fields, so a comma in it shifts nothing; fields 8 and 9 may be
// parted by a comma or only by blanks.
bool ParseLayoutLine(const std::string& text, LayoutLine& line);
// The lines of the file up to its end or its first blank line.
std::vector<LayoutLine> ReadLayoutFile(const std::string& path);
// The lines as text, up to the end or the first blank line, trimmed.
std::vector<std::string> ReadLayoutFileLines(const std::string& path);

// A number in print form: a blank before it unless negative, one after it.
std::string PrintForm(double value);
// The angle text of a tool: "idx" in an auto-index station, else its angle
// as the shortest decimal text.
std::string LayoutAngleText(std::int16_t stationType, float toolAngle);
// Fields 1 to 7 joined with commas, the sizes as shortest decimal texts.
std::string LayoutLineText(const LayoutLine& line);
// The line the dialogs write for a tool of the part when they open: sizes
// in print form, start -1, direction 0.
std::string OpeningLayoutLine(const ToolInUseEntry& entry, bool profileHead = false);
// The line of a group's stored tool (a multi-part tool record's tool block,
// start corner and sweep) as an edit writes it when the dialog opens.
std::string StoredLayoutLine(const core::ToolingBlock& tool, std::int16_t start, std::int16_t direction);
// A slitting line as the Layout buttons write it: "X" with direction 0 or
// "Y" with direction 1, starting at `corner`.
std::string SlittingLayoutLine(const std::string& letter, const core::ToolingBlock& tool, std::int16_t corner);
// A line as the layout order dialog's Ok writes it, and as the default
// layout writes it (the direction at the next print column).
std::string ConfirmedLayoutLine(const std::string& lineText, std::int16_t start, std::int16_t direction);
std::string DefaultLayoutLine(const std::string& lineText, std::int16_t start, std::int16_t direction);

// True when the layout line names the tool of the entry: letter, trimmed
// name, the four sizes as single-precision values after one round trip
// through the formatter that wrote them, and the angle text.
bool LayoutLineMatches(const LayoutLine& line, const ToolInUseEntry& entry);
// The first entry from 0 to 60 that the line names; -1 when none does.
int FindLayoutTool(const LayoutLine& line, const ToolsInUseList& tools);

// The flags a pass's end corner depends on besides the grid.
struct PassFlags {
  bool XSlitDiffers = false;  // the X slitting tool is not as wide as the gap in Y
  bool YSlitDiffers = false;  // the Y slitting tool is not as wide as the gap in X
  bool Clamps = false;        // the Y slitting runs towards the clamps
};
// The corner at which a pass ends: for an ordinary tool sweeping along X it
// ends on the other Y side, and on the other X side when the number of rows
// is odd (along Y the same with the columns); the slitting lines follow
// their own rules. -1 for a start outside 0 to 3. Applied to an end corner
// it gives the start corner.
std::int16_t PassEndCorner(int nx, int ny, std::int16_t start, std::int16_t direction, const std::string& letter,
                           const PassFlags& flags);

// The cut width of a slitting tool (X line: size 2 at 0 or 180 degrees,
// size 1 at 90 or 270; the Y line the other way round), from its tool and
// index angles; 0 at any other angle.
double SlitCutWidth(const core::ToolingBlock& tool, bool xLine);
// True when the cut width differs from the gap by more than 0.1 mm.
bool SlitWidthDiffers(const core::ToolingBlock& tool, bool xLine, double gap);

// One row of a layout: its line text, letter, corners and direction.
struct LayoutRow {
  std::string LineText;
  std::string Letter;
  std::int16_t Start = -1;
  std::int16_t End = -1;
  std::int16_t Direction = 0;
};
LayoutRow RowOfLine(const LayoutLine& line, int nx, int ny, const PassFlags& flags);
// Chains the passes so that each ends where the next one starts, anchored
// at the last row: an unset start of the last row (and if need be of the
// row before it, which then starts at 3) is filled first; one row alone
// starts at 3 when unset. The starts of all rows but the last follow.
void ChainLayoutRows(std::vector<LayoutRow>& rows, int nx, int ny, const PassFlags& flags);
// A row fitted to a grid of a single row or column.
void FitRowToGrid(LayoutRow& row, int nx, int ny);

// The corner list index of a corner code and back: with quadrant code 1 the
// list's top and bottom are exchanged.
std::int16_t CornerListIndex(std::int16_t value, std::int16_t quadrant);
std::string CornerShortName(std::int16_t listIndex);
std::string DirectionLetter(std::int16_t direction);
// Columns 1 and 2 of the layout order dialog for a line: the tool type name
// (ten characters) and its sizes, in inches when `inch`.
std::string LayoutTypeName(const std::string& letter);
std::string LayoutSizeText(const LayoutLine& line, bool inch);

// Writes the layout file from rows, through its scratch copy; the lines as
// given.
bool WriteLayoutFile(const std::vector<std::string>& lines);
