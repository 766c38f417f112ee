#include "multipart/MultiPartJob.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas_core/RecordHelpers.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolLibrary.h"
#include "canvas_core/RecordMoves.h"
#include "edit/RecordRewrite.h"
#include "edit/Transform.h"
#include "multipart/GroupBuild.h"
#include "platform/Files.h"
#include "tooling/ToolAngles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/FileNames.h"
#include "workfiles/NewDrawing.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

std::array<core::EntityRecord, 3> AutoCutLines{};
MultiPartLinkSet MultiPartLinks;

namespace {

const StateRegistration kRegistration{"multi-part job (auto-cut lines, links)", kStateLayerSubsystems, [] {
                                        AutoCutLines = {};
                                        MultiPartLinks.Reset();
                                      }};

constexpr double kMmPerInch = 25.4;
constexpr std::size_t kTextLength = 72;

bool OneOf(const std::string& ext, std::initializer_list<const char*> list) {
  for (const char* e : list) {
    if (ext == e) return true;
  }
  return false;
}

// Every companion of `fromStem` copied to `toStem` unless `skip` says no;
// false when a copy could not be written.
bool CopyCompanions(const std::string& fromStem, const std::string& toStem,
                    const std::function<bool(const std::string&)>& skip) {
  const std::string stemName = workfiles::NameOf(fromStem);
  bool whole = true;
  for (const std::string& path : workfiles::FilesOfStem(fromStem)) {
    const std::string name = workfiles::NameOf(path);
    const std::string ext = core::FileExtension(name);
    if (ext.empty() || skip(ext)) continue;
    // Only the stem with this extension, not a longer name that shares it.
    if (name.size() != stemName.size() + 1 + ext.size()) continue;
    whole = platform::CopyFileTo(path, toStem + "." + ext) && whole;
  }
  return whole;
}

core::EntityRecord ClearedRecord() {
  core::EntityRecord r;
  core::ClearEntity(r);
  return r;
}

core::EntityRecord LineTemplate(std::int16_t type, const std::string& partPath, float length, float angle,
                                float notch) {
  core::EntityRecord r = ClearedRecord();
  r.Type = type;
  r.Name = "Line Profile";
  r.Text = partPath;
  r.Points[1] = {0, 0};
  r.Points[3] = angle == 0 ? core::PointXY{length, 0} : core::PointXY{0, length};
  r.Params[1] = length;
  r.Params[3] = r.Params[4] = notch;
  r.Params[10] = angle;
  r.CompSide = 0;
  r.EndComp = -1;
  return r;
}

// The slitting tool of a library defaults record, when it qualifies.
bool QualifyingSlitTool(int which, float partSide, float notch, const ToolsInUseList& tools, core::ToolingBlock& out) {
  const LibraryDefaultRecord& d = Material.LibraryDefaults[static_cast<std::size_t>(which)];
  if (d.ToolNumber <= 0 || d.Letter == " ") return false;
  const std::vector<ToolRecord> library = ReadToolLibraryFile(Material.ToolLibraryPrefix + d.Letter.Str());
  if (static_cast<std::size_t>(d.ToolNumber) > library.size()) return false;
  const ToolRecord& tool = library[static_cast<std::size_t>(d.ToolNumber) - 1];
  core::ToolingBlock found;
  bool available = FindToolInUse(tools, d.ToolNumber, d.Letter.Str(), found);
  for (int k = 1; k <= 6 && !available; ++k) available = StationHasFreePlace(tool.Slots[k].StationNumber);
  if (!available || tool.Sizes[1] > partSide - 2 * notch) return false;
  out = core::ToolingBlock{};
  out.Tooled = -1;
  out.Letter = d.Letter;
  out.Description = d.ToolName.Str();
  for (int k = 1; k <= 4; ++k) out.Sizes[k] = d.Sizes[k];
  out.StationNumber = d.Station.StationNumber;
  out.StationType = d.Station.StationType;
  out.ToolAngle = d.ToolAngle;
  out.IndexAngle = (which == 2 && core::IsAutoIndexType(d.Station.StationType) != 0) ? 90.0f : 0.0f;
  return true;
}

// The record types whose Params(10) is their direction or start angle:
// moves, lines, arcs, the shapes (an undefined shape too, as the shape
// library turns it), punches and patterns.
bool TurnsItsAngle(std::int16_t type) {
  using namespace core;
  return type == TypeMove || type == TypeLineProfile || type == TypeArcProfile ||
         (type >= TypeCircle && type <= TypeRectangle) || type == TypeUndefinedShape || type == TypeCustomShape ||
         type == TypePunch || type == TypeLinePattern || type == TypeGridPattern || type == TypeArcPattern;
}

// The part drawing copied through the bend subsystem's link (which puts
// the copy in place whole or not at all), or as it stands with its bend
// files; false when the copy is not there whole.
bool CopyPartDrawing(const std::string& sourceStem, const std::string& targetStem, bool dropBendLines) {
  const std::string target = platform::ResolvePath(targetStem + ".drw");
  if (MultiPartLinks.CopyDrawingWithBends) {
    return MultiPartLinks.CopyDrawingWithBends(sourceStem, targetStem, dropBendLines) && platform::FileExists(target);
  }
  if (!platform::FileExists(platform::ResolvePath(sourceStem + ".drw"))) return false;
  bool whole = platform::CopyFileTo(platform::ResolvePath(sourceStem + ".drw"), target);
  for (const std::string& ext : workfiles::BendExtensionsOfStem(sourceStem))
    whole = platform::CopyFileTo(platform::ResolvePath(sourceStem + "." + ext),
                                 platform::ResolvePath(targetStem + "." + ext)) &&
            whole;
  return whole;
}

// The entry of the part's tools that a layout line names; -1 when none.
int LayoutLineTool(const LayoutLine& line, const GroupBuildInput& in) {
  if (in.LayoutTools != nullptr && !in.LayoutTools->empty()) {
    // The lines were written from the tools before the part was turned:
    // the turned part's list holds the same tools at the same places.
    const int k = FindLayoutTool(line, *in.LayoutTools);
    return k < static_cast<int>(in.Tools->size()) ? k : -1;
  }
  return FindLayoutTool(line, *in.Tools);
}

}  // namespace

