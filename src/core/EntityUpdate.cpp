#include "core/EntityUpdate.h"

#include "core/Helpers.h"
#include "core/Settings.h"

namespace core {

namespace {

// NormaliseAngle on a float field. The double result can lie so close below
// 360 that it becomes 360 as a float; that is stored as 0 so the field keeps
// to 0 <= a < 360.
float NormaliseFloatAngle(float angle) {
  const float f = static_cast<float>(NormaliseAngle(angle));
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

void UpdateToolingBlocks(EntityRecord& r) {
  if (r.Type != TypeRectangle && !(r.Tool.Letter == "U") && !(r.Tool.Letter == "P"))
    ClearToolingBlock(r.Pierce);
  // Both blocks are normalised here; the recomputations rely on it.
  r.Tool.IndexAngle = NormaliseFloatAngle(r.Tool.IndexAngle);
  r.Pierce.IndexAngle = NormaliseFloatAngle(r.Pierce.IndexAngle);
  if (r.Tool.Letter == "A") {
    r.Tool.ToolAngle = 0;
    r.Tool.IndexAngle = 0;
  }
  if (r.Pierce.Letter == "A") {
    r.Pierce.ToolAngle = 0;
    r.Pierce.IndexAngle = 0;
  }
}

void UpdateEntity(EntityRecord& r) {
  UpdateToolingBlocks(r);
  switch (r.Type) {
    case TypeBendLine:
    case TypeMove:
    case TypeLineProfile:
    case TypeLinePattern:
    case TypeAutoCutLine1:
    case TypeAutoCutLine2:
      RecomputeLineEntity(r);
      break;
    case TypeArcProfile:
    case TypeCircle:
    case TypeArcPattern:
      RecomputeArcEntity(r);
      break;
    case TypeSingleD: RecomputeSingleD(r); break;
    case TypeDoubleD: RecomputeDoubleD(r); break;
    case TypeObround: RecomputeObround(r); break;
    case TypeRadRect: RecomputeRadRect(r); break;
    case TypeRectangle: RecomputeRectangle(r); break;
    case TypeUndefinedShape:
    case TypeCustomShape:
      RecomputeCustomShape(r);
      break;
    case TypePunch:
    case TypeGridPattern:
      RecomputePunchOrGrid(r);
      break;
    case TypeDwell:
    case TypePartChute:
    case TypeProgramStop:
    case TypeReposition:
    case TypeFlipRotate:
      RecomputeMachineFunctionEntity(r);
      break;
    case TypeMultiPart:
    case TypeMultiPartCopy:
      RecomputeMultiPart(r);
      break;
    default:
      break;  // header and unknown types: tooling-block rules only
  }
}

std::int16_t ConvertArcSide(std::int16_t side, double sweep) {
  if (side != 1 && side != -1) return 0;
  const int s = sweep < 0 ? -1 : 1;
  const int q = MachineSettings().Quadrant == 1 ? 1 : -1;
  return static_cast<std::int16_t>(side * s * q);
}

void ArcToPunch(EntityRecord& record) {
  EntityRecord punch;
  ClearEntity(punch);
  punch.Type = TypePunch;
  punch.Name = "Punch";
  punch.StatusCode = record.StatusCode;
  punch.MarkFlag = record.MarkFlag;
  punch.Points[4] = record.Points[5];
  CopyToolingBlock(record.Tool, punch.Tool);
  CopyAttachedFunction(record, punch);
  UpdateEntity(punch);
  record = punch;
}

}  // namespace core
