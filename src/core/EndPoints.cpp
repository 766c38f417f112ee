#include "core/EndPoints.h"

namespace core {

namespace {

void Take(const PointXY& p, double& x, double& y) {
  x = p.X;
  y = p.Y;
}

}  // namespace

void GetEntityEndPoint(const EntityRecord& record, double& x, double& y, std::int16_t which) {
  const std::int16_t type = record.Type;
  switch (type) {
    case TypeHeader:
      x = 0;
      y = 0;
      return;
    case TypeMove:
    case TypeLineProfile:
    case TypeArcProfile:
    case TypePunch:
    case TypeLinePattern:
    case TypeArcPattern:
      if (which >= 1 && which <= 6) Take(record.Points[which], x, y);
      return;
    case TypeGridPattern:
      // The last hit lies on the grid's last row, not at Points(3).
      if (which == 1)
        Take(record.Points[1], x, y);
      else if (which == 2 || which == 4)
        Take(record.Points[4], x, y);
      else if (which == 3)
        Take(record.Points[6], x, y);
      return;
    case TypeMultiPart:
    case TypeMultiPartCopy:
    case TypeAutoCutLine1:
    case TypeAutoCutLine2:
      Take(record.Points[1], x, y);
      return;
    case TypeBendLine:
    case TypeDwell:
    case TypePartChute:
    case TypeProgramStop:
    case TypeReposition:
    case TypeFlipRotate:
      Take(record.Points[4], x, y);
      return;
    default:
      if ((type >= 151 && type <= 156) || (type >= 171 && type <= 179)) {
        Take(record.Points[4], x, y);
        return;
      }
      x = -9999;
      y = -9999;
      return;
  }
}

}  // namespace core