std::optional<MultiPartSettings> ReadMultiPartSettings(const std::string& path, bool imperial) {
  const std::vector<std::string> lines = platform::ReadLines(platform::ResolvePath(path));
  if (lines.size() < 11) return std::nullopt;
  auto value = [&](int n) { return UpperText(core::TextAfterColon(lines[static_cast<std::size_t>(n - 1)])); };
  auto number = [&](int n) { return LeadingNumber(value(n)); };
  auto length = [&](int n) {
    const double v = number(n);
    return static_cast<float>(imperial ? core::RoundTo(v * kMmPerInch, 4) : v);
  };
  MultiPartSettings s;
  s.SheetX = static_cast<float>(number(1));
  s.SheetY = static_cast<float>(number(2));
  s.GapX = length(3);
  s.GapY = length(4);
  s.MarginX = length(5);
  s.MarginY = length(6);
  s.StartY = value(7) == "AUTO" ? 0.0f : length(7);
  s.Notch = length(8);
  s.ClampSlitting = value(9) == "YES";
  s.ReverseSweep = value(10) == "YES";
  s.ExplodeAfterOk = value(11) == "YES";
  return s;
}

bool PartPathFits(const std::string& relativePath) { return relativePath.size() <= kTextLength; }

std::string PartMissingMessage() { return "Single Part Missing or Moved!\n\nRedo Multi-Part"; }

PartCopy MakePartWorkingCopy() {
  const std::string part = Drawing.PartPathStem;
  if (part.empty() || !platform::FileExists(platform::ResolvePath(part + ".drw"))) return PartCopy::Missing;
  WorkFiles.Part.Close();
  workfiles::DeleteFilesOfStem(Work.DrawPartStem);
  // The part is there: a copy that is not there whole could not be written.
  const bool drawing = CopyPartDrawing(part, Work.DrawPartStem, true);
  const bool companions = drawing && CopyCompanions(part, Work.DrawPartStem, [](const std::string& ext) {
    return ext[0] == 'b' ||
           OneOf(ext, {"dxf", "drg", "drw", "bmp", "usr", "seq", "prg", "inf", "rpt", "stp"});
  });
  if (!companions) {
    // What was cut short is not left for a reader to take as the part.
    workfiles::DeleteFilesOfStem(Work.DrawPartStem);
    return PartCopy::WriteFailed;
  }
  return PartCopy::Made;
}

