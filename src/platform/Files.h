#pragma once
// Files as the program uses them: paths written the Windows way, random-access
// files of fixed-length records and sequential text files. Plain C++ with no
// toolkit, so records and settings code can use it without any window.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Turns a path written with "\" or "/" separators in any case into the
// host's path: each part that exists under another case is taken with the
// case it has on disk; parts that do not exist yet are kept as written, so a
// new file can be created under the returned path.
std::string ResolvePath(const std::string& path);

// Joins a folder and a name with "/" unless the folder already ends in a
// separator.
std::string JoinPath(const std::string& folder, const std::string& name);

bool FileExists(const std::string& path);    // a regular file
bool FolderExists(const std::string& path);  // a directory
bool IsSymbolicLink(const std::string& path);  // the name itself a symbolic link
// Where a name that is a symbolic link leads, through every link of a
// chain (a relative link taken from the folder that holds it): a file a
// user keeps under another name, which the program reads through the link
// and replaces where it lies.
struct LinkedFile {
  enum class Kind {
    NotALink,  // the name is no symbolic link (or is not there)
    File,      // a plain file
    Missing,   // nothing there: a dangling link
    NotAFile,  // a folder, a device, a pipe ...
    Loop,      // the links go round in a circle, or past 40 of them
  } Is = Kind::NotALink;
  // The host path of where the last link leads: its folder as it really is
  // (no link on the way, as far as the folders are there) and the name the
  // last link gives. Empty for NotALink and Loop.
  std::string Host;
};
LinkedFile FollowLink(const std::string& path);
// Whether this user may write the file at the host path `host`: false for
// one the modes, an immutable flag or a file system mounted read-only keep
// from being written.
bool FileTakesWrites(const std::string& host);
// Whether this user may make and rename files in a folder: false for a
// folder the modes, an immutable flag or a file system mounted read-only
// keep from being written (a full disk does not).
bool FolderTakesNewFiles(const std::string& path);
// A directory itself, not a symbolic link to one: for a folder whose files
// the program removes or replaces through a journal of the folder above.
bool RealFolderExists(const std::string& path);
// Makes a folder and the parents it needs; each folder made is synced into
// its parent (fsync of the parent), so that its name is on the disk before
// a file written in it is said to be kept. True when the folder exists
// after and every folder made stands so.
bool MakeFolder(const std::string& path);
// Copies a file over `to` (a file there with another name is replaced, its
// other names keeping their bytes).
bool CopyFileTo(const std::string& from, const std::string& to);  // overwrites
// Replaces `to`. A regular file there is swapped with `from` in one step,
// so `to` names a whole file at every moment, and the old file is removed
// as DeleteFile removes one: the call neither frees its blocks nor waits
// for the new file's data to reach the disk.
bool RenameFile(const std::string& from, const std::string& to);
// Waits until every file set aside for removal (see DeleteFile) is
// removed, and the folders ClearSetAsideFiles named are cleared. No
// command waits for it: the names are gone at once, and a file made under
// one of them afterwards is another file.
void WaitForReplacedFilesFreed();
// Removes, after the call, the files set aside in a folder that a process
// of this machine no longer running left there (a kill between the rename
// aside and the removal, or between a file's writing and its rename into
// place): for the start-up, on the program's work folders alone. Only names of the aside
// form are touched; another folder is swept only under its journal's lock
// (RemoveLeftAsideFiles).
void ClearSetAsideFiles(const std::string& folder);
// True for an aside name, the one form of the names of files set aside for
// removal or written before they are renamed into place
// (".~gone-<process id>-<8 hex digits>-<number>.tmp", the first four hex
// digits telling the machine), which ListFiles never lists. No other name
// is one: a user's "~gone-5" is a user's file.
bool IsSetAsideName(const std::string& name);
// A new aside name in the folder of the host path `path`, for a file
// written there before it is renamed into place: of this run alone (its
// process id, the run's random part and a number), so that no other
// writer of the folder (a second store of the file, a second copy of the
// program, a killed run's leftover) shares it, and the start's sweep of a
// work folder removes it when a kill leaves it.
std::string NewAsideName(const std::string& path);
// A new name beside `host` (the host path of a user's file that the
// program replaces where it lies, outside its own folders: a drawing
// reached through a symbolic link) for the file written there before it is
// renamed over it: `host` and ".~save-<run>.tmp", the run part of this run
// alone as an aside name's is ("<process id>-<8 hex digits>-<number>"),
// which `run` is given for a journal to name. A folder's sweep of aside
// names never takes it: only the journal that names it, or the clear-up
// of the file it was staged for, does.
std::string NewNameBeside(const std::string& host, std::string& run);
// The name beside `host` of the run part `run` as NewNameBeside gave it;
// empty when `run` is no run part.
std::string NameBeside(const std::string& host, const std::string& run);
// Removes at once the files under names beside `host` that runs of this
// machine no longer going left there (a kill before their journal stood),
// as a sweep of aside names tells them, but for the one of the run part
// `kept` (which a standing journal names; empty for none).
void RemoveLeftNamesBeside(const std::string& host, const std::string& kept);
// Renames a file of a folder by names as they stand on disk (names just
// listed, the new one known not to exist under any case), so that no name
// is looked up: for the many moves of a checkpoint.
bool RenameListedFile(const std::string& folder, const std::string& from, const std::string& to);
// Gives the file `from` the second name `to` (a hard link: one file, two
// names, neither to be written in place after); false when `to` exists or
// the file system cannot.
bool LinkFile(const std::string& from, const std::string& to);
// True when the file is gone after. A regular file with no other name is
// renamed aside at once (to a name of its own in its folder, which no
// listing shows) and removed on a thread of its own, so the call waits
// neither for its room to be freed nor for writes in flight on it; a file
// made under the name afterwards is never touched.
bool DeleteFile(const std::string& path);
// The host path of a name the program makes itself (a staged file, a lock
// file): its folder resolved as ResolvePath resolves a path, the name
// itself taken as written, never a name of another case.
std::string ResolveOwnName(const std::string& path);
// Removes a plain file the program made, by its name as written (see
// ResolveOwnName): a user's file whose name differs from it in case alone
// is never taken. A symbolic link under the name is removed itself, never
// what it points to; a folder is never removed. True when the name is gone
// after.
bool DeleteOwnFile(const std::string& path);
// Makes a new empty plain file under a name the program writes (see
// ResolveOwnName), a plain file of that name there removed first: a path
// resolved afterwards (a writer's open, a rename) takes this file, never a
// user's file whose name differs in case alone. False when it cannot.
bool MakeOwnFile(const std::string& path);
// Removes at once (on the calling thread) the files of a folder under
// aside names that runs of this machine no longer going left there, as the
// start's sweep of a work folder does: for a folder whose journal's lock
// the caller holds (a job, library or machine folder), where a kill
// between a rename aside and the removal leaves a whole old file under a
// name no listing shows. The names of another machine's runs stay: that
// machine may be writing them (a journal's lock is the drawing's, not the
// folder's), and only its own sweep can tell a run of its own gone.
void RemoveLeftAsideFiles(const std::string& folder);
long long FileSize(const std::string& path); // -1 when missing

