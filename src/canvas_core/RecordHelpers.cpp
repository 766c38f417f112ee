/*
 * Appends, edits and looks up records in numbered slots of work files, where record 1 is a header
 * with the count and entities start at record 2. An append to the main file first drops the
 * stepped-back records, those above RecordCount up to StoredRecordCount, then raises both counts
 * together. The compensation functions change the record in memory and leave storing it to the
 * caller, while ReconnectMove also writes it. The finders of free numbers scan afresh on each call
 * and reserve nothing, so a number is taken only once a record or file carrying it is stored.
 */
#include "canvas_core/RecordHelpers.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "workfiles/EditSession.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/BendLinks.h"
#include "core/Bytes.h"
#include "core/ProgramState.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/EndPoints.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

constexpr int kToolRecordSize = 89;
// CountLibraryTools reads a four-byte little-endian float here, bytes 19 to 22 of the 89-byte
// record.
constexpr int kToolRecordSizesOffset = 19;

// Relies on the shape types being numbered without a gap; a new type numbered between these two
// would count as a shape everywhere below.
bool IsShape(std::int16_t type) { return type >= TypeCircle && type <= TypeRectangle; }

bool ProfileCut(const ToolingBlock& tool) { return IsProfilerStationType(tool.StationType) != 0; }

}  // namespace

bool AppendEntityRecord(const EntityRecord& record) {
  // Has to come before the write, which overwrites the first stepped-back record: a bend line
  // there could no longer be read to find its association file.
  ForgetSteppedBackRecords();
  // The count follows the file: a record that could not be written (a full
  // disk) is not counted, and the drawing stays as it was.
  if (!WriteMainRecord(MainSession.RecordCount + 1, record)) return false;
  MainSession.RecordCount++;
  MainSession.StoredRecordCount = MainSession.RecordCount;
  Drawing.DrawingSaved = 0;
  // The header is read back so that only its count changes. With a count of 5, the new record
  // becomes number 6 and the header then says 6.
  EntityRecord header;
  ClearEntity(header);
  if (ReadMainRecord(1, header)) {
    header.RecordCount = MainSession.StoredRecordCount;
    WriteMainRecord(1, header);
  }
  return true;
}

bool AppendToolingRecord(const EntityRecord& record) {
  // No stepped-back records are forgotten here, because ForgetSteppedBackRecords works on the main
  // session alone.
  if (!WriteToolingRecord(ToolingSession.RecordCount + 1, record)) return false;
  ToolingSession.RecordCount++;
  ToolingSession.StoredRecordCount = ToolingSession.RecordCount;
  EntityRecord header;
  ClearEntity(header);
  if (ReadToolingRecord(1, header)) {
    header.RecordCount = ToolingSession.StoredRecordCount;
    WriteToolingRecord(1, header);
  }
  return true;
}

bool AppendSessionRecord(EditSession& s, const EntityRecord& record) {
  return s.Window == CanvasWindow::Tooling ? AppendToolingRecord(record) : AppendEntityRecord(record);
}

// Corner 0 is Points[5]; Params[1] runs along the angle Params[10] and Params[3] at 90 degrees to
// it. From (10, 20) with angle 0 and lengths 100 and 50, corners 1 to 3 are (110, 20), (10, 70)
// and (110, 70).
void GridPatternCorner(const EntityRecord& grid, int corner, double& x, double& y) {
  const double fx = grid.Points[5].X, fy = grid.Points[5].Y;
  const double a = grid.Params[10];
  double rx = 0.0, ry = 0.0, cx = 0.0, cy = 0.0;
  PolarToXY(grid.Params[1], a, rx, ry);
  PolarToXY(grid.Params[3], NormaliseAngle(a + 90.0), cx, cy);
  switch (corner) {
    case 1: x = fx + rx; y = fy + ry; break;
    case 2: x = fx + cx; y = fy + cy; break;
    case 3: x = fx + cx + rx; y = fy + cy + ry; break;
    default: x = fx; y = fy; break;
  }
}