bool ReadPartWorkingCopy(float& sizeX, float& sizeY, ToolsInUseList& tools) {
  if (!WorkFiles.Part.Open(platform::ResolvePath(Work.DrawPartStem + ".drw"), core::kEntityRecordSize)) return false;
  const core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Part, 1);
  sizeX = header.Params[1];
  sizeY = header.Params[2];
  const std::int32_t count = std::min<std::int32_t>(header.RecordCount, static_cast<std::int32_t>(WorkFiles.Part.Count()));
  // Entries 0 (the profile head) to 60.
  tools.assign(61, ToolInUseEntry{});
  BuildToolsInUse(kPartDrawing, count, tools, 0, false);
  WorkFiles.Part.Close();
  return true;
}

bool WriteFirstLayout(const ToolsInUseList& tools) {
  std::vector<std::string> lines;
  for (std::size_t k = 1; k < tools.size() && k <= 60; ++k) {
    if (tools[k].Letter == " ") break;
    lines.push_back(OpeningLayoutLine(tools[k]));
  }
  if (!tools.empty() && tools[0].Letter == "P" && Machine.ProfilerPresent != 0)
    lines.push_back(OpeningLayoutLine(tools[0], true));
  return WriteLayoutFile(lines);
}

void PrepareAutoCutLines(const std::string& partPath, float sizeX, float sizeY, float notch,
                         const ToolsInUseList& tools) {
  AutoCutLines[1] = LineTemplate(core::TypeAutoCutLine1, partPath, sizeX, 0, notch);
  AutoCutLines[2] = LineTemplate(core::TypeAutoCutLine2, partPath, sizeY, 90, notch);
  if (Machine.PunchMachine != 0) {
    QualifyingSlitTool(1, sizeX, notch, tools, AutoCutLines[1].Tool);
    QualifyingSlitTool(2, sizeY, notch, tools, AutoCutLines[2].Tool);
  }
  core::UpdateEntity(AutoCutLines[1]);
  core::UpdateEntity(AutoCutLines[2]);
}

bool AutoCutLinesTooled() { return AutoCutLines[1].Tool.Tooled != 0 && AutoCutLines[2].Tool.Tooled != 0; }

void UntoolAutoCutLines() {
  AutoCutLines[1].Tool.Tooled = 0;
  AutoCutLines[2].Tool.Tooled = 0;
}

bool AppendSlittingLines(std::int16_t mode, std::int16_t xCorner, std::int16_t yCorner) {
  std::vector<std::string> lines;
  for (const std::string& line : ReadLayoutFileLines(LayoutFilePath())) {
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    if (first != 'X' && first != 'Y') lines.push_back(line);
  }
  const std::string x = SlittingLayoutLine("X", AutoCutLines[1].Tool, xCorner);
  const std::string y = SlittingLayoutLine("Y", AutoCutLines[2].Tool, yCorner);
  if (mode == 1 || mode == 11) {
    lines.push_back(x);
    lines.push_back(y);
  } else if (mode == 2 || mode == 12) {
    lines.push_back(y);
    lines.push_back(x);
  }
  return WriteLayoutFile(lines);
}