// Names (not paths) of the files in a folder that match a pattern with "*"
// and "?" wildcards, compared without regard to case ("*.*" matches all),
// sorted by name without regard to case.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern = "*");
// Names of the sub-folders of a folder, sorted the same way.
std::vector<std::string> ListFolders(const std::string& folder);
// True when `name` matches `pattern` ("*", "?"; case-insensitive).
bool MatchesPattern(const std::string& name, const std::string& pattern);

// Fixed texts are 8-bit Windows-1252 on disk and UTF-8 in memory.
std::string FromWindows1252(const std::string& bytes);
std::string ToWindows1252(const std::string& utf8);

// A random-access file of fixed-length records numbered from 1.
// Its operations are virtual so that a file held in memory (the record store
// of the work files) can stand wherever a RecordFile is passed.
class RecordFile {
 public:
  RecordFile() = default;
  virtual ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Opens a file that is there for reading and writing. False, with the
  // file left as it is, when it is missing or cannot be opened so (a file
  // this user may only read); nothing is ever emptied.
  virtual bool Open(const std::string& path, int recordLength);
  // The same, and a missing file is made, empty: for a caller that writes a
  // new file (a scratch or temporary file, a file it deleted first). A file
  // that is there but cannot be opened for writing is left as it is.
  bool OpenOrCreate(const std::string& path, int recordLength);
  // Opens an existing file for reading only, so that a file the user may
  // only read (a read-only mount, mode 0444) can be read; writes then fail.
  bool OpenForReading(const std::string& path, int recordLength);
  virtual void Close();
  virtual bool IsOpen() const { return file_ != nullptr; }
  virtual int RecordLength() const { return length_; }
  virtual const std::string& Path() const { return path_; }