void CheckForMultiParts() {
  Drawing.MultiPartSheet = 0;
  // The types the store keeps: no record is copied or decoded.
  const std::vector<RecordBox>* boxes = WindowRecordBoxes(CanvasWindow::Main);
  if (boxes == nullptr) return;
  const std::int32_t held = static_cast<std::int32_t>(boxes->size());
  // Record i sits at index i - 1; the second bound keeps the index inside the list when it holds
  // fewer boxes than the count says.
  for (std::int32_t i = 2; i <= MainSession.RecordCount && i <= held; ++i) {
    if ((*boxes)[static_cast<std::size_t>(i - 1)].Type == TypeMultiPart) {
      Drawing.MultiPartSheet = -1;
      return;
    }
  }
}

// Compares each tooled record of the part file with the group's copies in the main file, and
// rewrites in place those without a match.
void PrunePartTooling(std::int32_t m, const EntityRecord& /*multiPart*/, const std::string& name, std::int16_t group) {
  platform::RecordFile part;
  if (!part.Open(platform::ResolvePath(Work.DrawPartStem + ".drw"), kEntityRecordSize)) return;
  std::vector<std::uint8_t> bytes;
  part.Get(1, bytes);
  const std::int32_t count = EntityFromBytes(bytes).RecordCount;
  EntityRecord copy;
  ClearEntity(copy);
  for (std::int32_t i = 2; i <= count; ++i) {
    part.Get(i, bytes);
    EntityRecord record = EntityFromBytes(bytes);
    bool kept = false;
    if (record.Tool.Tooled != 0) {
      for (std::int32_t j = m + 1; j <= MainSession.RecordCount && !kept; ++j) {
        if (!ReadMainRecord(j, copy)) break;
        if (copy.Type == TypeMultiPart) break;
        // The group's records are expected to stand together: the first one with another number,
        // or without the name in its text, ends the search.
        if (copy.Text.Str().find(name) == std::string::npos || copy.TypeOption != group) break;
        if (copy.Type != TypeMultiPartCopy) continue;
        // One copy with letter "Z" keeps the tooling of whatever part record is being compared,
        // with no look at sizes or station.
        if (copy.Tool.Letter == "Z") {
          kept = true;
          continue;
        }
        const ToolingBlock& a = record.Tool;
        const ToolingBlock& b = copy.Tool;
        bool same = a.Letter == b.Letter && a.Description.Trimmed() == b.Description.Trimmed() &&
                    a.StationNumber == b.StationNumber;
        for (int k = 1; k <= 4 && same; ++k) same = a.Sizes[k] == b.Sizes[k];
        // An auto-index station can turn the tool, so there a different angle still counts as the
        // same tool.
        if (same && (a.ToolAngle == b.ToolAngle || IsAutoIndexType(a.StationType) != 0)) kept = true;
      }
    }
    // Untooled records arrive here too, since nothing sets kept for them; their blocks are cleared
    // as well.
    if (!kept) {
      ClearToolingBlock(record.Tool);
      ClearToolingBlock(record.Pierce);
      part.Put(i, EntityToBytes(record));
    }
  }
  part.Close();
}

void ReconnectMove(std::int32_t n, EntityRecord& record) {
  if (record.Type != TypeMove) return;
  EntityRecord before;
  ClearEntity(before);
  // The start falls back to (0, 0) when the record before cannot be read.
  double px = 0.0, py = 0.0;
  if (ReadMainRecord(n - 1, before)) core::GetEntityEndPoint(before, px, py, 3);
  double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
  core::GetEntityEndPoint(record, sx, sy, 1);
  core::GetEntityEndPoint(record, ex, ey, 3);
  // Exact comparison: a move that already starts there is neither rewritten nor marks the drawing
  // as unsaved.
  if (sx == px && sy == py) return;
  record.Type = TypeMove;
  record.Name = "Move";
  record.Points[1] = {static_cast<float>(px), static_cast<float>(py)};
  record.Points[2] = {static_cast<float>(RoundTo((ex + px) / 2.0, 3)), static_cast<float>(RoundTo((ey + py) / 2.0, 4))};
  record.Points[3] = {static_cast<float>(ex), static_cast<float>(ey)};
  double length = 0.0, angle = 0.0;
  // The end stays and only the start moves, so length and angle are derived again: from (0, 0) to
  // (30, 40) they become 50 and 53.13.
  XYToPolar(ex - px, ey - py, length, angle);
  record.Params[1] = static_cast<float>(RoundTo(length, 4));
  record.Params[10] = static_cast<float>(RoundTo(angle, 3));
  core::UpdateEntity(record);
  WriteMainRecord(n, record);
  Drawing.DrawingSaved = 0;  // a record of the drawing changed
}

