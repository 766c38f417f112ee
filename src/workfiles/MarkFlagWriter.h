#pragma once
// The thread that writes the mark flags a record store hands it aside (a
// marking of many records held decoded), so that the walk that marks them
// goes on meanwhile, and the writes of a run of flags it and the store
// share.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Cpus.h"
#include "platform/DirectFile.h"

namespace workfiles {

// Where an entity record keeps its mark flag (an int16, -1 when marked),
// and the records whose flags one write reaches at most.
constexpr int kMarkFlagOffset = 100;
constexpr std::size_t kMarkFlagPieceRecords = 1024;

// The mark flags of records begin + lo .. begin + hi (indices) handed to
// the flag writer: the flags they take (New[k - lo] that of index
// begin + k) and those they had.
struct AsideRun {
  std::size_t Begin = 0, Lo = 0, Hi = 0;
  std::vector<std::int16_t> New, Old;
};

// Writes the mark flags `flags` of the `count` records from index `first`
// on (flags[k] that of index first + k) into the file, a piece of records
// at a time: each piece's bytes from its first flag to its last are read
// from the file into `room`, take their flags there and are written back
// where they were, so that the rest of each record stays as the file holds
// it and no record is encoded. False at the first read or write that
// fails; `tried` then tells how many records from `first` on the pieces
// written, and the one that failed, hold (the file's bytes may have
// changed there).
bool WriteFlagPieces(platform::DirectFile& file, std::size_t first, const std::int16_t* flags, std::size_t count,
                     std::vector<std::uint8_t>& room, std::size_t* tried = nullptr);

// The thread that writes the runs of mark flags handed over aside, in the
// order handed, until one write fails (nothing more is taken then). A
// caller waiting for the writes (Wait) writes the runs not taken yet
// itself meanwhile, so that the runs left when its own work is done go to
// the file on two processors; the two write runs of records apart.
//
// What is shared, and how no thread reads what another changes:
// - the runs: handed under the lock (pushed at the back of a deque, whose
//   elements never move), each taken once, under the lock, by the thread
//   or a waiting caller and read by it alone until it has been written,
//   and read by the store again only after the thread has ended (Stop);
// - the records held (the store's room of decoded records): the writers
//   never read them; the store gives a run's records their new flags
//   before it hands the run over;
// - the file: the writers only read and write their runs' bytes through
//   its handle, which the store neither closes, opens again, reads nor
//   writes otherwise meanwhile (every such step first waits for the
//   writes, WaitForMarkFlagWrites); a run that reaches a record of one not
//   yet written waits for them too (Wait), so that no two runs taken at
//   once reach the same bytes and the bytes a run reads are those written
//   before it.
class MarkFlagWriter {
 public:
  // The thread goes to a CPU other than its maker's where the process has
  // just two or so: it would otherwise start beside the walk that hands it
  // the runs and share that CPU with it while the other stands idle.
  MarkFlagWriter(platform::DirectFile& file, std::atomic<int>& cpu) : file_(file), cpu_(cpu), thread_(Started()) {}
  ~MarkFlagWriter() { Stop(); }

  void Hand(AsideRun run) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      runs_.push_back(std::move(run));
    }
    wake_.notify_all();
  }
  // Waits until every run handed is written, or one failed and no run is
  // being written any more, writing the runs not taken yet meanwhile: true
  // unless one failed.
  bool Wait();
  bool Failed() {
    std::lock_guard<std::mutex> lock(lock_);
    return failed_;
  }
  // Ends the thread once it has written what it was handed (or failed).
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  // After Stop: the runs handed, and how many of them, from the first on,
  // were tried (taken: written, the one that failed and those written by
  // the other writer meanwhile).
  const std::deque<AsideRun>& Runs() const { return runs_; }
  std::size_t Tried() const { return taken_; }

 private:
  // The thread, started once its maker has taken its CPU in the spread.
  std::thread Started() {
    spread_.Start(/*callerWorks=*/true, 2);
    return std::thread([this] { Run(); });
  }
  void Run();
  // Writes run `k`, which the calling writer has taken, with the lock let go meanwhile
  // (`lock` held on entry and on return), and notes how it went.
  void WriteTaken(std::unique_lock<std::mutex>& lock, std::size_t k, std::vector<std::uint8_t>& room);

  platform::DirectFile& file_;
  std::atomic<int>& cpu_;
  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::deque<AsideRun> runs_;
  // The runs taken (the first taken_ of them), those written, and how many
  // writers are writing one now.
  std::size_t taken_ = 0, written_ = 0;
  int writing_ = 0;
  bool failed_ = false, stop_ = false;
  platform::CpuSpread spread_;
  std::thread thread_;  // last: started once the rest stands
};

}  // namespace workfiles