  // Reads record n into `bytes` (resized to the record length). A record past
  // the end, or the part of one past the end, reads as zero bytes.
  virtual bool Get(long n, std::vector<std::uint8_t>& bytes);
  // Writes record n; records between the end and n are filled with zeros.
  virtual bool Put(long n, const std::vector<std::uint8_t>& bytes);
  // Reads `count` records from record `first` on into `bytes` in one go
  // (resized to count x the record length; past the end reads as zeros).
  virtual bool GetRange(long first, long count, std::vector<std::uint8_t>& bytes);
  // Writes whole records from record `first` on in one go; `bytes` holds a
  // whole number of records. Records between the end and `first` are zeros.
  virtual bool PutRange(long first, const std::vector<std::uint8_t>& bytes);
  // Number of whole records in the file.
  virtual long Count();
  // Cuts the file to n records.
  virtual bool Truncate(long n);
  virtual void Flush();

 private:
  std::FILE* file_ = nullptr;
  int length_ = 0;
  std::string path_;
};

// Reads a text file as comma-separated items or whole lines. Items are
// separated by commas or line ends; blanks around an item are dropped; an
// item in double quotes is taken as it stands without the quotes. Lines end
// in CR LF, LF or CR.
class TextReader {
 public:
  bool Open(const std::string& path);
  void OpenText(const std::string& content);  // reads from a string
  bool IsOpen() const { return open_; }
  bool AtEnd() const;
  // The next item; false at the end of the file.
  bool ReadItem(std::string& item);
  // The rest of the current line; false at the end of the file.
  bool ReadLine(std::string& line);

 private:
  std::string text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};

// Writes a text file with CR LF line ends, in Windows-1252. The text is
// gathered in memory and handed to the file in large blocks; all of it is
// in the file once Close returns.
class TextWriter {
 public:
  ~TextWriter();
  bool Open(const std::string& path, bool append = false);
  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view text);      // no line end
  void WriteLine(std::string_view text);  // text then CR LF
  // Hands what was written to the file, so that readers see it.
  void Flush();
  // Closes the file; false when any write failed.
  bool Close();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  void HandOver();  // writes the gathered text to the file

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string buffer_;
  std::string path_;
};

// ---- Files kept on the disk ----
// What a user keeps (drawings and their companions, parts, libraries,
// settings) is on the disk, not only in the system's cache, before the
// command that wrote it says it is done: a power cut then leaves the old
// file or the new one, whole.
//
// Waits until the bytes of a file written are on the disk (fdatasync):
// before it is renamed over a file it replaces. False when they cannot be
// (the rename must then not be made).
bool SyncFile(const std::string& path);
// Waits until a folder's names (files renamed in, made, removed) are on
// the disk (fsync of the folder): after the renames that put files in place.
bool SyncFolder(const std::string& folder);
// The same for the folder a file's path lies in.
bool SyncFolderOf(const std::string& path);
// The same as SyncFile for a file open at descriptor `fd`.
bool SyncOpenFile(int fd);

