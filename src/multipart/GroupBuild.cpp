/*
 * Turns a part grid into the records of a multi-part group and keeps them in a temporary record
 * file. The grid is stored in the multi-part record by SetMultiPartGeometry, and the slitting
 * builders read it back through GridOfMultiPart, so geometry and notches must be in the record
 * before cuts are built. Both builders walk the rows or columns from the chosen corner and append
 * copies of a tooled template line. BuildFile collects records in memory, writes them in blocks
 * and hands them back; its instances share one underlying record file.
 */
#include "multipart/GroupBuild.h"

#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "multipart/LayoutOrder.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

namespace {

float F(double v) { return static_cast<float>(v); }

// One slitting cut from its template: the fields the cut sets, recomputed.
core::EntityRecord Cut(const core::EntityRecord& line, std::int16_t type, const std::string& partPath,
                       std::int16_t group, double x, double y, double dx, double dy, double length, double angle) {
  core::EntityRecord r = line;
  r.Type = type;
  r.Name = "Line Profile";
  r.Text = partPath;
  r.TypeOption = group;
  r.Points[1] = {F(x), F(y)};
  r.Points[3] = {F(x + dx), F(y + dy)};
  r.Params[1] = F(length);
  r.Params[10] = F(angle);
  r.CompSide = 0;
  r.EndComp = -1;
  core::UpdateEntity(r);
  return r;
}

// A cut row (or column) kind: the start of its first cut along the row, the
// step to the next part, the signed cut length and the angle.
struct CutKind {
  double First = 0, Step = 0, Length = 0, Angle = 0;
};

}  // namespace

void SetMultiPartGeometry(core::EntityRecord& r, const PartGrid& g) {
  // Gaps lie between parts only: three parts of 100 with gaps of 10 span 3 * 100 + 2 * 10 = 320.
  // The points are those of the unturned grid; the part angle goes to Params(10) without moving
  // them.
  const double w = g.NX * g.SX + (g.NX - 1) * g.GX;
  const double h = g.NY * g.SY + (g.NY - 1) * g.GY;
  r.Points[1] = {F(g.X0), F(g.Y0)};
  r.Points[2] = {F(g.X0), F(g.Y0 + h)};
  r.Points[3] = {F(g.X0 + w), F(g.Y0 + h)};
  r.Points[4] = {F(g.X0 + w / 2), F(g.Y0 + h / 2)};
  r.Points[5] = {F(g.X0 + g.SX), F(g.Y0 + g.SY)};
  r.Points[6] = {F(g.X0 + w), F(g.Y0)};
  r.Params[1] = F(g.PX);
  r.Params[2] = F(g.PY);
  r.Params[3] = F(g.GX);
  r.Params[4] = F(g.GY);
  r.Params[10] = F(g.Angle);
  r.Params[11] = F(g.SX);
  r.Params[12] = F(g.SY);
  r.Params[20] = 0.0f;
  r.IntParams[1] = static_cast<std::int16_t>(g.NX);
  r.IntParams[2] = static_cast<std::int16_t>(g.NY);
}

PartGrid GridOfMultiPart(const core::EntityRecord& r) {
  PartGrid g;
  g.X0 = r.Points[1].X;
  g.Y0 = r.Points[1].Y;
  g.PX = r.Params[1];
  g.PY = r.Params[2];
  g.GX = r.Params[3];
  g.GY = r.Params[4];
  g.Angle = r.Params[10];
  g.SX = r.Params[11];
  g.SY = r.Params[12];
  g.NX = r.IntParams[1];
  g.NY = r.IntParams[2];
  return g;
}

void SetAutoCutExtents(core::EntityRecord& r, double wX, double wY) {
  const double x0 = r.Points[1].X, y0 = r.Points[1].Y, x3 = r.Points[3].X, y3 = r.Points[3].Y;
  // The tool widths cross over: an X cut runs along X, so its width widens the box in Y. With wX 5
  // and wY 8 the left edge moves out by 4 and the bottom by 2.5 in Extents, and by 8 and 5 in
  // ToolExtents.
  r.Extents[1] = {F(x0 - wY / 2), F(y0 - wX / 2)};
  r.Extents[2] = {F(x3 + wY / 2), F(y3 + wX / 2)};
  r.ToolExtents[1] = {F(x0 - wY), F(y0 - wX)};
  r.ToolExtents[2] = {F(x3 + wY), F(y3 + wX)};
}

