// The CPUs the process may use: the affinity mask of the calling thread and
// a cgroup quota bound the drawing pool and the slice threads, not the
// number of CPUs the machine has.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Cpus.h"
#include "platform/Slices.h"

namespace {

using namespace platform;

std::vector<int> AllowedCpus() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  EXPECT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mask)) cpus.push_back(c);
  return cpus;
}

struct Counted {
  int usable = 0;
  unsigned slices = 0;
};

// UsableCpus and the slice thread count on a thread pinned to `cpus`.
Counted CountOnThreadPinnedTo(const std::vector<int>& cpus) {
  Counted counted;
  std::thread t([&] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int c : cpus) CPU_SET(c, &mask);
    if (pthread_setaffinity_np(pthread_self(), sizeof mask, &mask) != 0) return;
    counted.usable = UsableCpus();
    counted.slices = SliceThreadCount(100000);
  });
  t.join();
  return counted;
}

TEST(Cpus, CountTheAffinityMaskNotTheMachine) {
  const std::vector<int> allowed = AllowedCpus();
  ASSERT_FALSE(allowed.empty());
  // The whole mask, cut by whatever quota the test runs under.
  const int whole = UsableCpus();
  ASSERT_GE(whole, 1);
  ASSERT_LE(whole, static_cast<int>(allowed.size()));
  // Masks of the first 1, 2, 3, 4 and all allowed CPUs, and of single
  // CPUs other than the first.
  std::vector<std::vector<int>> masks;
  for (std::size_t n : {1u, 2u, 3u, 4u})
    if (n <= allowed.size()) masks.emplace_back(allowed.begin(), allowed.begin() + static_cast<long>(n));
  masks.push_back(allowed);
  masks.push_back({allowed.back()});
  if (allowed.size() >= 3) masks.push_back({allowed[1], allowed[2]});
  for (const std::vector<int>& mask : masks) {
    SCOPED_TRACE(testing::Message() << mask.size() << " CPUs, the first " << mask.front());
    const Counted counted = CountOnThreadPinnedTo(mask);
    const int expected = std::min(static_cast<int>(mask.size()), whole);
    EXPECT_EQ(counted.usable, expected);
    EXPECT_EQ(counted.slices, static_cast<unsigned>(std::min(expected, 8)));
  }
}

TEST(Cpus, QuotaTextGivesWholeCpusRoundedUp) {
  struct Case {
    const char* text;
    std::optional<int> cpus;
  } cases[] = {
      {"max 100000", std::nullopt}, {"max", std::nullopt},         {"200000 100000", 2},
      {"150000 100000", 2},         {"50000 100000", 1},           {"1 100000", 1},
      {"400000 50000", 8},          {"300000", 3},                 {"-1 100000", std::nullopt},
      {"0 100000", std::nullopt},   {"abc 100000", std::nullopt},  {"12x 100000", std::nullopt},
      {"", std::nullopt},           {"200000 0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CpusOfQuota(c.text), c.cpus);
  }
}

TEST(Cpus, TheLeastQuotaOfTheCgroupAndItsParentsHolds) {
  testsupport::TempFolder folder;
  const std::filesystem::path root = folder.path();
  std::filesystem::create_directories(root / "a" / "b" / "c");
  auto write = [&](const std::filesystem::path& dir, const std::string& text) {
    testsupport::WriteTextFile((dir / "cpu.max").string(), text + "\n");
  };
  write(root, "max 100000");
  write(root / "a", "300000 100000");
  write(root / "a" / "b", "max 100000");
  // The cgroup's own quota is above its grandparent's: the grandparent's holds.
  write(root / "a" / "b" / "c", "500000 100000");
  EXPECT_EQ(CgroupQuotaCpus(root.string(), "/a/b/c"), 3);
  EXPECT_EQ(CgroupQuotaCpus(root.string(), "/a/b"), 3);
  EXPECT_EQ(CgroupQuotaCpus(root.string(), "/"), std::nullopt);
  // A cgroup with no file of its own takes its parents'.
  EXPECT_EQ(CgroupQuotaCpus(root.string(), "/a/b/c/missing"), 3);
  write(root / "a" / "b" / "c", "120000 100000");
  EXPECT_EQ(CgroupQuotaCpus(root.string(), "/a/b/c"), 2);
  EXPECT_EQ(CgroupQuotaCpus((root / "nowhere").string(), "/a"), std::nullopt);
}

}  // namespace

namespace {

// Pins the calling thread to one CPU for a moment and lets it use all of
// `allowed` again: it stays on that CPU until the system moves it.
void PlaceOn(int cpu, const std::vector<int>& allowed) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  CPU_SET(cpu, &mask);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof mask, &mask), 0);
  CPU_ZERO(&mask);
  for (int c : allowed) CPU_SET(c, &mask);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof mask, &mask), 0);
}

}  // namespace

