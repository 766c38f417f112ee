// The writes of the files layer, which every write asks whether a test's
// full disk is armed (off in the program), against plain system calls on
// the same file in the same run: 100,000 records of 256 bytes written one
// at a time through DirectFile and with pwrite. And a large read (a work
// file of 300,000 records, read whole as a load reads it) through
// DirectFile against one plain pread of it. And the wait for a removal
// handed to the removal thread beside busy threads, against a plain unlink.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OwnFolder.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 100000;
constexpr std::size_t kRecordSize = 256;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The files layer's time against the plain system calls' of the same
// iterations: each iteration timed by the layer's part, and the means of
// both with their ratio as counters (`plain` names the plain one's).
class LayerAgainstPlain {
 public:
  LayerAgainstPlain(benchmark::State& state, const char* plain) : state_(state), plain_(plain) {}
  void Add(std::chrono::steady_clock::duration layer, std::chrono::steady_clock::duration plain) {
    layer_ += Seconds(layer);
    plainSum_ += Seconds(plain);
    state_.SetIterationTime(Seconds(layer));
  }
  ~LayerAgainstPlain() {
    const double n = static_cast<double>(state_.iterations());
    state_.counters["layer_ms"] = layer_ * 1000 / n;
    state_.counters[plain_] = plainSum_ * 1000 / n;
    state_.counters["ratio"] = plainSum_ > 0 ? layer_ / plainSum_ : 0;
  }

 private:
  benchmark::State& state_;
  const char* plain_;
  double layer_ = 0, plainSum_ = 0;
};

fs::path Folder(const char* name) {
  const fs::path dir = bench::OwnFolder(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WritesAgainstPwrite(benchmark::State& state) {
  const fs::path dir = Folder("strovane_bench_files_writes");
  const std::string path = (dir / "w.drw").string();
  const std::vector<std::uint8_t> record(kRecordSize, 7);
  LayerAgainstPlain times(state, "pwrite_ms");
  for (auto _ : state) {
    platform::DirectFile file;
    file.Open(path);
    file.Resize(0);
    const auto t0 = std::chrono::steady_clock::now();
    for (long n = 0; n < kRecords; ++n) file.WriteAt(n * static_cast<long long>(kRecordSize), record.data(), kRecordSize);
    const auto t1 = std::chrono::steady_clock::now();
    file.Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    const auto t2 = std::chrono::steady_clock::now();
    for (long n = 0; n < kRecords; ++n)
      benchmark::DoNotOptimize(::pwrite(fd, record.data(), kRecordSize, static_cast<off_t>(n * kRecordSize)));
    const auto t3 = std::chrono::steady_clock::now();
    ::close(fd);
    times.Add(t1 - t0, t3 - t2);
  }
  fs::remove_all(dir);
}
BENCHMARK(WritesAgainstPwrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void LargeReadAgainstPread(benchmark::State& state) {
  const fs::path dir = Folder("strovane_bench_files_reads");
  const std::string path = (dir / "r.drw").string();
  std::vector<std::uint8_t> bytes(300000 * kRecordSize, 7);
  {
    platform::DirectFile file;
    file.Open(path);
    file.WriteAt(0, bytes.data(), bytes.size());
  }
  LayerAgainstPlain times(state, "pread_ms");
  for (auto _ : state) {
    platform::DirectFile file;
    file.OpenForReading(path);
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(file.ReadAt(0, bytes.data(), bytes.size()));
    const auto t1 = std::chrono::steady_clock::now();
    file.Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto t2 = std::chrono::steady_clock::now();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    const auto t3 = std::chrono::steady_clock::now();
    ::close(fd);
    times.Add(t1 - t0, t3 - t2);
  }
  fs::remove_all(dir);
}
BENCHMARK(LargeReadAgainstPread)->UseManualTime()->Unit(benchmark::kMillisecond);

// The wait for the removal of a drawing's file (150 MB, just written) while
// other threads keep every processor busy at the program's priority (the
// program's own background work, or other programs of the same desktop
// session), as a load that waits for the removals and the program's end
// meet it on a busy machine; against a plain unlink of a file of the same
// size on the waiting thread itself, beside the same busy threads.
void RemovalWaitBesideBusyThreads(benchmark::State& state) {
  const fs::path dir = Folder("strovane_bench_files_removals");
  const std::vector<std::uint8_t> bytes(150u << 20, 7);
  const auto write = [&](const std::string& path) {
    platform::DirectFile file;
    file.Open(path);
    file.WriteAt(0, bytes.data(), bytes.size());
  };
  // One busy thread on each processor the process may use, held there.
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ::sched_getaffinity(0, sizeof allowed, &allowed);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    busy.emplace_back([&stop, cpu] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
      while (!stop.load(std::memory_order_relaxed)) {}
    });
  }
  LayerAgainstPlain times(state, "unlink_ms");
  for (auto _ : state) {
    const std::string handed = (dir / "handed.drw").string(), plain = (dir / "plain.drw").string();
    write(handed);
    write(plain);
    const auto t0 = std::chrono::steady_clock::now();
    platform::DeleteFile(handed);
    platform::WaitForReplacedFilesFreed();
    const auto t1 = std::chrono::steady_clock::now();
    ::unlink(plain.c_str());
    const auto t2 = std::chrono::steady_clock::now();
    times.Add(t1 - t0, t2 - t1);
  }
  stop = true;
  for (std::thread& t : busy) t.join();
  fs::remove_all(dir);
}
BENCHMARK(RemovalWaitBesideBusyThreads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
