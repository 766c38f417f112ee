// The snap file sets of the two windows: the build from the work drawing,
// the decomposition passes, and the files on disk written from memory for
// the readers that want them.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <functional>
#include <utility>
#include <vector>

#include "core/EntityUpdate.h"
#include "core/LeadEntity.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "platform/Application.h"
#include "platform/Cpus.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

constexpr const char* kExtensions[5] = {".snp", ".tmp", ".wti", ".nts", ".wts"};
// How far beyond what a record's pieces are made from their boxes may
// reach (mm): every box is widened to 5 mm at least, and a little more
// for the rounding of their arcs' walks.
constexpr double kNearMargin = 25.0;
// The Params a snap piece keeps, in its order.
constexpr int kPieceParams[8] = {1, 2, 4, 5, 10, 11, 12, 13};

SnapFileSet gSets[2];
std::atomic<long> gDecomposed{0};

bool gBuilding = false;
// A build asked for while one ran (from the events the multi-part
// expansion lets through): window flags of the sets asked for.
std::int16_t gPending[2] = {0, 0};
// Sets marked stale since their last build (set flags 1 and 2; 4 for a set
// marked stale, 8 for one whose records alone changed): built, or brought
// up to date, when a snap next reads them.
std::int16_t gStale[2] = {0, 0};

// Stops the build aside; what it made is freed on a thread of its own
// (`aside`) or at once.
void StopAside(bool aside = true);
// Takes over the set of a build aside (see its definition).
void TakeAside(bool wait = true);

void DropSpareRoom();

const StateRegistration kSnapSets("snap file sets", kStateLayerSubsystems, [] {
  StopAside(/*aside=*/false);
  DropSpareRoom();
  gSets[0] = SnapFileSet{};
  gSets[1] = SnapFileSet{};
  gBuilding = false;
  gPending[0] = gPending[1] = 0;
  gStale[0] = gStale[1] = 0;
});

// What the outline builders and the recomputation of their records read
// besides the shape.
// (those this thread reads: a build aside reads the copy it took at its
// start).
std::string SettingsStamp() {
  const MachineState& machine = MachineSettings();
  const MaterialState& material = MaterialSettings();
  return std::to_string(machine.Quadrant) + "," + std::to_string(machine.ProfilerPresent) + "," +
         std::to_string(material.CutDirection) + "," + std::to_string(material.DefaultNibbleIncrement) + "," +
         std::to_string(ToleranceSettings().MatchTolerance);
}

int SlotOf(std::int16_t window) { return window == 2 ? 1 : 0; }

std::string StemOf(std::int16_t window) { return window == 2 ? Work.DrawIToolStem : Work.DrawMainStem; }

void ClearBlocks(EntityRecord& r) {
  core::ClearToolingBlock(r.Tool);
  core::ClearToolingBlock(r.Pierce);
  core::ClearLeadBlock(r.LeadIn);
  core::ClearLeadBlock(r.LeadOut);
}

void Append(std::vector<EntityRecord>& file, const EntityRecord& r) { file.push_back(r); }

// The header's count made the number of records of the file.
void CloseCount(std::vector<EntityRecord>& file) {
  if (!file.empty()) file.front().RecordCount = static_cast<std::int32_t>(file.size());
}
void CloseCount(PieceFile& file) { file.CloseCount(); }

bool IsShape(std::int16_t type) {
  return (type >= core::TypeCircle && type <= core::TypeRectangle) || type == core::TypeUndefinedShape ||
         type == core::TypeCustomShape;
}

// The Centre Punch of a shape: the shape record itself as a punch at its
// centre, without tooling or leads and not recomputed.
EntityRecord CentrePunch(const EntityRecord& shape) {
  EntityRecord punch = shape;
  punch.Type = core::TypePunch;
  punch.Name = "Centre Punch";
  ClearBlocks(punch);
  return punch;
}

// A punched shape on a punching machine is decomposed twice: untooled for
// its outline, then as it is for its hits.
void DecomposeShape(std::vector<EntityRecord>& file, const EntityRecord& shape, bool stationTest) {
  const bool punched = core::IsPunchType(MachineSettings().MachineType) != 0 && shape.Tool.Tooled != 0 &&
                       (!stationTest || core::IsProfilerStationType(shape.Tool.StationType) == 0);
  if (punched) {
    EntityRecord plain = shape;
    ClearBlocks(plain);
    DecomposeForSnap(file, plain);
  }
  DecomposeForSnap(file, shape);
}

// The profile rule: a profile-head cut with leads becomes lead-in, the
// profile without leads or machine function, and lead-out.
void DecomposeProfile(std::vector<EntityRecord>& file, const EntityRecord& profile) {
  if (profile.Tool.Tooled == 0 || profile.Tool.StationType >= 10) {
    Append(file, profile);
    return;
  }
  EntityRecord lead;
  if (profile.LeadIn.Kind != 0) {
    core::BuildLeadEntity(1, profile, lead);
    lead.RecordCount = profile.RecordCount;
    Append(file, lead);
  }
  EntityRecord cut = profile;
  core::ClearLeadBlock(cut.LeadIn);
  core::ClearLeadBlock(cut.LeadOut);
  core::ClearAttachedFunction(cut);
  Append(file, cut);
  if (profile.LeadOut.Kind != 0) {
    core::BuildLeadEntity(2, profile, lead);
    lead.RecordCount = profile.RecordCount;
    Append(file, lead);
  }
}

// One record of a decomposition pass over a file: mode -1 also writes a
// Centre Punch before each shape.
void DecomposeRecord(std::vector<EntityRecord>& out, const EntityRecord& r, std::int16_t mode) {
  const std::int16_t type = r.Type;
  if (type == core::TypeLineProfile || type == core::TypeArcProfile) {
    if (r.Tool.Letter == "P" && (r.LeadIn.Kind != 0 || r.LeadOut.Kind != 0))
      DecomposeForSnap(out, r);
    else
      Append(out, r);
  } else if (IsShape(type)) {
    if (mode == -1) Append(out, CentrePunch(r));
    if (type == core::TypeRectangle) {
      EntityRecord rectangle = r;
      ResolveMirrorState(rectangle);
      DecomposeShape(out, rectangle, true);
    } else {
      DecomposeShape(out, r, type != core::TypeUndefinedShape && type != core::TypeCustomShape);
    }
  } else {
    Append(out, r);
  }
}

void WriteFile(const std::string& path, const std::vector<EntityRecord>& records) {
  std::string bytes(records.size() * core::kEntityRecordSize, '\0');
  for (std::size_t i = 0; i < records.size(); ++i)
    core::WriteEntity(records[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * core::kEntityRecordSize);
  platform::ReplaceFile(path, bytes);
}

void DeleteFiles(std::int16_t window) {
  // Found in one listing of the folder: a name looked up that is not there
  // (as most of them are not) would list the folder for itself.
  const std::string stem = StemOf(window);
  for (const std::string& ext : workfiles::ExtensionsOfStem(stem))
    for (const char* snapExt : {"snp", "nts", "nti", "wts", "wti", "tmp"})
      if (SameName(ext, snapExt)) platform::DeleteFile(stem + "." + ext);
}

// The work drawing as the snap files see it, for a pass record by record:
// the header and records 2 to the live count, each numbering itself. A
// multi-part job's multi-parts are expanded first, into `expanded`; any
// other drawing is read from the store a block at a time, or, for a build
// aside, from the work file through a reader of its own.
class SnapSource {
 public:
  // The work file read through `file` (open for reading), `count` records.
  SnapSource(platform::RecordFile& file, std::int32_t count) : file_(&file), count_(std::max(count, 1)) {
    Load(1);
    core::ReadEntity(bytes_.data(), header_);
  }
  SnapSource(std::int16_t window, const std::string& stem) {
    EditSession& s = window == 2 ? ToolingSession : MainSession;
    store_ = window == 2 ? &WorkFiles.ITool : &WorkFiles.Main;
    if (!store_->IsOpen()) window == 2 ? workfiles::OpenToolingWorkFile() : workfiles::OpenMainWorkFile();
    count_ = std::max<std::int32_t>(s.RecordCount, 1);
    store_->ReadRecords(1, 1, block_);
    header_ = block_.front();
    if (header_.StatusCode >= 500) Expand(stem);
  }
  const EntityRecord& Header() const { return header_; }
  std::int32_t Count() const { return count_; }
  bool Expanded() const { return expanded_; }
  // Record i (2 to Count()), numbering itself; called in ascending order.
  const EntityRecord& At(std::int32_t i) {
    if (expanded_) return block_[static_cast<std::size_t>(i - 1)];
    if (file_ != nullptr) {
      if (i < first_ || i >= first_ + static_cast<std::int32_t>(block_.size())) {
        Load(i);
        first_ = bytesFirst_;
        block_.resize(static_cast<std::size_t>(bytesCount_));
        for (std::int32_t k = 0; k < bytesCount_; ++k) {
          EntityRecord& r = block_[static_cast<std::size_t>(k)];
          core::ReadEntity(bytes_.data() + static_cast<std::size_t>(k) * core::kEntityRecordSize, r);
          r.RecordCount = first_ + k;
        }
      }
      return block_[static_cast<std::size_t>(i - first_)];
    }
    if (i < first_ || i >= first_ + static_cast<std::int32_t>(block_.size())) {
      first_ = i;
      store_->ReadRecords(i, std::min<std::int32_t>(kBlock, count_ - i + 1), block_);
      for (std::size_t k = 0; k < block_.size(); ++k) block_[k].RecordCount = i + static_cast<std::int32_t>(k);
    }
    return block_[static_cast<std::size_t>(i - first_)];
  }

 private:
  // Records read and decoded at a time: a build aside holds a block's bytes
  // and its records beside the drawing (about 1 MB).
  static constexpr std::int32_t kBlock = 1024;

  void Expand(const std::string& stem) {
    std::vector<EntityRecord> copy;
    store_->ReadRecords(1, count_, copy);
    for (std::int32_t i = 2; i <= count_; ++i) copy[static_cast<std::size_t>(i - 1)].RecordCount = i;
    // The expansion works on the file and may let window events run.
    const std::string path = stem + ".snp";
    WriteFile(path, copy);
    LinkExplodeMultiPartsForSnap(path);
    platform::RecordFile file;
    std::vector<std::uint8_t> bytes;
    if (file.Open(path, core::kEntityRecordSize) && file.Get(1, bytes)) {
      const long n = std::clamp<long>(core::EntityFromBytes(bytes).RecordCount, 1, file.Count());
      if (file.GetRange(1, n, bytes)) {
        copy.assign(static_cast<std::size_t>(n), EntityRecord{});
        for (long i = 0; i < n; ++i)
          core::ReadEntity(bytes.data() + i * core::kEntityRecordSize, copy[static_cast<std::size_t>(i)]);
      }
    }
    file.Close();
    platform::DeleteFile(path);
    header_ = copy.front();
    count_ = static_cast<std::int32_t>(copy.size());
    block_.swap(copy);
    expanded_ = true;
  }

  // The bytes of the block of records from i on, when not held.
  void Load(std::int32_t i) {
    if (i >= bytesFirst_ && i < bytesFirst_ + bytesCount_) return;
    bytesFirst_ = i;
    bytesCount_ = std::max<std::int32_t>(1, std::min<std::int32_t>(kBlock, count_ - i + 1));
    if (!file_->GetRange(i, bytesCount_, bytes_)) bytes_.clear();
    bytes_.resize(static_cast<std::size_t>(bytesCount_) * core::kEntityRecordSize, 0);
  }

  workfiles::RecordStore* store_ = nullptr;
  platform::RecordFile* file_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  std::int32_t bytesFirst_ = 0, bytesCount_ = 0;
  EntityRecord header_;
  std::int32_t count_ = 1;
  bool expanded_ = false;
  std::int32_t first_ = 0;
  std::vector<EntityRecord> block_;
};

EntityRecord SheetEdge(double x1, double y1, double x2, double y2, double length, double angle) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.RecordCount = 1;
  r.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  r.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
  return r;
}

