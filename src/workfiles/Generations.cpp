#include "workfiles/Generations.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <vector>

#include "core/Bytes.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/SettingsText.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/WorkFiles.h"

namespace workfiles {

namespace {

constexpr int kScratchGeneration = 0;
constexpr int kMarkFlagOffset = RecordStore::kMarkFlagOffset;
// Records scanned at once when the marks of a copy are cleared.
constexpr long kScanChunk = 2048;

// The origins known of each set's generations, by the set's prefix and the
// generation's number; kept with every rename of the set's files.
std::map<std::string, std::map<int, GenerationOrigin>> origins;

const StateRegistration kGenerationOrigins("GenerationOrigins", kStateLayerWorkFiles, [] { origins.clear(); });

// The files of one generation as listed: every name, and which of them are
// its drawing files (".drw" and, for sets that carry them, bend files).
struct GenerationFiles {
  std::vector<std::string> All;
  std::vector<std::string> DrawingExtensions;  // "drw" first when present
  std::vector<std::string> DrawingNames;       // their names as listed, in the same order
  std::vector<std::string> Others;             // the names that are not drawing files
  bool HasDrawing = false;
  // What is left under the generation's names once its drawing files have
  // moved to another number: its other files, or all when it has no drawing.
  const std::vector<std::string>& LeftBehind() const { return HasDrawing ? Others : All; }
};

// A set's files are named by its prefix's name part. A prefix without one
// (empty, or a bare folder) names no files: nothing is listed or deleted
// under it, since every file of the folder would match.
bool Named(const GenerationSet& set) { return !NameOf(set.Prefix).empty(); }

// Lists the set's folder once: generation number -> its files.
std::map<int, GenerationFiles> ListGenerations(const GenerationSet& set) {
  std::map<int, GenerationFiles> gens;
  if (!Named(set)) return gens;
  const std::string base = NameOf(set.Prefix);
  for (const auto& name : platform::ListFiles(FolderOf(set.Prefix), base + "*")) {
    if (name.size() < base.size() + 3 || !SameName(name.substr(0, base.size()), base)) continue;
    const char d1 = name[base.size()], d2 = name[base.size() + 1];
    if (!std::isdigit(static_cast<unsigned char>(d1)) || !std::isdigit(static_cast<unsigned char>(d2)))
      continue;
    if (name.size() > base.size() + 2 && name[base.size() + 2] != '.') continue;
    const int n = (d1 - '0') * 10 + (d2 - '0');
    auto& g = gens[n];
    g.All.push_back(name);
    const std::string ext = name.substr(base.size() + 3);
    const bool plainExtension = !ext.empty() && core::FileExtension(name) == ext;
    if (plainExtension && SameName(ext, "drw")) {
      g.HasDrawing = true;
      g.DrawingExtensions.insert(g.DrawingExtensions.begin(), ext);
      g.DrawingNames.insert(g.DrawingNames.begin(), name);
    } else if (!ext.empty() && ext.find('.') == std::string::npos && set.BendFiles &&
               BendNumberOfExtension(ext) > 0) {
      // A bend file's extension is "b" and the bend number, of any length.
      g.DrawingExtensions.push_back(ext);
      g.DrawingNames.push_back(name);
    } else {
      g.Others.push_back(name);
    }
  }
  return gens;
}

bool DeleteNames(const std::string& folder, const std::vector<std::string>& names) {
  bool ok = true;
  for (const auto& name : names)
    if (!platform::DeleteFile(platform::JoinPath(folder, name))) ok = false;
  return ok;
}

// As DeleteNames, for generations dropped or cleared while the user waits:
// each whole copy of the drawing gives its room back after the call, on a
// thread of its own that no command waits for.
bool DropNames(const std::string& folder, const std::vector<std::string>& names) {
  bool ok = true;
  for (const auto& name : names)
    if (!platform::DeleteFileFreeingLater(platform::JoinPath(folder, name))) ok = false;
  return ok;
}

// The open work file store whose file is at the path, if any, holding what
// the file holds now (read again first when `reload` and it was replaced).
RecordStore* StoreOfPath(const std::string& path, bool reload = true) {
  const std::string host = platform::ResolvePath(path);
  for (RecordStore* store : {&WorkFiles.Main, &WorkFiles.ITool}) {
    if (!store->IsOpen() || store->Path() != host || store->RecordLength() != core::kEntityRecordSize) continue;
    if (reload) store->ReloadIfReplaced();
    return store;
  }
  return nullptr;
}

// Clears the mark flags of records 2 to `recordCount` of a drawing file,
// rewriting only the chunks that held a set one, each in one write. With
// the store that holds the bytes the file was copied from, the marks are
// found in memory and the copy is not read.
bool ClearMarks(const std::string& path, long recordCount, const RecordStore* source) {
  if (recordCount < 2) return true;
  if (source != nullptr) {
    // The store knows whether any record is marked at all.
    if (!source->HasMarks()) return true;
    // Only the records the store holds.
    while (recordCount >= 2 && source->RawRecord(recordCount) == nullptr) --recordCount;
    platform::RecordFile file;
    bool opened = false;
    bool ok = true;
    std::vector<std::uint8_t> chunk;
    for (long first = 2; first <= recordCount; first += kScanChunk) {
      const long count = std::min(kScanChunk, recordCount - first + 1);
      bool marked = false;
      for (long i = 0; i < count && !marked; ++i) {
        marked = core::GetInt16LE(source->RawRecord(first + i) + kMarkFlagOffset) != 0;
      }
      if (!marked) continue;
      if (!opened && !(opened = file.Open(path, core::kEntityRecordSize))) return false;
      chunk.resize(static_cast<std::size_t>(count) * core::kEntityRecordSize);
      for (long i = 0; i < count; ++i) {
        const std::uint8_t* p = source->RawRecord(first + i);
        std::uint8_t* q = chunk.data() + i * core::kEntityRecordSize;
        std::copy(p, p + core::kEntityRecordSize, q);
        core::PutInt16LE(q + kMarkFlagOffset, 0);
      }
      if (!file.PutRange(first, chunk)) ok = false;
    }
    if (opened) file.Flush();
    return ok;
  }
  platform::RecordFile file;
  if (!file.Open(path, core::kEntityRecordSize)) return false;
  std::vector<std::uint8_t> chunk;
  bool ok = true;
  for (long first = 2; first <= recordCount; first += kScanChunk) {
    const long count = std::min(kScanChunk, recordCount - first + 1);
    if (!file.GetRange(first, count, chunk)) return false;
    bool cleared = false;
    for (long i = 0; i < count; ++i) {
      std::uint8_t* p = chunk.data() + i * core::kEntityRecordSize;
      if (core::GetInt16LE(p + kMarkFlagOffset) == 0) continue;
      core::PutInt16LE(p + kMarkFlagOffset, 0);
      cleared = true;
    }
    if (cleared && !file.PutRange(first, chunk)) ok = false;
  }
  file.Flush();
  return ok;
}

// Moves the generations after a newest one that is gone down by one, up to
// the first gap, their origins with them (the newest one's goes). By
// renames, each taken back should one fail: the generations then stay
// whole where they were, behind the gap at 01, which the set's next use
// closes.
bool ShiftDown(const GenerationSet& set, const std::map<int, GenerationFiles>& gens) {
  const std::string folder = FolderOf(set.Prefix);
  std::map<int, GenerationOrigin>& known = origins[set.Prefix];
  known.erase(1);
  std::vector<std::pair<std::string, std::string>> moved;
  int last = 1;  // the last generation moved down
  for (int n = 2; n <= set.Limit + 1; ++n) {
    auto it = gens.find(n);
    if (it == gens.end() || !it->second.HasDrawing) {
      if (it != gens.end()) DeleteNames(folder, it->second.All);
      break;
    }
    const std::string to = NameOf(GenerationStem(set.Prefix, n - 1));
    const GenerationFiles& files = it->second;
    for (std::size_t i = 0; i < files.DrawingNames.size(); ++i) {
      const std::string name = to + "." + files.DrawingExtensions[i];
      if (!platform::RenameListedFile(folder, files.DrawingNames[i], name)) {
        for (auto m = moved.rbegin(); m != moved.rend(); ++m) platform::RenameListedFile(folder, m->second, m->first);
        return false;
      }
      moved.emplace_back(files.DrawingNames[i], name);
    }
    last = n;
  }
  for (int n = 2; n <= last; ++n) {
    auto o = known.find(n);
    if (o != known.end()) {
      known[n - 1] = o->second;
      known.erase(n);
    }
    for (const auto& name : gens.at(n).LeftBehind()) platform::DeleteFile(platform::JoinPath(folder, name));
  }
  return true;
}

// Lists the set's generations, a gap at 01 (a shift down cut short) closed
// first; false when it could not be.
bool ListClosingNewestGap(const GenerationSet& set, std::map<int, GenerationFiles>& gens) {
  gens = ListGenerations(set);
  const auto first = gens.find(1), second = gens.find(2);
  if ((first != gens.end() && first->second.HasDrawing) || second == gens.end() || !second->second.HasDrawing)
    return true;
  if (first != gens.end()) DeleteNames(FolderOf(set.Prefix), first->second.All);
  if (!ShiftDown(set, gens)) return false;
  gens = ListGenerations(set);
  return true;
}

// Puts a drawing's files in place of another's as ReplaceDrawing does, whole
// or not at all: the target's files keep a second name meanwhile (hard
// links), so that a move cut short after the ".drw" file went in is taken
// back by renames. Without the second names (a file system that cannot
// link) the files are moved as ReplaceDrawing moves them.
bool MoveDrawingIn(const std::string& fromStem, const std::string& toStem, bool bendFiles) {
  const std::vector<std::string> brought = bendFiles ? BendExtensionsOfStem(fromStem) : std::vector<std::string>{};
  const std::vector<std::string> held = bendFiles ? BendExtensionsOfStem(toStem) : std::vector<std::string>{};
  if (brought.empty() && held.empty()) return platform::RenameFile(fromStem + ".drw", toStem + ".drw");
  const std::string aside = toStem + "Old";
  DeleteFilesOfStem(aside);
  std::vector<std::string> linked;  // the target's extensions with a second name
  const bool hadDrawing = platform::FileExists(toStem + ".drw");
  std::vector<std::string> exts;
  if (hadDrawing) exts.push_back("drw");
  exts.insert(exts.end(), held.begin(), held.end());
  for (const std::string& ext : exts) {
    if (!platform::LinkFile(toStem + "." + ext, aside + "." + ext)) {
      DeleteFilesOfStem(aside);
      return ReplaceDrawing(fromStem, toStem, bendFiles);
    }
    linked.push_back(ext);
  }
  if (!platform::RenameFile(fromStem + ".drw", toStem + ".drw")) {
    DeleteFilesOfStem(aside);
    return false;
  }
  std::vector<std::string> moved;  // the bend files brought in
  bool ok = true;
  for (const auto& ext : brought) {
    if (!platform::RenameFile(fromStem + "." + ext, toStem + "." + ext)) {
      ok = false;
      break;
    }
    moved.push_back(ext);
  }
  for (const auto& ext : ok ? held : std::vector<std::string>{}) {
    bool kept = false;
    for (const auto& b : brought) kept = kept || SameName(b, ext);
    if (!kept && !platform::DeleteFile(toStem + "." + ext)) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    // The drawing goes back whole to where it came from, and the target's
    // files back under their names.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      platform::RenameFile(toStem + "." + *it, fromStem + "." + *it);
    platform::RenameFile(toStem + ".drw", fromStem + ".drw");
    for (const auto& ext : linked) platform::RenameFile(aside + "." + ext, toStem + "." + ext);
  }
  DeleteFilesOfStem(aside);
  return ok;
}

}  // namespace

bool CopyDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles,
                 long recordCount, bool writeOver) {
  std::vector<std::string> copied;
  // A work file open in its store is written from the bytes held, in one
  // write, with no read of the file.
  const RecordStore* source = StoreOfPath(fromStem + ".drw");
  bool ok = source == nullptr ? platform::CopyFileTo(fromStem + ".drw", toStem + ".drw")
            : writeOver       ? source->WriteCopyOver(toStem + ".drw")
                              : source->WriteCopy(toStem + ".drw");
  copied.push_back(toStem + ".drw");  // also a part written before a failure
  if (ok && bendFiles) {
    for (const auto& ext : BendExtensionsOfStem(fromStem)) {
      copied.push_back(toStem + "." + ext);  // also a part written before a failure
      if (!platform::CopyFileTo(fromStem + "." + ext, toStem + "." + ext)) {
        ok = false;
        break;
      }
    }
  }
  if (ok) ok = ClearMarks(toStem + ".drw", recordCount, source);
  if (!ok)
    for (const auto& path : copied) platform::DeleteFile(path);
  return ok;
}

