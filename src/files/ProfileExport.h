#pragma once
// The profile export for nesting: every shape cut-out of the main drawing
// as closed outlines of lines, arcs and circles, each with its straight or
// arc lead-in and lead-out, written as jobPath & ".mdf":
//
//   ##File Version 1 / STARTDRAWING / ALLPROFILES
//   STARTPROFILE / TYPE  "BODYCOVER" / ALLENTITIES / STARTPOINT  x y
//   LINE  x y | ARC  cx cy sweep | CIRCLE  cx cy r ... / ENDENTITIES
//   ENCLOSED  "SPACE" / NESTABLE  TRUE / ENDPROFILE       (a hole)
//   ENDPROFILES / MARK  0.00000000 0.00000000 / ENDDRAWING
//
// Numbers have 6 decimals; a value taken straight from a record is a float
// and is written with the float's 7 significant digits, a computed one is a
// double rounded to 6 decimals. Lines end in CR LF.

#include <string>

#include "core/EntityRecord.h"

namespace platform {
class TextWriter;
}

// The three facts of the main work file that decide whether a save writes
// the export: some shape (151 to 156) or custom shape (175) with outside
// compensation, clamps (their positions add up to something other than 0),
// a multi-part (500).
struct ExportConditions {
  bool OutsideShape = false;
  bool Clamps = false;
  bool MultiPart = false;
  bool Wanted() const { return OutsideShape && !Clamps && !MultiPart; }
};
ExportConditions ProfileExportConditions();

// Writes jobPath & ".mdf" from records 2 to RecordCount of the main work
// file, first under a temporary name `writeTo` when it is given (the save
// renames it into place). False when the file could not be written; a
// partly written file is removed.
bool WriteProfileExport(const std::string& jobPath, const std::string& writeTo = "");

// The writers of one shape record: each appends the shape's lead-in, body
// and lead-out profiles to the open export file.
void ExportCircleProfile(const core::EntityRecord& shape, platform::TextWriter& file);
void ExportSingleDProfile(const core::EntityRecord& shape, platform::TextWriter& file);
void ExportDoubleDProfile(const core::EntityRecord& shape, platform::TextWriter& file);
void ExportObroundProfile(const core::EntityRecord& shape, platform::TextWriter& file);
void ExportRadRectProfile(const core::EntityRecord& shape, platform::TextWriter& file);
void ExportRectangleProfile(const core::EntityRecord& shape, platform::TextWriter& file);
// The writer of a standard shape's type (151 to 156); nothing for others.
void ExportStandardShapeProfile(const core::EntityRecord& shape, platform::TextWriter& file);
// A shape with associative tooling or a custom shape: its outline is the
// shape library's geometry drawing, turned and moved onto the shape; the
// library drawing is read from a private scratch copy.
void ExportLibraryShapeProfiles(const core::EntityRecord& shape, platform::TextWriter& file);
