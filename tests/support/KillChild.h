// Runs work in a child process and kills it part-way, as a crash or a
// `kill -9` would stop the program.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

// Runs `change(i)` for i = 1, 2, ... in a child process, which writes i to a
// pipe after each; kills it right after change `last` is reported, waiting
// `delayMicros` first. Returns the last change reported, counting those the
// child finished while this side was still reading: on a loaded machine the
// child runs ahead of the reader.
template <typename Change>
int RunAndKill(int last, int delayMicros, const Change& change) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    for (int i = 1;; ++i) {
      change(i);
      if (write(pipeEnds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
    }
  }
  close(pipeEnds[1]);
  // The child is a copy of a process with threads of its own: should it
  // stop for good (a lock another thread held at the fork), it is killed
  // after a bound instead of being waited for, and the run counts as not
  // reported (-1), so no test waits without end nor leaves it running.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto readReport = [&](int& got) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{pipeEnds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    return read(pipeEnds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
  };
  int reported = 0, got = 0;
  bool timedOut = false;
  while (reported < last) {
    if (!readReport(got)) {
      timedOut = std::chrono::steady_clock::now() >= deadline;
      break;
    }
    reported = got;
  }
  if (delayMicros > 0 && !timedOut) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(pipeEnds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) reported = got;
  close(pipeEnds[0]);
  return timedOut ? -1 : reported;
}

}  // namespace testsupport
