#include "multipart/MultiPartExpand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bends/BendCommands.h"
#include "core/Helpers.h"
#include "core/Reverse.h"
#include "core/SettingsText.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "files/DrawingFile.h"
#include "multipart/MultiPartJob.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace multipart {

namespace {

using core::EntityRecord;

bool IsMoveOrFunction(std::int16_t type) {
  return type == core::TypeMove || type == core::TypeDwell || type == core::TypePartChute ||
         type == core::TypeProgramStop;
}

// The prepared parts, by what they were made from.
struct PreparedEntry {
  std::string Key;
  std::shared_ptr<const PreparedPart> Part;
};
std::deque<PreparedEntry>& Prepared() {
  static std::deque<PreparedEntry> entries;
  return entries;
}
constexpr std::size_t kPreparedKept = 8;

const StateRegistration kRegistration{"multi-part expansion (prepared parts)", kStateLayerSubsystems,
                                      [] { Prepared().clear(); }};

// Modification time and size of a file, as text; "-" when it is missing.
std::string FileStamp(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(platform::ResolvePath(path));
  const auto time = std::filesystem::last_write_time(p, ec);
  if (ec) return "-";
  const auto size = std::filesystem::file_size(p, ec);
  std::ostringstream out;
  out << time.time_since_epoch().count() << ':' << (ec ? 0 : size);
  return out.str();
}

std::string ToolKey(const core::ToolingBlock& t) {
  std::ostringstream out;
  out << t.Letter.Str() << '|' << t.Description.Trimmed() << '|' << t.StationNumber << '|' << t.StationType << '|'
      << t.ToolAngle;
  for (int k = 1; k <= 4; ++k) out << '|' << t.Sizes[k];
  return out.str();
}

std::string PreparedKey(const std::string& stem, double angle, const std::vector<core::ToolingBlock>& tools,
                        PartUse use) {
  std::ostringstream key;
  key << platform::ResolvePath(stem + ".drw") << '#' << FileStamp(stem + ".drw");
  for (const std::string& ext : workfiles::BendExtensionsOfStem(stem)) key << '#' << ext << FileStamp(stem + "." + ext);
  key << "#a" << angle << "#q" << Machine.MachineFolder;
  if (use == PartUse::Snap) {
    key << "#snap";
  } else {
    for (const core::ToolingBlock& t : tools) key << "#t" << ToolKey(t);
  }
  return key.str();
}

bool SkippedCompanion(std::string ext, bool lowerCase) {
  if (lowerCase) {
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (ext.empty() || ext[0] == 'b') return true;
  for (const char* e : {"dxf", "drg", "drw", "bmp", "usr", "seq", "prg", "inf", "rpt", "stp"}) {
    if (ext == e) return true;
  }
  return false;
}

// The part's companions (but bend files, which the copy with bends takes
// care of, previews, programs and exports) copied beside the working copy.
bool CopyCompanions(const std::string& stem, const std::string& workStem, bool lowerCase) {
  const std::string stemName = workfiles::NameOf(stem);
  const std::vector<std::string> bends = workfiles::BendExtensionsOfStem(stem);
  for (const std::string& path : workfiles::FilesOfStem(stem)) {
    const std::string name = workfiles::NameOf(path);
    const std::string ext = core::FileExtension(name);
    if (name.size() != stemName.size() + 1 + ext.size()) continue;
    if (SkippedCompanion(ext, lowerCase)) continue;
    if (std::find(bends.begin(), bends.end(), ext) != bends.end()) continue;
    if (!platform::CopyFileTo(path, platform::ResolvePath(workStem + "." + ext))) return false;
  }
  return true;
}

// A drawing read with the checks of a drawing's load: a file that is no
// whole drawing is refused, and of a header that claims more records than
// the file holds only those it holds are read.
// A header that marks a multi-part sheet.
bool IsMultiPartSheet(const EntityRecord& header) { return header.StatusCode >= 500 && header.StatusCode <= 600; }

bool ReadDrawing(const std::string& path, EntityRecord& header, std::vector<EntityRecord>& records) {
  const std::string resolved = platform::ResolvePath(path);
  long count = 0;
  if (!ReadDrawingHeader(resolved, header, count)) return false;
  platform::RecordFile file;
  if (!file.OpenForReading(resolved, core::kEntityRecordSize)) return false;
  std::vector<std::uint8_t> bytes;
  records.clear();
  if (count < 2) return true;
  if (!file.GetRange(2, count - 1, bytes)) return false;
  records.resize(static_cast<std::size_t>(count - 1));
  for (std::size_t k = 0; k < records.size(); ++k) core::ReadEntity(bytes.data() + k * core::kEntityRecordSize, records[k]);
  return true;
}

// Writes the work copy of a part (a scratch file of the program's own,
// removed once the part is read): replaced whole, old or new at every
// moment, with no wait for the disk, as nothing needs it kept.
bool WriteWorkCopy(const std::string& path, const EntityRecord& header, const std::vector<EntityRecord>& records) {
  std::string bytes((records.size() + 1) * core::kEntityRecordSize, '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(bytes.data());
  core::WriteEntity(header, at);
  for (std::size_t k = 0; k < records.size(); ++k) core::WriteEntity(records[k], at + (k + 1) * core::kEntityRecordSize);
  return platform::ReplaceOwnFile(platform::ResolvePath(path), bytes);
}

// The box the view test of any record of the part can reach, at the part's
// origin: the test samples a record's box with tooling from one ninth of its
// size before its first corner to one ninth after its second, so each box
// counts with that margin. A record reversed at a reversed visit has its box
// worked out anew, so the reversed record (with either compensation side)
// counts too. A part whose boxes are not finite numbers gets no box.
void ReachOfViewTests(PreparedPart& part) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  auto take = [&](const EntityRecord& r) {
    const double x1 = r.ToolExtents[1].X, y1 = r.ToolExtents[1].Y;
    const double stepX = (r.ToolExtents[2].X - x1) / 9.0, stepY = (r.ToolExtents[2].Y - y1) / 9.0;
    const double lx = std::min(x1 - stepX, x1 + 10.0 * stepX), hx = std::max(x1 - stepX, x1 + 10.0 * stepX);
    const double ly = std::min(y1 - stepY, y1 + 10.0 * stepY), hy = std::max(y1 - stepY, y1 + 10.0 * stepY);
    if (first) {
      minX = lx, maxX = hx, minY = ly, maxY = hy;
      first = false;
    }
    minX = std::min(minX, lx), maxX = std::max(maxX, hx);
    minY = std::min(minY, ly), maxY = std::max(maxY, hy);
  };
  for (const EntityRecord& r : part.Records) {
    take(r);
    const std::int16_t type = r.Type;
    const bool line = type == core::TypeMove || type == core::TypeLineProfile || type == core::TypeLinePattern;
    const bool arc = type == core::TypeArcProfile || type == core::TypeArcPattern;
    if (!line && !arc) continue;
    for (const std::int16_t side : {r.CompSide, static_cast<std::int16_t>(-r.CompSide)}) {
      EntityRecord reversed = r;
      reversed.CompSide = side;
      if (line)
        core::ReverseLineEntity(reversed);
      else
        core::ReverseArcEntity(reversed);
      take(reversed);
    }
  }
  part.HasBox = !first && std::isfinite(minX + minY + maxX + maxY);
  part.MinX = minX, part.MinY = minY, part.MaxX = maxX, part.MaxY = maxY;
}

std::shared_ptr<const PreparedPart> PrepareFromDisk(const std::string& stem, double angle,
                                                    const std::vector<core::ToolingBlock>& tools, PartUse use,
                                                    PartCopy& copy) {
  const std::string workStem =
      use == PartUse::Snap ? platform::JoinPath(Config.ProgramDir, "Snapart") : Work.DrawPartStem;
  const std::string workDrawing = workStem + ".drw";
  // The part drawing is read by the checks of a drawing's load: one that is
  // not a whole drawing (cut short, not a whole number of records, no
  // header) cannot be processed, and neither can a multi-part sheet (the
  // drawing itself among them), whose groups are no entities to place.
  EntityRecord partHeader;
  long partCount = 0;
  if (!ReadDrawingHeader(platform::ResolvePath(stem + ".drw"), partHeader, partCount) || IsMultiPartSheet(partHeader))
    return nullptr;
  // The part is a whole drawing: a copy of it that cannot be written (a
  // full disk) is no missing part.
  copy = PartCopy::WriteFailed;
  workfiles::DeleteFilesOfStem(workStem);
  if (!CopyDrawingWithBends(stem, workStem, -1) || !platform::FileExists(platform::ResolvePath(workDrawing)))
    return nullptr;
  if (!CopyCompanions(stem, workStem, use == PartUse::Draw)) return nullptr;
  copy = PartCopy::Missing;
  NormaliseRectangles(workDrawing);
  EntityRecord header;
  std::vector<EntityRecord> records;
  if (!ReadDrawing(workDrawing, header, records)) return nullptr;
  for (const EntityRecord& r : records) {
    if (r.Type == core::TypeMultiPart) return nullptr;
  }
  if (use != PartUse::Snap) {
    // Tooling that no member works is cleared: the base pass then draws the
    // record untooled.
    bool pruned = false;
    for (EntityRecord& r : records) {
      if (r.Tool.Tooled == 0) continue;
      bool kept = false;
      for (const core::ToolingBlock& t : tools) kept = kept || MemberToolTakes(t, r);
      if (kept) continue;
      core::ClearToolingBlock(r.Tool);
      core::ClearToolingBlock(r.Pierce);
      pruned = true;
    }
    if (pruned && !WriteWorkCopy(workDrawing, header, records)) {
      copy = PartCopy::WriteFailed;
      return nullptr;
    }
  }
  if (angle != 0) {
    if (!RotateDrawingFile(workDrawing, angle)) {
      copy = PartCopy::WriteFailed;
      return nullptr;
    }
    if (!ReadDrawing(workDrawing, header, records)) return nullptr;
  }
  if (use != PartUse::Snap) workfiles::DeleteFilesOfStem(workStem);
  auto part = std::make_shared<PreparedPart>();
  part->Records = std::move(records);
  ReachOfViewTests(*part);
  // Drawings of the older layout kept the quadrant code in CompSide.
  part->QuadrantCode =
      (header.StatusCode < 1000 && header.EndComp == 0 && header.CompSide == 1) ? std::int16_t{1} : header.EndComp;
  return part;
}

int& ExpansionDepth() {
  static int depth = 0;
  return depth;
}
std::vector<std::function<void()>>& HeldWork() {
  static std::vector<std::function<void()>> held;
  return held;
}

}  // namespace

bool MemberToolTakes(const core::ToolingBlock& m, const EntityRecord& r) {
  if (m.Letter.Str() == "Z") return true;
  const core::ToolingBlock& a = r.Tool;
  if (a.Letter != m.Letter || a.Description.Trimmed() != m.Description.Trimmed() ||
      a.StationNumber != m.StationNumber)
    return false;
  for (int k = 1; k <= 4; ++k) {
    if (a.Sizes[k] != m.Sizes[k]) return false;
  }
  return a.ToolAngle == m.ToolAngle || core::IsAutoIndexType(a.StationType) != 0;
}

std::shared_ptr<const PreparedPart> PreparePart(const std::string& stem, double angle,
                                                const std::vector<core::ToolingBlock>& tools, PartUse use,
                                                PartCopy* copy) {
  PartCopy made = PartCopy::Made;
  const std::string key = PreparedKey(stem, angle, tools, use);
  std::deque<PreparedEntry>& entries = Prepared();
  for (const PreparedEntry& e : entries) {
    if (e.Key == key) {
      if (copy != nullptr) *copy = made;
      return e.Part;
    }
  }
  made = PartCopy::Missing;
  std::shared_ptr<const PreparedPart> part = PrepareFromDisk(stem, angle, tools, use, made);
  if (!part) {
    if (copy != nullptr) *copy = made;
    return nullptr;
  }
  made = PartCopy::Made;
  if (copy != nullptr) *copy = made;
  entries.push_front({key, part});
  if (entries.size() > kPreparedKept) entries.pop_back();
  return part;
}

void ForgetPreparedParts() { Prepared().clear(); }

namespace {

// What placement does to a part record taken by a visit.
enum class TakenKind : std::uint8_t { Plain, Line, Arc };
struct TakenRecord {
  std::uint32_t Index;  // in the part's records
  TakenKind Kind;
  // Hits of one kind (0 or more) are alike in every field but their points
  // and boxes; -1: no hit (see PicturePass::ReadWithKinds).
  std::int32_t Alike = -1;
};

// The part records one visit takes, in the order of the visit, with what
// placement does to each. The filters look at the part records only (and
// at the visit's direction, for the moves taken with the record read before
// them), never at the part position, so a pass chooses once per direction
// and every part position only places the records chosen.
std::vector<TakenRecord> ChooseForVisit(const PreparedPart& part, const core::ToolingBlock* member, bool reversed) {
  const std::vector<EntityRecord>& records = part.Records;
  const std::size_t n = records.size();
  std::vector<TakenRecord> taken;
  bool taking = false;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t index = reversed ? n - 1 - k : k;
    const EntityRecord& source = records[index];
    if (member == nullptr) {
      if (source.Tool.Tooled != 0 || IsMoveOrFunction(source.Type)) continue;
    } else {
      if (source.Tool.Tooled != 0)
        taking = MemberToolTakes(*member, source);
      else if (!IsMoveOrFunction(source.Type))
        taking = false;
      if (!taking) continue;
    }
    const std::int16_t type = source.Type;
    const bool line = type == core::TypeMove || type == core::TypeLineProfile || type == core::TypeLinePattern;
    const bool arc = type == core::TypeArcProfile || type == core::TypeArcPattern;
    const bool plain = (type >= core::TypeCircle && type <= core::TypeRectangle) ||
                       type == core::TypeUndefinedShape || type == core::TypeCustomShape ||
                       type == core::TypePunch || type == core::TypeGridPattern || type == core::TypeDwell ||
                       type == core::TypePartChute || type == core::TypeProgramStop;
    if (!line && !arc && !plain) continue;
    taken.push_back({static_cast<std::uint32_t>(index), line ? TakenKind::Line : arc ? TakenKind::Arc : TakenKind::Plain});
  }
  return taken;
}

// The grid walk of a pass: `visit(x, y, reversed)` at every part position
// in walk order.
template <class Visit>
void WalkGrid(const EntityRecord& group, bool reverseSweep, bool columnsFirst, Visit&& visit) {
  double x = group.Points[1].X, y = group.Points[1].Y;
  double rowDirection = 0, columnDirection = core::NormaliseAngle(0 + 90.0);
  auto step = [&](double pitch, double direction) {
    double dx = 0, dy = 0;
    core::PolarToXY(pitch, direction, dx, dy);
    x += dx;
    y += dy;
  };
  auto round1 = [](double a) { return std::round(a * 10.0) / 10.0; };

  if (!columnsFirst) {
    const int rows = group.IntParams[2], columns = group.IntParams[1];
    for (int row = 1; row <= rows; ++row) {
      const bool reversed = reverseSweep && round1(rowDirection) != round1(0);
      visit(x, y, reversed);
      for (int column = 2; column <= columns; ++column) {
        step(group.Params[1], rowDirection);
        visit(x, y, reversed);
      }
      if (row < rows) step(group.Params[2], columnDirection);
      rowDirection = core::NormaliseAngle(rowDirection + 180);
    }
  } else {
    const int columns = group.IntParams[1], rows = group.IntParams[2];
    for (int column = 1; column <= columns; ++column) {
      const bool reversed = reverseSweep && round1(columnDirection) != round1(90);
      visit(x, y, reversed);
      for (int row = 2; row <= rows; ++row) {
        step(group.Params[2], columnDirection);
        visit(x, y, reversed);
      }
      if (column < columns) step(group.Params[1], rowDirection);
      columnDirection = core::NormaliseAngle(columnDirection + 180);
    }
  }
}

// The choices of a pass for its two directions, made when first needed.
struct PassChoices {
  PassChoices(const PreparedPart& part, const core::ToolingBlock* member) : Part(part), Member(member) {}
  const PreparedPart& Part;
  const core::ToolingBlock* Member;
  std::vector<TakenRecord> Forward, Reversed;
  bool ForwardMade = false, ReversedMade = false;
  // When set, what a visit hands over of the records it takes.
  std::function<std::vector<TakenRecord>(std::vector<TakenRecord>)> Thin;
  const std::vector<TakenRecord>& For(bool reversed) {
    if (reversed) {
      if (!ReversedMade) Reversed = Chosen(true);
      ReversedMade = true;
      return Reversed;
    }
    if (!ForwardMade) Forward = Chosen(false);
    ForwardMade = true;
    return Forward;
  }
  std::vector<TakenRecord> Chosen(bool reversed) const {
    std::vector<TakenRecord> taken = ChooseForVisit(Part, Member, reversed);
    return Thin ? Thin(std::move(taken)) : taken;
  }
  // Whether no visit takes a record: the walk then has nothing to place,
  // and is not made (a grid of millions of positions at a pitch near zero
  // would cost as much as it holds positions, for nothing).
  bool TakeNothing(bool reverseSweep) { return For(false).empty() && (!reverseSweep || For(true).empty()); }
};

// Moves `n` points by (x, y): each coordinate added in double precision and
// rounded back to single, two at a time where the processor has the
// instructions for it (the same operations, so the same numbers).
void MovePoints(const core::PointXY* from, core::PointXY* to, int n, double x, double y) {
#if defined(__SSE2__)
  const __m128d by = _mm_set_pd(y, x);
  for (int k = 0; k < n; ++k) {
    const __m128 p = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + k)));
    const __m128 moved = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(p), by));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + k), _mm_castps_si128(moved));
  }
