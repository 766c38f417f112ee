// Runs work in a child process and kills it part-way, as a crash or a
// `kill -9` would stop the program.
#pragma once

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
  int reported = 0, got = 0;
  while (reported < last && read(pipeEnds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got))
    reported = got;
  if (delayMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(pipeEnds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) reported = got;
  close(pipeEnds[0]);
  return reported;
}

}  // namespace testsupport