bool Crosses(std::int16_t type) {
  return type == core::TypeBendLine || type == core::TypeLineProfile || type == core::TypeArcProfile ||
         type == core::TypeReposition || type == core::TypeFlipRotate;
}

// The files one pass over the drawing makes, as whole records or as the
// pieces a snap reads; null for those it leaves.
struct Sinks {
  std::vector<EntityRecord>* Copy = nullptr;
  std::vector<EntityRecord>* Outline = nullptr;
  std::vector<EntityRecord>* Crossings = nullptr;
  std::vector<EntityRecord>* Plain = nullptr;
  std::vector<EntityRecord>* Tool = nullptr;
  PieceFile* CrossingPieces = nullptr;
  PieceFile* PlainPieces = nullptr;
  PieceFile* ToolPieces = nullptr;
  // The records of the multi-part groups the copy holds unexpanded.
  std::vector<EntityRecord>* Groups = nullptr;
  // PlainPieces takes only the pieces of records whose pieces without
  // tooling are not those with tooling untooled (SnapFileSet::PlainFromTool).
  bool PlainFromTool = false;
  // The records are the window's drawing's, each numbering itself: the
  // piece files hold only the entry of a piece that is its record's own
  // (its tooling cleared or not), not the piece.
  bool ByRecord = false;
};

// Appends the records of `from` to the whole file and the pieces file
// given (either may be null).
void Emit(std::vector<EntityRecord>* whole, PieceFile* pieces, const std::vector<EntityRecord>& from) {
  if (whole != nullptr) whole->insert(whole->end(), from.begin(), from.end());
  if (pieces != nullptr)
    for (const EntityRecord& r : from) pieces->push_back(SnapPiece::Of(r));
}

// What the last build of a set was made from, so that after an Ok or an
// undo the set can be brought up to date in place: the records it was
// made from (their count, and the work file's store and its change count
// when they were read: only the records the store wrote since are
// decomposed again), the settings and the sheet. Only a set whose records
// decompose from themselves and these alone is brought up to date so (no
// multi-part job, custom shape, associative tooling or Flip / Rotate
// record), and only while the store can tell the records it wrote since;
// after a change it cannot tell (the work file opened again, as an undo of
// a whole drawing replaced leaves it) the set is built from nothing.
struct BuiltFrom {
  bool Updatable = false;
  std::string Stamp;
  float SheetX = 0, SheetY = 0;
  std::int32_t Records = 0;  // the records 1 to Records the set holds the pieces of
  bool ChangesKnown = false;
  std::string Path;
  unsigned long Changes = 0;
};

// The records a set's update decomposes again: those in the spans
// [first, end), ascending and apart; none can be told when not Known.
struct ChangedRecords {
  bool Known = false;
  std::vector<std::pair<long, long>> Spans;
};

// Notes the store and its change count a set's records were read at.
void NoteStoreOf(BuiltFrom& from, const std::string& path, unsigned long changes) {
  from.ChangesKnown = true;
  from.Path = path;
  from.Changes = changes;
}
BuiltFrom gBuilt[2];
const StateRegistration kBuiltFrom("snap file sources", kStateLayerSubsystems, [] {
  gBuilt[0] = BuiltFrom{};
  gBuilt[1] = BuiltFrom{};
});

std::string BuildStamp() { return SettingsStamp() + "," + std::to_string(MachineSettings().MachineType); }

// A record whose pieces depend on nothing but itself and the settings of
// the stamp.
bool SelfContained(const EntityRecord& r) {
  return r.Type != core::TypeCustomShape && r.Type != core::TypeFlipRotate && r.Type < core::TypeMultiPart &&
         !(r.Tool.Letter == "U" && r.Tool.Tooled != 0);
}

// The sheet edges of the main window's outline and crossing files, each a
// line profile as the outline pass leaves it.
void AddSheetEdges(const EntityRecord& header, const Sinks& out) {
  if (out.Outline == nullptr && out.Crossings == nullptr && out.CrossingPieces == nullptr) return;
  const double sx = header.Params[1], sy = header.Params[2];
  for (const EntityRecord& edge : {SheetEdge(0, 0, sx, 0, sx, 0), SheetEdge(sx, 0, sx, sy, sy, 90),
                                   SheetEdge(sx, sy, 0, sy, sx, 180), SheetEdge(0, sy, 0, 0, sy, 270)}) {
    if (out.Outline != nullptr) out.Outline->push_back(edge);
    if (out.Crossings != nullptr) out.Crossings->push_back(edge);
    if (out.CrossingPieces != nullptr) out.CrossingPieces->push_back(SnapPiece::Of(edge));
  }
}

// The pieces of record r (numbering itself) in each file asked for;
// `points` false leaves the point files out (past the header's count).
struct Scratch {
  std::vector<EntityRecord> pieces, first, points, tooled;
};

// True when the pieces without tooling `plain` of a record are its pieces
// with tooling `tooled`, untooled, bit for bit.
bool PlainIsToolUntooled(const std::vector<EntityRecord>& plain, const std::vector<EntityRecord>& tooled) {
  if (plain.size() != tooled.size()) return false;
  for (std::size_t k = 0; k < plain.size(); ++k)
    if (!SamePiece(SnapPiece::Of(plain[k]), Untooled(SnapPiece::Of(tooled[k])))) return false;
  return true;
}
// True when every decomposition pass gives the record itself alone (its
// tooling cleared in the files without tooling): it is no shape, and no
// profile that the profile head cuts with leads.
bool DecomposesToItself(const EntityRecord& r) {
  if (IsShape(r.Type)) return false;
  return !((r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile) && r.Tool.Letter == "P" &&
           (r.LeadIn.Kind != 0 || r.LeadOut.Kind != 0));
}

// The pieces of a record that decomposes to itself, made from it at once:
// those the passes give (see AddRecord), without the whole records they
// write on the way.
void AddPiecesOfItself(const Sinks& out, const EntityRecord& r, bool points) {
  const SnapPiece piece = SnapPiece::Of(r);
  // The piece held whole, or, for a record of the drawing, its entry alone.
  const auto add = [&out](PieceFile& file, const SnapPiece& p, bool untooled) {
    if (out.ByRecord)
      file.PushRecord(p, untooled);
    else
      file.push_back(untooled ? Untooled(p) : p);
  };
  if (out.CrossingPieces != nullptr) {
    SnapPiece outline = piece;
    if (outline.Type == core::TypeBendLine || outline.Type == core::TypeAutoCutLine1 ||
        outline.Type == core::TypeAutoCutLine2)
      outline.Type = core::TypeLineProfile;
    if (Crosses(outline.Type)) add(*out.CrossingPieces, outline, true);
  }
  if (!points) return;
  if (out.ToolPieces != nullptr) add(*out.ToolPieces, piece, false);
  // Its piece without tooling is its piece with tooling untooled.
  if (out.PlainPieces != nullptr && !(out.PlainFromTool && out.ToolPieces != nullptr))
    add(*out.PlainPieces, piece, true);
}