// The threads of one piece of work left on one CPU while another the
// process may use has none of them: each that takes its place after one
// on its CPU moves to a CPU none of them has; one on a CPU of its own
// stays; every CPU stays allowed. With more CPUs than threads the
// system's placement stands.
TEST(Cpus, ThreadsOfOneWorkSpreadOverTheCpus) {
  const std::vector<int> allowed = AllowedCpus();
  if (allowed.size() < 3) GTEST_SKIP() << "needs 3 CPUs";
  const std::vector<int> three = {allowed[0], allowed[1], allowed[2]};
  {
    SCOPED_TRACE("a CPU to spare");
    std::thread work([&] {
      PlaceOn(three[0], three);
      CpuSpread spread;
      spread.Start(/*callerWorks=*/true, 2);
      int seen = -1;
      std::thread t([&] {
        PlaceOn(three[0], three);
        spread.Take();
        seen = sched_getcpu();
      });
      t.join();
      EXPECT_EQ(seen, three[0]);
    });
    work.join();
  }
  const std::vector<int> two = {allowed[0], allowed[1]};
  for (const bool callerWorks : {true, false}) {
    SCOPED_TRACE(callerWorks ? "the caller works too" : "the caller waits");
    std::thread work([&] {
      // All on the first of two CPUs.
      PlaceOn(two[0], two);
      CpuSpread spread;
      spread.Start(callerWorks, 2);
      std::vector<int> seen(2, -1);
      std::vector<std::thread> threads;
      for (int k = 0; k < (callerWorks ? 1 : 2); ++k) {
        threads.emplace_back([&, k] {
          PlaceOn(two[0], two);
          spread.Take();
          seen[static_cast<std::size_t>(k)] = sched_getcpu();
          cpu_set_t mask;
          CPU_ZERO(&mask);
          ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof mask, &mask), 0);
          EXPECT_EQ(CPU_COUNT(&mask), 2);
        });
        threads.back().join();  // one after the other: each finds the CPUs taken before it
      }
      if (callerWorks) {
        EXPECT_EQ(seen[0], two[1]);
      } else {
        EXPECT_EQ(seen[0], two[0]);
        EXPECT_EQ(seen[1], two[1]);
      }
    });
    work.join();
  }
}

namespace {

// The CPUs the calling thread may run on.
std::vector<int> MaskOfThisThread() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  std::vector<int> cpus;
  if (pthread_getaffinity_np(pthread_self(), sizeof mask, &mask) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mask)) cpus.push_back(c);
  return cpus;
}

}  // namespace

// A held spread keeps each thread that took a CPU on that CPU alone until
// it is released (the system cannot put the two side by side as one wakes
// the other), whether it stayed on its CPU or moved to one none had; the
// release gives back every CPU it could use. A thread never held keeps its
// CPUs through a release. With more CPUs than threads nothing is held.
TEST(Cpus, HeldSpreadKeepsEachThreadOnItsCpuUntilReleased) {
  const std::vector<int> allowed = AllowedCpus();
  if (allowed.size() < 3) GTEST_SKIP() << "needs 3 CPUs";
  const std::vector<int> two = {allowed[0], allowed[1]};
  std::thread work([&] {
    PlaceOn(two[0], two);
    CpuSpread spread;
    spread.Start(/*callerWorks=*/false, 2, /*held=*/true);
    std::vector<std::vector<int>> during(2), after(2);
    for (int k = 0; k < 2; ++k) {
      std::thread t([&, k] {
        PlaceOn(two[0], two);
        spread.Take();
        during[static_cast<std::size_t>(k)] = MaskOfThisThread();
        CpuSpread::Release();
        after[static_cast<std::size_t>(k)] = MaskOfThisThread();
      });
      t.join();  // one after the other: the second finds the first CPU taken
    }
    EXPECT_EQ(during[0], std::vector<int>{two[0]});
    EXPECT_EQ(during[1], std::vector<int>{two[1]});
    EXPECT_EQ(after[0], two);
    EXPECT_EQ(after[1], two);
    // The caller was never held: a release leaves its CPUs.
    CpuSpread::Release();
    EXPECT_EQ(MaskOfThisThread(), two);
  });
  work.join();
  const std::vector<int> three = {allowed[0], allowed[1], allowed[2]};
  std::thread spare([&] {
    PlaceOn(three[0], three);
    CpuSpread spread;
    spread.Start(/*callerWorks=*/false, 2, /*held=*/true);
    std::vector<int> during;
    std::thread t([&] {
      PlaceOn(three[0], three);
      spread.Take();
      during = MaskOfThisThread();
      CpuSpread::Release();
    });
    t.join();
    EXPECT_EQ(during, three);
  });
  spare.join();
}

// Work done aside for the user gives way to the user's steps: the thread
// that asks runs at the lowest priority from then on, and only it (the
// thread that started it runs as before).
TEST(Cpus, AThreadThatGivesWayRunsAtTheLowestPriority) {
  const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  int during = 0;
  bool given = false;
  std::thread aside([&] {
    given = platform::GiveWayToOtherWork();
    during = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  });
  aside.join();
  EXPECT_TRUE(given);
  EXPECT_EQ(during, 19);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), before);
  EXPECT_LT(before, 19);
}
