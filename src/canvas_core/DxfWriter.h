#pragma once
// The DXF entity writers: one LINE, ARC, CIRCLE or POINT entity on layer "A"
// for each call, written to the export file while a DXF export runs. They
// take part coordinates, pass them through the sheet transform chain, and
// give lengths in inches when the display units are inches.
//
// The export (drawing files) opens the file, writes "0", "SECTION", "2",
// "ENTITIES" before the entities and "0", "ENDSEC", "0", "EOF" after them,
// and sets `DxfExport.File` for the length of the export.

#include <string>

namespace platform {
class TextWriter;
}

// A real handed to the writers, with the precision it was computed in: a
// 32-bit value from a record is written with up to 7 significant digits, a
// 64-bit value with up to 15, so the DXF text keeps what the value holds.
struct HeldReal {
  double Value = 0.0;
  bool Single = false;  // held as a 32-bit real

  HeldReal(float v) : Value(v), Single(true) {}    // NOLINT: implicit on purpose
  HeldReal(double v) : Value(v), Single(false) {}  // NOLINT
  HeldReal(int v) : Value(v), Single(false) {}     // NOLINT: exact either way
};

// Where the writers append: the text of the whole export when `Text` is
// set (lines ended by CR LF, written to the file in one go by the export),
// else the export file; nothing is written while both are null.
struct DxfExportState {
  std::string* Text = nullptr;
  platform::TextWriter* File = nullptr;
  // How many more part records the multi-parts of the export may write
  // (below 0: no bound). A multi-part that would write more writes nothing
  // and sets PartsRefused, and so does every one after it.
  long long PartRecordsLeft = -1;
  bool PartsRefused = false;

  void Reset() { *this = DxfExportState{}; }
};

extern DxfExportState DxfExport;

// One LINE entity from (x1, y1) to (x2, y2), part coordinates in mm.
void WriteDxfLine(HeldReal x1, HeldReal y1, HeldReal x2, HeldReal y2);
// One CIRCLE entity when |end| is 360 or more, else one ARC from start
// anticlockwise to end; angles in degrees, in their true (unmirrored) form.
void WriteDxfArc(HeldReal cx, HeldReal cy, HeldReal radius, HeldReal start, HeldReal end);
// One POINT entity at (x, y).
void WriteDxfPoint(HeldReal x, HeldReal y);

// The text of a DXF number: the value's shortest decimal text for its
// precision, no exponent ("0" for a tiny value), a zero before a leading
// decimal point.
std::string DxfNumber(HeldReal value);