void AddRecord(const Sinks& out, const EntityRecord& r, bool points, Scratch& scratch) {
  if (out.Copy != nullptr) out.Copy->push_back(r);
  if (out.Outline == nullptr && out.Crossings == nullptr && out.Plain == nullptr && out.Tool == nullptr &&
      DecomposesToItself(r)) {
    AddPiecesOfItself(out, r, points);
    return;
  }
  if (out.Outline != nullptr || out.Crossings != nullptr || out.CrossingPieces != nullptr) {
    // Untooled, without leads, bend and auto-cut lines as line profiles.
    EntityRecord o = r;
    if (o.Type == core::TypeBendLine || o.Type == core::TypeAutoCutLine1 || o.Type == core::TypeAutoCutLine2)
      o.Type = core::TypeLineProfile;
    ClearBlocks(o);
    scratch.pieces.clear();
    DecomposeRecord(scratch.pieces, o, 0);
    for (const EntityRecord& p : scratch.pieces) {
      if (out.Outline != nullptr) out.Outline->push_back(p);
      if (!Crosses(p.Type)) continue;
      if (out.Crossings != nullptr) out.Crossings->push_back(p);
      if (out.CrossingPieces != nullptr) out.CrossingPieces->push_back(SnapPiece::Of(p));
    }
  }
  if (!points) return;
  const bool tool = out.Tool != nullptr || out.ToolPieces != nullptr;
  if (tool) {
    scratch.first.clear();
    DecomposeRecord(scratch.first, r, -1);
    scratch.tooled.clear();
    for (const EntityRecord& p : scratch.first) DecomposeRecord(scratch.tooled, p, 0);
    Emit(out.Tool, out.ToolPieces, scratch.tooled);
  }
  if (out.Plain != nullptr || out.PlainPieces != nullptr) {
    EntityRecord plain = r;
    ClearBlocks(plain);
    scratch.points.clear();
    DecomposeRecord(scratch.points, plain, -1);
    // Pieces read from the file with tooling are not held twice.
    const bool derived = out.PlainFromTool && out.ToolPieces != nullptr && !scratch.points.empty() &&
                         PlainIsToolUntooled(scratch.points, scratch.tooled);
    Emit(out.Plain, derived ? nullptr : out.PlainPieces, scratch.points);
  }
}

// A piece file's memory given back a few megabytes at a time before the
// file is freed (see platform::ReleasePages): a build aside, or the thread
// that frees what a stopped build made, holds the process's address space
// only briefly at a time while the main thread works.
template <class T>
void LetGo(std::vector<T>& file) {
  static_assert(std::is_trivially_destructible_v<T>, "pieces are dropped without a destructor");
  platform::ReleasePages(file.data(), file.capacity() * sizeof(T));
  std::vector<T>().swap(file);
}
void LetGo(PieceFile& file) { file.LetGo(); }

void LetGoOf(SnapFileSet& set) {
  for (PieceFile* f : {&set.Crossings, &set.PlainPoints, &set.ToolPoints}) LetGo(*f);
}

// One pass over the drawing, record by record, into the files asked for:
// each record goes through the file's decomposition passes on its own, as
// the passes over a whole file take it, so no file is held only to make
// another. Returns the number of Flip / Rotate records. With `from`, what
// the files were made from is kept there.
// A pass stops early once `control` is stopped (the pass is then thrown
// away), and waits while it is held. It looks every few records, not every
// thousand: a load or a change that stops or holds it waits until it has
// looked.
constexpr std::int32_t kRecordsBetweenCancelChecks = 64;

// How a build on a thread of its own is stopped, or held for a while: a
// change of the drawing made in place (an undo or redo) holds it, so that
// the processors are the change's, and lets it go on after, from where it
// stood, rather than throw its work away.
class BuildControl {
 public:
  void Stop() {
    const std::lock_guard<std::mutex> lock(lock_);
    cancel_.store(true);
    wake_.notify_all();
  }
  void Hold(bool held) {
    const std::lock_guard<std::mutex> lock(lock_);
    held_.store(held);
    wake_.notify_all();
  }
  bool Stopped() const { return cancel_.load(); }
  // On the build's thread: waits while held; true once stopped.
  bool StopsHere() {
    if (held_.load(std::memory_order_relaxed) && !cancel_.load(std::memory_order_relaxed)) {
      std::unique_lock<std::mutex> lock(lock_);
      wake_.wait(lock, [this] { return !held_.load() || cancel_.load(); });
    }
    return cancel_.load(std::memory_order_relaxed);
  }

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<bool> held_{false};
  std::mutex lock_;
  std::condition_variable wake_;
};

std::int16_t MakeFiles(SnapSource& source, std::int16_t window, const Sinks& out, BuiltFrom* from = nullptr,
                       BuildControl* control = nullptr) {
  const EntityRecord& header = source.Header();
  const std::int32_t n = source.Count();
  std::vector<EntityRecord>* files[5] = {out.Copy, out.Outline, out.Crossings, out.Plain, out.Tool};
  PieceFile* pieceFiles[3] = {out.CrossingPieces, out.PlainPieces, out.ToolPieces};
  // Room for four records of each (a shape's pieces mostly fit): a file
  // that outgrew its room would be copied whole into fresh memory at every
  // growth, while room never written takes no memory.
  const std::size_t room = 4 * static_cast<std::size_t>(n) + 8;
  for (std::vector<EntityRecord>* f : files)
    if (f != nullptr) {
      f->clear();
      f->reserve(room);
      f->push_back(header);
    }
  // The piece files' memory is kept from build to build: a file whose room
  // is short is given room for half as many records again, so that the
  // next builds, of a drawing a few records larger, keep the memory whose
  // pages they have written, rather than free it and take fresh pages.
  for (PieceFile* f : pieceFiles)
    if (f != nullptr) {
      f->clear();
      if (f->capacity() < room) {
        LetGo(*f);
        f->reserve(room + room / 2);
      }
      f->push_back(SnapPiece::Of(header));
    }
  if (window == 1) AddSheetEdges(header, out);
  // The point files' passes read as far as the header's count says.
  const std::int32_t pointLimit = std::min<std::int32_t>(n, std::max<std::int32_t>(header.RecordCount, 1));
  if (from != nullptr) {
    *from = BuiltFrom{};
    from->Updatable = !source.Expanded() && header.StatusCode < 500 && pointLimit == n;
    from->Stamp = BuildStamp();
    from->SheetX = header.Params[1];
    from->SheetY = header.Params[2];
    from->Records = n;
  }
  std::int16_t flips = 0;
  Scratch scratch;
  // The records decomposed are counted as the pass goes, those of a pass
  // stopped part-way among them.
  long told = 0;
  for (std::int32_t i = 2; i <= n; ++i) {
    if (i % kRecordsBetweenCancelChecks == 0) {
      gDecomposed.fetch_add(i - 2 - told, std::memory_order_relaxed);
      told = i - 2;
      if (control != nullptr && control->StopsHere()) return flips;
    }
    const EntityRecord& r = source.At(i);
    if (r.Type == core::TypeFlipRotate) ++flips;
    if (from != nullptr && from->Updatable) from->Updatable = SelfContained(r);
    // A group the copy holds unexpanded gives its parts near each click,
    // not pieces of its own.
    if (source.Expanded() && (r.Type == core::TypeMultiPart || r.Type == core::TypeMultiPartCopy)) {
      if (out.Groups != nullptr) out.Groups->push_back(r);
      if (out.Copy != nullptr) out.Copy->push_back(r);
      continue;
    }
    AddRecord(out, r, i <= pointLimit, scratch);
  }
  gDecomposed.fetch_add(std::max<long>(0, n - 1 - told), std::memory_order_relaxed);
  for (std::size_t k = 1; k < 5; ++k)
    if (files[k] != nullptr) CloseCount(*files[k]);
  for (PieceFile* f : pieceFiles)
    if (f != nullptr) CloseCount(*f);
  return flips;
}

std::int16_t MakeFiles(std::int16_t window, const Sinks& out) {
  SnapSource source(window, StemOf(window));
  return MakeFiles(source, window, out);
}

template <class T>
void Release(std::vector<T>& file) {
  std::vector<T>().swap(file);
}

// Drops the whole files and the files written out: after a build or an
// update they are made again from the drawing when asked for.
void ForgetWholeFiles(SnapFileSet& s) {
  for (int k = 0; k < 5; ++k) {
    Release(s.Whole[k]);
    s.Made[k] = false;
  }
  for (bool& w : s.Written) w = false;
}

// Drops what was made besides the pieces (the whole files, the files
// written out and the grids): after a build they are made again when
// asked for.
void ForgetMadeFromPoints(SnapFileSet& s) {
  ForgetWholeFiles(s);
  s.PlainGrid.Clear();
  s.ToolGrid.Clear();
  s.CrossingGrid.Clear();
}

