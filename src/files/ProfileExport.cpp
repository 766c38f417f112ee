// The profile export file: the frame of the file, the walk over the main
// drawing's shape records, and the shapes whose outline comes from the shape
// library.

#include "files/ProfileExport.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "files/ProfileLines.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

bool IsShape(std::int16_t type) { return type >= core::TypeCircle && type <= core::TypeRectangle; }

// Records first..last of an open file of entity records, read in one go.
std::vector<core::EntityRecord> ReadBlock(platform::RecordFile& file, long first, long last) {
  std::vector<core::EntityRecord> records;
  if (last < first) return records;
  std::vector<std::uint8_t> bytes;
  if (!file.GetRange(first, last - first + 1, bytes)) return records;
  records.resize(static_cast<std::size_t>(last - first + 1));
  for (std::size_t i = 0; i < records.size(); ++i)
    core::ReadEntity(bytes.data() + i * core::kEntityRecordSize, records[i]);
  return records;
}

// Calls `take` with each entity of the drawing (records 2 on) in order, as
// the work file's store holds it decoded (past the end of the file as zero
// bytes decode).
template <class Take>
void ForEachMainEntity(Take take) {
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  for (long n = 2; n <= MainSession.RecordCount; ++n) take(WorkFiles.Main.Record(n));
}

// A lead's point where it meets its carrier: the carrier's own float when
// no tag moved it, else the computed value.
std::string AtCarrier(double value, float held) {
  return value == static_cast<double>(held) ? profile::Num(held) : profile::Num(value);
}

// The lead-in (which 1) or lead-out (2) of a library shape from the line or
// arc profile that carries it.
void CarrierLead(int which, const core::EntityRecord& carrier, platform::TextWriter& f) {
  const core::LeadBlock& lead = which == 1 ? carrier.LeadIn : carrier.LeadOut;
  const core::PointXY& joint = which == 1 ? carrier.Points[1] : carrier.Points[3];
  const char* role = which == 1 ? "LEADIN" : "LEADOUT";
  const int kind = std::abs(lead.Kind);
  if (kind == 1) {
    double x1, y1, x2, y2, length, angle;
    core::ProfileLeadLine(static_cast<std::int16_t>(which), carrier, x1, y1, x2, y2, length, angle);
    if (!(length > profile::kShortestLead)) return;
    profile::Open(f, role);
    if (which == 1) {
      profile::StartPoint(f, x1, y1);
      f.WriteLine("LINE  " + AtCarrier(x2, joint.X) + " " + AtCarrier(y2, joint.Y));
    } else {
      f.WriteLine("STARTPOINT  " + AtCarrier(x1, joint.X) + " " + AtCarrier(y1, joint.Y));
      profile::Line(f, x2, y2);
    }
    profile::CloseLead(f);
  } else if (kind == 2 || kind == 3) {
    double cx, cy, radius, start, sweep, x1, y1, x2, y2;
    core::LeadArcGeometry(0, static_cast<std::int16_t>(which), carrier, cx, cy, radius, start, sweep, x1, y1, x2, y2);
    if (!(radius > profile::kShortestLead)) return;
    profile::Open(f, role);
    if (which == 1)
      profile::StartPoint(f, x1, y1);
    else
      f.WriteLine("STARTPOINT  " + AtCarrier(x1, joint.X) + " " + AtCarrier(y1, joint.Y));
    profile::Arc(f, cx, cy, sweep);
    profile::CloseLead(f);
  }
}

void Shift(core::PointXY& p, float dx, float dy) {
  p.X += dx;
  p.Y += dy;
}

}  // namespace

ExportConditions ProfileExportConditions() {
  ExportConditions c;
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Main, 1);
  c.Clamps = header.Params[7] + header.Params[8] + header.Params[9] + header.Params[10] != 0;
  // The types the store keeps tell the shapes, whose side is then read.
  const std::vector<core::RecordBox>& boxes = WorkFiles.Main.Boxes();
  const long count = std::min<long>(MainSession.RecordCount, static_cast<long>(boxes.size()));
  for (long n = 2; n <= count; ++n) {
    const std::int16_t type = boxes[static_cast<std::size_t>(n - 1)].Type;
    if ((IsShape(type) || type == core::TypeCustomShape) && WorkFiles.Main.Record(n).CompSide > 0) c.OutsideShape = true;
    if (type == core::TypeMultiPart) c.MultiPart = true;
  }
  return c;
}