bool RenameDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles) {
  bool ok = platform::RenameFile(fromStem + ".drw", toStem + ".drw");
  if (ok && bendFiles)
    for (const auto& ext : BendExtensionsOfStem(fromStem))
      if (!platform::RenameFile(fromStem + "." + ext, toStem + "." + ext)) ok = false;
  return ok;
}

bool ReplaceDrawing(const std::string& fromStem, const std::string& toStem, bool bendFiles) {
  const std::vector<std::string> brought = bendFiles ? BendExtensionsOfStem(fromStem) : std::vector<std::string>{};
  if (!platform::RenameFile(fromStem + ".drw", toStem + ".drw")) return false;
  if (!bendFiles) return true;
  bool ok = true;
  for (const auto& ext : brought)
    if (!platform::RenameFile(fromStem + "." + ext, toStem + "." + ext)) ok = false;
  for (const auto& ext : BendExtensionsOfStem(toStem)) {
    bool kept = false;
    for (const auto& b : brought) kept = kept || SameName(b, ext);
    if (!kept && !platform::DeleteFile(toStem + "." + ext)) ok = false;
  }
  return ok;
}

bool HasGeneration(const GenerationSet& set, int n) {
  return platform::FileExists(GenerationStem(set.Prefix, n) + ".drw");
}