bool DefaultLayoutOrder(const DefaultLayoutInput& in, core::EntityRecord& m, bool& autoCut, PassFlags& flags) {
  if (AutoCutLinesTooled()) {
    if (!in.ProfileHead) autoCut = true;
  } else {
    UntoolAutoCutLines();
    autoCut = false;
  }
  if (autoCut) {
    m.Tool = AutoCutLines[1].Tool;
    m.Pierce = AutoCutLines[2].Tool;
    if (m.IntParams[4] == 0) m.IntParams[4] = 1;
    AppendSlittingLines(m.IntParams[4], in.XSlitCorner, in.YSlitCorner);
  }
  flags.XSlitDiffers = SlitWidthDiffers(AutoCutLines[1].Tool, true, in.GapY);
  flags.YSlitDiffers = SlitWidthDiffers(AutoCutLines[2].Tool, false, in.GapX);
  flags.Clamps = m.IntParams[4] == 11 || m.IntParams[4] == 12;
  const std::vector<LayoutLine> lines = ReadLayoutFile(LayoutFilePath());
  if (lines.empty()) return false;
  std::vector<LayoutRow> rows;
  for (const LayoutLine& line : lines) rows.push_back(RowOfLine(line, in.NX, in.NY, flags));
  ChainLayoutRows(rows, in.NX, in.NY, flags);
  std::vector<std::string> out;
  for (LayoutRow& row : rows) {
    FitRowToGrid(row, in.NX, in.NY);
    out.push_back(DefaultLayoutLine(row.LineText, row.Start, row.Direction));
  }
  return WriteLayoutFile(out);
}

namespace {

// The letter and name a message gives a tool ("D RECT 20X10").
std::string ToolName(const core::ToolingBlock& tool) {
  return core::Trim(tool.Letter.Str() + " " + tool.Description.Trimmed());
}

// The working copy's header and records turned by 90 degrees in memory:
// every point (x, y) to (sheet Y - y, x), the angles that are directions
// turned, the tooling turned with each record (a fixed tool to the angle
// at which its station holds it turned). False, `stuck` naming the first
// tool that cannot follow, when a record's tooling would be lost.
bool TurnedPart(platform::RecordFile& part, core::EntityRecord& header, std::vector<core::EntityRecord>& records,
                std::string& stuck) {
  header = workfiles::ReadRecord(part, 1);
  const double sheetY = header.Params[2];
  std::swap(header.Params[1], header.Params[2]);
  const std::int16_t grain = header.IntParams[1];
  header.IntParams[1] = grain == 1 ? 2 : (grain == 2 ? 1 : 0);
  const long count = std::min<long>(header.RecordCount, part.Count());
  records.clear();
  for (long n = 2; n <= count; ++n) {
    core::EntityRecord r = workfiles::ReadRecord(part, n);
    for (core::PointXY& p : r.Points) core::RotatePoint(0, 0, p.X, p.Y, 90);
    ShiftRecord(r, sheetY, 0);
    // Only the records whose Params(10) is their angle turn it; in every
    // other record (machine functions, repositions) it holds a value of its
    // own.
    if (TurnsItsAngle(r.Type)) r.Params[10] = core::AddAngles(r.Params[10], 90);
    const core::EntityRecord before = r;
    RotateEntityTooling(r, 90);
    const bool firstLost = before.Tool.Tooled != 0 && r.Tool.Tooled == 0;
    const bool secondLost = r.Type == core::TypeRectangle && before.Pierce.Tooled != 0 && r.Pierce.Tooled == 0;
    if (firstLost || secondLost) {
      // Both blocks go when either cannot follow: the first tool turned
      // alone tells which one it was.
      core::EntityRecord firstAlone = before;
      core::ClearToolingBlock(firstAlone.Pierce);
      RotateEntityTooling(firstAlone, 90);
      stuck = ToolName(firstAlone.Tool.Tooled == 0 ? before.Tool : before.Pierce);
      return false;
    }
    core::UpdateEntity(r);
    records.push_back(r);
  }
  return true;
}

}  // namespace

std::string PartToolNotTurning() {
  platform::RecordFile part;
  if (!part.Open(platform::ResolvePath(Work.DrawPartStem + ".drw"), core::kEntityRecordSize)) return {};
  core::EntityRecord header;
  std::vector<core::EntityRecord> records;
  std::string stuck;
  TurnedPart(part, header, records, stuck);
  part.Close();
  return stuck;
}

bool TurnPartWorkingCopy(std::string* stuck) {
  platform::RecordFile part;
  if (!part.Open(platform::ResolvePath(Work.DrawPartStem + ".drw"), core::kEntityRecordSize)) return false;
  core::EntityRecord header;
  std::vector<core::EntityRecord> records;
  std::string tool;
  if (!TurnedPart(part, header, records, tool)) {
    part.Close();
    if (stuck != nullptr) *stuck = tool;
    return false;
  }
  workfiles::WriteRecord(part, 1, header);
  for (std::size_t k = 0; k < records.size(); ++k) workfiles::WriteRecord(part, static_cast<long>(k) + 2, records[k]);
  part.Close();
  return true;
}