#else
  for (int k = 0; k < n; ++k) {
    to[k].X = static_cast<float>(from[k].X + x);
    to[k].Y = static_cast<float>(from[k].Y + y);
  }
#endif
}

// The placement of a part record at a part position: its points and boxes
// moved by (x, y) from the source's.
void MovePlacement(const EntityRecord& source, double x, double y, EntityRecord& placed) {
  MovePoints(source.Points.begin(), placed.Points.begin(), decltype(source.Points)::Size(), x, y);
  MovePoints(source.Extents.begin(), placed.Extents.begin(), 2, x, y);
  MovePoints(source.ToolExtents.begin(), placed.ToolExtents.begin(), 2, x, y);
}

// The points and boxes a placement moves: Points, Extents, ToolExtents.
constexpr int kPointCount = decltype(EntityRecord{}.Points)::Size();
constexpr std::size_t kPlacedPoints = kPointCount + 4;

// The same placement from the source's points and boxes held side by side
// (Points, then Extents, then ToolExtents).
void MovePlacement(const core::PointXY* origin, double x, double y, EntityRecord& placed) {
  MovePoints(origin, placed.Points.begin(), kPointCount, x, y);
  MovePoints(origin + kPointCount, placed.Extents.begin(), 2, x, y);
  MovePoints(origin + kPointCount + 2, placed.ToolExtents.begin(), 2, x, y);
}