// Makes the pieces of a set from `source` (`recordCount` records), with
// the point files of `set` (flags as BuildSnapFiles); false when `control`
// stopped it.
bool MakeSet(SnapFileSet& s, BuiltFrom& from, std::int16_t window, std::int16_t set, SnapSource& source,
             std::int32_t recordCount, BuildControl* control) {
  // The point and crossing files' memory is kept from build to build; the
  // whole files, which no snap reads, are made when asked for.
  s.Window = window;
  s.Built = s.HasPlain = s.HasTool = s.PlainFromTool = s.PlainHasFlipRotate = false;
  s.FlipCount = 0;
  s.SourceCount = recordCount;
  for (PieceFile* f : {&s.Crossings, &s.PlainPoints, &s.ToolPoints}) f->clear();
  ForgetMadeFromPoints(s);
  const bool plain = window == 1 && (set & 1) != 0, tool = (set & 2) != 0;
  Sinks sinks;
  sinks.CrossingPieces = &s.Crossings;
  sinks.PlainPieces = plain ? &s.PlainPoints : nullptr;
  sinks.ToolPieces = tool ? &s.ToolPoints : nullptr;
  // Each record of a drawing read as it is numbers itself, so its pieces
  // alone carry its number (an expanded job's parts number their group).
  s.PlainFromTool = sinks.PlainFromTool = plain && tool && !source.Expanded();
  sinks.ByRecord = !source.Expanded();
  s.HeldGroups.clear();
  sinks.Groups = &s.HeldGroups;
  s.FlipCount = MakeFiles(source, window, sinks, &from, control);
  if (control != nullptr && control->Stopped()) return false;
  if (!plain) LetGo(s.PlainPoints);
  if (!tool) LetGo(s.ToolPoints);
  s.HasPlain = plain;
  s.HasTool = tool;
  s.PlainHasFlipRotate = false;
  if (s.PlainFromTool)
    ForEachPlainEntry(s, [&](const PieceFile& file, std::size_t i, bool) {
      s.PlainHasFlipRotate |= file[i].Type == core::TypeFlipRotate;
    });
  s.Built = true;
  return true;
}

void BuildSet(std::int16_t window, std::int16_t set) {
  SnapFileSet& s = gSets[SlotOf(window)];
  EditSession& session = window == 2 ? ToolingSession : MainSession;
  const std::string stem = StemOf(window);
  s.Window = window;
  s.Built = s.HasPlain = s.HasTool = s.PlainFromTool = s.PlainHasFlipRotate = false;
  s.FlipCount = 0;
  s.SourceCount = session.RecordCount;
  for (PieceFile* f : {&s.Crossings, &s.PlainPoints, &s.ToolPoints}) f->clear();
  ForgetMadeFromPoints(s);
  DeleteFiles(window);
  if (!platform::FileExists(stem + ".drw")) return;
  HostSetPointers(session.Window, Pointer::Hourglass, Pointer::Hourglass);
  workfiles::RecordStore& store = window == 2 ? WorkFiles.ITool : WorkFiles.Main;
  SnapSource source(window, stem);
  BuiltFrom& from = gBuilt[SlotOf(window)];
  MakeSet(s, from, window, set, source, session.RecordCount, nullptr);
  NoteStoreOf(from, store.Path(), store.Changes());
  HostSetPointers(session.Window, Pointer::Default, Pointer::Crosshair);
}

// The pieces of record `source` in `file` (after its header): the range
// [begin, end) of their indexes.
std::pair<std::size_t, std::size_t> PiecesOf(const PieceFile& file, std::int32_t source) {
  const auto first = file.begin() + 1;
  const auto lo = std::lower_bound(first, file.end(), source,
                                   [](const SnapEntry& p, std::int32_t n) { return p.Source < n; });
  const auto hi = std::upper_bound(lo, file.end(), source,
                                   [](std::int32_t n, const SnapEntry& p) { return n < p.Source; });
  return {static_cast<std::size_t>(lo - file.begin()), static_cast<std::size_t>(hi - file.begin())};
}

// The pieces of records written anew put in place of theirs in one piece
// file: each record's pieces in its own place where every record has as
// many pieces as before (the grid told of them alone), else the file made
// again around them (the grid cleared). `pieces` holds the new pieces of
// records `numbers` one after another, those of numbers[j] from starts[j].
void PutPiecesInPlace(PieceFile& file, SnapGrid& grid, const std::vector<std::int32_t>& numbers,
                      const PieceFile& pieces, const std::vector<std::size_t>& starts) {
  std::vector<std::pair<std::size_t, std::size_t>> old(numbers.size());
  bool same = true;
  for (std::size_t j = 0; j < numbers.size(); ++j) {
    old[j] = PiecesOf(file, numbers[j]);
    same = same && old[j].second - old[j].first == starts[j + 1] - starts[j];
  }
  if (same) {
    for (std::size_t j = 0; j < numbers.size(); ++j) {
      for (std::size_t k = starts[j]; k < starts[j + 1]; ++k) file.Set(old[j].first + (k - starts[j]), pieces, k);
      // Record numbers in the file count from 1 at its header.
      grid.Changed(file, static_cast<std::int32_t>(old[j].first) + 1, static_cast<std::int32_t>(old[j].second) + 1);
    }
    return;
  }
  PieceFile out;
  out.reserve(file.size() + pieces.size());
  std::size_t at = 0;
  for (std::size_t j = 0; j < numbers.size(); ++j) {
    out.Append(file, at, old[j].first);
    out.Append(pieces, starts[j], starts[j + 1]);
    at = old[j].second;
  }
  out.Append(file, at, file.size());
  file.swap(out);
  LetGo(out);
  grid.Clear();
}

// Brings a built set up to date in place after its drawing's records
// changed, under the same settings and sheet: the records written since it
// was made (those in `changed`) have their pieces put in place of theirs,
// the pieces of the records added are appended and those of the records
// cut off at the end dropped (every piece carries its record's number, in
// file order), and the click search's grids are told of the pieces
// changed. False, with the set as it was, when the records written cannot
// be told or the change is another (the set is then built anew), or
// `control` was stopped before anything changed.
bool UpdateFrom(SnapFileSet& s, BuiltFrom& from, std::int16_t set, SnapSource& source, const ChangedRecords& changed,
                BuildControl* control) {
  if (!s.Built || !from.Updatable || !changed.Known || from.Stamp != BuildStamp()) return false;
  if ((s.Window == 1 && (set & 1) != 0 && !s.HasPlain) || ((set & 2) != 0 && !s.HasTool)) return false;
  const std::int32_t m = source.Count();
  const EntityRecord header = source.Header();
  if (header.StatusCode >= 500 || header.RecordCount < m || header.Params[1] != from.SheetX ||
      header.Params[2] != from.SheetY)
    return false;
  const std::int32_t n = from.Records;
  // Past this many records written anew, a build from nothing costs less.
  const std::size_t mostRewritten = std::max<std::size_t>(1024, static_cast<std::size_t>(n) / 4);
  std::vector<std::int32_t> rewritten;
  std::vector<EntityRecord> records;
  for (const auto& [first, end] : changed.Spans) {
    const auto lo = static_cast<std::int32_t>(std::max<long>(2, first));
    const auto hi = static_cast<std::int32_t>(std::min<long>(std::min(n, m), end - 1));
    for (std::int32_t i = lo; i <= hi; ++i) {
      if (control != nullptr && i % kRecordsBetweenCancelChecks == 0 && control->StopsHere()) return false;
      rewritten.push_back(i);
      records.push_back(source.At(i));
      if (!SelfContained(records.back()) || rewritten.size() > mostRewritten) return false;
    }
  }
  const std::size_t kept = records.size();
  for (std::int32_t i = n + 1; i <= m; ++i) {
    records.push_back(source.At(i));
    if (!SelfContained(records.back())) return false;
  }
  PieceFile* files[3] = {&s.Crossings, s.HasPlain ? &s.PlainPoints : nullptr, s.HasTool ? &s.ToolPoints : nullptr};
  SnapGrid* grids[3] = {&s.CrossingGrid, &s.PlainGrid, &s.ToolGrid};
  // The new pieces of the records written anew, record by record.
  if (!rewritten.empty()) {
    PieceFile pieces[3];
    std::vector<std::size_t> starts[3];
    Sinks sinks;
    sinks.CrossingPieces = &pieces[0];
    sinks.PlainPieces = files[1] != nullptr ? &pieces[1] : nullptr;
    sinks.ToolPieces = files[2] != nullptr ? &pieces[2] : nullptr;
    sinks.PlainFromTool = s.PlainFromTool;
    sinks.ByRecord = true;
    Scratch scratch;
    for (std::size_t j = 0; j < kept; ++j) {
      for (int f = 0; f < 3; ++f) starts[f].push_back(pieces[f].size());
      AddRecord(sinks, records[j], true, scratch);
    }
    for (int f = 0; f < 3; ++f) {
      starts[f].push_back(pieces[f].size());
      if (files[f] != nullptr) PutPiecesInPlace(*files[f], *grids[f], rewritten, pieces[f], starts[f]);
    }
  }
  // The records cut off at the end, then those added behind the others.
  std::size_t sizes[3] = {0, 0, 0};
  for (int f = 0; f < 3; ++f) {
    if (files[f] == nullptr) continue;
    while (files[f]->size() > 1 && files[f]->back().Source > m) files[f]->pop_back();
    files[f]->Replace(0, SnapPiece::Of(header));
    sizes[f] = files[f]->size();
  }
  Sinks sinks;
  sinks.CrossingPieces = files[0];
  sinks.PlainPieces = files[1];
  sinks.ToolPieces = files[2];
  sinks.PlainFromTool = s.PlainFromTool;
  sinks.ByRecord = true;
  Scratch scratch;
  for (std::size_t k = kept; k < records.size(); ++k) AddRecord(sinks, records[k], true, scratch);
  for (int f = 0; f < 3; ++f) {
    if (files[f] == nullptr) continue;
    CloseCount(*files[f]);
    grids[f]->Changed(*files[f], static_cast<std::int32_t>(sizes[f]) + 1,
                      static_cast<std::int32_t>(files[f]->size()) + 1);
  }
  s.SourceCount = m;
  from.Records = m;
  ForgetWholeFiles(s);
  gDecomposed.fetch_add(static_cast<long>(records.size()), std::memory_order_relaxed);
  return true;
}

