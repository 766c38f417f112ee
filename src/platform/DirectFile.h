#pragma once
// A file read and written with no buffer of the program's own: every write
// is handed to the operating system before it returns, so what was written
// is in the file even when the program is killed straight after. For the
// record store of the work files, which keeps the records in memory and
// puts each change through to the file at once.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What tells one file from another on disk: a file put in place of another
// by a rename or a copy shows a different identity.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  long long Size = -1;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at a path now; Size -1 when there is none.
FileIdentity IdentityOfPath(const std::string& path);
// What tells one content of a file from another without reading it: its
// identity and the times its content and its entry last changed. A file
// rewritten in place or put in place by a rename shows a different version.
struct FileVersion {
  FileIdentity Identity;
  long long ModifiedNs = 0;
  long long ChangedNs = 0;
  bool operator==(const FileVersion&) const = default;
  // True when `other` is the same file with the same content as far as a
  // look tells: the same identity (its size too) and modification time.
  // The change time is left out: it moves with every name given the file
  // or taken from it, which changes no byte.
  bool SameContentAs(const FileVersion& other) const {
    return Identity == other.Identity && ModifiedNs == other.ModifiedNs;
  }
};
// The version of the file at a host path now; Identity.Size -1 when there
// is none.
FileVersion VersionOfPath(const std::string& path);


// Bytes of a file seen in place, in the system's cache of the file (no
// copy made), read-only; empty when nothing is seen. The view stands until
// it is dropped or moved from; the file must not be cut below it meanwhile
// (a work file of this program's own, which nothing else cuts).
class FileView {
 public:
  FileView() = default;
  ~FileView() { Drop(); }
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  FileView(FileView&& o) noexcept { *this = std::move(o); }
  FileView& operator=(FileView&& o) noexcept;

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Drop();

 private:
  friend class DirectFile;
  void* map_ = nullptr;
  std::size_t mapSize_ = 0;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

class DirectFile;

// A copy of a file as it stood when the copy began
// (DirectFile::BeginStandingCopy), made a piece at a time while the file
// goes on being written: each write or cut of the file through its
// DirectFile first copies the pieces it reaches that are not copied yet, so
// that the copy never takes a byte written after it began; a write whose
// piece cannot be copied (a full disk) fails, the piece left for the next.
// A file of records may have each record's flag field (two bytes, from the
// second record on) cleared in the copy: a write that changes those fields
// alone (DirectFile::WriteFlagsAt) then copies nothing ahead of it. Any
// thread may copy the pieces left. A copy that keeps a record notes there
// which pieces it holds and the file it is copied from, so that a run
// killed part-way leaves what a later one finishes (FinishStoppedCopy).
class StandingCopy {
 public:
  StandingCopy(const StandingCopy&) = delete;
  StandingCopy& operator=(const StandingCopy&) = delete;
  ~StandingCopy();
  // Copies every piece not copied yet; true when the copy is whole, false
  // when a piece cannot be copied now (it is tried again by the next write
  // there or the next Finish) or the copy was given up. `givingWay` (for
  // work nothing waits for): before each piece it waits while a save
  // writes (WaitForKeptFilesWrites), and each piece it copies is written
  // out to the disk before the next, so that no large flush is left for
  // the copy's sync.
  bool Finish(bool givingWay = false);
  bool Whole();
  // The copy given up: no piece is copied any more, and it is never whole.
  void Abandon();

 private:
  friend class DirectFile;
  friend bool FinishStoppedCopy(const std::string& copyPath, const std::string& recordPath,
                                const std::string& fromPath);
  StandingCopy(int from, int to, int record, long long size, int recordLength, int flagOffset);
  // The pieces that reach into [offset, end) copied, before a write or a
  // cut there; false when one could not be.
  bool Before(long long offset, long long end);
  // Piece k copied (without the lock); false when it could not be.
  bool CopyPiece(std::size_t k);
  // Piece k copied by the calling thread, or waited for where another
  // copies it; `lock` (of lock_) held on entry and on return, let go while
  // the piece is copied. False when it could not be copied.
  bool TakePiece(std::unique_lock<std::mutex>& lock, std::size_t k);

