#pragma once
// The record store of one work file: each record decoded from the file when
// first read and held decoded from then on (until it is written again), the
// type, tooling box and mark of every record kept, and every write put
// through to the file before it returns, so a program killed at any moment
// leaves on disk every record it had written. The file is the one copy of
// the records' bytes: the store holds no second one, and reads bytes back
// from the file (a block of records at a time) where they are asked for.
// The number of records is kept, not asked of the file. The bytes on disk
// are exactly those of the plain record file. A write that fails (a full
// disk) leaves the file and what is held as they were: what it wrote over is
// put back and what it added is cut off.
//
// A store is a RecordFile: whoever holds a work file as one (`ReadRecord`,
// `WriteRecord`, block reads and writes) reads and writes it through the
// store without knowing it.
//
// The work file is the program's own: nothing but its store writes it, and
// the only second name it is ever given is the one the store gives it
// itself (the way back of a capture kept whole at a close, see
// BeginCapture), which the store knows it made.
//
// Routines that replace the work file on disk by other means (a loaded
// drawing renamed over it) close the store first and open it again after,
// which reloads it. `ReloadIfReplaced`
// notices a file put in place while the store was open and reloads it.
// Nothing else writes a work file while its store has it open.
//
// Its parts, each a file of its own: the store's file opened, closed and
// read again (RecordStore.cpp); the records held, read back and decoded
// (HeldRecords.cpp), with their boxes and marks (RecordBoxes.h) and the
// count of changes readers follow (StoreChanges.h); the file writer, its
// writes put through and put back (StoreWrites.cpp), the mark flags
// (StoreMarks.cpp) and the capture of what writes go over for the way back
// (StoreCapture.cpp).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/EntityRecord.h"
#include "workfiles/BoxGrid.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/MarkFlagWriter.h"
#include "workfiles/RecordBoxes.h"
#include "workfiles/RecordRoom.h"
#include "workfiles/StoreChanges.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"

namespace workfiles {

class DrawingPieceWriter;

class RecordStore : public platform::RecordFile {
 public:
  RecordStore();
  ~RecordStore() override;

  // Opens (creating it when missing) and reads the types, boxes and marks
  // of the whole file.
  bool Open(const std::string& path, int recordLength) override;
  void Close() override;
  // Closes the store as Close does, leaving a standing copy of its file
  // unfinished (platform::DirectFile::CloseLeavingCopy): for a work file
  // that a drawing taking its place lets go of.
  void CloseLeavingCopy();
  bool IsOpen() const override { return file_.IsOpen(); }
  int RecordLength() const override { return length_; }
  const std::string& Path() const override { return path_; }

  bool Get(long n, std::vector<std::uint8_t>& bytes) override;
  bool Put(long n, const std::vector<std::uint8_t>& bytes) override;
  bool GetRange(long first, long count, std::vector<std::uint8_t>& bytes) override;
  bool PutRange(long first, const std::vector<std::uint8_t>& bytes) override;
  long Count() override { return RecordCount(); }
  bool Truncate(long n) override;
  // Every write is in the file already: nothing to do.
  void Flush() override {}

  long RecordCount() const { return length_ > 0 ? static_cast<long>(size_ / length_) : 0; }