// The records of `store` written since `from` was read, as far as the
// store can tell, leaving out the writes of mark flags alone (a marking
// changes no piece).
ChangedRecords ChangedSinceBuilt(const BuiltFrom& from, const workfiles::RecordStore& store) {
  ChangedRecords changed;
  std::vector<std::pair<long, long>> writes;
  if (!from.ChangesKnown || from.Path != store.Path() ||
      (from.Changes != store.Changes() && !store.WritesSince(from.Changes, writes, /*marks=*/false)))
    return changed;
  changed.Known = true;
  std::sort(writes.begin(), writes.end());
  for (const auto& [first, end] : writes) {
    if (end <= first) continue;
    if (!changed.Spans.empty() && first <= changed.Spans.back().second)
      changed.Spans.back().second = std::max(changed.Spans.back().second, end);
    else
      changed.Spans.emplace_back(first, end);
  }
  return changed;
}

bool UpdateSet(std::int16_t window, std::int16_t set) {
  const int slot = SlotOf(window);
  workfiles::RecordStore& store = window == 2 ? WorkFiles.ITool : WorkFiles.Main;
  if (!gSets[slot].Built || !store.IsOpen() || !platform::FileExists(StemOf(window) + ".drw") ||
      store.RawRecord(1) == nullptr)
    return false;
  // No multi-part job is expanded for an update.
  EntityRecord header;
  core::ReadEntity(store.RawRecord(1), header);
  if (header.StatusCode >= 500) return false;
  const ChangedRecords changed = ChangedSinceBuilt(gBuilt[slot], store);
  SnapSource source(window, StemOf(window));
  if (!UpdateFrom(gSets[slot], gBuilt[slot], set, source, changed, nullptr)) return false;
  NoteStoreOf(gBuilt[slot], store.Path(), store.Changes());
  return true;
}

// ---- the build aside ----
//
// After a mark of the main window's set (a load, New, an Ok, an undo) its
// build, or its update in place, runs on a thread of its own, reading the
// work file through a reader of its own, while the drawing is drawn and
// worked on. It is taken over when a snap next reads the set, once done,
// if the drawing is still the one it was made from (the store's change
// count, the record count, the settings); a mark meanwhile stops it and
// starts another. A click before it is done is snapped to the pieces of
// the records near it alone (`SnapNearClick`), a reader of the whole set
// waits for it. Its thread starts once the windows' paints that the
// command that marked the set asks for have run (its own, and those of a
// dialog closing): on two processors the main thread has them to itself.
// What it builds from is taken at the mark; a reader that waits for it
// starts it at once.

struct AsideBuild {
  std::thread Thread;
  BuildControl Control;
  std::atomic<bool> Done{false};
  // What it was started on.
  std::int16_t Stale = 0;  // the set's stale flags
  std::string Path;
  unsigned long Changes = 0;
  std::int32_t RecordCount = 0;
  std::string Stamp;
  // The settings it reads, taken when it starts: a setting changed on the
  // main thread meanwhile reaches none of its work.
  SettingsCopy Settings;
  // The records the store wrote since the set it brings up to date was
  // read.
  ChangedRecords Range;
  platform::RecordFile File;
  // What it made.
  SnapFileSet Set;
  BuiltFrom From;
  bool Made = false;
  // Set once it builds from nothing: until then Set stands for what From
  // says it was made from, stopped or not.
  bool Touched = false;
  // The set of the drawing before, which it frees first.
  SnapFileSet Left;
  BuiltFrom LeftFrom;
  // Which build this is, for the start that follows its mark.
  unsigned long Serial = 0;
  // Held by a command that changes the drawing (see HoldAside); main
  // thread only.
  bool Held = false;
  // The drawing changed while it ran: once done it is taken and brought up
  // to date from the records written since it started (see FollowSoon);
  // main thread only.
  bool Follow = false;
};
std::unique_ptr<AsideBuild> gAside;
unsigned long gAsideSerial = 0;

// The end of a build aside, `made` or not: the store it read noted and the
// set's grids built where it was made (and not stopped), its file closed,
// and the job marked done for the main thread to take.
void EndAside(AsideBuild& job, bool made) {
  if (made) NoteStoreOf(job.From, job.Path, job.Changes);
  job.File.Close();
  if (made && !job.Control.StopsHere()) BuildSnapGrids(job.Set);
  job.Made = made && !job.Control.Stopped();
  ReadSettingsFrom(nullptr);
  job.Done.store(true, std::memory_order_release);
}

void RunAside(AsideBuild& job) {
  // The set is built while the user goes on: the user's steps come first.
  platform::GiveWayToOtherWork();
  ReadSettingsFrom(&job.Settings);
  LetGoOf(job.Left);
  job.Left = SnapFileSet{};
  job.LeftFrom = BuiltFrom{};
  SnapSource source(job.File, job.RecordCount);
  const std::int16_t set = static_cast<std::int16_t>(job.Stale & 3);
  bool made = (job.Stale & 4) == 0 && UpdateFrom(job.Set, job.From, set, source, job.Range, &job.Control);
  if (!made && !job.Control.Stopped()) {
    job.Touched = true;
    SnapSource fresh(job.File, job.RecordCount);
    made = MakeSet(job.Set, job.From, 1, set, fresh, job.RecordCount, &job.Control);
  }
  EndAside(job, made);
}

// The room of the pieces a stopped build had made, emptied and kept for the
// next build aside from nothing, which the command that stopped it starts
// once it is done (a load, a change): freeing it meanwhile would take a
// processor from that command for milliseconds, and the next build would
// be given the same memory anew, a page at a time as it writes it. Room
// that no build takes is freed when the next build is started without it.
struct PieceRoom {
  PieceFile Crossings, PlainPoints, ToolPoints;
};
PieceRoom gSpareRoom;

void LetGoOf(PieceRoom& room) {
  for (PieceFile* f : {&room.Crossings, &room.PlainPoints, &room.ToolPoints}) LetGo(*f);
}
void LetGoOf(std::unique_ptr<AsideBuild>& job) {
  if (!job) return;
  LetGoOf(job->Set);
  LetGoOf(job->Left);
}

// What a build stopped made, freed on a thread of its own: a large set
// takes milliseconds to free, which the command that stopped the build (a
// load among them) would wait for. Its pieces' pages go first, a few
// megabytes at a time, so that the main thread's own changes of mapping
// meanwhile wait for none of it for long.
template <class T>
void FreeOnItsOwnThread(T what) {
  try {
    std::thread([left = std::move(what)]() mutable {
      LetGoOf(left);
      left = T{};
    }).detach();
  } catch (const std::system_error&) {
    // Freed here.
  }
}
void FreeStopped(std::unique_ptr<AsideBuild> job) { FreeOnItsOwnThread(std::move(job)); }

void KeepRoomOf(SnapFileSet& set) {
  for (auto [from, to] : {std::pair{&set.Crossings, &gSpareRoom.Crossings},
                          std::pair{&set.PlainPoints, &gSpareRoom.PlainPoints},
                          std::pair{&set.ToolPoints, &gSpareRoom.ToolPoints}}) {
    if (from->capacity() <= to->capacity()) continue;
    from->clear();
    from->swap(*to);
  }
}

// The spare room, empty, in the piece files of `set` (empty and new).
void TakeSpareRoom(SnapFileSet& set) {
  set.Crossings.swap(gSpareRoom.Crossings);
  set.PlainPoints.swap(gSpareRoom.PlainPoints);
  set.ToolPoints.swap(gSpareRoom.ToolPoints);
  gSpareRoom = PieceRoom{};
}

void DropSpareRoom() { gSpareRoom = PieceRoom{}; }

void FreeSpareRoom() {
  if (gSpareRoom.Crossings.capacity() + gSpareRoom.PlainPoints.capacity() + gSpareRoom.ToolPoints.capacity() == 0)
    return;
  FreeOnItsOwnThread(std::exchange(gSpareRoom, PieceRoom{}));
}

void StopAside(bool aside) {
  if (!gAside) return;
  gAside->Held = false;
  gAside->Control.Stop();
  if (gAside->Thread.joinable()) gAside->Thread.join();
  // An update stopped gives its set back, to be brought up to date by the
  // next.
  if (aside && !gAside->Touched && (gAside->Stale & 4) == 0 && gAside->Set.Built && !gSets[0].Built) {
    gSets[0] = std::move(gAside->Set);
    gBuilt[0] = std::move(gAside->From);
  }
  if (aside) {
    KeepRoomOf(gAside->Set);
    FreeStopped(std::move(gAside));
  } else {
    gAside.reset();
  }
}

// Exits wait for a build aside still running.
struct AsideStop {
  ~AsideStop() { StopAside(/*aside=*/false); }
} gAsideStop;

// A build aside reads the settings: it is stopped before any state of the
// program is cleared, the lowest layer's first.
const StateRegistration kAsideStop("snap set built aside", kStateLayerCore - 1, [] { StopAside(/*aside=*/false); });

// True when the main drawing's set can be built aside: no multi-part job
// (its expansion lets window events run) and no record whose pieces come
// from the shape library (custom shapes and associative tooling).
bool BuildsAside(workfiles::RecordStore& store) {
  const std::uint8_t* raw = store.RawRecord(1);
  if (raw == nullptr) return false;
  EntityRecord header;
  core::ReadEntity(raw, header);
  if (header.StatusCode >= 500) return false;
  const std::vector<core::RecordBox>& boxes = store.Boxes();
  const auto fromLibrary = [](const core::RecordBox& box) { return workfiles::RecordKinds::FromLibrary(box); };
  // Where the store knows what the records after the header are and none
  // is of those kinds, only the header's box is looked at.
  const workfiles::RecordKinds* kinds = store.KnownKinds();
  if (kinds != nullptr && !kinds->FromLibrary()) return boxes.empty() || !fromLibrary(boxes.front());
  return std::none_of(boxes.begin(), boxes.end(), fromLibrary);
}