namespace {

// The part of a push after the new generation stands under the scratch
// number (when `haveNew`): the older ones move up and it becomes 01.
bool ShiftGenerations(const GenerationSet& set, std::map<int, GenerationFiles>& gens, const std::string& scratch,
                      bool haveNew, const std::string& keepDroppedAs = "", const GenerationOrigin* origin = nullptr);

}  // namespace

bool PushGeneration(const GenerationSet& set, const std::string& workStem, long recordCount,
                    const std::string& sameAsStem, const std::string& keepDroppedAs) {
  const std::string folder = FolderOf(set.Prefix);
  std::map<int, GenerationFiles> gens;
  if (!ListClosingNewestGap(set, gens)) return false;
  const std::string scratch = GenerationStem(set.Prefix, kScratchGeneration);
  if (gens.count(kScratchGeneration)) DeleteNames(folder, gens[kScratchGeneration].All);

  // The copy comes first: when it fails nothing else has changed. A drawing
  // that holds the copy already, with no bend files on either side, is
  // given the scratch name as a second name instead.
  const bool haveWork = platform::FileExists(workStem + ".drw");
  const bool linked = haveWork && !sameAsStem.empty() && BendExtensionsOfStem(workStem).empty() &&
                      BendExtensionsOfStem(sameAsStem).empty() &&
                      platform::LinkFile(sameAsStem + ".drw", scratch + ".drw");
  if (haveWork && !linked && !CopyDrawing(workStem, scratch, set.BendFiles, recordCount)) return false;
  // The copy holds what the work file's store holds now, its marks
  // cleared (for a drawing of one file: bend files are not in a store).
  GenerationOrigin origin;
  const RecordStore* store = haveWork && BendExtensionsOfStem(workStem).empty()
                                 ? StoreOfPath(workStem + ".drw", /*reload=*/false)
                                 : nullptr;
  if (store != nullptr) {
    origin.Store = store;
    origin.Changes = store->Changes();
    origin.File = platform::IdentityOfPath(platform::ResolvePath(scratch + ".drw"));
  }
  return ShiftGenerations(set, gens, scratch, haveWork, keepDroppedAs, store != nullptr ? &origin : nullptr);
}

