#pragma once
// The records of a multi-part group, made from a grid: the multi-part
// record (500) holding the grid, one multi-part tool record (510) per tool
// line of the layout order, and with auto-cut the X and Y slitting cuts
// (521 and 522). Every record carries the group number in TypeOption and
// the part drawing's path in Text. The groups are read back by the landed
// group routines (IsMultiPartMember, DeleteMultiPartGroup,
// NextFreeMultiPartNumber, AddMultiPartToolsInUse).

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "tooling/ToolsInUse.h"

// A grid of parts in the orientation chosen for it.
struct PartGrid {
  double X0 = 0, Y0 = 0;  // datum: lower-left corner of the first part
  double SX = 0, SY = 0;  // part size
  double GX = 0, GY = 0;  // gaps
  double PX = 0, PY = 0;  // pitches
  int NX = 0, NY = 0;     // parts along X and Y
  double Angle = 0;       // part angle
};

// The grid's geometry written into a multi-part record: Points(1) to (6),
// pitches, gaps, angle, part size, counts; Params(20) 0.
void SetMultiPartGeometry(core::EntityRecord& record, const PartGrid& grid);
// The grid of a multi-part record.
PartGrid GridOfMultiPart(const core::EntityRecord& record);
// Extents of a multi-part with auto-cut, widened by the slitting tools'
// widths (Sizes(2) of each tool).
void SetAutoCutExtents(core::EntityRecord& record, double xToolWidth, double yToolWidth);
// Extents of a multi-part without auto-cut: both boxes from Points(1) to
// Points(3).
void SetPlainExtents(core::EntityRecord& record);

// The start of a tool's pass by its start corner: the datum of the first
// part and the signed steps to the next column and row.
void PassStart(const PartGrid& grid, std::int16_t corner, double& x, double& y, double& stepX, double& stepY);
// A multi-part tool record for a layout line's tool.
core::EntityRecord MultiPartToolRecord(const PartGrid& grid, const ToolInUseEntry& tool, std::int16_t startCorner,
                                       std::int16_t direction, const std::string& partPath, std::int16_t group);

// The X slitting cuts of a multi-part (its grid, notches in Params(8) and
// (9)), copies of the X line template, in cutting order from the start
// corner; nothing for a corner outside 0 to 3 or a cut of no length.
void BuildXSlittingCuts(const core::EntityRecord& multiPart, const core::EntityRecord& xLine, std::int16_t corner,
                        const std::string& partPath, std::int16_t group, std::vector<core::EntityRecord>& out);
// The Y slitting cuts; with `clamps` every cut runs towards -Y.
void BuildYSlittingCuts(const core::EntityRecord& multiPart, const core::EntityRecord& yLine, std::int16_t corner,
                        bool clamps, const std::string& partPath, std::int16_t group,
                        std::vector<core::EntityRecord>& out);

// The build file of a group ("Multi.tmp" in the program folder): the
// records written in their order, the multi-part record first. Records are
// written in blocks; reading one writes those still waiting first.
class BuildFile {
 public:
  BuildFile();
  ~BuildFile();
  bool IsOpen() const;
  // Writes the record as the next record of the file.
  void AppendBuildRecord(const core::EntityRecord& record);
  std::int32_t Count() const { return count_; }
  core::EntityRecord Record(std::int32_t n);
  // Every record appended, as the file holds them, in one read; false when
  // not all of them could be written (a full disk).
  bool ReadAll(std::vector<std::uint8_t>& bytes);

 private:
  void WritePending();

  std::string path_;
  std::int32_t count_ = 0;
  bool open_ = false;
  std::int32_t written_ = 0;  // records already in the file
  bool failed_ = false;       // a block could not be written
  std::vector<std::uint8_t> pending_;
};