// Starts the thread of the build aside marked, unless it runs already. With
// no thread to be had it is done, having made nothing: the set stays stale,
// built when it is read.
void StartAsideThread() {
  AsideBuild* running = gAside.get();
  if (running == nullptr || running->Held || running->Thread.joinable() || running->Done.load()) return;
  try {
    running->Thread = std::thread([running] { RunAside(*running); });
  } catch (const std::system_error&) {
    running->Done.store(true, std::memory_order_release);
  }
}

void StartAside() {
  StopAside();
  const std::int16_t stale = gStale[0];
  workfiles::RecordStore& store = WorkFiles.Main;
  auto job = std::make_unique<AsideBuild>();
  if (stale == 0 || gBuilding || !store.IsOpen() || !platform::FileExists(Work.DrawMainStem + ".drw") ||
      !BuildsAside(store) || !job->File.OpenForReading(store.Path(), core::kEntityRecordSize)) {
    FreeSpareRoom();
    return;
  }
  job->Stale = stale;
  job->Path = store.Path();
  job->Changes = store.Changes();
  job->RecordCount = MainSession.RecordCount;
  job->Settings = SettingsCopy::Now();
  job->Stamp = BuildStamp();
  job->Range = ChangedSinceBuilt(gBuilt[0], store);
  // An update takes the set over; a build starts from nothing, the stale
  // set's memory given back first, on the build's own thread. The stale
  // set's piece room, where it is larger than the spare room, is the
  // build's instead when the drawing is about as large as it was: the
  // build writes pages it has, rather than take fresh pages a page fault
  // at a time while the stale set's are freed.
  if ((stale & 4) == 0) {
    job->Set = std::move(gSets[0]);
    job->From = std::move(gBuilt[0]);
    FreeSpareRoom();
  } else {
    job->Left = std::move(gSets[0]);
    job->LeftFrom = std::move(gBuilt[0]);
    if (job->RecordCount >= job->Left.SourceCount / 2) KeepRoomOf(job->Left);
    TakeSpareRoom(job->Set);
  }
  gSets[0] = SnapFileSet{};
  gBuilt[0] = BuiltFrom{};
  job->Serial = ++gAsideSerial;
  gAside = std::move(job);
  platform::CallWhenPainted([serial = gAsideSerial] {
    if (gAside && gAside->Serial == serial) StartAsideThread();
  });
}

// True while a build aside runs that is not done yet, not held by a
// command, or is done and is to be brought up to date with the changes
// made while it ran.
bool AsideRunning() {
  return gAside && !gAside->Held && (gAside->Follow || !gAside->Done.load(std::memory_order_acquire));
}

// A change about to be made to the drawing in place (an undo or redo)
// holds the build aside where it stands: its thread waits at its next look, so
// that the command and its redraw have the processors. False when no build
// is under way.
bool HoldAside() {
  if (!gAside || gAside->Done.load(std::memory_order_acquire)) return false;
  gAside->Held = true;
  gAside->Control.Hold(true);
  return true;
}

// The build held goes on, from where it stood, once the windows' paints
// the command asks for have run.
void LetHeldAsideGoOn() {
  if (!gAside || !gAside->Held) return;
  gAside->Held = false;
  platform::CallWhenPainted([serial = gAside->Serial] {
    if (!gAside || gAside->Serial != serial || gAside->Held) return;
    gAside->Control.Hold(false);
    StartAsideThread();
  });
}

// How often the event loop looks whether a build that went on through a
// change is done, to bring it up to date aside.
constexpr int kFollowCheckMs = 20;

// Looks from the event loop, never waiting, until the build aside that a
// change let go on is done; it is then taken, and the records written
// since it started are brought up to date aside.
void FollowSoon(unsigned long serial) {
  platform::CallLater(kFollowCheckMs, [serial] {
    if (!gAside || gAside->Serial != serial || !gAside->Follow) return;
    if (!gAside->Done.load(std::memory_order_acquire)) {
      FollowSoon(serial);
      return;
    }
    TakeAside(/*wait=*/false);
    if (!gAside && gStale[0] != 0) StartAside();
  });
}

// A change of the drawing (an Ok, an undo) while a build aside runs for it
// under the settings as they stand: the build goes on rather than start
// again from nothing, and is brought up to date after. The records it
// reads may be those before the change or after it: every record written
// since it started is looked at again then. False when there is no such
// build, or it makes fewer of the set's files than asked for.
bool GoOnThroughChange(std::int16_t set) {
  if (!gAside || gAside->Done.load(std::memory_order_acquire) || gAside->Control.Stopped()) return false;
  workfiles::RecordStore& store = WorkFiles.Main;
  if (!store.IsOpen() || store.Path() != gAside->Path || BuildStamp() != gAside->Stamp ||
      (set & 3 & ~gAside->Stale) != 0)
    return false;
  if (!gAside->Follow) {
    gAside->Follow = true;
    FollowSoon(gAside->Serial);
  }
  // It waits for the change's paint, as a build started for the change
  // would.
  if (!gAside->Held) HoldAside();
  LetHeldAsideGoOn();
  return true;
}

// Takes over the set of a build aside, waiting for it (or only when it is
// done already, without `wait`). A set made under the settings as they
// stand is kept: it is the set when the drawing is still the one it was
// made from, its marks aside (a marking since, as Ctrl+A, changes no
// piece); when the drawing has changed since, it stays stale and is
// brought up to date from the records written since. A set made under
// other settings, or a build stopped, leaves the set stale, built anew.
void TakeAside(bool wait) {
  if (!gAside || (!wait && !gAside->Done.load(std::memory_order_acquire))) return;
  // A build held, or let go on but not yet woken, is woken: it is waited for.
  gAside->Held = false;
  gAside->Control.Hold(false);
  StartAsideThread();
  if (gAside->Thread.joinable()) gAside->Thread.join();
  const std::unique_ptr<AsideBuild> job = std::move(gAside);
  workfiles::RecordStore& store = WorkFiles.Main;
  // A build that went on through a change is taken as one made before it.
  const bool made = job->Made && store.IsOpen() && store.Path() == job->Path && BuildStamp() == job->Stamp &&
                    (gStale[0] == job->Stale || (job->Follow && gStale[0] == (job->Stale | 8))) &&
                    platform::FileExists(Work.DrawMainStem + ".drw");
  if (!made) return;
  std::vector<std::pair<long, long>> writes;
  const bool current = MainSession.RecordCount == job->RecordCount &&
                       store.WritesSince(job->Changes, writes, /*marks=*/false) && writes.empty();
  gSets[0] = std::move(job->Set);
  gBuilt[0] = std::move(job->From);
  if (current) NoteStoreOf(gBuilt[0], store.Path(), store.Changes());
  gStale[0] = current ? std::int16_t{0} : static_cast<std::int16_t>((job->Stale & 3) | 8);
}

// A file of a built set as whole records, made from the drawing as it now
// is; not while a build runs.
void MakeOnRequest(const SnapFileSet& s, SnapFile file) {
  const int k = static_cast<int>(file);
  if (!s.Has(file) || gBuilding || s.Made[k]) return;
  gBuilding = true;
  Sinks sinks;
  std::vector<EntityRecord>* whole = &s.Whole[k];
  switch (file) {
    case SnapFile::Copy: sinks.Copy = whole; break;
    case SnapFile::Outline: sinks.Outline = whole; break;
    case SnapFile::Crossings: sinks.Crossings = whole; break;
    case SnapFile::PlainPoints: sinks.Plain = whole; break;
    case SnapFile::ToolPoints: sinks.Tool = whole; break;
  }
  MakeFiles(s.Window, sinks);
  s.Made[k] = true;
  gBuilding = false;
}

}  // namespace

SnapPiece SnapPiece::Of(const EntityRecord& r) {
  SnapPiece p;
  p.Source = r.RecordCount;
  p.Type = r.Type;
  p.Tooled = r.Tool.Tooled;
  p.StationType = r.Tool.StationType;
  for (int k = 0; k < 3; ++k) p.Ints[k] = r.IntParams[k + 1];
  p.Low = r.ToolExtents[1];
  p.High = r.ToolExtents[2];
  for (int k = 0; k < 5; ++k) p.Points[k] = r.Points[k + 1];
  for (int k = 0; k < 8; ++k) p.Params[k] = r.Params[kPieceParams[k]];
  return p;
}

EntityRecord SnapPiece::Record() const {
  EntityRecord r;
  core::ClearEntity(r);
  r.RecordCount = Source;
  r.Type = Type;
  r.Tool.Tooled = Tooled;
  r.Tool.StationType = StationType;
  for (int k = 0; k < 3; ++k) r.IntParams[k + 1] = Ints[k];
  r.ToolExtents[1] = Low;
  r.ToolExtents[2] = High;
  for (int k = 0; k < 5; ++k) r.Points[k + 1] = Points[k];
  for (int k = 0; k < 8; ++k) r.Params[kPieceParams[k]] = Params[k];
  return r;
}

const std::vector<EntityRecord>& SnapFileSet::Records(SnapFile file) const {
  MakeOnRequest(*this, file);
  return Whole[static_cast<int>(file)];
}

bool SnapFileSet::Has(SnapFile file) const {
  if (!Built) return false;
  if (file == SnapFile::PlainPoints) return HasPlain;
  if (file == SnapFile::ToolPoints) return HasTool;
  return true;
}

