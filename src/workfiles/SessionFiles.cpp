#include "workfiles/SessionFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/BaseCopy.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace workfiles {

namespace {

SessionFiles& MainFiles() {
  static SessionFiles* files = new SessionFiles(MainSession);  // never destroyed: the settler may outlive statics
  return *files;
}
SessionFiles& ToolingFiles() {
  static SessionFiles* files = new SessionFiles(ToolingSession);
  return *files;
}

const StateRegistration kSessionFiles("SessionFiles", kStateLayerWorkFiles, [] {
  MainFiles().Reset();
  ToolingFiles().Reset();
});

// The mark flags of the entity records after the header cleared, as every
// side holds them: a mark is not part of the drawing a change keeps.
void ClearMarks(ChangeSide& side, int length) {
  if (length != core::kEntityRecordSize) return;
  const std::size_t size = static_cast<std::size_t>(length);
  for (RecordSpan& span : side.Spans)
    for (std::size_t k = 0; k < span.Bytes.size() / size; ++k)
      if (span.First + static_cast<long>(k) >= 2)
        core::PutInt16LE(span.Bytes.data() + k * size + RecordStore::kMarkFlagOffset, 0);
}

// The side of the file as the store holds it now for the records of
// `before` (those it still has) and every record past its old end.
bool AfterSide(RecordStore& store, const ChangeSide& before, ChangeSide& after) {
  const long length = store.RecordLength();
  after.FileSize = static_cast<std::uint64_t>(store.RecordCount()) * static_cast<std::uint64_t>(length);
  const long count = store.RecordCount();
  const long oldCount = static_cast<long>(before.FileSize / static_cast<std::uint64_t>(length));
  std::vector<std::pair<long, long>> ranges;  // [first, end)
  for (const RecordSpan& span : before.Spans) {
    const long end = std::min(count + 1, span.First + static_cast<long>(span.Bytes.size() / length));
    if (end > span.First) ranges.emplace_back(span.First, end);
  }
  if (count > oldCount) ranges.emplace_back(oldCount + 1, count + 1);
  for (const auto& [first, end] : ranges) {
    if (!after.Spans.empty() &&
        after.Spans.back().First + static_cast<long>(after.Spans.back().Bytes.size() / length) == first) {
      std::vector<std::uint8_t> more;
      if (!store.GetRange(first, end - first, more)) return false;
      after.Spans.back().Bytes.insert(after.Spans.back().Bytes.end(), more.begin(), more.end());
      continue;
    }
    RecordSpan span;
    span.First = first;
    if (!store.GetRange(first, end - first, span.Bytes)) return false;
    after.Spans.push_back(std::move(span));
  }
  return true;
}

}  // namespace

bool SessionFiles::FinishOwedBase() { return base_.empty() || FinishBaseCopyNow(BaseStem(Prefix(), base_)); }

SessionFiles& SessionFilesOf(const EditSession& s) { return &s == &ToolingSession ? ToolingFiles() : MainFiles(); }

bool SessionFiles::Main() const { return &s_ == &MainSession; }

std::string SessionFiles::Prefix() const { return UndoSetOf(s_).Prefix; }

RecordStore& SessionFiles::Store() const {
  WorkFileOf(s_);  // opened when it is not
  return &s_ == &ToolingSession ? WorkFiles.ITool : WorkFiles.Main;
}

void SessionFiles::Begin(bool clearRedo) {
  // A change still open (its end never asked for) stands as its own step,
  // as every checkpoint is one: its writes are in the work file already.
  if (open_.Open && !End()) Drop();
  RecordStore& store = Store();
  open_ = Open{};
  open_.Open = true;
  open_.ClearsRedo = clearRedo;
  open_.FailedWrites = store.FailedWrites();
  open_.MarkedCount = s_.MarkedCount;
  open_.BendFilesKnown = UndoSetOf(s_).BendFiles;
  if (open_.BendFilesKnown) open_.BendFiles = ReadBendFiles(WorkStemOf(s_));
  // A drawing replaced whole during the change keeps the drawing it
  // replaces as the before side's whole file.
  store.BeginCapture(WholeFilePath(Prefix(), next_, /*before=*/true));
}

bool SessionFiles::TakeBefore(ChangeSide& before) {
  RecordStore& store = Store();
  // The room of records the change cut off is kept until it stands: a drop
  // writes them back into it.
  if (!store.EndCapture(before, /*keepRoom=*/true)) return false;
  before.BendFilesKnown = open_.BendFilesKnown;
  before.BendFiles = open_.BendFiles;
  return true;
}

