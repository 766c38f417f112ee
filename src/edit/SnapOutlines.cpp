// The snap outlines of the shape cut-outs. A shape is written into a snap
// file as the pieces splitting would make of it, so that what a click
// snaps to is what a split would leave, with three differences: the
// straight leads of a profile-head cut become line profiles of their own
// before and after the outline (which then carries neither leads nor the
// machine function, unless there is no lead-out to take it); every record
// carries the shape's record number; and a punched shape whose tooling
// gives no hits (a pitch of 0, a tool that fits no side) is written as one
// hit at its centre.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/LeadEntity.h"
#include "core/LeadGeometry.h"
#include "core/Settings.h"
#include "edit/Snapping.h"
#include "edit/SplitPieces.h"
#include "platform/Files.h"
#include "workfiles/SubsystemLinks.h"

namespace {

using core::EntityRecord;

constexpr const char* kLibraryScratch = "PITooling.drw";

void Put(std::vector<EntityRecord>& file, EntityRecord piece, const EntityRecord& shape) {
  core::UpdateEntity(piece);
  piece.RecordCount = shape.RecordCount;
  piece.MarkFlag = 0;
  file.push_back(piece);
}

void ClearLeads(EntityRecord& piece) {
  core::ClearLeadBlock(piece.LeadIn);
  core::ClearLeadBlock(piece.LeadOut);
  core::ClearToolingBlock(piece.Pierce);
}

// The split found nothing valid to make of the record and kept it whole.
bool KeptWhole(const SplitPlan& plan, const EntityRecord& shape) {
  return plan.Pieces.size() == 1 && plan.Pieces.front().Type == shape.Type;
}

// The records of a punched shape: its hits, or one hit at the centre.
void PutHits(std::vector<EntityRecord>& file, SplitPlan plan, const EntityRecord& shape) {
  if (KeptWhole(plan, shape)) {
    EntityRecord punch = NewPiece(shape, core::TypePunch);
    punch.Points[4] = shape.Points[4];
    core::CopyAttachedFunction(shape, punch);
    Put(file, punch, shape);
    return;
  }
  for (EntityRecord& piece : plan.Pieces) {
    ClearLeads(piece);
    Put(file, piece, shape);
  }
}

// An untooled outline as splitting makes it; the first record also takes
// the shape's pierce block.
void PutPlain(std::vector<EntityRecord>& file, SplitPlan plan, const EntityRecord& shape) {
  if (plan.Pieces.empty() || KeptWhole(plan, shape)) return;
  core::CopyToolingBlock(shape.Pierce, plan.Pieces.front().Pierce);
  for (const EntityRecord& piece : plan.Pieces) Put(file, piece, shape);
}

EntityRecord LeadLine(std::int16_t which, const EntityRecord& shape, std::int16_t side) {
  EntityRecord line = NewPiece(shape, core::TypeLineProfile);
  double x1, y1, x2, y2, length, angle;
  core::ShapeLeadLine(which, shape, x1, y1, x2, y2, length, angle);
  line.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  line.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  line.Points[2] = {static_cast<float>((x1 + x2) / 2), static_cast<float>((y1 + y2) / 2)};
  line.Params[1] = static_cast<float>(length);
  line.Params[10] = static_cast<float>(angle);
  line.CompSide = side;
  return line;
}

// An outline run from the point where the straight leads join it: the
// lead-in line, the outline without leads, the lead-out line. The lead
// lines take the side code of the outline's straights; the machine function
// goes on the lead-out line, else on the last outline record when there is
// no lead-out at all.
void PutLeadedOutline(std::vector<EntityRecord>& file, SplitPlan plan, const EntityRecord& shape) {
  if (plan.Pieces.empty() || KeptWhole(plan, shape)) return;
  std::int16_t side = 0;
  for (const EntityRecord& piece : plan.Pieces) {
    if (piece.Type == core::TypeLineProfile) {
      side = piece.CompSide;
      break;
    }
  }
  for (EntityRecord& piece : plan.Pieces) {
    ClearLeads(piece);
    core::ClearAttachedFunction(piece);
  }
  if (shape.LeadOut.Kind == 0) core::CopyAttachedFunction(shape, plan.Pieces.back());
  if (shape.LeadIn.Kind == 1) Put(file, LeadLine(1, shape, side), shape);
  for (const EntityRecord& piece : plan.Pieces) Put(file, piece, shape);
  if (shape.LeadOut.Kind == 1) {
    EntityRecord lead = LeadLine(2, shape, side);
    core::CopyAttachedFunction(shape, lead);
    Put(file, lead, shape);
  }
}

bool ProfileCut(const EntityRecord& shape) { return shape.Tool.Tooled != 0 && shape.Tool.StationType < 10; }

// The rectangle's outline direction needs a cut direction of -1, 0 or 1;
// with any other the outline has no defined sense and nothing is written.
bool HasOutlineSense(const EntityRecord& shape) {
  const bool directed = ProfileCut(shape) || (shape.Tool.Tooled == 0 && MachineSettings().ProfilerPresent != 0);
  if (!directed || (shape.CompSide != 1 && shape.CompSide != -1)) return true;
  const std::int16_t direction = MaterialSettings().CutDirection;
  return direction >= -1 && direction <= 1;
}

}  // namespace

void CircleSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  if (core::IsPunchedRecord(record)) {
    PutHits(file, SplitCircle(record), record);
    return;
  }
  EntityRecord lead;
  if (record.LeadIn.Kind != 0) {
    core::BuildLeadEntity(1, record, lead);
    Put(file, lead, record);
  }
  EntityRecord arc = SplitCircle(record).Pieces.front();
  core::ClearLeadBlock(arc.LeadIn);
  core::ClearLeadBlock(arc.LeadOut);
  if (record.LeadOut.Kind != 0) core::ClearAttachedFunction(arc);
  Put(file, arc, record);
  if (record.LeadOut.Kind != 0) {
    core::BuildLeadEntity(2, record, lead);
    Put(file, lead, record);
  }
}

void SingleDSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  if (core::IsPunchedRecord(record))
    PutHits(file, SplitSingleD(record), record);
  else
    PutLeadedOutline(file, SplitSingleD(record), record);
}

void DoubleDSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  if (core::IsPunchedRecord(record))
    PutHits(file, SplitDoubleD(record), record);
  else
    PutLeadedOutline(file, SplitDoubleD(record), record);
}

void ObroundSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  if (core::IsPunchedRecord(record))
    PutHits(file, SplitObround(record), record);
  else if (ProfileCut(record))
    PutLeadedOutline(file, SplitObround(record), record);
  else
    PutPlain(file, SplitObround(record), record);
}

void RadRectSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  if (core::IsPunchedRecord(record))
    PutHits(file, SplitRadRect(record), record);
  else if (ProfileCut(record))
    PutLeadedOutline(file, SplitRadRect(record), record);
  else
    PutPlain(file, SplitRadRect(record), record);
}

void RectangleSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  if (!HasOutlineSense(record)) return;
  if (core::IsPunchedRecord(record))
    PutHits(file, SplitRectangle(record), record);
  else if (ProfileCut(record))
    PutLeadedOutline(file, SplitRectangle(record), record);
  else
    PutPlain(file, SplitRectangle(record), record);
}

// The shape-library drawing of a custom shape (its geometry) or of an
// associative tooling (its tooling), turned from the angle it is stored at
// to the shape's and moved to the shape's centre. Its records take the
// shape's record number, so that they count as the shape's own.
void CustomShapeSnapOutline(std::vector<EntityRecord>& file, const EntityRecord& record) {
  // A snap outline only reads the library: nothing is created for it.
  const std::string drawing = LinkLibraryDrawingToRead(record, Material.MaterialTitle, Material.ToolLibraryName);
  const std::string list = LinkShapeLibraryPathToRead(record, 3, Material.MaterialTitle, Material.ToolLibraryName);
  const double stored = std::atof(LinkToolingEntryField(list, record.Tool.StationNumber, 3).c_str());
  if (drawing.empty() || !platform::FileExists(drawing)) {
    // Without its drawing the shape still offers its centre.
    EntityRecord shape = record;
    core::ClearToolingBlock(shape.Tool);
    core::ClearToolingBlock(shape.Pierce);
    file.push_back(shape);
    return;
  }
  const std::int16_t type = record.Type;
  const bool turns = (type >= core::TypeSingleD && type <= core::TypeRectangle) ||
                     type == core::TypeUndefinedShape || type == core::TypeCustomShape;
  const double turn = turns ? core::NormaliseAngle(static_cast<double>(record.Params[10]) - stored) : 0.0;
  std::vector<EntityRecord> records = TurnedLibraryRecords(drawing, turn, kLibraryScratch);
  const float dx = record.Points[4].X, dy = record.Points[4].Y;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EntityRecord& r = records[i];
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) continue;
    for (core::PointXY* box : {&r.Points[1], &r.Points[2], &r.Points[3], &r.Points[4], &r.Points[5], &r.Points[6],
                               &r.Extents[1], &r.Extents[2], &r.ToolExtents[1], &r.ToolExtents[2]}) {
      box->X += dx;
      box->Y += dy;
    }
    if (i + 1 == records.size() && r.MachFunction == 0) core::CopyAttachedFunction(record, r);
    core::UpdateEntity(r);
    r.RecordCount = record.RecordCount;
    file.push_back(r);
  }
}