void SetPlainExtents(core::EntityRecord& r) {
  r.Extents[1] = r.ToolExtents[1] = r.Points[1];
  r.Extents[2] = r.ToolExtents[2] = r.Points[3];
}

void PassStart(const PartGrid& g, std::int16_t corner, double& x, double& y, double& stepX, double& stepY) {
  // Corner 0 is low X and low Y, 1 high X, 2 high Y, 3 both high; other values act as 0. With X0
  // 0, four columns and a pitch of 110, corner 1 starts at 330 and steps by -110.
  const bool highX = corner == 1 || corner == 3;
  const bool highY = corner == 2 || corner == 3;
  x = highX ? g.X0 + (g.NX - 1) * g.PX : g.X0;
  y = highY ? g.Y0 + (g.NY - 1) * g.PY : g.Y0;
  stepX = highX ? -g.PX : g.PX;
  stepY = highY ? -g.PY : g.PY;
}

core::EntityRecord MultiPartToolRecord(const PartGrid& g, const ToolInUseEntry& tool, std::int16_t startCorner,
                                       std::int16_t direction, const std::string& partPath, std::int16_t group) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeMultiPartCopy;
  r.Name = "Multi-Part";
  r.Text = partPath;
  r.TypeOption = group;
  double x = 0, y = 0, sx = 0, sy = 0;
  PassStart(g, startCorner, x, y, sx, sy);
  r.Points[1] = {F(x), F(y)};
  r.Params[1] = F(sx);
  r.Params[2] = F(sy);
  r.Params[10] = F(g.Angle);
  r.Params[20] = 0.0f;
  r.IntParams[1] = static_cast<std::int16_t>(g.NX);
  r.IntParams[2] = static_cast<std::int16_t>(g.NY);
  r.IntParams[3] = startCorner;
  r.IntParams[6] = direction;
  r.Tool.Letter = tool.Letter;
  r.Tool.Description = tool.Name.Trimmed();
  for (int k = 1; k <= 4; ++k) r.Tool.Sizes[k] = tool.Sizes[k];
  r.Tool.StationNumber = tool.Station;
  r.Tool.StationType = tool.StationType;
  r.Tool.ToolAngle = tool.ToolAngle;
  return r;
}

void BuildXSlittingCuts(const core::EntityRecord& m, const core::EntityRecord& line, std::int16_t c,
                        const std::string& partPath, std::int16_t group, std::vector<core::EntityRecord>& out) {
  if (c < 0 || c > 3) return;
  const PartGrid g = GridOfMultiPart(m);
  if (g.NX < 1 || g.NY < 1) return;
  const double notch = m.Params[8];
  const double length = g.SX - 2 * notch;
  // Written as a negated test so that a length that is not a number also ends here.
  if (!(length > 0)) return;
  const double w = SlitCutWidth(line.Tool, true);
  // The cut's centre line stands half a tool width outside the part, so the inner side of the cut
  // lies on the part's edge.
  const double h = core::RoundTo(w / 2, 4);
  const double xl = g.X0 + notch;
  const double xr = g.X0 + (g.NX - 1) * g.PX + g.SX - notch;
  const double top = g.Y0 + (g.NY - 1) * g.PY + g.SY + h;
  const CutKind right{xl, g.PX, length, 0}, left{xr, -g.PX, -length, 180};
  const bool fromLeft = c == 0 || c == 2;
  const bool fromBottom = c == 0 || c == 1;
  // Odd and even rows run in opposite directions, so a row starts at the end where the previous
  // one finished.
  const CutKind odd = fromLeft ? right : left, even = fromLeft ? left : right;
  const double sign = fromBottom ? 1.0 : -1.0;
  const bool paired = SlitWidthDiffers(line.Tool, true, g.GY);
  // In the paired case a row of parts has a lower and an upper cut of its own; otherwise
  // neighbouring rows share one. Two rows of 100 with gap 20 and width 5, from Y0 0 upwards, are
  // cut at -2.5, 102.5, 117.5 and 222.5; shared cuts with gap 5 lie at -2.5, 102.5 and 207.5.
  const int rows = paired ? 2 * g.NY : g.NY + 1;
  const double afterOdd = sign * (g.SY + w);
  const double afterEven = paired ? sign * (g.GY - w) : afterOdd;
  double y = fromBottom ? g.Y0 - h : top;
  for (int k = 1; k <= rows; ++k) {
    const CutKind& kind = (k % 2 == 1) ? odd : even;
    for (int j = 0; j < g.NX; ++j)
      out.push_back(Cut(line, core::TypeAutoCutLine1, partPath, group, kind.First + j * kind.Step, y, kind.Length, 0, length, kind.Angle));
    y += (k % 2 == 1) ? afterOdd : afterEven;
  }
}