// True when a visit reverses the record it takes (worked out anew).
bool ReversesAtVisit(const EntityRecord& source, TakenKind kind, bool reversed) {
  if (!reversed) return false;
  if (kind == TakenKind::Line) return source.Tool.Tooled == 0 || source.IntParams[1] > 1;
  return kind == TakenKind::Arc;
}

// The record placed whole: copied, moved, its side turned on a quadrant
// mismatch and reversed at a reversed visit.
void PlaceRecord(const EntityRecord& source, TakenKind kind, bool reversed, bool mismatch, double x, double y,
                 EntityRecord& placed) {
  placed = source;
  MovePlacement(source, x, y, placed);
  if (kind == TakenKind::Line && mismatch) placed.CompSide = static_cast<std::int16_t>(-placed.CompSide);
  if (!ReversesAtVisit(source, kind, reversed)) return;
  if (kind == TakenKind::Line)
    core::ReverseLineEntity(placed);
  else
    core::ReverseArcEntity(placed);
}

}  // namespace

void ExpandPass(const PreparedPart& part, const EntityRecord& group, bool reverseSweep,
                const core::ToolingBlock* member, const std::function<void(EntityRecord&)>& take,
                const std::function<bool(double x, double y)>& shown) {
  const bool mismatch = part.QuadrantCode != Machine.Quadrant;
  const bool columnsFirst = member != nullptr && group.IntParams[6] != 0;
  const std::vector<EntityRecord>& records = part.Records;
  PassChoices choices(part, member);
  if (choices.TakeNothing(reverseSweep)) return;
  EntityRecord placed;
  WalkGrid(group, reverseSweep, columnsFirst, [&](double x, double y, bool reversed) {
    if (shown && !shown(x, y)) return;
    for (const TakenRecord& t : choices.For(reversed)) {
      PlaceRecord(records[t.Index], t.Kind, reversed, mismatch, x, y, placed);
      take(placed);
    }
  });
}