bool WriteProfileExport(const std::string& jobPath, const std::string& writeTo) {
  const std::string path = writeTo.empty() ? jobPath + ".mdf" : writeTo;
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  platform::DeleteFile(path);
  platform::TextWriter f;
  bool ok = f.Open(path);
  if (ok) {
    f.WriteLine("##File Version 1");
    f.WriteLine("STARTDRAWING");
    f.WriteLine("ALLPROFILES");
    ForEachMainEntity([&f](const core::EntityRecord& r) {
      if (IsShape(r.Type) && !(r.Tool.Letter == "U"))
        ExportStandardShapeProfile(r, f);
      else if (IsShape(r.Type) || r.Type == core::TypeCustomShape)
        ExportLibraryShapeProfiles(r, f);
    });
    f.WriteLine("ENDPROFILES");
    f.WriteLine("MARK  0.00000000 0.00000000");
    f.WriteLine("ENDDRAWING");
    ok = f.Close();
  }
  if (!ok) platform::DeleteFile(path);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  return ok;
}

void ExportLibraryShapeProfiles(const core::EntityRecord& shape, platform::TextWriter& f) {
  // The export only reads the library: nothing is created in it.
  const std::string geometry =
      LinkShapeLibraryPathToRead(shape, -2, Material.MaterialTitle, Material.ToolLibraryName);
  const std::string list = LinkShapeLibraryPathToRead(shape, 3, Material.MaterialTitle, Material.ToolLibraryName);
  const float storedAngle =
      static_cast<float>(std::atof(LinkToolingEntryField(list, shape.Tool.StationNumber, 3).c_str()));

  // A scratch copy of its own: the associative tooling window's work
  // drawing is never touched.
  const std::string scratch = Config.ProgramDir + "ExportShape.drw";
  platform::DeleteFile(scratch);
  if (geometry.empty() || !platform::FileExists(geometry)) return;
  if (!platform::CopyFileTo(geometry, scratch)) return;

  std::vector<core::EntityRecord> records;
  {
    platform::RecordFile copy;
    if (copy.OpenForReading(scratch, core::kEntityRecordSize)) {
      const long n = workfiles::ReadRecord(copy, 1).RecordCount;
      copy.Close();
      const double turn = core::NormaliseAngle(static_cast<double>(shape.Params[10]) - storedAngle);
      if (n >= 2) {
        if (turn != 0) LinkRotateToolingFile(scratch, turn);
        if (copy.OpenForReading(scratch, core::kEntityRecordSize)) {
          const long last = n < copy.Count() ? n : copy.Count();
          records = ReadBlock(copy, 2, last);
        }
      }
    }
  }
  platform::DeleteFile(scratch);
  if (records.empty()) return;

  // First pass: the geometry moved onto the shape's centre; the last line
  // or arc with a lead-in and the last with a lead-out carry the leads.
  const float cx = shape.Points[4].X, cy = shape.Points[4].Y;
  const core::EntityRecord* leadIn = nullptr;
  const core::EntityRecord* leadOut = nullptr;
  for (core::EntityRecord& r : records) {
    const bool path = r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile;
    if (!path && !IsShape(r.Type)) continue;
    for (core::PointXY& p : r.Points) Shift(p, cx, cy);
    for (core::PointXY& p : r.Extents) Shift(p, cx, cy);
    for (core::PointXY& p : r.ToolExtents) Shift(p, cx, cy);
    core::UpdateEntity(r);
    if (path && r.LeadIn.Kind != 0) leadIn = &r;
    if (path && r.LeadOut.Kind != 0) leadOut = &r;
  }

  if (leadIn) CarrierLead(1, *leadIn, f);
  // Second pass: consecutive lines and arcs form one body; a standard
  // shape inside closes it and writes its own profiles.
  bool open = false;
  for (const core::EntityRecord& r : records) {
    if (r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile) {
      if (!open) {
        profile::Open(f, "BODYCOVER");
        profile::StartPoint(f, r.Points[1].X, r.Points[1].Y);
        open = true;
      }
      if (r.Type == core::TypeLineProfile)
        profile::Line(f, r.Points[3].X, r.Points[3].Y);
      else if (std::abs(r.Params[11]) >= 360.0f)
        profile::Circle(f, r.Points[4].X, r.Points[4].Y, r.Params[1]);
      else
        profile::Arc(f, r.Points[4].X, r.Points[4].Y, r.Params[11]);
    } else if (IsShape(r.Type)) {
      if (open) profile::CloseBody(f, shape.CompSide);
      open = false;
      ExportStandardShapeProfile(r, f);
    }
  }
  if (open) profile::CloseBody(f, shape.CompSide);
  if (leadOut) CarrierLead(2, *leadOut, f);
}
