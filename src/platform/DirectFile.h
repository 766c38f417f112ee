#pragma once
// A file read and written with no buffer of the program's own: every write
// is handed to the operating system before it returns, so what was written
// is in the file even when the program is killed straight after. For the
// record store of the work files, which keeps the records in memory and
// puts each change through to the file at once.

#include <cstdint>
#include <memory>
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
// How many names the file at a host path has on disk; 0 when there is none.
int LinkCountOfPath(const std::string& path);
// True when the file at a host path is a regular file of this process's
// own user that its owner may write: one whose second name a program's own
// writes could come to, were they not kept from it, and so one that may be
// given such a name at all.
bool IsOwnWritableFile(const std::string& path);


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
  void Close();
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
  // How many names the open file has on disk (more than one after a hard
  // link); 0 when it is not open.
  int LinkCount() const;
  // Writes `size` bytes at `offset`, growing the file when needed.
  bool WriteAt(long long offset, const std::uint8_t* data, std::size_t size);
  // Cuts or extends (with zeros) the file to `size` bytes.
  bool Resize(long long size);
  // Copies the first `size` bytes of this file to the start of `target`,
  // from file to file inside the system where it can (no pass through this
  // program's memory); false when fewer could be copied.
  bool CopyTo(DirectFile& target, long long size) const;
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

  // Holds every other writer off the file (a read lease): from here on an
  // open of the file for writing, or a cut of it, by any program (this one
  // among them) waits until the lease goes (LetWritersIn, or the file
  // closed), and the program is told at once (WriterKnockHandle). Only for
  // a file open for reading alone and open for writing nowhere: false where
  // it cannot be had (a writer holds the file open, a file system without
  // leases, a file of another user), nothing changed then.
  bool HoldOffWriters();
  void LetWritersIn();
  // The open files of the two exchanged (a file handed on, a lease with it).
  void Swap(DirectFile& o) noexcept {
    const int fd = fd_;
    fd_ = o.fd_;
    o.fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A handle (a file descriptor, for poll) that becomes readable when a
// writer asks for a file whose writers are held off (HoldOffWriters), so
// that the thread that is to let them in can do so soon; ClearWriterKnock
// makes it unreadable again.
int WriterKnockHandle();
void ClearWriterKnock();

// A wait of one thread that ends when another tells it to go on (Go), or
// when a writer knocks at a file whose writers are held off.
class GoOrKnock {
 public:
  GoOrKnock();
  ~GoOrKnock();
  GoOrKnock(const GoOrKnock&) = delete;
  GoOrKnock& operator=(const GoOrKnock&) = delete;
  void Go();
  void Wait();

 private:
  int go_ = -1;
};

// A copy of the first `size` bytes of a file into a new file (one at the
// target path deleted first), made on a thread of its own while the caller
// goes on. The source is the file at its path when the copy is started,
// whatever is renamed over that path after. A write fault a test arms
// neither counts nor fails its writes: a copy that fails is told by Wait,
// and whoever waits makes it again with writes of its own.
class FileCopyAside {
 public:
  FileCopyAside(const std::string& sourceHostPath, const std::string& targetHostPath, long long size);
  ~FileCopyAside();  // waits for the copy
  FileCopyAside(const FileCopyAside&) = delete;
  FileCopyAside& operator=(const FileCopyAside&) = delete;

  // Waits for the copy; true when the target holds the `size` bytes.
  bool Wait();
  // True when the copy has ended (Wait then returns at once).
  bool Ended() const;
  // The file copied (its identity when the copy was started, with the
  // size copied); Size -1 when it could not be opened.
  const FileIdentity& Source() const { return source_; }
  const std::string& Target() const { return target_; }

 private:
  struct Job;
  std::unique_ptr<Job> job_;
  FileIdentity source_;
  std::string target_;
};

}  // namespace platform
