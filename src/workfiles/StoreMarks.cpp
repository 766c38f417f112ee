// The store's writes of mark flags: a run of flags written a piece of
// records at a time, or handed to the flag writer's thread
// (RecordStore.h, workfiles/MarkFlagWriter.h).
#include "workfiles/RecordStore.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <system_error>
#include <vector>

#include "core/Bytes.h"
#include "workfiles/StoreReading.h"

namespace workfiles {

using store::KeptRoom;

namespace {

// How many records ahead of the one whose mark flag is read the flag is
// asked of memory.
constexpr std::size_t kFlagsAhead = 8;

}  // namespace

void RecordStore::WaitForMarkFlagWrites() const {
  if (flagWriter_) flagWriter_->Wait();
}

bool RecordStore::WriteMarkFlags(long first, const std::int16_t* flags, std::size_t count, bool aside) {
  if (length_ != core::kEntityRecordSize || !IsOpen() || first < 1 ||
      static_cast<std::size_t>(first - 1) + count > static_cast<std::size_t>(RecordCount()))
    return false;
  const std::size_t length = static_cast<std::size_t>(length_), begin = static_cast<std::size_t>(first - 1);
  // Aside only where every record is held decoded (the thread encodes them
  // from memory) and no capture keeps what the write goes over.
  const bool handing = aside && !capture_.Running && (flagWriter_ || count >= kMarkFlagsAsideRecords) &&
                       begin + count <= isDecoded_.size() &&
                       std::find(isDecoded_.begin() + static_cast<std::ptrdiff_t>(begin),
                                 isDecoded_.begin() + static_cast<std::ptrdiff_t>(begin + count),
                                 0) == isDecoded_.begin() + static_cast<std::ptrdiff_t>(begin + count);
  if (handing) {
    // A run over records of one not written yet waits for it: the thread
    // may be encoding them. After a failed write nothing more is taken.
    if (flagWriter_ && begin < asideEnd_) flagWriter_->Wait();
    if (flagWriter_ && flagWriter_->Failed()) return false;
    return HandAside(begin, count, flags);
  }
  WaitForMarkFlagWrites();
  // The records whose flag changes, lo to hi (each read first where it is
  // not held decoded; the first read makes room for them all).
  std::size_t lo = count, hi = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = begin + k;
    // The flag a few records on is asked of the memory now: the records
    // lie far apart, and without it each read waits on the memory.
    if (i + kFlagsAhead < isDecoded_.size() && isDecoded_[i + kFlagsAhead])
      __builtin_prefetch(&decoded_[i + kFlagsAhead].MarkFlag, 1);
    const std::int16_t held =
        i < isDecoded_.size() && isDecoded_[i] ? decoded_[i].MarkFlag : Record(first + static_cast<long>(k)).MarkFlag;
    if (held == flags[k]) continue;
    lo = std::min(lo, k);
    hi = k;
  }
  if (lo == count) return true;  // the file holds them already
  // From the first flag that changes to the last, a piece of records at a
  // time: each piece's bytes read from the file, its new flags put in, and
  // written back from its first flag to its last, on this thread (a second
  // one readying the next piece meanwhile was measured slower: the two
  // contend for memory).
  // A change of marks alone leaves the boxes, their grid and their bounds
  // as they stood.
  CaptureBytes((begin + lo) * length, (begin + hi + 1) * length);
  const RecordBoxes::Standing standing = boxes_.Now(/*marks=*/true);
  changes_.Next();
  std::size_t tried = 0;
  if (!WriteFlagPieces(file_, begin + lo, flags + lo, hi + 1 - lo, encoded_, &tried)) {
    // Part of the flags may be in the file: the flags held (the old ones)
    // are put back in every piece written or tried, and the file read
    // again.
    ++failedWrites_;
    std::vector<std::int16_t> held(tried);
    for (std::size_t k = 0; k < tried; ++k) held[k] = decoded_[begin + lo + k].MarkFlag;
    WriteFlagPieces(file_, begin + lo, held.data(), tried, encoded_);
    Reload();
    return false;
  }
  TakeFlags(begin + lo, begin + hi + 1, flags + lo);
  NoteWritten((begin + lo) * length + kMarkFlagOffset, (begin + hi) * length + kMarkFlagOffset + 2,
              /*marks=*/true);
  boxes_.KeepStanding(standing);
  return true;
}