void SplitAtBackslash(const std::string& text, std::string& head, std::string& tail) {
  // Working on a copy lets the caller pass the same string as text and as head or tail. "A\B\C"
  // gives "A" and "B\C"; without a backslash everything goes to the tail.
  const std::string t = Trim(text);
  const std::size_t at = t.find('\\');
  if (at == std::string::npos) {
    head.clear();
    tail = t;
    return;
  }
  head = Trim(t.substr(0, at));
  tail = Trim(t.substr(at + 1));
}

bool InvertCompensation(EntityRecord& record) {
  const bool profile = record.Type == TypeLineProfile || record.Type == TypeArcProfile;
  const bool shape = IsShape(record.Type) && (record.Tool.Tooled == 0 || ProfileCut(record.Tool));
  if (!profile && !shape) return false;
  // A side of 0 stays 0; 1 and -1 change places.
  record.CompSide = static_cast<std::int16_t>(-record.CompSide);
  core::UpdateEntity(record);
  return true;
}

std::int16_t NextBendNumber() {
  // One flag for each non-negative 16-bit value; the test for TypeOption above 0 keeps negative
  // numbers from being used as an index.
  std::vector<bool> used(32768, false);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    const core::EntityRecord* r = MainRecordInPlace(n);
    if (r != nullptr && r->Type == core::TypeBendLine && r->TypeOption > 0)
      used[static_cast<std::size_t>(r->TypeOption)] = true;
  }
  std::int16_t k = 1;
  while (k < 32767 && used[static_cast<std::size_t>(k)]) ++k;
  return k;
}

std::int16_t NextFreeMultiPartNumber(std::int16_t after) {
  std::vector<bool> used(32768, false);
  EntityRecord record;
  ClearEntity(record);
  for (std::int32_t i = 2; i <= MainSession.RecordCount; ++i) {
    if (ReadMainRecord(i, record) && record.Type == TypeMultiPart && record.TypeOption > 0) {
      used[static_cast<std::size_t>(record.TypeOption)] = true;
    }
  }
  for (int i = 1; i < 32767; ++i) {
    // With 1 and 4 in use, after = 0 gives 2 and after = 3 gives 5.
    if (!used[static_cast<std::size_t>(i)] && (after <= 0 || i > after)) return static_cast<std::int16_t>(i);
  }
  return 32767;
}

std::int16_t NextFreeSpecialToolNumber() {
  for (int n = 0; n < 32767; ++n) {
    if (!platform::FileExists(platform::ResolvePath(Material.ToolLibraryPrefix + std::to_string(n)))) {
      return static_cast<std::int16_t>(n);
    }
  }
  return 32767;
}

std::int16_t CountLibraryTools(const std::string& letter) {
  if (letter == "P") return Machine.ProfilerPresent != 0 ? 1 : 0;
  const std::string path = platform::ResolvePath(Material.ToolLibraryPrefix + letter);
  if (!platform::FileExists(path)) return 0;
  platform::RecordFile file;
  if (!file.OpenForReading(path, kToolRecordSize)) return 0;
  std::int16_t count = 0;
  std::vector<std::uint8_t> bytes;
  const long records = file.Count();
  // The limit on count keeps the 16-bit result from overflowing in a very large file.
  for (long n = 1; n <= records && count < 32767; ++n) {
    if (!file.Get(n, bytes)) break;
    const float size = GetFloatLE(bytes.data() + kToolRecordSizesOffset);
    if (size > 0.1f && size < 1000.0f) count++;
  }
  file.Close();
  return count;
}