namespace {

// The pass for a receiver that only reads, over the part positions `walk`
// hands to the visit it is given (`walk(visit)`, visit(x, y, reversed)).
// `thin`, when given, says what a visit hands over of the records it takes.
// `choose(reversed)` gives the records a visit in that direction takes.
template <class Choose, class Take, class Walk>
void ReadingPassWith(const PreparedPart& part, Choose&& choose, Take&& take,
                     const std::function<bool(double x, double y)>& shown, Walk&& walk) {
  const bool mismatch = part.QuadrantCode != Machine.Quadrant;
  const std::vector<EntityRecord>& records = part.Records;
  // The placed records of each direction, made at its first visit; a visit
  // moves them to its position. A record reversed at the visit is placed
  // whole each time (the reversal works out more than the placement).
  // Beside them, side by side, the source's points and boxes each visit
  // moves from (kPlacedPoints a record), and which records are placed whole:
  // a visit reads no source record but those.
  std::vector<EntityRecord> held[2];
  std::vector<core::PointXY> origins[2];
  std::vector<std::uint8_t> whole[2];
  bool made[2] = {false, false};
  EntityRecord placed;
  walk([&](double x, double y, bool reversed) {
    if (shown && !shown(x, y)) return;
    const std::vector<TakenRecord>& taken = choose(reversed);
    const int d = reversed ? 1 : 0;
    std::vector<EntityRecord>& kept = held[d];
    if (!made[d]) {
      kept.reserve(taken.size());
      origins[d].reserve(taken.size() * kPlacedPoints);
      whole[d].reserve(taken.size());
      for (const TakenRecord& t : taken) {
        const EntityRecord& source = records[t.Index];
        kept.push_back(source);
        if (t.Kind == TakenKind::Line && mismatch) kept.back().CompSide = static_cast<std::int16_t>(-kept.back().CompSide);
        origins[d].insert(origins[d].end(), source.Points.begin(), source.Points.end());
        origins[d].insert(origins[d].end(), source.Extents.begin(), source.Extents.end());
        origins[d].insert(origins[d].end(), source.ToolExtents.begin(), source.ToolExtents.end());
        whole[d].push_back(ReversesAtVisit(source, t.Kind, reversed) ? 1 : 0);
      }
      made[d] = true;
    }
    const core::PointXY* origin = origins[d].data();
    const std::uint8_t* placedWhole = whole[d].data();
    EntityRecord* placedKept = kept.data();
    const std::size_t n = taken.size();
    for (std::size_t k = 0; k < n; ++k, origin += kPlacedPoints) {
      if (placedWhole[k] != 0) {
        const TakenRecord& t = taken[k];
        PlaceRecord(records[t.Index], t.Kind, reversed, mismatch, x, y, placed);
        take(placed, t.Alike);
        continue;
      }
      MovePlacement(origin, x, y, placedKept[k]);
      take(placedKept[k], taken[k].Alike);
    }
  });
}

template <class Walk>
void ReadingPass(const PreparedPart& part, const core::ToolingBlock* member, bool reverseSweep,
                 const std::function<void(const EntityRecord&)>& take,
                 const std::function<bool(double x, double y)>& shown,
                 std::function<std::vector<TakenRecord>(std::vector<TakenRecord>)> thin, Walk&& walk) {
  PassChoices choices(part, member);
  choices.Thin = std::move(thin);
  if (choices.TakeNothing(reverseSweep)) return;
  ReadingPassWith(
      part, [&choices](bool reversed) -> const std::vector<TakenRecord>& { return choices.For(reversed); },
      [&take](const EntityRecord& r, std::int32_t) { take(r); }, shown, std::forward<Walk>(walk));
}

}  // namespace