SnapPiece SnapFileSet::Piece(const PieceFile& file, std::size_t i) const {
  if (const SnapPiece* held = file.Held(i)) {
    SnapPiece p = *held;
    p.Source = file[i].Source;
    return p;
  }
  const SnapEntry& e = file[i];
  workfiles::RecordStore& store = Window == 2 ? WorkFiles.ITool : WorkFiles.Main;
  SnapPiece p = SnapPiece::Of(store.Record(e.Source));
  p.Source = e.Source;
  p.Type = e.Type;
  return e.From == SnapEntry::kRecordUntooled ? Untooled(p) : p;
}

std::vector<SnapPiece> SnapFileSet::Pieces(const PieceFile& file) const {
  std::vector<SnapPiece> out;
  out.reserve(file.size());
  for (std::size_t i = 0; i < file.size(); ++i) out.push_back(Piece(file, i));
  return out;
}

std::vector<SnapPiece> SnapFileSet::PlainPieces() const {
  std::vector<SnapPiece> file;
  if (!HasPlain) return file;
  ForEachPlainEntry(*this, [&](const PieceFile& from, std::size_t i, bool untooled) {
    file.push_back(untooled ? Untooled(Piece(from, i)) : Piece(from, i));
  });
  // The header counts the whole file.
  if (!file.empty()) file.front().Source = static_cast<std::int32_t>(file.size());
  return file;
}

bool SnapFileSet::HoldsPlainOf(std::int32_t source) const {
  if (PlainPoints.size() < 2) return false;
  const auto found = std::lower_bound(PlainPoints.begin() + 1, PlainPoints.end(), source,
                                      [](const SnapEntry& p, std::int32_t n) { return p.Source < n; });
  return found != PlainPoints.end() && found->Source == source;
}

// ---- the piece files ----

void PieceFile::clear() {
  entries_.clear();
  held_.clear();
}

void PieceFile::reserve(std::size_t n) {
  entries_.reserve(n);
  held_.reserve(n);
}

void PieceFile::push_back(const SnapPiece& piece) {
  entries_.push_back({piece.Source, piece.Type, SnapEntry::kHeld, piece.Low, piece.High,
                      static_cast<std::int32_t>(held_.size())});
  held_.push_back(piece);
}

void PieceFile::PushRecord(const SnapPiece& piece, bool untooled) {
  entries_.push_back({piece.Source, piece.Type, untooled ? SnapEntry::kRecordUntooled : SnapEntry::kRecord, piece.Low,
                      piece.High, -1});
}

void PieceFile::pop_back() {
  // A piece held last goes with its entry.
  if (entries_.back().From == SnapEntry::kHeld && entries_.back().At + std::size_t{1} == held_.size())
    held_.pop_back();
  entries_.pop_back();
}

void PieceFile::CloseCount() {
  if (!entries_.empty()) entries_.front().Source = static_cast<std::int32_t>(entries_.size());
}

const SnapPiece* PieceFile::Held(std::size_t i) const {
  const SnapEntry& e = entries_[i];
  return e.From == SnapEntry::kHeld ? &held_[static_cast<std::size_t>(e.At)] : nullptr;
}

void PieceFile::Replace(std::size_t i, const SnapPiece& piece) {
  SnapEntry& e = entries_[i];
  // The place of a piece held there before is taken again.
  const std::int32_t at = e.From == SnapEntry::kHeld ? e.At : static_cast<std::int32_t>(held_.size());
  if (at == static_cast<std::int32_t>(held_.size()))
    held_.push_back(piece);
  else
    held_[static_cast<std::size_t>(at)] = piece;
  e = {piece.Source, piece.Type, SnapEntry::kHeld, piece.Low, piece.High, at};
}

void PieceFile::Set(std::size_t i, const PieceFile& from, std::size_t k) {
  if (const SnapPiece* held = from.Held(k)) {
    Replace(i, *held);
    entries_[i].Source = from[k].Source;
  } else {
    // A piece held there before is left unread until the file is made anew.
    entries_[i] = from[k];
  }
}

void PieceFile::Append(const PieceFile& from, std::size_t first, std::size_t end) {
  for (std::size_t k = first; k < end; ++k) {
    entries_.push_back(from[k]);
    if (const SnapPiece* held = from.Held(k)) {
      entries_.back().At = static_cast<std::int32_t>(held_.size());
      held_.push_back(*held);
    }
  }
}

void PieceFile::swap(PieceFile& other) noexcept {
  entries_.swap(other.entries_);
  held_.swap(other.held_);
}

void PieceFile::LetGo() {
  ::LetGo(entries_);
  ::LetGo(held_);
}

SnapPiece Untooled(SnapPiece piece) {
  // As a tooling block cleared leaves them.
  static const core::ToolingBlock kCleared = [] {
    core::ToolingBlock block;
    core::ClearToolingBlock(block);
    return block;
  }();
  piece.Tooled = kCleared.Tooled;
  piece.StationType = kCleared.StationType;
  return piece;
}

bool SamePiece(const SnapPiece& a, const SnapPiece& b) {
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const auto same = [&](const core::PointXY& p, const core::PointXY& q) {
    return bits(p.X) == bits(q.X) && bits(p.Y) == bits(q.Y);
  };
  if (a.Source != b.Source || a.Type != b.Type || a.Tooled != b.Tooled || a.StationType != b.StationType ||
      !same(a.Low, b.Low) || !same(a.High, b.High))
    return false;
  for (int k = 0; k < 3; ++k)
    if (a.Ints[k] != b.Ints[k]) return false;
  for (int k = 0; k < 5; ++k)
    if (!same(a.Points[k], b.Points[k])) return false;
  for (int k = 0; k < 8; ++k)
    if (bits(a.Params[k]) != bits(b.Params[k])) return false;
  return true;
}

namespace {

// Builds a set marked stale, with the point files it was marked for; not
// while a build runs (the build under way is the one being waited for).
void BuildIfStale(std::int16_t window) {
  if (window != 1 && window != 2) return;
  if (window == 1) TakeAside();
  const int slot = SlotOf(window);
  const std::int16_t stale = gStale[slot];
  if (stale == 0 || gBuilding) return;
  if ((stale & 4) == 0) {
    // Only records changed: the set is brought up to date where it can be.
    gBuilding = true;
    const bool updated = UpdateSet(window, static_cast<std::int16_t>(stale & 3));
    gBuilding = false;
    if (updated) {
      gStale[slot] = 0;
      return;
    }
  }
  BuildSnapFiles(window, static_cast<std::int16_t>(stale & 3));
}

}  // namespace

const SnapFileSet& SnapFiles(std::int16_t window) {
  BuildIfStale(window);
  return gSets[SlotOf(window)];
}

void MarkSnapFilesStale(std::int16_t window, std::int16_t set) {
  if (window != 1 && window != 2) return;
  const int slot = SlotOf(window);
  // A set done aside is kept, not dropped.
  if (window == 1) TakeAside(/*wait=*/false);
  gStale[slot] = static_cast<std::int16_t>(gStale[slot] | (set & 3) | 4);
  // No file of the drawing before is left on disk to be read as this one's.
  DeleteFiles(window);
  if (window == 1) StartAside();
}

void MarkSnapFilesChanged(std::int16_t window, std::int16_t set) {
  if (window != 1 && window != 2) return;
  const int slot = SlotOf(window);
  if (window == 1) TakeAside(/*wait=*/false);
  const bool goesOn = window == 1 && GoOnThroughChange(set);
  gStale[slot] = static_cast<std::int16_t>(gStale[slot] | (set & 3) | 8);
  DeleteFiles(window);
  if (window == 1 && !goesOn) StartAside();
}

bool SnapFilesBuildingAside(std::int16_t window) { return window == 1 && AsideRunning(); }

bool BringSnapFilesUpToDateNow(std::int16_t window) {
  // Past this many records to decompose again, the update is left aside.
  constexpr long kMostRecordsAtOnce = 256;
  if (window != 1 || !gAside) return false;
  AsideBuild& job = *gAside;
  const workfiles::RecordStore& store = WorkFiles.Main;
  if ((job.Stale & 4) != 0 || job.Held || job.Follow || job.Thread.joinable() ||
      job.Done.load(std::memory_order_acquire) || !job.Range.Known || !store.IsOpen() ||
      store.Path() != job.Path || store.Changes() != job.Changes || MainSession.RecordCount != job.RecordCount ||
      BuildStamp() != job.Stamp)
    return false;
  long records = std::max<long>(0, job.RecordCount - job.From.Records);
  for (const auto& [first, end] : job.Range.Spans) records += std::max(0L, end - first);
  if (records > kMostRecordsAtOnce) return false;
  ReadSettingsFrom(&job.Settings);
  SnapSource source(job.File, job.RecordCount);
  // An update that cannot be made leaves the set as it was, for the build.
  if (!UpdateFrom(job.Set, job.From, static_cast<std::int16_t>(job.Stale & 3), source, job.Range, nullptr)) {
    ReadSettingsFrom(nullptr);
    return false;
  }
  // Ended as the build aside would have ended it, and taken.
  EndAside(job, true);
  TakeAside(/*wait=*/false);
  return true;
}

bool StopSnapFilesBuildAside() {
  if (!gAside) return false;
  StopAside();
  return true;
}

bool HoldSnapFilesBuildAside() {
  if (HoldAside()) return true;
  // A build done is kept, not dropped: the change brings it up to date.
  TakeAside(/*wait=*/false);
  return false;
}

void RestartSnapFilesBuildAside() {
  if (gAside && gAside->Held)
    LetHeldAsideGoOn();
  else
    StartAside();
}