  // Record n decoded (once, until it is written again); a record past the
  // end, or the part of one, reads as zero bytes would. Entity records only.
  const core::EntityRecord& Record(long n);
  // Decodes every record not decoded yet, a block at a time on several
  // threads: for what is about to read them all (the first redraw of a
  // drawing loaded).
  void DecodeAll();
  // The number of records held decoded.
  std::size_t DecodedRecords() const;
  // The decoded records 1 to RecordCount() side by side (record n at
  // [n - 1], where Record(n) gives it) when every one of them is held
  // decoded, as after DecodeAll; null otherwise. The pointer stands until
  // the store next reads, writes or decodes a record.
  const core::EntityRecord* DecodedRun() const;
  // True when record n is held decoded: Record reads it without the file.
  bool IsDecoded(long n) const {
    return n >= 1 && static_cast<std::size_t>(n) <= isDecoded_.size() && isDecoded_[static_cast<std::size_t>(n - 1)];
  }
  // Record n as held decoded (what Record gives), or null where it is not
  // held: a look with no call, for a walk over many records.
  const core::EntityRecord* HeldRecord(long n) const {
    return IsDecoded(n) ? &decoded_[static_cast<std::size_t>(n - 1)] : nullptr;
  }
  // Writes record n encoded; records between the end and n become zeros.
  bool WriteRecord(long n, const core::EntityRecord& record);
  // Writes the mark flags of the `count` whole records from `first` on
  // (flags[k] that of record first + k), from the first flag that changes
  // to the last, a piece of kMarkFlagPieceRecords at a time: each piece's
  // bytes from its first flag to its last read from the file, given their
  // new flags and written back (WriteFlagPieces). The records held take
  // their new flags; their boxes stand.
  // False, with the file and the records as they were, when a read or a
  // write failed or the records are not all whole records of the file.
  //
  // With `aside`, the flags of a run of at least kMarkFlagsAsideRecords
  // records (or of any run, once such a run was handed over) whose
  // records are all held decoded, with no capture running, are written
  // on a thread of their own: the records held take their new flags at
  // once, the write counts as made, and the call returns while the file
  // is written, so that the caller goes on (the rest of its walk, a
  // redraw from the records held) meanwhile. The file is asked once,
  // before the first run handed over, whether it has another name (made
  // its own then); every run after it goes to the same file. True then;
  // false, taking nothing, when that first check failed or a run handed
  // over earlier could not be written. FinishMarkFlagsAside tells how the
  // writes went; until then every read or write of the file, and every
  // change of the records held but theirs, waits for them first.
  bool WriteMarkFlags(long first, const std::int16_t* flags, std::size_t count, bool aside = false);
  static constexpr std::size_t kMarkFlagPieceRecords = workfiles::kMarkFlagPieceRecords;
  static constexpr std::size_t kMarkFlagsAsideRecords = 4096;
  // Waits for the flags handed over aside to be in the file: true when
  // every write went through (or none was handed over). False when one
  // failed (counted in FailedWrites): every flag handed over since the
  // last FinishMarkFlagsAside is then put back, in the records held and in
  // the file, as a failed WriteMarkFlags leaves them.
  bool FinishMarkFlagsAside();
  // Copies `count` records from `first` on into `out` (past the end as zero
  // bytes decode).
  void ReadRecords(long first, long count, std::vector<core::EntityRecord>& out);
  // What a block write does first with each piece of its records (`count`
  // of them from index `first` of the block), on the thread that is to
  // encode them, given the room their bytes go to next (`count` records
  // long) to use meanwhile. It may change those records, its caller's own,
  // before they are encoded: an import writes them unmirrored to a file of
  // its own from the room and then mirrors them, so that the records are
  // gone over once for both files.
  using PieceHook = std::function<void(std::size_t first, std::size_t count, std::uint8_t* room)>;
  // The threads a block of `count` records added at the end is encoded
  // and written on (and its pieces handed to a PieceHook on): 2 for a
  // large block where the process has two CPUs or more, else 1.
  static unsigned BlockWriteThreads(std::size_t count);
  // Writes records from `first` on in one write; records added at the end
  // are held decoded from then on, as their bytes give them. With `copy`, the bytes
  // written go also to that file (a copy of this one being made beside
  // it), each piece where it lies in this one (`first` 2 or more: the
  // copy has a header of its own); a write there that fails fails the
  // copy, not this write. With `before`, each piece of the records is
  // handed to it first (see PieceHook); after a failed write the rest may
  // not be.
  bool WriteRecords(long first, const std::vector<core::EntityRecord>& records, DrawingPieceWriter* copy = nullptr,
                    const PieceHook& before = nullptr);
  // The same for `count` records from `data` on. They may be those the
  // store holds in its room of decoded records (given it with
  // SwapDecodedRoom, not held decoded), when they are added at the end from
  // the place each then has (data is the room's record first - 1): each is
  // held decoded from its bytes in its own place. Records of the room
  // given otherwise are refused (false, nothing written).
  bool WriteRecords(long first, const core::EntityRecord* data, std::size_t count, DrawingPieceWriter* copy = nullptr,
                    const PieceHook& before = nullptr);

