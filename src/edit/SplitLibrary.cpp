// Library shapes and associative tooling into the records of their
// shape-library drawing, turned to the entity's angle and moved to its
// centre, so that the drawing no longer depends on the library.
//
// The library drawing is copied into a scratch file of this routine's own
// (never the associative tooling window's open work drawing) and turned
// there; the copy is read in one block and deleted. An entity whose drawing
// is missing or holds nothing to write stays as it is, tooling and all,
// with a warning: a split never drops an entity.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/SplitPieces.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/SubsystemLinks.h"

namespace {

constexpr const char* kScratchName = "SplitShape.tmp";

bool TurnsWithEntity(std::int16_t type) {
  return (type >= core::TypeCircle && type <= core::TypeRectangle) || type == core::TypeUndefinedShape ||
         type == core::TypeCustomShape;
}

// A record that can carry the entity's attached machine function: a move,
// or a tooled profile, shape, punch or pattern.
bool TakesFunction(const core::EntityRecord& r) {
  if (r.Type == core::TypeMove) return true;
  const bool hits = r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile ||
                    (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) || r.Type == core::TypePunch ||
                    r.Type == core::TypeLinePattern || r.Type == core::TypeGridPattern ||
                    r.Type == core::TypeArcPattern;
  return hits && r.Tool.Tooled != 0;
}

void Shift(core::PointXY& p, float dx, float dy) {
  p.X += dx;
  p.Y += dy;
}

SplitPlan KeptWithWarning(const core::EntityRecord& source) {
  platform::Beep();
  platform::MsgBox("Shape Library Drawing Not Found !", platform::MsgWarning);
  return KeepWhole(source);
}

}  // namespace

std::vector<core::EntityRecord> TurnedLibraryRecords(const std::string& drawing, double turn,
                                                     const std::string& scratchName, bool* notWritten) {
  std::vector<core::EntityRecord> records;
  if (notWritten != nullptr) *notWritten = false;
  const std::string scratch = platform::JoinPath(Config.ProgramDir, scratchName);
  platform::DeleteFile(scratch);
  if (!platform::CopyFileTo(drawing, scratch)) {
    if (notWritten != nullptr) *notWritten = platform::FileExists(drawing);
    return records;
  }
  platform::RecordFile copy;
  long last = 0;
  if (copy.OpenForReading(scratch, core::kEntityRecordSize)) {
    std::vector<std::uint8_t> bytes;
    if (copy.Get(1, bytes)) last = std::min<long>(core::EntityFromBytes(bytes).RecordCount, copy.Count());
    copy.Close();
  }
  // Records left unturned would be pieces in the wrong place: none are
  // read from a copy that could not be turned.
  const bool turned = last < 2 || turn == 0 || LinkRotateToolingFile(scratch, turn);
  if (!turned && notWritten != nullptr) *notWritten = true;
  if (last >= 2 && turned) {
    std::vector<std::uint8_t> bytes;
    if (copy.OpenForReading(scratch, core::kEntityRecordSize) && copy.GetRange(2, last - 1, bytes)) {
      records.resize(static_cast<std::size_t>(last - 1));
      for (std::size_t i = 0; i < records.size(); ++i)
        core::ReadEntity(bytes.data() + i * core::kEntityRecordSize, records[i]);
    }
    copy.Close();
  }
  platform::DeleteFile(scratch);
  return records;
}

SplitPlan SplitLibraryShape(EditSession& s, const core::EntityRecord& source) {
  // The library is only read: nothing is created in it for the split.
  const std::string drawing = LinkLibraryDrawingToRead(source, Material.MaterialTitle, Material.ToolLibraryName);
  if (drawing.empty() || !platform::FileExists(drawing)) return KeptWithWarning(source);
  const std::string list = LinkShapeLibraryPathToRead(source, 3, Material.MaterialTitle, Material.ToolLibraryName);
  const double stored = std::atof(LinkToolingEntryField(list, source.Tool.StationNumber, 3).c_str());
  const double turn = core::NormaliseAngle(static_cast<double>(source.Params[10]) - stored);
  HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
  bool notWritten = false;
  std::vector<core::EntityRecord> records =
      TurnedLibraryRecords(drawing, TurnsWithEntity(source.Type) ? turn : 0.0, kScratchName, &notWritten);
  if (notWritten) {
    // Not a missing drawing: the split cannot be made on this disk.
    SplitPlan kept = KeepWhole(source);
    kept.WriteFailed = true;
    return kept;
  }

  if (source.MachFunction != 0) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      if (!TakesFunction(*it)) continue;
      core::CopyAttachedFunction(source, *it);
      core::UpdateEntity(*it);
      break;
    }
  }
  SplitPlan plan = Replacement();
  plan.Pieces.reserve(records.size());
  const float dx = source.Points[4].X, dy = source.Points[4].Y;
  for (core::EntityRecord& r : records) {
    r.MarkFlag = source.MarkFlag;
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) continue;
    for (core::PointXY& p : r.Points) Shift(p, dx, dy);
    for (core::PointXY& p : r.Extents) Shift(p, dx, dy);
    for (core::PointXY& p : r.ToolExtents) Shift(p, dx, dy);
    plan.Pieces.push_back(r);
  }
  if (plan.Pieces.empty()) return KeptWithWarning(source);
  return plan;
}