namespace {

// True when the pieces of shape r may hold (x, y): its outline is worked
// out from its centre and sizes (not from its box), its leads run from the
// outline and its hits stand up to a tool beyond it, so every piece lies
// within its sizes, its leads' lengths and every size of its tooling and
// pierce blocks, added up, of its centre, and the margin.
bool ShapeMayHold(const EntityRecord& r, double x, double y) {
  double reach = kNearMargin + std::fabs(r.Params[1]) + std::fabs(r.Params[2]) + std::fabs(r.Params[3]) +
                 std::fabs(r.LeadIn.Length) + std::fabs(r.LeadOut.Length);
  for (int k = 1; k <= 4; ++k) reach += std::fabs(r.Tool.Sizes[k]) + std::fabs(r.Pierce.Sizes[k]);
  const double dx = std::fabs(x - r.Points[4].X), dy = std::fabs(y - r.Points[4].Y);
  // What is not a number cannot be told apart: near.
  return !(dx > reach || dy > reach);
}

}  // namespace

bool MakeNearSnapSet(std::int16_t window, double x, double y, std::int16_t set, SnapFileSet& near) {
  workfiles::RecordStore& store = WorkFiles.Main;
  if (window != 1 || gBuilding || !std::isfinite(x) || !std::isfinite(y) || !store.IsOpen() ||
      !platform::FileExists(Work.DrawMainStem + ".drw") || store.RawRecord(1) == nullptr)
    return false;
  EntityRecord header;
  core::ReadEntity(store.RawRecord(1), header);
  if (header.StatusCode >= 500) return false;
  const std::int32_t n = std::max<std::int32_t>(MainSession.RecordCount, 1);
  // The records whose tooling box, widened by the margin, holds the click,
  // from the boxes the store keeps (entry i for record i + 1): one pass
  // over them costs less than the store's grid made for one click after a
  // load. A box that is not a finite number is always near. The pieces of
  // other records are the record or lie in its box; a shape's are worked
  // out from its centre and sizes, read from its record.
  const std::vector<core::RecordBox>& boxes = store.Boxes();
  std::vector<std::int32_t> found;
  for (std::size_t i = 1; i < boxes.size() && i < static_cast<std::size_t>(n); ++i) {
    const core::RecordBox& b = boxes[i];
    if (b.Type == core::TypeCustomShape || b.Type == core::TypeFlipRotate || b.ToolLetter == 'U') return false;
    const double lx = std::min(b.Low.X, b.High.X), hx = std::max(b.Low.X, b.High.X);
    const double ly = std::min(b.Low.Y, b.High.Y), hy = std::max(b.Low.Y, b.High.Y);
    if (!std::isfinite(lx) || !std::isfinite(hx) || !std::isfinite(ly) || !std::isfinite(hy)) {
      found.push_back(static_cast<std::int32_t>(i + 1));
      continue;
    }
    const bool near =
        x >= lx - kNearMargin && x <= hx + kNearMargin && y >= ly - kNearMargin && y <= hy + kNearMargin;
    if (near || (IsShape(b.Type) && ShapeMayHold(store.Record(static_cast<long>(i + 1)), x, y)))
      found.push_back(static_cast<std::int32_t>(i + 1));
  }
  near = SnapFileSet{};
  near.Window = 1;
  near.SourceCount = MainSession.RecordCount;
  const bool plain = (set & 1) != 0, tool = (set & 2) != 0;
  Sinks sinks;
  sinks.CrossingPieces = &near.Crossings;
  sinks.PlainPieces = plain ? &near.PlainPoints : nullptr;
  sinks.ToolPieces = tool ? &near.ToolPoints : nullptr;
  for (PieceFile* f : {sinks.CrossingPieces, sinks.PlainPieces, sinks.ToolPieces})
    if (f != nullptr) f->push_back(SnapPiece::Of(header));
  AddSheetEdges(header, sinks);
  // The point files' passes read as far as the header's count says.
  const std::int32_t pointLimit = std::min<std::int32_t>(n, std::max<std::int32_t>(header.RecordCount, 1));
  Scratch scratch;
  for (const std::int32_t k : found) {
    EntityRecord r = store.Record(k);
    r.RecordCount = k;
    AddRecord(sinks, r, k <= pointLimit, scratch);
  }
  for (PieceFile* f : {sinks.CrossingPieces, sinks.PlainPieces, sinks.ToolPieces})
    if (f != nullptr) CloseCount(*f);
  near.HasPlain = plain;
  near.HasTool = tool;
  near.Built = true;
  return true;
}

void MakeSnapSetOf(const std::vector<EntityRecord>& records, std::int16_t set, SnapFileSet& out) {
  out = SnapFileSet{};
  out.Window = 1;
  const bool plain = (set & 1) != 0, tool = (set & 2) != 0;
  Sinks sinks;
  sinks.CrossingPieces = &out.Crossings;
  sinks.PlainPieces = plain ? &out.PlainPoints : nullptr;
  sinks.ToolPieces = tool ? &out.ToolPoints : nullptr;
  EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  for (PieceFile* f : {sinks.CrossingPieces, sinks.PlainPieces, sinks.ToolPieces})
    if (f != nullptr) f->push_back(SnapPiece::Of(header));
  Scratch scratch;
  for (const EntityRecord& r : records) {
    AddRecord(sinks, r, true, scratch);
    if (r.Type == core::TypeFlipRotate) ++out.FlipCount;
  }
  for (PieceFile* f : {sinks.CrossingPieces, sinks.PlainPieces, sinks.ToolPieces})
    if (f != nullptr) CloseCount(*f);
  out.SourceCount = MainSession.RecordCount;
  out.HasPlain = plain;
  out.HasTool = tool;
  out.Built = true;
}

bool SnapFilesStale(std::int16_t window) { return (window == 1 || window == 2) && gStale[SlotOf(window)] != 0; }

bool SnapBuildRunning() { return gBuilding; }

long SnapRecordsDecomposed() { return gDecomposed.load(std::memory_order_relaxed); }

std::string SnapFilePath(std::int16_t window, SnapFile file) {
  BuildIfStale(window);
  SnapFileSet& s = gSets[SlotOf(window)];
  if (!s.Has(file)) return "";
  const int k = static_cast<int>(file);
  const std::string path = StemOf(window) + kExtensions[k];
  if (!s.Written[k] || !platform::FileExists(path)) {
    WriteFile(path, s.Records(file));
    // The main window keeps a second copy of the intersection file.
    if (window == 1 && file == SnapFile::Crossings) WriteFile(StemOf(window) + ".nti", s.Records(file));
    s.Written[k] = true;
  }
  return path;
}

void ForgetSnapOutlines() { StopAside(); }

void BuildSnapFiles(std::int16_t window, std::int16_t set) {
  if (window != 1 && window != 2) return;
  const int slot = SlotOf(window);
  if (gBuilding) {
    gPending[slot] = static_cast<std::int16_t>(gPending[slot] | set | 4);
    return;
  }
  gBuilding = true;
  // A set marked stale is built with the point files it was marked for.
  gPending[slot] = static_cast<std::int16_t>(set | (gStale[slot] & 3) | 4);
  // A build asked for meanwhile runs after this one, for the sets of both.
  while (gPending[0] != 0 || gPending[1] != 0) {
    for (int k = 0; k < 2; ++k) {
      if (gPending[k] == 0) continue;
      const std::int16_t flags = static_cast<std::int16_t>(gPending[k] & 3);
      gPending[k] = 0;
      gStale[k] = 0;
      // The main set's build aside is of no use now, nor the room it made.
      if (k == 0) {
        StopAside();
        FreeSpareRoom();
      }
      BuildSet(static_cast<std::int16_t>(k + 1), flags);
    }
  }
  gBuilding = false;
}

void DecomposeSnapFile(std::vector<EntityRecord>& file, std::int16_t mode) {
  if (file.empty()) return;
  const std::size_t n = std::min<std::size_t>(file.size(), static_cast<std::size_t>(std::max(file.front().RecordCount, 1)));
  std::vector<EntityRecord> out;
  out.reserve(n);
  out.push_back(file.front());
  for (std::size_t i = 1; i < n; ++i) DecomposeRecord(out, file[i], mode);
  CloseCount(out);
  file.swap(out);
}

void DecomposeForSnap(std::vector<EntityRecord>& file, const EntityRecord& record) {
  const std::int16_t type = record.Type;
  if (record.Tool.Letter == "U" && type < core::TypeMultiPart && record.Tool.Tooled != 0) {
    CustomShapeSnapOutline(file, record);
    return;
  }
  switch (type) {
    case core::TypeLineProfile:
    case core::TypeArcProfile: DecomposeProfile(file, record); return;
    case core::TypeCircle: CircleSnapOutline(file, record); return;
    case core::TypeSingleD: SingleDSnapOutline(file, record); return;
    case core::TypeDoubleD: DoubleDSnapOutline(file, record); return;
    case core::TypeObround: ObroundSnapOutline(file, record); return;
    case core::TypeRadRect: RadRectSnapOutline(file, record); return;
    case core::TypeRectangle: RectangleSnapOutline(file, record); return;
    case core::TypeCustomShape: CustomShapeSnapOutline(file, record); return;
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    case core::TypeArcPattern:
    case core::TypeDwell:
    case core::TypePartChute:
    case core::TypeProgramStop:
    case core::TypeReposition:
    case core::TypeFlipRotate: Append(file, record); return;
    default: return;  // bend, move, undefined shape, multi-part and auto-cut records write nothing
  }
}