void ExpandPassForReading(const PreparedPart& part, const EntityRecord& group, bool reverseSweep,
                          const core::ToolingBlock* member, const std::function<void(const EntityRecord&)>& take,
                          const std::function<bool(double x, double y)>& shown) {
  const bool columnsFirst = member != nullptr && group.IntParams[6] != 0;
  ReadingPass(part, member, reverseSweep, take, shown, nullptr,
              [&](auto&& visit) { WalkGrid(group, reverseSweep, columnsFirst, visit); });
}

bool GridPlacesHold(const PreparedPart& part, const EntityRecord& group) {
  const double x0 = group.Points[1].X, y0 = group.Points[1].Y;
  const double px = group.Params[1], py = group.Params[2];
  if (!std::isfinite(x0 + y0 + px + py)) return false;
  // The farthest any position lies from the origin in X or Y (a step of
  // either pitch may move both ways), with the farthest the part reaches
  // from its own origin.
  const double columns = std::max(group.IntParams[1] - 1, 0), rows = std::max(group.IntParams[2] - 1, 0);
  const double steps = columns * std::fabs(px) + rows * std::fabs(py);
  double reach = 0;
  if (part.HasBox) {
    for (const double v : {part.MinX, part.MinY, part.MaxX, part.MaxY}) reach = std::max(reach, std::fabs(v));
  }
  constexpr double kMost = std::numeric_limits<float>::max();
  return std::fabs(x0) + steps + reach <= kMost && std::fabs(y0) + steps + reach <= kMost;
}

namespace {

// The stretch of positions k (from `first` to `last`) of a line whose
// position k lies at pixel `at + k * step` on one axis, narrowed to those
// whose part box (from `low` to `high` pixels about the position) can reach
// [lo, hi]; false when none can.
bool StretchWithin(double at, double step, double low, double high, double lo, double hi, double& first,
                   double& last) {
  if (std::fabs(step) < 1e-12) return at + high >= lo && at + low <= hi;
  double a = (lo - high - at) / step, b = (hi - low - at) / step;
  if (a > b) std::swap(a, b);
  first = std::max(first, a);
  last = std::min(last, b);
  return first <= last;
}

// Every how many positions of a line one is visited when positions `pixels`
// apart on the picture are not to fall within one pixel of each other.
int StepWithinPixel(double pixels, int count) {
  if (pixels >= 1) return 1;
  if (!(pixels > 0)) return std::max(count - 1, 1);
  return static_cast<int>(std::min<double>(1 / pixels, std::max(count - 1, 1)));
}

}  // namespace

// The lines of the walk the pass visits: line i, its stretch k0 .. k1 on
// the picture, visited at k0, at the multiples of the step between and at
// k1 (walked back from k1 on a back line); the visits before it.
struct PicturePass::Held {
  struct Line {
    int I = 0, K0 = 0, K1 = 0;
    int Inner = 0;  // multiples of the step strictly between k0 and k1
    bool Back = false, Reversed = false;
    std::size_t Start = 0, Count = 0;
    // Position j of the line's visits in walk order.
    int At(std::size_t j, int step) const {
      const std::size_t forward = Back ? Count - 1 - j : j;
      if (forward == 0) return K0;
      if (forward <= static_cast<std::size_t>(Inner)) return (K0 / step + static_cast<int>(forward)) * step;
      return K1;
    }
  };
  const PreparedPart& Part;
  double OX = 0, OY = 0, LX = 0, LY = 0, AX = 0, AY = 0;
  int AlongStep = 1;
  std::vector<Line> Lines;
  std::size_t Visits = 0;
  std::vector<TakenRecord> Forward, Backward;
  Held(const PreparedPart& part) : Part(part) {}
};