bool PushGenerationOfBytes(const GenerationSet& set, const std::string& workStem, const std::uint8_t* header,
                           const std::uint8_t* rest, std::size_t restSize) {
  if (set.BendFiles && !BendExtensionsOfStem(workStem).empty()) return false;
  const std::string folder = FolderOf(set.Prefix);
  std::map<int, GenerationFiles> gens;
  if (!ListClosingNewestGap(set, gens)) return false;
  const std::string scratch = GenerationStem(set.Prefix, kScratchGeneration);
  if (gens.count(kScratchGeneration)) DeleteNames(folder, gens[kScratchGeneration].All);
  if (!WriteDrawingOfBytes(scratch, header, rest, restSize)) return false;
  return ShiftGenerations(set, gens, scratch, true);
}

bool WriteDrawingOfBytes(const std::string& stem, const std::uint8_t* header, const std::uint8_t* rest,
                         std::size_t restSize) {
  const std::string path = platform::ResolvePath(stem + ".drw");
  platform::DirectFile file;
  bool ok = platform::DeleteFile(path) && file.Open(path);
  ok = ok && file.WriteAt(0, header, core::kEntityRecordSize) &&
       (restSize == 0 || file.WriteAt(core::kEntityRecordSize, rest, restSize));
  file.Close();
  if (!ok) platform::DeleteFile(path);
  return ok;
}