  // The type and tooling box of every record held (entry i for record
  // i + 1; a part record at the end as Record reads it), read from the
  // bytes without decoding the records when the file is read and kept up
  // with every write. Empty for records that are not entity records.
  const std::vector<core::RecordBox>& Boxes() const { return boxes_.Boxes(); }
  // The numbers of the records whose tooling box, a little widened (see
  // BoxGrid), may meet [x1, x2] x [y1, y2], ascending: a superset of those
  // whose box does. Read from a grid of the boxes kept with every write
  // (made on first use after a reload, and again when the drawing has
  // grown well past what it was made for). False, and none listed, when
  // the rectangle covers most of the drawing: every record is near then.
  bool RecordsNear(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& records) {
    return boxes_.RecordsNear(x1, y1, x2, y2, records);
  }

  // The bytes of whole record n as the file holds them, null past the end;
  // they stand until the next read of a record or bytes or the next change
  // (they are read back from the file a block of records at a time).
  const std::uint8_t* RawRecord(long n) const;
  // Counts the writes that changed the file (a write of the bytes it holds
  // already changes nothing and is not counted) and the reloads.
  unsigned long Changes() const { return changes_.Count(); }
  // Counts the writes that failed (a full disk): a change during which it
  // moved was cut short.
  unsigned long FailedWrites() const { return failedWrites_; }
  // The CPU the last thread that wrote flags aside wrote its first run on
  // (-1 before any): it goes to one other than the CPU of the walk that
  // hands it the runs, where the process has two or so.
  int FlagWriterCpu() const { return flagWriterCpu_.load(); }
  // The runs of mark flags handed over aside so far (WriteMarkFlags with
  // `aside`), whichever thread wrote them.
  unsigned long FlagRunsAside() const { return flagRunsAside_; }
  // The records changed since the change count was `changes`: every
  // record written, added or cut off since lies in first .. end - 1 (first
  // equals end when none was); a write over records the file held counts
  // only those whose bytes it changed. False when the store cannot tell: it
  // was reloaded or replaced since (or its decoded records moved).
  bool ChangedSince(unsigned long changes, long& first, long& end) const {
    return changes_.ChangedSince(changes, first, end);
  }
  // The same, each write's records apart: [first, end) of every write made
  // since, in the order made (a record may be in several); past the last
  // 64 writes, some of the older writes are each told within the span of
  // one of the next two after it, widened to hold it (the last 32 are told
  // apart). False as above.
  // Without `marks`, the writes of mark flags alone are left out (a reader
  // that reads nothing of the marks), and none may be listed then.
  bool WritesSince(unsigned long changes, std::vector<std::pair<long, long>>& writes, bool marks = true) const {
    return changes_.WritesSince(changes, writes, marks);
  }

  // Where an entity record keeps its mark flag (an int16, -1 when marked).
  static constexpr int kMarkFlagOffset = workfiles::kMarkFlagOffset;
  // True when the bytes of an entity record hold it marked.
  static bool IsMarkedRecord(const std::uint8_t* record) { return core::GetInt16LE(record + kMarkFlagOffset) != 0; }
  // True when a record after the header is marked, as far as the file holds
  // whole entity records; kept up with every write, so that a copy of an
  // unmarked drawing need not look for marks to clear.
  bool HasMarks() const { return boxes_.HasMarks(); }
  // The numbers of the marked records after the header, ascending.
  void MarkedRecords(std::vector<long>& records) const { boxes_.MarkedRecords(records); }
  // Entry i is 1 when record i + 1, after the header, holds a mark flag
  // other than 0 (0 for the header); kept up with every write, so that a
  // walk over every record's mark need not reach the records. Empty for
  // records that are not entity records.
  const std::vector<std::uint8_t>& Marks() const { return boxes_.Marks(); }

  // Copies the file's bytes to another file (made, or cut to them), from
  // file to file inside the system; false when the store is not open or
  // the file cannot be written.
  bool WriteCopy(const std::string& path) const;
  // Begins a copy of the file's bytes as they are now into `target`, made
  // in pieces while the store goes on writing (platform::StandingCopy),
  // its records' mark flags cleared (a mark is no part of the drawing a
  // change keeps; the flags' writes copy nothing ahead of them), keeping
  // the record of its pieces in `record` for a run killed part-way
  // (platform::FinishStoppedCopy); null when the store is not open or the
  // copy cannot be begun.
  std::shared_ptr<platform::StandingCopy> BeginStandingCopy(platform::DirectFile& target,
                                                            platform::DirectFile& record);
  // Replaces the whole file by `size` bytes in one step (a new file under
  // an aside name put in its place as platform::PutOwnFileInPlace puts
  // one, then opened) and takes
  // the records' types, boxes and marks from them, without reading the
  // file back. False when the new file cannot be made; the file and what
  // is held are then as they were.
  bool ReplaceContent(const std::uint8_t* data, std::size_t size);

