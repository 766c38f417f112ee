// The adjustment of a drawing for its bend allowances, in one pass over its
// records, for the work drawing (Adjust for Bends) and for a copy of a
// drawing file (the multi-part layout's parts). The records are read once;
// each bend's allowance, shift vectors and attachments are read once per
// pass, so the result is that of reading them for every record. Record
// numbers in the attachment tests are those of the drawing being read, also
// for the pieces cut from a pattern; the association files go at the end,
// so nothing is renumbered.

#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bends/BendCommands.h"
#include "bends/BendPatterns.h"
#include "canvas_core/RecordMoves.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "bends/BendTable.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;
using core::PointXY;

namespace {

constexpr int kSize = core::kEntityRecordSize;

bool Set(std::int16_t flag) { return flag != 0; }

// One bend line with an active flag, as the pass uses it.
struct PassBend {
  std::int32_t Record = 0;  // its number in the drawing
  EntityRecord Line;        // the bend line as it stood before the pass
  float Dx = 0, Dy = 0;     // shift vector: the full allowance in the adjust direction
  float Ox = 0, Oy = 0;     // own move: half the allowance plus the table's offset
  std::vector<bool> Attached;  // by record number
  bool HasAttachments = false;
  bool InList = false;

  bool IsAttached(std::int32_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < Attached.size() && Attached[static_cast<std::size_t>(n)];
  }
  // The bend axis: the direction rounded to a whole degree.
  double Axis() const { return core::RoundHalfEven(core::NormaliseAngle(Line.Params[10])); }
  bool Horizontal() const { return Axis() == 0 || Axis() == 180; }
  bool Vertical() const { return Axis() == 90 || Axis() == 270; }
  PointXY Reference() const { return Line.Points[2]; }
  double Adjust() const { return Line.Params[14]; }
};

void Translate(EntityRecord& r, float dx, float dy) {
  auto move = [dx, dy](PointXY& p) {
    p.X += dx;
    p.Y += dy;
  };
  for (PointXY& p : r.Points) move(p);
  for (PointXY& p : r.Extents) move(p);
  for (PointXY& p : r.ToolExtents) move(p);
  core::UpdateEntity(r);
}

// The drawing being adjusted: its records (index 0 is record 1), the stem of
// its association files and the material of its allowance table.
class BendPass {
 public:
  BendPass(std::vector<EntityRecord> records, const std::string& stem, const std::string& material, bool copy)
      : records_(std::move(records)), material_(material) {
    const std::int32_t count = Count();
    for (std::int32_t n = 2; n <= count; ++n) {
      const EntityRecord& r = At(n);
      if (r.Type == core::TypeBendLine && Set(r.IntParams[5])) {
        PassBend b;
        b.Record = n;
        b.Line = r;
        double x = 0, y = 0;
        const float angle = std::fabs(r.Params[12]);
        core::PolarToXY(LookUpBendAllowance(material_, r.Params[6], angle, 0), r.Params[14], x, y);
        b.Dx = static_cast<float>(x);
        b.Dy = static_cast<float>(y);
        core::PolarToXY(LookUpBendAllowance(material_, r.Params[6], angle, -1), r.Params[14], x, y);
        b.Ox = static_cast<float>(x);
        b.Oy = static_cast<float>(y);
        b.Attached.assign(static_cast<std::size_t>(count) + 1, false);
        for (std::int32_t a : workfiles::AttachedRecords(stem, r.TypeOption)) {
          b.HasAttachments = true;
          if (a <= count) b.Attached[static_cast<std::size_t>(a)] = true;
        }
        b.InList = b.HasAttachments || (copy && Set(r.IntParams[3]));
        bends_.push_back(std::move(b));
      }
      // Bend lines stand first.
      if (r.Type > core::TypeBendLine) break;
    }
    for (const PassBend& b : bends_)
      if (b.InList) list_.push_back(&b);
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
  const EntityRecord& At(std::int32_t n) const { return records_[static_cast<std::size_t>(n - 1)]; }

  std::int16_t ActiveBends() const {
    std::int16_t count = 0;
    for (const PassBend& b : bends_) {
      const EntityRecord& r = b.Line;
      if (Set(r.IntParams[1]) || Set(r.IntParams[2]) || Set(r.IntParams[3]) || b.HasAttachments) ++count;
    }
    return count;
  }

  // Record 0: the sheet's growth; any other record: the sum of the shifts of
  // the bends it is attached to.
  void Shift(std::int32_t n, float& x, float& y) const {
    double sx = 0, sy = 0;
    for (const PassBend& b : bends_) {
      if (n == 0) {
        if (Set(b.Line.IntParams[1])) sx += b.Dx;
        if (Set(b.Line.IntParams[2])) sy += b.Dy;
      } else if (b.IsAttached(n)) {
        sx += b.Dx;
        sy += b.Dy;
      }
    }
    x = static_cast<float>(core::RoundTo(sx, 4));
    y = static_cast<float>(core::RoundTo(sy, 4));
  }

  std::vector<EntityRecord> Run(bool dropBendLines) const {
    std::vector<EntityRecord> out;
    out.reserve(records_.size() + 16);
    EntityRecord header = At(1);
    float gx = 0, gy = 0;
    Shift(0, gx, gy);
    header.Params[1] += gx;
    header.Params[2] += gy;
    out.push_back(header);
    const std::int32_t count = Count();
    for (std::int32_t j = 2; j <= count; ++j) {
      EntityRecord r = At(j);
      switch (r.Type) {
        case core::TypeBendLine:
          if (dropBendLines) break;
          for (int k : {1, 2, 3, 5}) r.IntParams[k] = 0;
          AdjustLine(j, r, out);
          break;
        case core::TypeMove:
        case core::TypeLineProfile: AdjustLine(j, r, out); break;
        case core::TypeLinePattern:
        case core::TypeGridPattern:
        case core::TypeArcPattern: AdjustPattern(j, r, out); break;
        case core::TypeMultiPart: {
          // The group moves as one, by the multi-part's own attachments.
          float sx = 0, sy = 0;
          Shift(j, sx, sy);
          ShiftAndWriteEntity(r, sx, sy, out);
          while (j + 1 <= count && IsMultiPartMember(At(j + 1), r.TypeOption)) {
            ++j;
            ShiftAndWriteEntity(At(j), sx, sy, out);
          }
          break;
        }
        default: {
          float sx = 0, sy = 0;
          Shift(j, sx, sy);
          ShiftAndWriteEntity(r, sx, sy, out);
          break;
        }
      }
    }
    out.front().RecordCount = static_cast<std::int32_t>(out.size());
    return out;
  }

 private:
  // Line profiles, moves and bend lines: the end points on the moving side
  // of a horizontal or vertical bend move, so a line across it stretches; an
  // oblique bend moves the whole line.
  void AdjustLine(std::int32_t j, EntityRecord& r, std::vector<EntityRecord>& out) const {
    for (const PassBend* b : list_) {
      if (r.Type == core::TypeBendLine && j == b->Record) {
        Translate(r, b->Ox, b->Oy);
        continue;
      }
      if (!b->IsAttached(j)) continue;
      if (b->Horizontal() || b->Vertical()) {
        const int axis = b->Vertical() ? kVerticalBend : kHorizontalBend;
        auto moving = [b, axis](const PointXY& p) {
          return axis == kVerticalBend ? IsOnMovingSide(p.X, b->Reference().X, b->Adjust(), axis)
                                       : IsOnMovingSide(p.Y, b->Reference().Y, b->Adjust(), axis);
        };
        for (int k : {1, 3}) {
          if (k == 1 && r.Type == core::TypeMove) continue;
          PointXY& p = r.Points[k];
          if (!moving(p)) continue;
          p.X += b->Dx;
          p.Y += b->Dy;
          double length = 0, direction = 0;
          core::XYToPolar(static_cast<double>(r.Points[3].X) - r.Points[1].X,
                          static_cast<double>(r.Points[3].Y) - r.Points[1].Y, length, direction);
          r.Params[1] = static_cast<float>(core::RoundTo(length, 4));
          r.Params[10] = static_cast<float>(core::RoundTo(direction, 3));
        }
        core::UpdateEntity(r);
      } else {
        Translate(r, b->Dx, b->Dy);
      }
    }
    out.push_back(r);
  }

  static bool Between(float v, float a, float b) { return (a < v && v < b) || (b < v && v < a); }

  // Patterns: a piece that straddles a horizontal or vertical bend line it
  // is attached to is cut there; any other piece moves whole.
  void AdjustPattern(std::int32_t j, const EntityRecord& pattern, std::vector<EntityRecord>& out) const {
    std::vector<EntityRecord> pieces{pattern}, next;
    for (const PassBend* b : list_) {
      next.clear();
      for (const EntityRecord& piece : pieces) {
        if (!b->IsAttached(j)) {
          next.push_back(piece);
          continue;
        }
        const PointXY ref = b->Reference();
        bool straddles = false;
        if (pattern.Type == core::TypeLinePattern) {
          straddles = b->Horizontal() ? Between(ref.Y, piece.Points[5].Y, piece.Points[6].Y)
                      : b->Vertical() ? Between(ref.X, piece.Points[5].X, piece.Points[6].X)
                                      : false;
        } else if (pattern.Type == core::TypeGridPattern) {
          straddles = b->Horizontal() ? Between(ref.Y, piece.Extents[1].Y, piece.Extents[2].Y)
                      : b->Vertical() ? Between(ref.X, piece.Extents[1].X, piece.Extents[2].X)
                                      : false;
        }
        if (straddles && piece.Type == core::TypeLinePattern) {
          if (b->Horizontal())
            SplitLinePatternAtHorizontalBend(piece, ref, b->Adjust(), b->Dx, b->Dy, next);
          else
            SplitLinePatternAtVerticalBend(piece, ref, b->Adjust(), b->Dx, b->Dy, next);
        } else if (straddles && piece.Type == core::TypeGridPattern) {
          if (b->Horizontal())
            SplitGridPatternAtHorizontalBend(piece, ref, b->Adjust(), b->Dx, b->Dy, next);
          else
            SplitGridPatternAtVerticalBend(piece, ref, b->Adjust(), b->Dx, b->Dy, next);
        } else {
          ShiftAndWriteEntity(piece, b->Dx, b->Dy, next);
        }
      }
      pieces.swap(next);
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }

  std::vector<EntityRecord> records_;
  std::string material_;
  std::vector<PassBend> bends_;
  std::vector<const PassBend*> list_;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsWorkDrawing(const std::string& stem) {
  const std::string t = core::Trim(stem);
  return t.empty() || Upper(t) == "INTERNAL";
}

std::vector<EntityRecord> WorkRecords() {
  std::vector<EntityRecord> records;
  const std::int32_t count = MainSession.RecordCount;
  records.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (std::int32_t n = 1; n <= count; ++n) {
    const EntityRecord* r = MainRecordInPlace(n);
    if (r == nullptr) break;
    records.push_back(*r);
  }
  return records;
}

// The records 1 to the header's count of a drawing file (as far as the file
// holds them); empty when it does not exist.
std::vector<EntityRecord> FileRecords(const std::string& path) {
  std::vector<EntityRecord> records;
  if (!platform::FileExists(path)) return records;
  platform::RecordFile file;
  if (!file.OpenForReading(path, kSize)) return records;
  const long held = file.Count();
  std::vector<std::uint8_t> bytes;
  if (held < 1 || !file.GetRange(1, held, bytes)) return records;
  EntityRecord header;
  core::ReadEntity(bytes.data(), header);
  long count = header.RecordCount;
  if (count < 1) count = 1;
  if (count > held) count = held;
  records.resize(static_cast<std::size_t>(count));
  for (long n = 0; n < count; ++n) core::ReadEntity(bytes.data() + n * kSize, records[static_cast<std::size_t>(n)]);
  return records;
}

// The material of a drawing file: its header's text, as a table name only
// when it is one path component (else the drawing has no table).
std::string MaterialOf(const EntityRecord& header) {
  const std::string name = header.Text.Trimmed();
  return core::IsSinglePathComponent(name) ? name : std::string();
}

std::string Resolved(const std::string& stem) { return platform::ResolvePath(core::Trim(stem)); }

// Writes the records into the scratch drawing "Bendtemp.drw", made empty
// first; its path, or empty when it could not be written whole.
std::string WriteScratch(const std::vector<EntityRecord>& records) {
  const std::string path = platform::ResolvePath(Config.ProgramDir + "Bendtemp.drw");
  platform::DeleteFile(path);
  std::vector<std::uint8_t> bytes(records.size() * kSize);
  for (std::size_t k = 0; k < records.size(); ++k) core::WriteEntity(records[k], bytes.data() + k * kSize);
  bool ok;
  {
    platform::RecordFile file;
    ok = file.OpenOrCreate(path, kSize) && file.PutRange(1, bytes);
    if (ok) file.Flush();
  }
  if (!ok) {
    platform::DeleteFile(path);
    return "";
  }
  return path;
}

// False when one of them could not be removed (a full disk).
bool DeleteBendFilesOf(const std::string& stem) {
  bool removed = true;
  for (const std::string& path : workfiles::BendLinkFiles(stem)) removed = platform::DeleteFile(path) && removed;
  return removed;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::int16_t CountActiveBends(const std::string& stem) {
  if (IsWorkDrawing(stem)) return BendPass(WorkRecords(), Work.DrawMainStem, Material.MaterialName, false).ActiveBends();
  const std::string source = Resolved(stem);
  std::vector<EntityRecord> records = FileRecords(source + ".drw");
  if (records.empty()) return 0;
  const std::string material = MaterialOf(records.front());
  return BendPass(std::move(records), source, material, true).ActiveBends();
}

void TotalBendShift(std::int32_t recordNumber, float& x, float& y) {
  BendPass(WorkRecords(), Work.DrawMainStem, Material.MaterialName, false).Shift(recordNumber, x, y);
}

void TotalBendShiftOfFile(const std::string& stem, std::int32_t recordNumber, float& x, float& y) {
  x = y = 0.0f;
  const std::string source = Resolved(stem);
  std::vector<EntityRecord> records = FileRecords(source + ".drw");
  if (records.empty()) return;
  const std::string material = MaterialOf(records.front());
  BendPass(std::move(records), source, material, true).Shift(recordNumber, x, y);
}

void AdjustForBendAllowances(std::int16_t dropBendLines) {
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  const BendPass pass(WorkRecords(), Work.DrawMainStem, Material.MaterialName, false);
  const std::vector<EntityRecord> out = pass.Run(dropBendLines != 0);
  const std::string scratch = WriteScratch(out);
  if (scratch.empty()) {
    // The adjusted drawing could not be written (a full disk): nothing changes.
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    workfiles::ReportDiskError();
    return;
  }
  // The checkpoint keeps the drawing as it was, with its association files;
  // without it ("Disk Error !" said) the adjustment is not made.
  SaveUndoState(-1);
  if (!workfiles::LastSaveSucceeded()) {
    platform::DeleteFile(scratch);
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    return;
  }
  // The adjusted drawing takes the work file's place in one rename; only
  // then do the association files go.
  WorkFiles.Main.Close();
  const bool moved = platform::RenameFile(scratch, platform::ResolvePath(workfiles::MainWorkFilePath()));
  workfiles::OpenMainWorkFile();
  if (!moved) {
    // The work file is as it was: its checkpoint goes again.
    platform::DeleteFile(scratch);
    DiscardUndoState(MainSession);
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    workfiles::ReportDiskError();
    return;
  }
  if (!DeleteBendFilesOf(Work.DrawMainStem)) {
    // An association file that could not go would tie the adjusted
    // drawing's records to bends it no longer has: the drawing goes back to
    // the checkpoint, with its association files.
    DropUndoStateAfterDiskError(MainSession);
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    return;
  }
  const auto count = static_cast<std::int32_t>(out.size());
  MainSession.RecordCount = count;
  MainSession.StoredRecordCount = count;
  Drawing.SheetX = out.front().Params[1];
  Drawing.SheetY = out.front().Params[2];
  SaveRestoreCopy();
  Drawing.DrawingSaved = 0;
  SessionRedraw(MainSession, -1);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
}

bool CopyDrawingWithBends(const std::string& sourceStem, const std::string& targetStem, std::int16_t dropBendLines) {
  const std::string source = Resolved(sourceStem);
  std::string target = Resolved(targetStem);
  if (!platform::FileExists(source + ".drw")) return false;
  // The file look-ups find a name whatever its case, so two spellings of one
  // drawing ("Part", "PART") are compared as those look-ups resolve them;
  // the deletes below would otherwise remove the part itself.
  const bool same = SameFile(platform::ResolvePath(source + ".drw"), platform::ResolvePath(target + ".drw"));
  if (same) target = source;
  if (!same) {
    platform::DeleteFile(target + ".drw");
    DeleteBendFilesOf(target);
  }
  std::vector<EntityRecord> records = FileRecords(source + ".drw");
  const std::string material = records.empty() ? std::string() : MaterialOf(records.front());
  const BendPass pass(std::move(records), source, material, true);
  if (pass.Count() >= 1 && pass.ActiveBends() > 0) {
    const std::string scratch = WriteScratch(pass.Run(dropBendLines != 0));
    if (scratch.empty()) return false;
    if (!DeleteBendFilesOf(target) || !platform::RenameFile(scratch, target + ".drw")) {
      // The adjusted drawing staged aside goes again: nothing half made stays.
      platform::DeleteFile(scratch);
      return false;
    }
    return true;
  }
  if (same) return true;
  // A plain copy, byte for byte, put in place whole; what a copy or rename
  // that failed staged goes again.
  const std::string temp = target + ".drw.tmp";
  if (platform::CopyFileTo(source + ".drw", temp) && platform::RenameFile(temp, target + ".drw")) return true;
  platform::DeleteFile(temp);
  return false;
}