std::string MissingLayoutTool(const GroupBuildInput& in) {
  if (in.Tools == nullptr) return {};
  for (const LayoutLine& line : ReadLayoutFile(LayoutFilePath())) {
    if (line.Letter == "X" || line.Letter == "Y") continue;
    if (LayoutLineTool(line, in) < 0) return line.Name.empty() ? line.Letter : line.Letter + " " + line.Name;
  }
  return {};
}

std::vector<core::EntityRecord> BuildMultiPartRecords(core::EntityRecord& m, const GroupBuildInput& in) {
  BuildFile build;
  m.Text = in.PartPath;
  m.TypeOption = in.Group;
  core::UpdateEntity(m);
  build.AppendBuildRecord(m);
  const PartGrid grid = GridOfMultiPart(m);
  // The slitting cuts read the grid of the multi-part as built, its angle
  // as the dialog gave it.
  PartGrid toolGrid = grid;
  toolGrid.Angle = m.Params[10];
  std::vector<core::EntityRecord> cuts;
  for (const LayoutLine& line : ReadLayoutFile(LayoutFilePath())) {
    const std::string letter = line.Letter;
    if (letter == "X" || letter == "Y") {
      if (!in.AutoCut) continue;
      cuts.clear();
      if (letter == "X")
        BuildXSlittingCuts(m, AutoCutLines[1], line.Start, in.PartPath, in.Group, cuts);
      else
        BuildYSlittingCuts(m, AutoCutLines[2], line.Start, in.Clamps, in.PartPath, in.Group, cuts);
      for (const core::EntityRecord& c : cuts) build.AppendBuildRecord(c);
      continue;
    }
    if (in.Tools == nullptr) continue;
    const int k = LayoutLineTool(line, in);
    // A tool the part does not hold: no group, rather than one without that
    // tool's hits (the dialogs refuse such a layout first).
    if (k < 0) return {};
    build.AppendBuildRecord(MultiPartToolRecord(toolGrid, (*in.Tools)[static_cast<std::size_t>(k)], line.Start,
                                                line.Direction, in.PartPath, in.Group));
  }
  // Read back whole, or not at all: a build file that could not take every
  // record (a full disk) gives no group.
  std::vector<std::uint8_t> bytes;
  if (!build.ReadAll(bytes)) return {};
  std::vector<core::EntityRecord> records(static_cast<std::size_t>(build.Count()));
  for (std::size_t k = 0; k < records.size(); ++k)
    core::ReadEntity(bytes.data() + k * core::kEntityRecordSize, records[k]);
  return records;
}

std::int32_t BuildMultiPartGroup(core::EntityRecord& m, const GroupBuildInput& in) {
  const std::vector<core::EntityRecord> records = BuildMultiPartRecords(m, in);
  // The group goes into the drawing in one write, and only whole: a build
  // file or a drawing that could not take it all (a full disk) leaves the
  // drawing as it was.
  const std::int32_t first = MainSession.RecordCount + 1;
  bool whole = !records.empty();
  if (whole) {
    ForgetSteppedBackRecords();
    whole = workfiles::ReplaceRecords(WorkFiles.Main, first, records, /*cut=*/false);
  }
  if (!whole) {
    workfiles::ReportDiskError();
    return 0;
  }
  MainSession.RecordCount = MainSession.StoredRecordCount = first - 1 + static_cast<std::int32_t>(records.size());
  Drawing.DrawingSaved = 0;
  core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Main, 1);
  header.RecordCount = MainSession.RecordCount;
  workfiles::WriteRecord(WorkFiles.Main, 1, header);
  return first;
}