bool SessionFiles::End() {
  if (!open_.Open) return true;
  RecordStore& store = Store();
  Change change;
  change.Number = next_;
  change.Parent = current_;
  change.RecordLength = store.RecordLength();
  if (!store.Capturing()) {
    // The store was closed or opened again since the checkpoint: what the
    // change went over is not known, and no step of it can be kept.
    open_ = Open{};
    return false;
  }
  ChangeSide before;
  TakeBefore(before);
  if (!before.WholeFile.empty()) {
    // The work file as the change left it is kept whole beside it.
    change.After.WholeFile = WholeFilePath(Prefix(), change.Number, /*before=*/false);
    change.After.FileSize = static_cast<std::uint64_t>(std::max(0LL, platform::FileSize(store.Path())));
    if (!store.WriteCopy(change.After.WholeFile)) {
      platform::DeleteFile(platform::ResolvePath(change.After.WholeFile));
      heldBefore_ = std::move(before);
      held_ = true;
      return false;
    }
  } else if (!AfterSide(store, before, change.After)) {
    heldBefore_ = std::move(before);
    held_ = true;
    return false;
  }
  change.After.BendFilesKnown = open_.BendFilesKnown;
  if (open_.BendFilesKnown) change.After.BendFiles = ReadBendFiles(WorkStemOf(s_));
  change.Before = before;
  ClearMarks(change.Before, change.RecordLength);
  ClearMarks(change.After, change.RecordLength);
  if (!WriteChangeFile(ChangeFilePath(Prefix(), change.Number), change)) {
    if (!change.After.WholeFile.empty()) platform::DeleteFile(platform::ResolvePath(change.After.WholeFile));
    heldBefore_ = std::move(before);
    held_ = true;
    return false;
  }
  // The stacks as they were, for a change whose index cannot be written:
  // it does not stand, and the drop takes it back.
  const Kept kept = Keep();
  ++next_;
  std::vector<std::uint64_t> gone;
  if (open_.ClearsRedo) gone = std::exchange(redo_, {});
  undo_.push_back(change.Number);
  current_ = change.Number;
  const std::size_t limit = static_cast<std::size_t>(std::max(1, s_.GenerationLimit));
  while (undo_.size() > limit) {
    floor_ = undo_.front();
    gone.push_back(undo_.front());
    undo_.erase(undo_.begin());
  }
  const std::string afterWhole = change.After.WholeFile;
  std::vector<Change> written;
  written.push_back(std::move(change));
  if (!Told(std::move(written))) {
    PutBack(kept);
    platform::DeleteFile(platform::ResolvePath(ChangeFilePath(Prefix(), kept.Next)));
    if (!afterWhole.empty()) platform::DeleteFile(platform::ResolvePath(afterWhole));
    heldBefore_ = std::move(before);
    held_ = true;
    return false;
  }
  open_ = Open{};
  heldBefore_ = ChangeSide{};
  held_ = false;
  store.ApplyDeferredCut();
  LetGo(gone);
  return true;
}

bool SessionFiles::Drop() {
  if (!open_.Open) return false;
  RecordStore& store = Store();
  ChangeSide before;
  if (store.Capturing()) {
    TakeBefore(before);
  } else if (held_) {
    before = std::move(heldBefore_);
  } else {
    open_ = Open{};
    return false;
  }
  heldBefore_ = ChangeSide{};
  held_ = false;
  bool written = true;
  if (!before.WholeFile.empty()) {
    // The drawing replaced is put back by a rename: no room is needed.
    const std::string whole = platform::ResolvePath(before.WholeFile);
    written = platform::RenameFile(whole, store.Path()) && store.ReloadIfReplaced();
    if (!written) platform::DeleteFile(whole);
  } else {
    written = store.WriteSide(before);
  }
  store.ApplyDeferredCut();
  // Records that could not be written back stay as the change left them,
  // and so does the marked count the change gave them.
  if (written) s_.MarkedCount = open_.MarkedCount;
  if (written && before.BendFilesKnown) written = WriteBendFiles(WorkStemOf(s_), before.BendFiles);
  open_ = Open{};
  // The index names the state it named: the drawing is that again, and
  // nothing of the session's files changes.
  return written;
}

void SessionFiles::Discard() {
  if (!open_.Open) return;
  ChangeSide before;
  if (Store().Capturing()) TakeBefore(before);
  Store().ApplyDeferredCut();
  if (!before.WholeFile.empty()) platform::DeleteFile(platform::ResolvePath(before.WholeFile));
  open_ = Open{};
  heldBefore_ = ChangeSide{};
  held_ = false;
}