PicturePass::PicturePass(const PreparedPart& part, const EntityRecord& group, bool reverseSweep,
                         const core::ToolingBlock* member, const GridPicture& picture)
    : held_(std::make_unique<Held>(part)) {
  Held& h = *held_;
  const bool columnsFirst = member != nullptr && group.IntParams[6] != 0;
  const int columns = group.IntParams[1], rows = group.IntParams[2];
  if (columns < 1 || rows < 1 || !part.HasBox || !picture.ToPixel) return;
  // Position (row i, column c), both from 0, lies at origin + c x column
  // step + i x row step; the walk's lines are the rows, or the columns when
  // it goes column by column.
  const double ox = group.Points[1].X, oy = group.Points[1].Y;
  double cx = 0, cy = 0, rx = 0, ry = 0;
  core::PolarToXY(group.Params[1], 0, cx, cy);
  core::PolarToXY(group.Params[2], core::NormaliseAngle(0 + 90.0), rx, ry);
  const int lines = columnsFirst ? columns : rows, along = columnsFirst ? rows : columns;
  const double lx = columnsFirst ? cx : rx, ly = columnsFirst ? cy : ry;  // from line to line
  const double ax = columnsFirst ? rx : cx, ay = columnsFirst ? ry : cy;  // along a line
  h.OX = ox, h.OY = oy, h.LX = lx, h.LY = ly, h.AX = ax, h.AY = ay;
  // The same on the picture, from the origin's pixel; and the part's box
  // about a position's pixel (the map may turn or flip the sheet).
  double bx = 0, by = 0, px = 0, py = 0, qx = 0, qy = 0;
  picture.ToPixel(ox, oy, bx, by);
  picture.ToPixel(ox + ax, oy + ay, px, py);
  picture.ToPixel(ox + lx, oy + ly, qx, qy);
  px -= bx, py -= by, qx -= bx, qy -= by;
  double lowX = 0, highX = 0, lowY = 0, highY = 0;
  bool firstCorner = true;
  for (const double x : {part.MinX, part.MaxX}) {
    for (const double y : {part.MinY, part.MaxY}) {
      double sx = 0, sy = 0;
      picture.ToPixel(ox + x, oy + y, sx, sy);
      sx -= bx, sy -= by;
      if (firstCorner) lowX = highX = sx, lowY = highY = sy;
      firstCorner = false;
      lowX = std::min(lowX, sx), highX = std::max(highX, sx);
      lowY = std::min(lowY, sy), highY = std::max(highY, sy);
    }
  }
  if (!std::isfinite(bx + by + px + py + qx + qy + lowX + highX + lowY + highY)) return;
  const double lo = -picture.Margin - 1, hiX = picture.Width + picture.Margin + 1,
               hiY = picture.Height + picture.Margin + 1;
  const int alongStep = StepWithinPixel(std::hypot(px, py), along);
  const int lineStep = StepWithinPixel(std::hypot(qx, qy), lines);
  // Records that each fall within one pixel, and within the same pixel of
  // the part's picture, show as the one drawn last on it: of those a visit
  // takes only the last is handed over (a part that falls within a pixel
  // is drawn as a few records). Every larger record is handed over.
  auto thin = [&](std::vector<TakenRecord> taken) {
    std::map<std::pair<long long, long long>, std::size_t> lastInPixel;
    std::vector<bool> kept(taken.size(), true);
    for (std::size_t j = 0; j < taken.size(); ++j) {
      const EntityRecord& r = part.Records[taken[j].Index];
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      picture.ToPixel(ox + r.ToolExtents[1].X, oy + r.ToolExtents[1].Y, x1, y1);
      picture.ToPixel(ox + r.ToolExtents[2].X, oy + r.ToolExtents[2].Y, x2, y2);
      if (!(std::fabs(x2 - x1) < 1 && std::fabs(y2 - y1) < 1)) continue;
      const std::pair<long long, long long> pixel{static_cast<long long>(std::floor((x1 + x2) / 2 - bx)),
                                                  static_cast<long long>(std::floor((y1 + y2) / 2 - by))};
      const auto at = lastInPixel.find(pixel);
      if (at != lastInPixel.end()) kept[at->second] = false;
      lastInPixel[pixel] = j;
    }
    std::vector<TakenRecord> handed;
    for (std::size_t j = 0; j < taken.size(); ++j) {
      if (kept[j]) handed.push_back(taken[j]);
    }
    return handed;
  };

  h.AlongStep = alongStep;
  bool backward = false;
  for (int i = 0;; i = std::min(i + lineStep, lines - 1)) {
    double first = 0, last = along - 1;
    const bool within = StretchWithin(bx + i * qx, px, lowX, highX, lo, hiX, first, last) &&
                        StretchWithin(by + i * qy, py, lowY, highY, lo, hiY, first, last) &&
                        std::ceil(first) <= std::floor(last);
    if (within) {
      // Both within the line's positions: the stretch lies inside [0, along - 1].
      // The positions visited: multiples of the step, so that the lines
      // line up, and the stretch's two ends; a line walked back goes from
      // its end.
      Held::Line line;
      line.I = i;
      line.K0 = static_cast<int>(std::ceil(first));
      line.K1 = static_cast<int>(std::floor(last));
      const int firstInner = (line.K0 / alongStep + 1) * alongStep;
      line.Inner = firstInner < line.K1 ? (line.K1 - firstInner + alongStep - 1) / alongStep : 0;
      line.Back = i % 2 == 1;
      line.Reversed = reverseSweep && line.Back;
      line.Start = h.Visits;
      line.Count = 1 + static_cast<std::size_t>(line.Inner) + (line.K1 != line.K0 ? 1 : 0);
      h.Visits += line.Count;
      backward = backward || line.Reversed;
      h.Lines.push_back(line);
    }
    if (i >= lines - 1) break;
  }
  // The records of each direction, chosen once for every stretch read.
  if (h.Visits == 0) return;
  PassChoices choices(part, member);
  choices.Thin = thin;
  h.Forward = choices.For(false);
  if (backward) h.Backward = choices.For(true);
  // The kinds of the hits, which are placed without a change but their
  // place (the records a run of the renderer places alike): each hit's
  // fields but its points and boxes, as its bytes, compared with those of
  // the last few kinds found. Two hits found of one kind hold the same
  // fields; two alike may be found of two kinds, which draws them the same
  // way.
  constexpr std::size_t kKindsCompared = 8;
  constexpr std::size_t kBytes = static_cast<std::size_t>(core::kEntityRecordSize);
  std::vector<std::uint8_t> kinds;  // kBytes a kind
  std::vector<std::int32_t> kindIds;
  std::vector<std::uint8_t> bytes(kBytes);
  std::size_t nextKind = 0;
  std::int32_t kindCount = 0;
  auto kindOf = [&](const EntityRecord& source) {
    EntityRecord unplaced = source;
    for (core::PointXY& p : unplaced.Points) p = {};
    for (core::PointXY& p : unplaced.Extents) p = {};
    for (core::PointXY& p : unplaced.ToolExtents) p = {};
    core::WriteEntity(unplaced, bytes.data());
    for (std::size_t k = 0; k < kindIds.size(); ++k) {
      if (std::memcmp(kinds.data() + k * kBytes, bytes.data(), kBytes) == 0) return kindIds[k];
    }
    const std::int32_t id = kindCount++;
    if (kindIds.size() < kKindsCompared) {
      kinds.insert(kinds.end(), bytes.begin(), bytes.end());
      kindIds.push_back(id);
    } else {
      std::memcpy(kinds.data() + nextKind * kBytes, bytes.data(), kBytes);
      kindIds[nextKind] = id;
      nextKind = (nextKind + 1) % kKindsCompared;
    }
    return id;
  };
  for (std::vector<TakenRecord>* taken : {&h.Forward, &h.Backward}) {
    for (TakenRecord& t : *taken) {
      if (t.Kind == TakenKind::Plain && part.Records[t.Index].Type == core::TypePunch)
        t.Alike = kindOf(part.Records[t.Index]);
    }
  }
}