struct DrawingPieceWriter::File {
  std::string Path;
  platform::DirectFile Handle;
  std::atomic<bool> Ok{false};
  bool Finished = false;
};

DrawingPieceWriter::DrawingPieceWriter(const std::string& stem, const std::uint8_t* header, std::size_t records)
    : file_(new File) {
  file_->Path = platform::ResolvePath(stem + ".drw");
  // A file there with no other name (a copy kept to be written over) is
  // written over, its room and pages used again, and cut to the drawing;
  // any other is deleted first.
  const long long size = static_cast<long long>((records + 1) * core::kEntityRecordSize);
  const bool over = platform::LinkCountOfPath(file_->Path) == 1;
  bool ok = (over || platform::DeleteFile(file_->Path)) && file_->Handle.Open(file_->Path);
  if (ok && over)
    ok = file_->Handle.LinkCount() == 1 && file_->Handle.Size() >= 0 &&
         (file_->Handle.Size() <= size || file_->Handle.Resize(size));
  // The room for the whole file is given first (a hint: without it the
  // pieces find their room as they are written).
  file_->Ok = ok && file_->Handle.WriteAt(0, header, core::kEntityRecordSize);
}

DrawingPieceWriter::~DrawingPieceWriter() {
  if (!file_->Finished) {
    file_->Ok = false;
    Finish();
  }
  delete file_;
}

void DrawingPieceWriter::Write(std::size_t first, const std::uint8_t* bytes, std::size_t count) {
  if (count == 0 || !file_->Ok.load(std::memory_order_relaxed)) return;
  const long long at = static_cast<long long>((first + 1) * core::kEntityRecordSize);
  if (!file_->Handle.WriteAt(at, bytes, count * core::kEntityRecordSize)) file_->Ok = false;
}

bool DrawingPieceWriter::Finish() {
  file_->Finished = true;
  file_->Handle.Close();
  if (!file_->Ok) platform::DeleteFile(file_->Path);
  return file_->Ok;
}

bool AdoptGeneration(const GenerationSet& set, const std::string& stem) {
  if (!platform::FileExists(stem + ".drw")) return false;
  const std::string folder = FolderOf(set.Prefix);
  auto gens = ListGenerations(set);
  const auto first = gens.find(1), second = gens.find(2);
  if ((first == gens.end() || !first->second.HasDrawing) && second != gens.end() && second->second.HasDrawing) {
    // The gap at 01 that a shift down cut short left is filled: the older
    // generations stay where they are.
    if (first != gens.end()) DeleteNames(folder, first->second.All);
    const std::string newest = GenerationStem(set.Prefix, 1);
    if (!platform::RenameFile(stem + ".drw", newest + ".drw")) return false;
    if (set.BendFiles)
      for (const auto& ext : BendExtensionsOfStem(stem)) platform::RenameFile(stem + "." + ext, newest + "." + ext);
    origins[set.Prefix].erase(1);
    return true;
  }
  const std::string scratch = GenerationStem(set.Prefix, kScratchGeneration);
  if (gens.count(kScratchGeneration)) DeleteNames(folder, gens[kScratchGeneration].All);
  // Renames need no room: the drawing is whole under one name or the other.
  if (!platform::RenameFile(stem + ".drw", scratch + ".drw")) return false;
  if (set.BendFiles)
    for (const auto& ext : BendExtensionsOfStem(stem)) platform::RenameFile(stem + "." + ext, scratch + "." + ext);
  return ShiftGenerations(set, gens, scratch, true);
}