// A lock on a set of files that one copy of the program changes together
// (a drawing's save), which another copy (another seat on a shared folder)
// leaves alone meanwhile: a lock of the system on a lock file of its own,
// let go by the system when the process ends however it ends.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Takes the lock of `path` (the lock file, made when missing) without
  // waiting; false when another holds it or it cannot be made. A lock
  // file is a plain file: a symbolic link there is never followed (nothing
  // is made where it points) and, like any other entry that is no plain
  // file, is no lock (NotAFile). A lock taken on a file its holder removed
  // meanwhile is taken again on the name.
  bool TryTake(const std::string& path);
  // Removes the lock file and lets the lock go.
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The last TryTake found something other than a plain file under the
  // lock file's name (a symbolic link, a folder ...), which it refused.
  bool NotAFile() const { return notAFile_; }

 private:
  int fd_ = -1;
  bool notAFile_ = false;
  std::string host_;
};

// Reads all lines of a text file (line ends removed); empty when missing.
std::vector<std::string> ReadLines(const std::string& path);
// Writes lines with CR LF ends, replacing the file as ReplaceFile does;
// false on any failure.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines);
// Replaces a file's content with `bytes`, the one way a file is replaced
// whole: they are written to a file under an aside name in the same folder,
// synced to the disk, renamed over the file, and the folder is synced; so
// the file holds its old or its new content at every moment, through a
// kill or a power cut, and holds the new on the disk when the call returns
// true. A file that holds these bytes already is not written at all. False
// on any failure, the old file then left as it was.
bool ReplaceFile(const std::string& path, const std::string& bytes);
// Replaces a file as ReplaceFile does, after the call, on the removal
// thread (ahead of its removals), for a file whose keeping no command waits
// for or reports (the last file's list): the command so does not wait for
// the disk's syncs, which after a drawing's many megabytes were written
// wait for those to reach the disk. Replacements are made in the order
// asked for; one asked for again before it is made writes the last bytes.
// A read of a file through this layer (ReadFileBytes, TextReader, ReadLines)
// waits until those asked for of that file are made; a ReplaceFile and
// WaitForReplacedFilesFreed wait until all of them are. While a test has armed a full disk (ArmWriteFault) it is made at
// once, in its place among the command's writes.
void ReplaceFileLater(const std::string& path, const std::string& bytes);
// Lines as WriteLines writes them, replaced as ReplaceFileLater replaces a file.
void WriteLinesLater(const std::string& path, const std::vector<std::string>& lines);
// Waits until every replacement ReplaceFileLater asked for is made (or
// failed).
void WaitForFilesReplacedLater();
// Replaces `to` by a copy of the file `from` as ReplaceFile does; false
// when `from` cannot be read or `to` not replaced (it is then as it was).
bool ReplaceFileWithCopy(const std::string& from, const std::string& to);

// ---- Files of the program's own ----
// The one way a file of the program's own is replaced whole (a file of the
// work, undo or restore folders, a scratch copy; a file a user keeps is
// replaced by ReplaceFile): the bytes are written under an aside name of
// the file's folder (NewAsideName: of this run alone, so that no other
// writer shares it, and the start's sweep of a work folder removes it when
// a kill leaves it) and put in the file's place in one step, so that a
// kill leaves the old file or the new one whole. A file that has other
// names loses this one alone; they keep the old bytes. False on any
// failure, the old file then as it was and nothing left under the aside
// name.
enum class OwnSync {
  // No sync, and no wait for the disk: the file's keeping through a power
  // cut is seen to by a later step (the change files, their whole files
  // and the index, which the session's settler syncs before the restore
  // state names them) or not needed (a scratch copy, the layout order).
  // The old file is exchanged with the new one and removed as DeleteFile
  // removes one.
  None,
  // For a file the recovery after a power cut reads as it stands, with
  // nothing after it to sync it (the restore state, which names the base
  // and the change it stands at): the bytes synced before they take the
  // name, the folder synced before the call returns, on the calling thread
  // with nothing handed to the removal thread (a fork holds it still).
  Kept,
};
bool ReplaceOwnFile(const std::string& path, std::string_view bytes, OwnSync sync = OwnSync::None);
// The same (OwnSync::None) for a file written whole under `written`, an
// aside name of the file's folder (NewAsideName), by another writer (a
// copy in the kernel, a store's write): false, `written` removed and the
// old file as it was, when it cannot be put in place.
bool PutOwnFileInPlace(const std::string& written, const std::string& path);
// Lines as WriteLines writes them, replaced as ReplaceOwnFile replaces a
// file with no sync.
bool WriteOwnLines(const std::string& path, const std::vector<std::string>& lines);