PicturePass::~PicturePass() = default;

std::size_t PicturePass::Visits() const { return held_->Visits; }

std::size_t PicturePass::RecordsAVisit() const { return std::max(held_->Forward.size(), held_->Backward.size()); }

void PicturePass::Read(std::size_t first, std::size_t last, const std::function<void(const EntityRecord&)>& take,
                       const std::function<bool(double x, double y)>& shown) const {
  ReadWithKinds(
      first, last, [&take](const EntityRecord& r, std::int32_t) { take(r); }, shown);
}

void PicturePass::ReadWithKinds(std::size_t first, std::size_t last,
                                const std::function<void(const EntityRecord&, std::int32_t kind)>& take,
                                const std::function<bool(double x, double y)>& shown) const {
  const Held& h = *held_;
  last = std::min(last, h.Visits);
  if (first >= last) return;
  // The line of visit `first`: the last whose visits start at it or before.
  auto line = std::upper_bound(h.Lines.begin(), h.Lines.end(), first,
                               [](std::size_t v, const Held::Line& l) { return v < l.Start; });
  --line;
  ReadingPassWith(
      h.Part, [&h](bool reversed) -> const std::vector<TakenRecord>& { return reversed ? h.Backward : h.Forward; },
      take, shown, [&](auto&& visit) {
        for (std::size_t v = first; v < last; ++v) {
          while (v >= line->Start + line->Count) ++line;
          const int i = line->I, k = line->At(v - line->Start, h.AlongStep);
          visit(h.OX + i * h.LX + k * h.AX, h.OY + i * h.LY + k * h.AY, line->Reversed);
        }
      });
}

void ExpandPassOnPicture(const PreparedPart& part, const EntityRecord& group, bool reverseSweep,
                         const core::ToolingBlock* member, const GridPicture& picture,
                         const std::function<void(const EntityRecord&)>& take,
                         const std::function<bool(double x, double y)>& shown) {
  const PicturePass pass(part, group, reverseSweep, member, picture);
  pass.Read(0, pass.Visits(), take, shown);
}