bool SessionFiles::WriteSideAndBends(const ChangeSide& side) {
  if (!Store().WriteSide(side)) return false;
  return !side.BendFilesKnown || WriteBendFiles(WorkStemOf(s_), side.BendFiles);
}

void SessionFiles::ClearWorkMarks() {
  RecordStore& store = Store();
  if (!store.HasMarks()) return;
  std::vector<long> marked;
  store.MarkedRecords(marked);
  std::vector<std::int16_t> zeros;
  for (std::size_t k = 0; k < marked.size();) {
    std::size_t e = k + 1;
    while (e < marked.size() && marked[e] == marked[e - 1] + 1) ++e;
    zeros.assign(e - k, 0);
    store.WriteMarkFlags(marked[k], zeros.data(), zeros.size());
    k = e;
  }
}

SessionFiles::Step SessionFiles::Move(bool undo, const std::function<bool()>& afterWrite) {
  if (open_.Open && !End()) {
    Drop();
    return Step::Failed;
  }
  std::vector<std::uint64_t>& from = undo ? undo_ : redo_;
  std::vector<std::uint64_t>& to = undo ? redo_ : undo_;
  if (from.empty()) return Step::None;
  const std::uint64_t number = from.back();
  Change change;
  if (!ReadChangeFile(ChangeFilePath(Prefix(), number), change) || change.Number != number)
    return Step::Failed;
  const ChangeSide& side = undo ? change.Before : change.After;
  // A whole side takes the work file's place: a base still owed is copied
  // whole first, from the work file it copies (after a kill the copy could
  // not be finished from another), and an import's after side, the base's
  // second name, is made with it.
  if (!side.WholeFile.empty() && !FinishOwedBase()) return Step::Failed;
  // What the step writes over is kept, to be put back exactly should a
  // write of it fail.
  RecordStore& store = Store();
  ChangeSide back;
  back.BendFilesKnown = side.BendFilesKnown;
  if (back.BendFilesKnown) back.BendFiles = ReadBendFiles(WorkStemOf(s_));
  store.BeginCapture();
  const auto putBack = [&] {
    ChangeSide held;
    store.EndCapture(held);
    store.WriteSide(held);
    if (back.BendFilesKnown) WriteBendFiles(WorkStemOf(s_), back.BendFiles);
    return Step::Failed;
  };
  if (!WriteSideAndBends(side)) return putBack();
  // Neither side holds a mark: the drawing given back has none.
  ClearWorkMarks();
  if (afterWrite && !afterWrite()) return putBack();
  const std::uint64_t oldCurrent = current_;
  from.pop_back();
  to.push_back(number);
  current_ = undo ? change.Parent : change.Number;
  if (!Told({})) {
    to.pop_back();
    from.push_back(number);
    current_ = oldCurrent;
    return putBack();
  }
  ChangeSide done;
  store.EndCapture(done);
  return Step::Done;
}

SessionFiles::Step SessionFiles::Undo(const std::function<bool()>& afterWrite) { return Move(true, afterWrite); }
SessionFiles::Step SessionFiles::Redo(const std::function<bool()>& afterWrite) { return Move(false, afterWrite); }

void SessionFiles::Clear() {
  if (open_.Open) Discard();
  floor_ = current_;
  LetGo(std::exchange(undo_, {}));
  Told({});
}

void SessionFiles::ClearRedo() {
  LetGo(std::exchange(redo_, {}));
  Told({});
}