namespace {

bool ShiftGenerations(const GenerationSet& set, std::map<int, GenerationFiles>& gens, const std::string& scratch,
                      bool haveNew, const std::string& keepDroppedAs, const GenerationOrigin* origin) {
  const std::string folder = FolderOf(set.Prefix);
  // The origins follow their generations: those dropped go, and the others
  // move up with them once every rename is made.
  std::map<int, GenerationOrigin>& known = origins[set.Prefix];
  for (auto it = known.begin(); it != known.end();) it = it->first >= set.Limit ? known.erase(it) : std::next(it);
  const bool haveWork = haveNew;
  bool ok = true;
  // Drop what lies at or beyond the limit, then move each generation up by
  // one from the oldest end; a missing generation leaves a gap that moves up
  // with the others. One dropped ".drw" file with no other name may be kept
  // under `keepDroppedAs` for a copy to be written over: a rename, so every
  // kept generation stays whole, and a kill meanwhile leaves at most that
  // scratch file, which the next copy writes over or deletes.
  bool kept = keepDroppedAs.empty();
  for (auto& [n, files] : gens) {
    if (n < set.Limit) continue;
    if (!kept && files.HasDrawing) {
      const std::string dropped = platform::JoinPath(folder, files.DrawingNames.front());
      if (platform::LinkCountOfPath(platform::ResolvePath(dropped)) == 1 &&
          platform::RenameFile(dropped, keepDroppedAs + ".drw")) {
        kept = true;
        std::vector<std::string> rest;
        for (const auto& name : files.All)
          if (name != files.DrawingNames.front()) rest.push_back(name);
        if (!DeleteNames(folder, rest)) ok = false;
        continue;
      }
    }
    if (!DropNames(folder, files.All)) ok = false;
  }
  // The renames made, so that a failed one takes every one before it back:
  // the set is then as it was, and the new generation goes.
  std::vector<std::pair<std::string, std::string>> moved;
  const auto move = [&](const std::string& from, const std::string& to) {
    if (!platform::RenameListedFile(folder, from, to)) return false;
    moved.emplace_back(from, to);
    return true;
  };
  const auto takeBack = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) platform::RenameListedFile(folder, it->second, it->first);
    if (haveWork) DeleteFilesOfStem(scratch);
    return false;
  };
  for (int n = set.Limit - 1; n >= 1; --n) {
    auto it = gens.find(n);
    if (it == gens.end() || !it->second.HasDrawing) continue;
    const std::string to = NameOf(GenerationStem(set.Prefix, n + 1));
    const GenerationFiles& files = it->second;
    for (std::size_t i = 0; i < files.DrawingNames.size(); ++i)
      if (!move(files.DrawingNames[i], to + "." + files.DrawingExtensions[i])) return takeBack();
  }
  if (haveWork) {
    const std::string first = NameOf(GenerationStem(set.Prefix, 1));
    if (!move(NameOf(scratch) + ".drw", first + ".drw")) return takeBack();
    if (set.BendFiles)
      for (const auto& ext : BendExtensionsOfStem(scratch))
        if (!move(NameOf(scratch) + "." + ext, first + "." + ext)) return takeBack();
  }
  std::map<int, GenerationOrigin> movedUp;
  for (const auto& [n, o] : known) {
    auto it = gens.find(n);
    if (it != gens.end() && it->second.HasDrawing) movedUp[n + 1] = o;
  }
  if (haveWork && origin != nullptr) movedUp[1] = *origin;
  known.swap(movedUp);
  // Whatever else a generation held does not travel.
  for (int n = set.Limit - 1; n >= 1; --n) {
    auto it = gens.find(n);
    if (it == gens.end()) continue;
    for (const auto& name : it->second.LeftBehind()) platform::DeleteFile(platform::JoinPath(folder, name));
  }
  return ok;
}

}  // namespace