namespace {

// The indexes 0 to n - 1 of positions `step` apart from `origin` at which
// the stretch [low, high] about the position holds `at` (one more each
// side for the rounding), narrowed, when more than kAround * 2 + 1 do, to
// those around the positions that bring each of `keys` nearest `at`.
void PositionsHolding(double origin, double step, double low, double high, double at, int n,
                      std::initializer_list<double> keys, std::vector<int>& out) {
  constexpr int kAround = 2;
  out.clear();
  if (n < 1 || !std::isfinite(origin + step + low + high + at)) return;
  double first = 0, last = n - 1;
  if (std::fabs(step) < 1e-9) {
    // Every position at one place: the first ones stand for all.
    if (at < origin + low - 1e-3 || at > origin + high + 1e-3) return;
    last = std::min<double>(last, kAround * 2);
  } else {
    double a = (at - origin - high) / step, b = (at - origin - low) / step;
    if (a > b) std::swap(a, b);
    first = std::max(first, std::floor(a) - 1);
    last = std::min(last, std::ceil(b) + 1);
    if (first > last) return;
  }
  const int k0 = static_cast<int>(first), k1 = static_cast<int>(last);
  if (k1 - k0 <= kAround * 2 || std::fabs(step) < 1e-9) {
    for (int k = k0; k <= k1; ++k) out.push_back(k);
    return;
  }
  for (const double key : keys) {
    if (!std::isfinite(key)) continue;
    const double nearest = std::clamp(std::round((at - origin - key) / step), first, last);
    const int c = static_cast<int>(nearest);
    for (int k = std::max(k0, c - kAround); k <= std::min(k1, c + kAround); ++k) out.push_back(k);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

void ExpandPassNear(const PreparedPart& part, const EntityRecord& group, bool reverseSweep,
                    const core::ToolingBlock* member, double x, double y,
                    const std::function<void(const EntityRecord&)>& take) {
  const bool columnsFirst = member != nullptr && group.IntParams[6] != 0;
  const int columns = std::max<int>(group.IntParams[1], 1), rows = group.IntParams[2];
  if (rows < 1 && !columnsFirst) return;
  if (columnsFirst && group.IntParams[1] < 1) return;
  const int rowCount = std::max(rows, 1);
  // Position (row r, column c) lies at origin + c x column step + r x row
  // step; the column step runs along X, the row step along Y.
  const double ox = group.Points[1].X, oy = group.Points[1].Y;
  double cx = 0, cy = 0, rx = 0, ry = 0;
  core::PolarToXY(group.Params[1], 0, cx, cy);
  core::PolarToXY(group.Params[2], core::NormaliseAngle(0 + 90.0), rx, ry);
  // The positions near (x, y) of every part record, as (row, column).
  std::set<std::pair<int, int>> near;
  std::vector<int> across, down;
  for (const EntityRecord& r : part.Records) {
    const double lx = std::min(r.ToolExtents[1].X, r.ToolExtents[2].X) - 1e-3;
    const double hx = std::max(r.ToolExtents[1].X, r.ToolExtents[2].X) + 1e-3;
    const double ly = std::min(r.ToolExtents[1].Y, r.ToolExtents[2].Y) - 1e-3;
    const double hy = std::max(r.ToolExtents[1].Y, r.ToolExtents[2].Y) + 1e-3;
    PositionsHolding(ox, cx, lx, hx, x, columns,
                     {r.Points[1].X, r.Points[2].X, r.Points[3].X, r.Points[4].X, r.Points[5].X, (lx + hx) / 2},
                     across);
    if (across.empty()) continue;
    PositionsHolding(oy, ry, ly, hy, y, rowCount,
                     {r.Points[1].Y, r.Points[2].Y, r.Points[3].Y, r.Points[4].Y, r.Points[5].Y, (ly + hy) / 2},
                     down);
    for (const int row : down)
      for (const int column : across) near.insert({row, column});
  }
  if (near.empty()) return;
  // In walk order: line by line, every second line walked back.
  struct Visit {
    int Line, Along;
  };
  std::vector<Visit> visits;
  visits.reserve(near.size());
  for (const auto& [row, column] : near)
    visits.push_back(columnsFirst ? Visit{column, row} : Visit{row, column});
  std::sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) {
    if (a.Line != b.Line) return a.Line < b.Line;
    return a.Line % 2 == 0 ? a.Along < b.Along : a.Along > b.Along;
  });
  const bool mismatch = part.QuadrantCode != Machine.Quadrant;
  PassChoices choices(part, member);
  EntityRecord placed;
  for (const Visit& v : visits) {
    const int row = columnsFirst ? v.Along : v.Line, column = columnsFirst ? v.Line : v.Along;
    const double px = ox + column * cx + row * rx, py = oy + column * cy + row * ry;
    const bool reversed = reverseSweep && v.Line % 2 == 1;
    for (const TakenRecord& t : choices.For(reversed)) {
      PlaceRecord(part.Records[t.Index], t.Kind, reversed, mismatch, px, py, placed);
      take(placed);
    }
  }
}

std::size_t ExpandPassCount(const PreparedPart& part, const EntityRecord& group, bool reverseSweep,
                            const core::ToolingBlock* member) {
  // Worked out from the grid's size, not walked: the walk visits each of
  // its lines (rows, or columns when it goes column by column) at one
  // position and then at each further one along it, and every second line
  // is walked back (reversed when the sweep reverses).
  const bool columnsFirst = member != nullptr && group.IntParams[6] != 0;
  const long long columns = group.IntParams[1], rows = group.IntParams[2];
  const long long lines = columnsFirst ? columns : rows;
  const long long along = std::max(columnsFirst ? rows : columns, 1LL);
  if (lines < 1) return 0;
  PassChoices choices(part, member);
  const unsigned long long forward = choices.For(false).size();
  const unsigned long long back = reverseSweep ? choices.For(true).size() : forward;
  const unsigned long long backLines = static_cast<unsigned long long>(lines / 2);
  const unsigned long long forwardLines = static_cast<unsigned long long>(lines) - backLines;
  return static_cast<std::size_t>(static_cast<unsigned long long>(along) * (forwardLines * forward + backLines * back));
}

std::vector<GroupMember> GroupMembersOf(std::int32_t recordNumber, const EntityRecord& multiPart,
                                        const std::string& relative) {
  std::vector<GroupMember> members;
  EntityRecord r;
  for (std::int32_t j = recordNumber + 1; j <= MainSession.RecordCount; ++j) {
    if (!ReadMainRecord(j, r)) break;
    if (r.Text.Str().find(relative) == std::string::npos || r.TypeOption != multiPart.TypeOption) break;
    if (r.Type == core::TypeMultiPart) break;
    members.push_back({j, r});
  }
  return members;
}

std::vector<core::ToolingBlock> MemberTools(const std::vector<GroupMember>& members) {
  std::vector<core::ToolingBlock> tools;
  for (const GroupMember& m : members) {
    if (m.Record.Type == core::TypeMultiPartCopy) tools.push_back(m.Record.Tool);
  }
  return tools;
}

EntityRecord AutoCutAsLineProfile(const EntityRecord& cut) {
  EntityRecord r = cut;
  r.Type = core::TypeLineProfile;
  r.Text = std::string(72, ' ');
  r.TypeOption = 0;
  return r;
}

void WarnPartMissing() {
  platform::Beep();
  platform::MsgBox(PartMissingMessage(), platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

bool ExpansionRunning() { return ExpansionDepth() > 0; }

void RunWhenNoExpansion(std::function<void()> work) {
  if (ExpansionDepth() > 0) {
    HeldWork().push_back(std::move(work));
    return;
  }
  work();
}

// Marks an expansion running for its scope; the work held meanwhile runs
// when the outermost one ends.
ExpansionScope::ExpansionScope() { ++ExpansionDepth(); }
ExpansionScope::~ExpansionScope() {
  if (--ExpansionDepth() > 0) return;
  std::vector<std::function<void()>> held;
  held.swap(HeldWork());
  for (auto& work : held) work();
}

}  // namespace multipart