bool SessionFiles::StartSession(std::uint64_t session, const std::string& base, const std::string& wholeBeforeStem) {
  if (open_.Open) Discard();
  std::vector<Change> written;
  std::uint64_t baseIsAfterOf = 0;
  if (!wholeBeforeStem.empty()) {
    RecordStore& store = Store();
    const std::string from = platform::ResolvePath(wholeBeforeStem + ".drw");
    const long long size = platform::FileSize(from);
    if (size < 0 || !store.IsOpen()) return false;
    Change change;
    change.Number = next_;
    change.Parent = 0;
    change.RecordLength = store.RecordLength();
    change.Before.FileSize = static_cast<std::uint64_t>(size);
    change.Before.WholeFile = WholeFilePath(Prefix(), change.Number, /*before=*/true);
    change.After.FileSize = static_cast<std::uint64_t>(std::max(0LL, platform::FileSize(store.Path())));
    change.After.WholeFile = WholeFilePath(Prefix(), change.Number, /*before=*/false);
    const std::string beforePath = platform::ResolvePath(change.Before.WholeFile);
    const std::string afterPath = platform::ResolvePath(change.After.WholeFile);
    if (!platform::RenameFile(from, beforePath)) return false;
    // The session's base holds the work file as it stands (written just
    // before, or owed: copied after, BaseCopy.h, taking this second name
    // once whole): the after side is a second name of it, no copy. The
    // settler is told so, and gives the base a file of its own before it
    // first writes into it, so the two stay alike.
    const std::string basePath = base.empty() ? std::string() : platform::ResolvePath(BaseStem(Prefix(), base) + ".drw");
    const bool linked = !basePath.empty() &&
                        (NameOwedBaseAlso(basePath, afterPath) ||
                         (platform::IdentityOfPath(basePath).Size == static_cast<long long>(change.After.FileSize) &&
                          platform::LinkFile(basePath, afterPath)));
    if ((!linked && !store.WriteCopy(change.After.WholeFile)) ||
        !WriteChangeFile(ChangeFilePath(Prefix(), change.Number), change)) {
      platform::DeleteFile(afterPath);
      platform::RenameFile(beforePath, from);
      return false;
    }
    ++next_;
    if (linked) baseIsAfterOf = change.Number;
    written.push_back(std::move(change));
  }
  // The old session as it stands, for a new one whose index cannot be
  // written: the index on disk still names the old one, which stays.
  const Kept kept = Keep();
  std::vector<std::uint64_t> gone = std::exchange(undo_, {});
  for (const std::uint64_t n : redo_) gone.push_back(n);
  redo_.clear();
  session_ = session;
  base_ = base;
  current_ = floor_ = began_ = 0;
  Change first;
  if (!written.empty()) {
    // The base was written from the work file as it stands: it holds the
    // first change's after side, whether or not it is a second name of it.
    first = written.front();
    undo_.push_back(first.Number);
    current_ = began_ = first.Number;
  }
  if (!Told(std::move(written), baseIsAfterOf)) {
    PutBack(kept);
    if (first.Number != 0) {
      // The drawing written aside goes back to its place.
      platform::DeleteFile(platform::ResolvePath(ChangeFilePath(Prefix(), first.Number)));
      platform::DeleteFile(platform::ResolvePath(first.After.WholeFile));
      platform::RenameFile(platform::ResolvePath(first.Before.WholeFile),
                           platform::ResolvePath(wholeBeforeStem + ".drw"));
    }
    return false;
  }
  LetGo(gone);
  return true;
}

SessionIndex SessionFiles::Index() const {
  SessionIndex index;
  index.Session = session_;
  index.Base = base_;
  index.Began = began_;
  index.Current = current_;
  index.Floor = undo_.empty() ? current_ : floor_;
  index.Next = next_;
  index.Undo = undo_;
  index.Redo = redo_;
  index.Count = count_;
  // The main drawing's name goes with its records: a recovery gives both.
  if (Main()) index.Named = DrawingName{::Drawing.JobName, ::Drawing.JobPath, Config.JobSubDir};
  return index;
}

void SessionFiles::PutBack(const Kept& kept) {
  undo_ = kept.Undo;
  redo_ = kept.Redo;
  current_ = kept.Current;
  floor_ = kept.Floor;
  next_ = kept.Next;
  session_ = kept.Session;
  began_ = kept.Began;
  base_ = kept.Base;
}

void SessionFiles::LetGo(const std::vector<std::uint64_t>& numbers) {
  // The main drawing's settler removes what no path from its base needs.
  if (Main() || numbers.empty()) return;
  const std::string prefix = Prefix();
  for (const std::uint64_t n : numbers) {
    platform::DeleteFile(platform::ResolvePath(ChangeFilePath(prefix, n)));
    for (const bool before : {true, false})
      platform::DeleteFile(platform::ResolvePath(WholeFilePath(prefix, n, before)));
  }
}

bool SessionFiles::TellName() { return Told({}); }

bool SessionFiles::Told(std::vector<Change> written, std::uint64_t baseIsAfterOf) {
  if (!Main() || base_.empty()) return true;
  ++count_;
  const SessionIndex index = Index();
  if (!WriteSessionIndex(SessionIndexPath(Prefix()), index)) {
    --count_;
    return false;
  }
  MainSessionSettler().Tell(index, std::move(written), baseIsAfterOf);
  return true;
}

void SessionFiles::Reset() {
  undo_.clear();
  redo_.clear();
  current_ = floor_ = began_ = 0;
  session_ = 0;
  count_ = 0;
  base_.clear();
  open_ = Open{};
  heldBefore_ = ChangeSide{};
  held_ = false;
}

}  // namespace workfiles