void BuildYSlittingCuts(const core::EntityRecord& m, const core::EntityRecord& line, std::int16_t c, bool clamps,
                        const std::string& partPath, std::int16_t group, std::vector<core::EntityRecord>& out) {
  if (c < 0 || c > 3) return;
  const PartGrid g = GridOfMultiPart(m);
  if (g.NX < 1 || g.NY < 1) return;
  const double notch = m.Params[9];
  const double length = g.SY - 2 * notch;
  if (!(length > 0)) return;
  const double w = SlitCutWidth(line.Tool, false);
  const double h = core::RoundTo(w / 2, 4);
  const double yb = g.Y0 + notch;
  const double yt = g.Y0 + (g.NY - 1) * g.PY + g.SY - notch;
  const double right = g.X0 + (g.NX - 1) * g.PX + g.SX + h;
  const CutKind up{yb, g.PY, length, 90}, down{yt, -g.PY, -length, 270};
  const bool fromLeft = c == 0 || c == 2;
  const bool fromBottom = c == 0 || c == 1;
  // With clamps the alternation is dropped: both kinds start at the top part and run down.
  // Otherwise the direction turns from one column to the next.
  const CutKind odd = clamps ? down : (fromBottom ? up : down);
  const CutKind even = clamps ? down : (fromBottom ? down : up);
  const double sign = fromLeft ? 1.0 : -1.0;
  const bool paired = SlitWidthDiffers(line.Tool, false, g.GX);
  const int columns = paired ? 2 * g.NX : g.NX + 1;
  const double afterOdd = sign * (g.SX + w);
  const double afterEven = paired ? sign * (g.GX - w) : afterOdd;
  double x = fromLeft ? g.X0 - h : right;
  for (int k = 1; k <= columns; ++k) {
    const CutKind& kind = (k % 2 == 1) ? odd : even;
    for (int i = 0; i < g.NY; ++i)
      out.push_back(Cut(line, core::TypeAutoCutLine2, partPath, group, x, kind.First + i * kind.Step, 0, kind.Length, length, kind.Angle));
    x += (k % 2 == 1) ? afterOdd : afterEven;
  }
}

namespace {

platform::RecordFile& BuildRecords() {
  // One record file serves all BuildFile objects, so two must not be in use together: the
  // constructor or destructor of one would close and delete what the other is writing.
  static platform::RecordFile* file = new platform::RecordFile();
  return *file;
}

}  // namespace

BuildFile::BuildFile() : path_(platform::JoinPath(Config.ProgramDir, "Multi.tmp")) {
  platform::RecordFile& f = BuildRecords();
  f.Close();
  platform::DeleteFile(path_);
  open_ = f.OpenOrCreate(platform::ResolvePath(path_), core::kEntityRecordSize);
}

BuildFile::~BuildFile() {
  BuildRecords().Close();
  platform::DeleteFile(path_);
}

bool BuildFile::IsOpen() const { return open_; }

namespace {
constexpr std::size_t kBuildBlockRecords = 512;
}  // namespace

void BuildFile::AppendBuildRecord(const core::EntityRecord& record) {
  // Counted even when the file did not open; Count() tells what was appended, not what was stored.
  ++count_;
  if (!open_) return;
  const std::size_t at = pending_.size();
  pending_.resize(at + core::kEntityRecordSize);
  core::WriteEntity(record, pending_.data() + at);
  if (pending_.size() >= kBuildBlockRecords * core::kEntityRecordSize) WritePending();
}

void BuildFile::WritePending() {
  if (!open_ || pending_.empty()) return;
  // Record numbers start at 1, so the block goes in after the written_ records already there.
  // After one failed block no later one is tried, because it would land where the lost records
  // belong.
  if (!failed_ && BuildRecords().PutRange(written_ + 1, pending_))
    written_ = count_;
  else
    failed_ = true;
  pending_.clear();
}

bool BuildFile::ReadAll(std::vector<std::uint8_t>& bytes) {
  WritePending();
  return open_ && !failed_ && written_ == count_ && BuildRecords().GetRange(1, count_, bytes) &&
         bytes.size() == static_cast<std::size_t>(count_) * core::kEntityRecordSize;
}

core::EntityRecord BuildFile::Record(std::int32_t n) {
  WritePending();
  return workfiles::ReadRecord(BuildRecords(), n);
}