  // Starts keeping what the store's writes go over, for the way back: from
  // here on, the first time a write, a cut or a growth reaches a record the
  // file held, that record's bytes are kept as they were (and the header
  // record's at once), with the file's size now. A ReplaceContent made
  // meanwhile keeps the file it replaces under `wholeName` (given the bytes
  // of the records written before it back, and the size it had here)
  // instead of dropping it: the way back is then that whole file; so does a
  // close of the store, or a file put in its place by other means
  // (ReloadIfReplaced), the capture going on over the file opened then. A
  // capture running is ended first.
  void BeginCapture(const std::string& wholeName = "");
  bool Capturing() const { return capture_.Running; }
  // Ends the capture and gives its side: the size the file had at
  // BeginCapture and the bytes, as they were then, of every record written
  // since (ascending spans apart from one another), or the whole file kept.
  // False, with `before` empty, when no capture was running. A cut made
  // under the capture is put off until it ends, the room of the records cut
  // off kept meanwhile; with `keepRoom` it stays put off (for a side about
  // to be written back, which then needs no room) until ApplyDeferredCut,
  // WriteSide, the next capture or a close.
  bool EndCapture(ChangeSide& before, bool keepRoom = false);
  void ApplyDeferredCut();
  // The size and spans of a side in the file: each span of `side` written
  // (the spans after the header first and the header last where the file
  // grows, the header first where it is cut), the file cut or grown to the
  // side's size; or, for a side of a whole file, that file's bytes put in
  // place of the file's (ReplaceContent). A write that fails part way puts
  // back what the side had written: false, the file and what is held as
  // they were. The side's bend files are not the store's.
  bool WriteSide(const ChangeSide& side);

  // Exchanges the room of the decoded records with `room`, every record
  // then read from the file again when first asked for: the room is lent
  // out to be filled with the decoded records of a file being written (the
  // records of a drawing loaded), and comes back with OpenDecoded, or here.
  // It counts as a change, as a reload does.
  void SwapDecodedRoom(RecordRoom& room);
  // Opens the file of entity records as Open does, with its `count`
  // records decoded already in room[0 .. count) and their boxes and marks
  // (1 for a marked record) in `boxes` and `marks`, each as the record's
  // bytes give it (the records the file was just written from): nothing is
  // read back from the file. The room, the boxes and the marks are taken
  // in either way; where the file does not hold exactly `count` records, a
  // count of boxes or marks differs, or the file has a second name, it is
  // opened as Open does. With `boundsAfterHeader`, the bounds of
  // boxes[1 ..] as the grid takes them: the grid is laid out within them,
  // with no look at those boxes, while no record past the header has been
  // written since; with `kindsAfterHeader` too, what records 2 on are, as
  // their boxes tell it, which KnownKinds gives from then on.
  bool OpenDecoded(const std::string& path, RecordRoom& room, std::size_t count,
                   std::vector<core::RecordBox>& boxes, std::vector<std::uint8_t>& marks,
                   const BoxGrid::Bounds* boundsAfterHeader = nullptr,
                   const RecordKinds* kindsAfterHeader = nullptr);
  // What the records after the header are, given by OpenDecoded (or by
  // ReplaceContent) and kept since with the kinds
  // of every record written: each kind of boxes[1 ..] (Boxes) as they
  // stand is among them, and a kind among them may be gone (see
  // RecordKinds); null when the file was read again since.
  const RecordKinds* KnownKinds() const { return boxes_.KnownKinds(); }

  // Renames the store's file to `path` (replacing a file there) and goes on
  // holding it as it is, with nothing read again; false, with the store
  // where it was, when the file cannot be renamed.
  bool MoveTo(const std::string& path);