void RecordStore::TakeFlags(std::size_t from, std::size_t to, const std::int16_t* flags, bool records) {
  const std::size_t length = static_cast<std::size_t>(length_);
  boxes_.TakeFlags(from, to, flags);
  if (records)
    for (std::size_t i = from; i < std::min(to, decoded_.size()); ++i) decoded_[i].MarkFlag = flags[i - from];
  // The block read back takes the new flags, as the file has them.
  if (blockCount_ > 0) {
    const std::size_t a = std::max(from, blockFirst_), b = std::min(to, blockFirst_ + blockCount_);
    for (std::size_t i = a; i < b; ++i)
      core::PutInt16LE(block_.data() + (i - blockFirst_) * length + kMarkFlagOffset, flags[i - from]);
  }
}

void RecordStore::CountMarkFlagChange(std::size_t from, std::size_t to) {
  const std::size_t length = static_cast<std::size_t>(length_);
  const RecordBoxes::Standing standing = boxes_.Now(/*marks=*/true);
  changes_.Next();
  NoteWritten(from * length + kMarkFlagOffset, (to - 1) * length + kMarkFlagOffset + 2, /*marks=*/true);
  boxes_.KeepStanding(standing);
}

bool RecordStore::HandAside(std::size_t begin, std::size_t count, const std::int16_t* flags) {
  if (!flagWriter_) {
    try {
      flagWriter_ = std::make_unique<MarkFlagWriter>(file_, flagWriterCpu_);
    } catch (const std::system_error&) {
      // No thread to be had: the run is written here.
      return WriteMarkFlags(static_cast<long>(begin) + 1, flags, count);
    }
  }
  // One pass over the records, taken in memory before the thread sees the
  // run: each record whose flag changes takes its new one, the flag it had
  // kept (the records lie far apart: the flag a few records on is asked
  // of the memory ahead).
  AsideRun run;
  run.Begin = begin;
  run.Old.resize(count);
  std::size_t lo = count, hi = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = begin + k;
    if (k + kFlagsAhead < count) __builtin_prefetch(&decoded_[i + kFlagsAhead].MarkFlag, 1);
    std::int16_t& held = decoded_[i].MarkFlag;
    run.Old[k] = held;
    if (held == flags[k]) continue;
    held = flags[k];
    lo = std::min(lo, k);
    hi = k;
  }
  if (lo == count) return true;  // the file holds them already
  run.Lo = lo;
  run.Hi = hi;
  run.New.assign(flags + lo, flags + hi + 1);
  run.Old.erase(run.Old.begin() + static_cast<std::ptrdiff_t>(hi + 1), run.Old.end());
  run.Old.erase(run.Old.begin(), run.Old.begin() + static_cast<std::ptrdiff_t>(lo));
  TakeFlags(begin + lo, begin + hi + 1, flags + lo, /*records=*/false);
  CountMarkFlagChange(begin + lo, begin + hi + 1);
  asideEnd_ = begin + hi + 1;
  ++flagRunsAside_;
  flagWriter_->Hand(std::move(run));
  return true;
}

bool RecordStore::FinishMarkFlagsAside() {
  if (!flagWriter_) return true;
  const bool written = flagWriter_->Wait();
  std::unique_ptr<MarkFlagWriter> writer = std::move(flagWriter_);
  writer->Stop();
  asideEnd_ = 0;
  if (written) return true;
  ++failedWrites_;
  // Every run handed goes back in memory; those the thread tried (written,
  // or written in part) go back in the file too, encoded from the records
  // held with the flags they had.
  const std::deque<AsideRun>& runs = writer->Runs();
  for (const AsideRun& run : runs) {
    TakeFlags(run.Begin + run.Lo, run.Begin + run.Hi + 1, run.Old.data());
    CountMarkFlagChange(run.Begin + run.Lo, run.Begin + run.Hi + 1);
  }
  bool back = true;
  for (std::size_t r = 0; r < writer->Tried() && back; ++r)
    back = WriteFlagPieces(file_, runs[r].Begin + runs[r].Lo, runs[r].Old.data(), runs[r].Old.size(), encoded_);
  // Where they could not be put back, what is held is read from the file
  // as it stands.
  if (!back) Reload();
  return false;
}

}  // namespace workfiles