bool ReplaceMultiPartGroup(std::int32_t recordNumber, std::int16_t group, const std::vector<core::EntityRecord>& records) {
  if (!WorkFiles.Main.IsOpen()) workfiles::OpenMainWorkFile();
  const std::int32_t count = MainSession.RecordCount;
  RecordRewrite rewrite(workfiles::ReadRecord(WorkFiles.Main, 1),
                        static_cast<std::size_t>(count) + records.size());
  for (std::int32_t n = 2; n <= count; ++n) {
    const core::EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, n);
    if (n == recordNumber) {
      // The new group where the old one began; what was attached to the
      // old multi-part record stays with the new one.
      const std::int32_t first = rewrite.NextNumber();
      for (const core::EntityRecord& added : records) rewrite.Add(added);
      rewrite.Replace(n, first);
    } else if (IsMultiPartMember(r, group)) {
      rewrite.Drop(n);
    } else {
      rewrite.Keep(n, r);
    }
  }
  return WriteRewrite(MainSession, rewrite);
}

bool WritePartList(const std::string& partName, std::int32_t parts) {
  // A list that cannot be put in place leaves the old one.
  return platform::WriteLines(Work.DrawMainStem + ".prt", {core::Trim(partName) + "  (" + core::IntegerToText(parts) + ")"});
}

bool AppendPartList(const std::string& partName, std::int32_t parts) {
  const std::string path = platform::ResolvePath(Work.DrawMainStem + ".prt");
  std::vector<std::string> lines;
  if (platform::FileExists(path)) lines = platform::ReadLines(path);
  lines.push_back(core::Trim(partName) + "  (" + core::IntegerToText(parts) + ")");
  return platform::WriteLines(path, lines);
}

PartListBefore KeepPartList() {
  const std::string path = platform::ResolvePath(Work.DrawMainStem + ".prt");
  PartListBefore before;
  before.Existed = platform::FileExists(path);
  if (before.Existed) before.Lines = platform::ReadLines(path);
  return before;
}

void PutBackPartList(const PartListBefore& before) {
  const std::string path = platform::ResolvePath(Work.DrawMainStem + ".prt");
  if (before.Existed)
    platform::WriteLines(path, before.Lines);
  else
    platform::DeleteFile(path);
}

void RestorePartDrawing() {
  WorkFiles.Main.Close();
  workfiles::DeleteFilesOfStem(Work.DrawMainStem);
  const std::string part = Drawing.PartPathStem;
  const bool present = !part.empty() && platform::FileExists(platform::ResolvePath(part + ".drw"));
  if (present) {
    platform::CopyFileTo(platform::ResolvePath(part + ".drw"), platform::ResolvePath(Work.DrawMainStem + ".drw"));
    CopyCompanions(part, Work.DrawMainStem, [](const std::string& ext) {
      return OneOf(ext, {"dxf", "drg", "bmp", "jpg", "drw", "usr", "seq", "prg", "inf", "rpt", "stp", "nst", "mdf"});
    });
  }
  workfiles::OpenMainWorkFile();
  core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Main, 1);
  if (!present || header.Type != core::TypeHeader) {
    // The part drawing is gone: an empty new drawing.
    header = NewHeaderRecord();
    workfiles::WriteRecord(WorkFiles.Main, 1, header);
  }
  MainSession.RecordCount = MainSession.StoredRecordCount =
      std::max<std::int32_t>(1, std::min<std::int32_t>(header.RecordCount, static_cast<std::int32_t>(WorkFiles.Main.Count())));
  CheckForMultiParts();
}

void StartMultiPartSheet(float sheetX, float sheetY) {
  WorkFiles.Main.Close();
  workfiles::DeleteFilesOfStem(Work.DrawMainStem);
  workfiles::OpenMainWorkFile();
  core::EntityRecord header = ClearedRecord();
  header.Type = core::TypeHeader;
  header.Name = "Sheet";
  header.Text = Material.MaterialName;
  header.RecordCount = 1;
  header.Params[1] = sheetX;
  header.Params[2] = sheetY;
  header.Params[3] = Material.SheetThickness;
  header.EndComp = Machine.Quadrant;
  // The sheet holds its header alone, also where the old drawing could not
  // be removed.
  workfiles::ReplaceRecords(WorkFiles.Main, 1, std::vector<core::EntityRecord>{header}, /*cut=*/true);
  MainSession.RecordCount = MainSession.StoredRecordCount = 1;
  MainSession.DatumOffsetX = MainSession.DatumOffsetY = 0;
}
