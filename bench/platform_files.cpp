// The writes of the files layer, which every write asks whether a test's
// full disk is armed (off in the program), against plain system calls on
// the same file in the same run: 100,000 records of 256 bytes written one
// at a time through DirectFile and with pwrite. And a large read (a work
// file of 300,000 records, read whole as a load reads it) through
// DirectFile against one plain pread of it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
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

}  // namespace

BENCHMARK_MAIN();