  // Reads the file again (after it was changed by other means).
  bool Reload();
  // Reloads when the file at the store's path is no longer the one it holds
  // (renamed or copied over it, or resized by another writer); true when it
  // did.
  bool ReloadIfReplaced();

 private:
  // Close, the file's standing copy finished first or left as it is.
  void CloseFile(bool finishCopy);
  // The thread that writes the mark flags handed over aside, with the runs
  // handed to it (WriteMarkFlags with `aside`; workfiles/MarkFlagWriter.h).
  std::unique_ptr<MarkFlagWriter> flagWriter_;
  // The index of the record after the last run handed over.
  std::size_t asideEnd_ = 0;
  std::atomic<int> flagWriterCpu_{-1};
  unsigned long flagRunsAside_ = 0;
  // Waits until the flags handed over aside are written (or a write of
  // them failed): called first by everything that reads or writes the file,
  // or changes the records held other than by taking new flags.
  void WaitForMarkFlagWrites() const;
  // Hands the flags of the `count` records from index begin on (flags[k]
  // that of index begin + k; every one held decoded) to the flag writer,
  // from the first that changes to the last, taking them in memory.
  bool HandAside(std::size_t begin, std::size_t count, const std::int16_t* flags);
  // The records of indices [from, to) take new flags (flags[0] that of
  // index from) in memory: counted marked, in the block read back, and,
  // with `records`, held decoded.
  void TakeFlags(std::size_t from, std::size_t to, const std::int16_t* flags, bool records = true);
  // Counts a change of the mark flags alone of the records of indices
  // [from, to): told to readers as one, the boxes, their grid and their
  // bounds standing.
  void CountMarkFlagChange(std::size_t from, std::size_t to);

  // Writes `data` at byte offset `at` to the file; the file grows by zeros
  // from `gapFrom` (its size, or the start of a part record at its end) up
  // to `at` first. `old` holds the `oldSize` bytes the file had from the
  // first byte written on up to its end; a write over bytes the file holds
  // writes only those from `from` to `to` of `data`, which differ from
  // them, and `old` need hold only those.
  bool WriteThrough(std::size_t at, const std::uint8_t* data, std::size_t size, std::size_t gapFrom,
                    const std::uint8_t* old, std::size_t oldSize, std::size_t from, std::size_t to);
  // Puts bytes of whole records from record `first` on; `size` a multiple
  // of the record length.
  bool PutBytes(long first, const std::uint8_t* data, std::size_t size);
  // The box and mark of a record, as a block write takes them.
  struct Summary {
    core::RecordBox Box;
    bool Marked = false;
  };
  // Encodes `count` records and writes them at byte `at`, the file's end,
  // a piece at a time in order (the pieces of a large block taken in turn
  // by two threads, one encoding while the other writes), and puts the box
  // and mark of record k in summaries[k]; false when a write failed (part
  // of them may be in the file).
  bool AppendRecords(std::size_t at, const core::EntityRecord* records, std::size_t count, Summary* summaries,
                     DrawingPieceWriter* copy, const PieceHook& before);
  // Reads bytes [at, at + size) of the file, from the block read back when
  // it holds them.
  void ReadBytes(std::size_t at, std::uint8_t* out, std::size_t size) const;
  void Forget(long first, long count);  // drops decoded copies
  // After a change of the records with index first .. end - 1 (and a new
  // size_): their boxes and marks taken again (RecordBoxes::Retake),
  // `at(i, box, marked)` giving those of index i.
  template <class At>
  void Resummarise(std::size_t first, std::size_t end, RecordBoxes::Standing grid, At at) {
    if (length_ == core::kEntityRecordSize) boxes_.Retake(first, end, size_, static_cast<std::size_t>(length_), grid, at);
  }
  // The same from the bytes the file holds now.
  void ResummariseFromFile(std::size_t first, std::size_t end, RecordBoxes::Standing grid);
  // The boxes and marks of every record from the file, on several threads
  // for a large one.
  void SummariseFile();
  // Reads `count` records from index `first` on into `out`, zeros where the
  // file holds none.
  bool ReadFile(std::size_t first, std::size_t count, std::uint8_t* out) const;
  // The bytes of the record at index i from the block read back, zero
  // padded past the end of the file; the block is read first when it does
  // not hold the record.
  const std::uint8_t* BlockRecord(std::size_t i) const;
  // The block read back after bytes [at, at + size) of the file were
  // written (zeros from `gapFrom`) or the file cut.
  void UpdateBlock(std::size_t at, const std::uint8_t* data, std::size_t size, std::size_t gapFrom);
  // Notes the records of bytes [from, to) as changed by the write just
  // counted (`marks`: in their mark flags alone).
  void NoteWritten(std::size_t from, std::size_t to, bool marks = false);