PopResult PopGeneration(const GenerationSet& set, const std::string& workStem) {
  const std::string folder = FolderOf(set.Prefix);
  std::map<int, GenerationFiles> gens;
  if (!ListClosingNewestGap(set, gens)) return PopResult::NotMoved;
  auto first = gens.find(1);
  if (first == gens.end() || !first->second.HasDrawing) return PopResult::NotMoved;
  const std::string newest = GenerationStem(set.Prefix, 1);

  // The generation's files are renamed over the work files, so the work
  // drawing is whole at every moment.
  if (!platform::FileExists(newest + ".drw")) return PopResult::NotMoved;
  if (!MoveDrawingIn(newest, workStem, set.BendFiles)) return PopResult::NotMoved;
  for (const auto& name : first->second.LeftBehind()) platform::DeleteFile(platform::JoinPath(folder, name));

  // Move the older generations down by one, up to the first gap.
  return ShiftDown(set, gens) ? PopResult::Moved : PopResult::MovedNotShifted;
}

bool HasNewestGeneration(const GenerationSet& set) { return HasGeneration(set, 1) || HasGeneration(set, 2); }

bool NewestGenerationOrigin(const GenerationSet& set, GenerationOrigin& origin) {
  auto known = origins.find(set.Prefix);
  if (known == origins.end()) return false;
  auto o = known->second.find(1);
  if (o == known->second.end()) return false;
  auto gens = ListGenerations(set);
  auto first = gens.find(1);
  if (first == gens.end() || !first->second.HasDrawing || first->second.All.size() != 1) return false;
  const std::string path = platform::ResolvePath(GenerationStem(set.Prefix, 1) + ".drw");
  if (!(platform::IdentityOfPath(path) == o->second.File) || platform::LinkCountOfPath(path) != 1) return false;
  origin = o->second;
  return true;
}

bool TakeOutNewestGeneration(const GenerationSet& set, const std::string& toStem) {
  if (!platform::RenameFileFreeingReplaced(GenerationStem(set.Prefix, 1) + ".drw", toStem + ".drw")) return false;
  origins[set.Prefix].erase(1);
  return true;
}

bool PutBackNewestGeneration(const GenerationSet& set, const std::string& fromStem, const GenerationOrigin& origin) {
  if (!platform::RenameFile(fromStem + ".drw", GenerationStem(set.Prefix, 1) + ".drw")) return false;
  origins[set.Prefix][1] = origin;
  return true;
}

bool CloseNewestGap(const GenerationSet& set) {
  auto gens = ListGenerations(set);
  if (gens.count(1) && gens[1].HasDrawing) return false;
  if (gens.count(1)) DeleteNames(FolderOf(set.Prefix), gens[1].All);
  return ShiftDown(set, gens);
}

bool DiscardNewestGeneration(const GenerationSet& set) {
  const std::string scratch = GenerationStem(set.Prefix, kScratchGeneration);
  const bool popped = PopGeneration(set, scratch) != PopResult::NotMoved;
  DeleteFilesOfStem(scratch);
  return popped;
}

void ClearGenerations(const GenerationSet& set) {
  origins.erase(set.Prefix);
  if (!Named(set)) return;
  const std::string folder = FolderOf(set.Prefix);
  DropNames(folder, platform::ListFiles(folder, NameOf(set.Prefix) + "*.*"));
}

bool FilesAside::Move(const std::string& path, char kind) {
  const std::string to = platform::ResolvePath(stem_) + "." + kind + std::to_string(moved_.size() + 1);
  if (!platform::RenameFile(path, to)) return false;
  moved_.emplace_back(path, to);
  return true;
}

bool FilesAside::MoveGenerations(const std::vector<GenerationSet>& sets) {
  for (const GenerationSet& set : sets) {
    origins.erase(set.Prefix);
    if (!Named(set)) continue;
    const std::string folder = platform::ResolvePath(FolderOf(set.Prefix));
    for (const std::string& name : platform::ListFiles(folder, NameOf(set.Prefix) + "*.*"))
      if (!Move(platform::JoinPath(folder, name), 'g')) return false;
  }
  generationsMoved_ = true;
  return true;
}

void FilesAside::PutBack() {
  for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) platform::RenameFile(it->second, it->first);
  moved_.clear();
  generationsMoved_ = false;
}

void FilesAside::Remove() {
  for (const auto& [from, aside] : moved_) platform::DeleteFile(aside);
  moved_.clear();
}

}  // namespace workfiles
