// Outline of a special tool (letter S): the punch shape the user drew and
// saved into the tool library, found by name in the library's index file.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "canvas_core/Outline.h"
#include "canvas_core/OutlineWriter.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "canvas_core/Primitives.h"

using core::EntityRecord;

namespace {

// Reads an index item as a 16-bit whole number; false when it is none.
bool ParseToolNumber(const std::string& item, int& number) {
  const std::string text = core::Trim(item);
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
  const double rounded = std::nearbyint(value);
  if (rounded < -32768.0 || rounded > 32767.0) return false;
  number = static_cast<int>(rounded);
  return true;
}

enum class IndexResult { Read, Failed };

// Looks the name up in the special-tool index: "name, number" entries ended
// by a "******" line. The last matching entry wins; -999 when none matches.
IndexResult FindSpecialToolNumber(const std::string& name, int& number) {
  number = -999;
  platform::TextReader index;
  if (!index.Open(platform::ResolvePath(Material.ToolLibraryPrefix + "lkp"))) return IndexResult::Failed;
  for (;;) {
    std::string item;
    if (!index.ReadItem(item)) return IndexResult::Failed;  // no end line
    item = core::Trim(item);
    if (item.find('*') != std::string::npos || index.AtEnd()) return IndexResult::Read;
    std::string numberItem;
    if (!index.ReadItem(numberItem)) return IndexResult::Failed;
    int n = 0;
    if (item == name && ParseToolNumber(numberItem, n)) number = n;
  }
}

}  // namespace

bool BuildSpecialOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  int number = -999;
  if (FindSpecialToolNumber(record.Tool.Description.Trimmed(), number) == IndexResult::Failed) return false;
  if (number < 0) {
    WritePlusSign(outline);
    return true;
  }
  const std::string path =
      platform::ResolvePath(Material.ToolLibraryPrefix + core::IntegerToText(static_cast<std::int16_t>(number)));
  if (!platform::FileExists(path)) {
    WritePlusSign(outline);
    return true;
  }
  platform::RecordFile drawing;
  std::vector<std::uint8_t> bytes;
  if (!drawing.OpenForReading(path, core::kEntityRecordSize) || !drawing.Get(1, bytes)) return false;
  const EntityRecord header = core::EntityFromBytes(bytes);
  // Never read past the records the file holds, whatever its header says.
  const long last = std::min<long>(header.RecordCount, drawing.Count());

  const bool mirror = ArcsMirrored();
  OutlineWriter w(outline, angle);
  for (long i = 2; i <= last && !w.Full(); ++i) {
    if (!drawing.Get(i, bytes)) return false;
    const EntityRecord e = core::EntityFromBytes(bytes);
    switch (e.Type) {
      case 120: {  // line profile
        if (e.CompSide != 0) break;
        w.Line(e.Points[1].X, e.Points[1].Y, e.Points[3].X, e.Points[3].Y);
        break;
      }
      case 130: {  // arc profile, stored anticlockwise whatever its sweep
        if (e.CompSide != 0) break;
        double cx = e.Points[4].X, cy = e.Points[4].Y;
        core::RotatePoint(0.0, 0.0, cx, cy, angle);
        double s = core::AddAngles(e.Params[10], angle);
        double sweep = e.Params[11];
        if (mirror) {
          s = core::NormaliseAngle(360.0 - s);
          sweep = -sweep;
        }
        if (sweep < 0.0) {
          s = core::NormaliseAngle(s + sweep);
          sweep = -sweep;
        }
        const double start = core::NormaliseAngle(core::RoundTo(s, 3));
        const double end = core::NormaliseAngle(core::RoundTo(start + sweep, 3));
        w.PlainArc(cx, cy, e.Params[1], start, end);
        break;
      }
      case 151: {  // circle, whatever its compensation side
        double cx = e.Points[4].X, cy = e.Points[4].Y;
        core::RotatePoint(0.0, 0.0, cx, cy, angle);
        w.PlainArc(cx, cy, e.Params[1], 0.0, 360.0);
        break;
      }
      default:
        break;
    }
  }
  // A drawing of more segments than the table holds keeps its first 120,
  // which need no end mark.
  w.End();
  return true;
}