bool SetProfileCompensation(EntityRecord& record, std::int16_t side) {
  if (record.Type == TypeLineProfile) {
    record.CompSide = side;
  } else if (record.Type == TypeArcProfile) {
    // An arc's side also depends on its sweep, Params[11], so the requested side is converted
    // before it is stored.
    record.CompSide = core::ConvertArcSide(side, record.Params[11]);
  } else {
    return false;
  }
  core::UpdateEntity(record);
  return true;
}

bool SetShapeCompensation(EntityRecord& record, std::int16_t side) {
  if (!IsShape(record.Type)) return false;
  // Punched shapes are refused; past this line a tooled shape is a profile-cut one, and only such
  // a shape gets new leads.
  if (record.Tool.Tooled != 0 && !ProfileCut(record.Tool)) return false;
  record.CompSide = side;
  if (record.Tool.Tooled != 0 && ProfileCut(record.Tool)) {
    const double a = record.Params[10];
    // No compensation (0) is treated like inside.
    const bool inside = side <= 0;
    double cap = 0.0, angle = 0.0;
    switch (record.Type) {
      case TypeSingleD:
        cap = record.Params[1];
        angle = inside ? a + 225.0 : a + 45.0;
        break;
      case TypeDoubleD:
        cap = record.Params[1];
        angle = inside ? a + 135.0 : a + 315.0;
        break;
      case TypeRectangle: {
        // A negative Params[1] swaps the two directions. With angle 30 and inside compensation, 40
        // gives 210 and -40 gives 30, both with a cap of 20.
        const bool positive = record.Params[1] > 0.0f;
        cap = std::fabs(record.Params[1] / 2.0);
        angle = inside ? (positive ? a + 180.0 : a) : (positive ? a : a + 180.0);
        break;
      }
      default:  // circle, obround, rad-rect
        cap = record.Params[1] / 2.0;
        angle = inside ? a + 180.0 : a;
        break;
    }
    record.LeadIn.Angle = static_cast<float>(NormaliseAngle(angle));
    record.LeadOut.Angle = static_cast<float>(NormaliseAngle(angle));
    // Only inside leads are shortened: with a cap of 20, a length of 30 becomes 20 and one of 15
    // stays. Outside leads keep their length.
    if (inside) {
      if (record.LeadIn.Length > cap) record.LeadIn.Length = static_cast<float>(cap);
      if (record.LeadOut.Length > cap) record.LeadOut.Length = static_cast<float>(cap);
    }
  }
  core::UpdateEntity(record);
  return true;
}

std::map<std::int32_t, std::vector<workfiles::DetachedBendLink>>& SteppedBackLinks() {
  // Built on first use, so code that runs during static initialisation can reach the map in
  // whatever order the files are initialised.
  static std::map<std::int32_t, std::vector<workfiles::DetachedBendLink>> links;
  return links;
}

namespace {
const StateRegistration kSteppedBackLinks("SteppedBackLinks", kStateLayerCanvas, [] { SteppedBackLinks().clear(); });
}  // namespace

void ForgetSteppedBackRecords() {
  EntityRecord record;
  ClearEntity(record);
  // With RecordCount 8 and StoredRecordCount 10, these are records 9 and 10, still readable in the
  // file.
  for (std::int32_t k = MainSession.RecordCount + 1; k <= MainSession.StoredRecordCount; ++k) {
    if (ReadMainRecord(k, record) && record.Type == TypeBendLine) DeleteBendAssociationFile(record.TypeOption);
  }
  // upper_bound finds the first key above RecordCount, so links kept for records still in the
  // drawing survive.
  SteppedBackLinks().erase(SteppedBackLinks().upper_bound(MainSession.RecordCount), SteppedBackLinks().end());
  // Last, because the loop needs the old value; a second call then finds nothing to forget.
  MainSession.StoredRecordCount = MainSession.RecordCount;
}