// ---- The user's save first ----
// While a save writes the files a user keeps (a KeptFilesWrite lives, from
// its first staged file to its last folder synced), the program's own work
// on the disk that nothing waits for (a load's restore copy and its sync,
// on the settler) waits for it (WaitForKeptFilesWrites), between its
// pieces: the two would share the disk, and the save the user waits for
// would wait for both.
class KeptFilesWrite {
 public:
  KeptFilesWrite();
  ~KeptFilesWrite();
  KeptFilesWrite(const KeptFilesWrite&) = delete;
  KeptFilesWrite& operator=(const KeptFilesWrite&) = delete;
};
// Returns once no KeptFilesWrite lives (at once when none does).
void WaitForKeptFilesWrites();
// The threads waiting in WaitForKeptFilesWrites now: for tests.
int WaitingForKeptFilesWrites();

// Reads a whole file's bytes into `bytes`; false (bytes empty) when it
// cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// ---- A full disk at one write, for tests ----
// While a test has armed it, every write, rename and removal made through
// this layer is counted (a record or a range of records put, a text file's
// text handed over, a whole file written, copied or linked, a picture
// saved, a folder made, a file renamed or removed; from every thread), and
// the k-th of them fails as on a full disk: it writes, renames or removes
// nothing, errno is ENOSPC, and the call answers as it answers such a
// failure (a copy or a picture leaves the file it was writing empty). The
// writes before and after it pass. Changing a file's size, which needs no
// room, is not counted, nor is the removal thread's work for a rename or
// removal counted once when it was asked for. Off unless armed; unarmed, each write only reads
// a flag.
void ArmWriteFault(long k);  // counts from the next write; k 0 or less counts and fails none
// As a full disk for one kind of file: every write, rename or removal
// whose step ("write <path>", "rename <from> -> <to>" ...) contains `named`
// fails as the k-th write does, all others pass and are counted.
void ArmWriteFaultOn(const std::string& named);
// As ArmWriteFault, but the k-th write and every one after it fail: a disk
// that stays full once it is, which also refuses what a command writes to
// take back its failed change.
void ArmWriteFaultFrom(long k);
// As a kill at one write, for a test's child process: the writes are
// counted as ArmWriteFault counts them, and the process ends at once
// (status kEndedAtWrite, no clean-up, the removal thread's work cut off)
// as the k-th comes, before it is made.
constexpr int kEndedAtWrite = 86;
void ArmEndAtWrite(long k);
void DisarmWriteFault();     // off again, the count kept until the next arming
long WritesCounted();        // the writes counted since the arming
// Which write failed ("rename <from> -> <to>", "write <path>" ...); empty
// while the k-th is not reached.
std::string FailedWrite();
// Keeps the writes of the calling thread off the armed count: for a thread that brings the program's own files up
// to date after a command has ended, whose failure no command reports.
void KeepThreadWritesUncounted();

// Every write of the armed run in order, named as FailedWrite names them
// (the failed one followed by " (failed)"), with the syncs among them:
// "sync <path>" for a file's data (counted, and failed when it is the
// k-th, as a write on a full disk), "sync folder <folder>" for a folder's
// names (listed, never counted). For tests of the order of the durable
// steps.
std::vector<std::string> WritesMade();


// ---- Removals held back, for tests ----
// While a test holds them, the files set aside for removal stay under
// their aside names (and WaitForReplacedFilesFreed returns at once); let go,
// they are removed.
void HoldRemovals(bool held);
// While a test holds them, the replacements asked for later wait in their
// queue (and a read of one of their files, ReplaceFile and the waits for
// them wait with them); let go, they are made.
void HoldReplacementsLater(bool held);

}  // namespace platform
