#pragma once
// The threads of this process and their priorities as the system's nice
// values, read from /proc: what a test of background work looks at while
// that work's thread runs.

#include <dirent.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

// The ids of this process's threads running at nice value `nice` now.
inline std::set<int> ThreadsAtNice(int nice) {
  std::set<int> found;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return found;
  while (const dirent* e = ::readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream stat(std::string("/proc/self/task/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The fields after the thread's name, which is in parentheses and may
    // hold blanks: state is field 3, nice field 19.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    int value = 0;
    for (int k = 3; k <= 19 && fields >> field; ++k)
      if (k == 19) value = std::stoi(field);
    if (value == nice) found.insert(std::stoi(e->d_name));
  }
  ::closedir(tasks);
  return found;
}

// Polls while `running()` holds (a few seconds at most), `between` called
// after each look: true when a thread not among `before` (the threads at
// `nice` before the work was started) was seen at it.
template <class Running, class Between>
bool NewThreadSeenAtNice(int nice, const std::set<int>& before, Running running, Between between) {
  for (int k = 0; k < 200000 && running(); ++k) {
    for (const int tid : ThreadsAtNice(nice))
      if (before.count(tid) == 0) return true;
    between();
  }
  return false;
}

}  // namespace testsupport