  enum class Piece : std::uint8_t { Left, Copying, Copied };
  std::mutex lock_;
  std::condition_variable changed_;  // a piece's state changed
  int from_ = -1, to_ = -1, record_ = -1;  // no record kept where record_ is -1
  long long size_ = 0;
  int recordLength_ = 0, flagOffset_ = 0;  // no flags cleared where the length is 0
  std::vector<Piece> pieces_;
  std::size_t left_ = 0;
  bool abandoned_ = false;
};

// Finishes the standing copy at `copyPath` (host paths) that kept its
// record at `recordPath` and was stopped part-way (a run killed): the
// pieces it does not hold are copied from `fromPath`, which must be the
// very file it was copied from (the same device and inode; those pieces
// are as they were when the copy began, for every write there copied them
// first). False, the copy left as it was or part-way, where the record
// does not hold, the file is another, or a piece cannot be copied.
bool FinishStoppedCopy(const std::string& copyPath, const std::string& recordPath, const std::string& fromPath);

class DirectFile {
 public:
  DirectFile() = default;
  ~DirectFile();
  DirectFile(const DirectFile&) = delete;
  DirectFile& operator=(const DirectFile&) = delete;

  // Opens the file at a host path for reading and writing, creating it
  // when missing.
  bool Open(const std::string& hostPath);
  // Opens the file at a host path for reading only; false when missing.
  bool OpenForReading(const std::string& hostPath);
  // Closes the file; a standing copy of it is finished first.
  void Close();
  // Closes the file leaving its standing copy as it is: the copy goes on
  // from descriptors of its own, so nothing may write the file again (it is
  // replaced and let go) while the copy is owed, but for a writer the copy
  // was finished for first.
  void CloseLeavingCopy();
  bool IsOpen() const { return fd_ >= 0; }

  // The whole file, read in one go.
  bool ReadAll(std::vector<std::uint8_t>& bytes);
  // The file's size in bytes now; -1 when it is not open.
  long long Size() const;
  // Reads up to `size` bytes at `offset`; the number read (fewer at the
  // end of the file), -1 on failure.
  long long ReadAt(long long offset, std::uint8_t* data, std::size_t size);
  // A view of up to `size` bytes at `offset` (fewer at the end of the
  // file); empty when the file is not open, holds no bytes there, or cannot
  // be seen in place (the caller reads it instead).
  FileView View(long long offset, std::size_t size) const;
  // Writes `size` bytes at `offset`, growing the file when needed.
  bool WriteAt(long long offset, const std::uint8_t* data, std::size_t size);
  // The same for bytes that differ from the file's only in the records'
  // flag fields, which a standing copy of this file clears (no piece is
  // copied ahead of the write).
  bool WriteFlagsAt(long long offset, const std::uint8_t* data, std::size_t size);
  // Cuts or extends (with zeros) the file to `size` bytes.
  bool Resize(long long size);
  // Copies the first `size` bytes of this file to the start of `target`,
  // from file to file inside the system where it can (no pass through this
  // program's memory); false when fewer could be copied.
  bool CopyTo(DirectFile& target, long long size) const;
  // Begins a copy of the first `size` bytes of this file, as they are now,
  // into `target` (StandingCopy); null when it cannot be begun. The copy
  // is finished at the latest when this file is closed. With a
  // `recordLength`, the file's records from the second on have the two
  // bytes at `flagOffset` cleared in the copy. With a `record` file, the
  // copy keeps there the record of its pieces for a later run
  // (FinishStoppedCopy).
  std::shared_ptr<StandingCopy> BeginStandingCopy(DirectFile& target, long long size, int recordLength = 0,
                                                  int flagOffset = 0, DirectFile* record = nullptr);
  // The identity of the open file (which a rename over its path leaves
  // unchanged).
  FileIdentity Identity() const;
  // The version of the open file now (one look, no byte read); Identity.Size
  // -1 when it is not open.
  FileVersion Version() const;
  // Waits until the file's bytes are on the disk (fdatasync), as SyncFile
  // does (the disk not waited for while a test leaves it out); false when
  // they cannot be.
  bool SyncData();

 private:
  int fd_ = -1;
  std::shared_ptr<StandingCopy> copy_;
};

}  // namespace platform