  // The capture of what writes go over (BeginCapture): the records of the
  // file as it was then that a write reached, each kept once.
  struct Capture {
    bool Running = false;
    std::string Path;                        // the store's path at the start
    std::size_t Size = 0;                    // the file's size at the start
    std::vector<std::uint8_t> Seen;          // one a record of the file then: its bytes are kept
    std::vector<RecordSpan> Pieces;          // the bytes kept, in the order reached
    std::string WholeName;                   // where a replaced file is kept
    bool Whole = false;                      // the file then is kept whole under WholeName
    // WholeName is a second name the store gave its file at a close, the
    // file as it was at the start (nothing written since): the file it was
    // given to, which the store may open again as it was.
    bool Linked = false;
    platform::FileIdentity LinkedFile;
  };
  Capture capture_;
  // Keeps the bytes of the records of bytes [from, to) of the file as it
  // stands, for those the capture has not kept yet.
  void CaptureBytes(std::size_t from, std::size_t to);
  void EndCaptureQuietly();
  // Keeps the file as it was when the capture began under `kept` (host
  // path), before ReplaceContent puts a new file in its place: a second name
  // when nothing was written since (noted as Linked), else a copy given
  // back its old bytes. `mayLink`: the file at the store's path is the
  // store's file, which a second name may keep.
  bool KeepCapturedWhole(const std::string& kept, bool mayLink);
  // After the file is opened again under a capture kept whole by a second
  // name at a close: where it is that very file (not replaced meanwhile),
  // the store takes a copy of it for its own (or, where none can be made,
  // the second name goes and the capture begins again over the file, which
  // holds what it held at the start), so no write reaches the way back;
  // where another file took its place, the way back is the old file's only
  // name.
  void TakeUpLinkedCapture();
  // Cuts or grows the file to `size` bytes (zeros added; without
  // `zeroFill`, growth over bytes a cut put off keeps them, for a side whose
  // spans write every record grown).
  bool ResizeTo(std::size_t size, bool zeroFill = true);
  // A cut made under a capture is put off until it ends (the file keeps
  // the room of the records cut off, which a drop writes back into): the
  // file holds deferredPhysical_ bytes meanwhile, of which size_ count.
  bool cutDeferred_ = false;
  std::size_t deferredPhysical_ = 0;
  long long HeldFileSize() const {
    return static_cast<long long>(cutDeferred_ ? std::max(size_, deferredPhysical_) : size_);
  }
  // The open file as the store holds it (its size that of the records), as
  // a copy made aside names its source.
  platform::FileIdentity FileAsHeld() const {
    platform::FileIdentity held = file_.Identity();
    held.Size = static_cast<long long>(size_);
    return held;
  }

  mutable platform::DirectFile file_;
  std::string path_;
  int length_ = 0;
  std::size_t size_ = 0;  // the file's size in bytes
  StoreChanges changes_;
  unsigned long failedWrites_ = 0;
  RecordRoom decoded_;  // valid where isDecoded_ is set
  std::vector<std::uint8_t> isDecoded_;
  core::EntityRecord zero_;  // zero bytes decoded
  RecordBoxes boxes_{changes_};
  // The block of records read back last: `blockCount_` records from index
  // `blockFirst_` on, as the file holds them (zero padded past its end).
  mutable std::vector<std::uint8_t> block_;
  mutable std::size_t blockFirst_ = 0, blockCount_ = 0;
  // Kept from one block write to the next (fresh memory costs more to fill
  // than the work done in it): the records encoded, the bytes a write goes
  // over (to be put back should it fail), and the boxes and marks of the
  // records of a block appended.
  std::vector<std::uint8_t> encoded_, putBack_;
  std::vector<Summary> appended_;
  platform::FileIdentity identity_;
};

}  // namespace workfiles
