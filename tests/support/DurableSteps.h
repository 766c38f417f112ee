// The order of the durable steps of a command, read from the writes an
// armed fault run lists (platform::WritesMade): every rename that puts a
// file in place must follow a sync of the file's bytes (made after its
// last write) and be followed by a sync of its folder, and every folder
// made must be followed by a sync of its parent, all before the command
// returns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailKthWrite.h"
#include "platform/Files.h"

namespace testsupport {

struct DurableOrder {
  int Renames = 0;                  // renames that put a file in place
  std::vector<std::string> Broken;  // those out of order, and why
};

inline DurableOrder CheckDurableOrder(const std::vector<std::string>& steps) {
  DurableOrder out;
  const std::string rename = "rename ", arrow = " -> ", made = "make folder ";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    if (step.compare(0, made.size(), made) == 0) {
      std::string folder = step.substr(made.size());
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      const std::size_t slash = folder.find_last_of('/');
      const std::string parent = "sync folder " + (slash == 0 ? std::string("/") : folder.substr(0, slash));
      bool parentSynced = false;
      for (std::size_t k = i + 1; k < steps.size() && !parentSynced; ++k) parentSynced = steps[k] == parent;
      if (slash != std::string::npos && !parentSynced) out.Broken.push_back(step + ": its parent not synced after it");
      continue;
    }
    const std::size_t at = step.find(arrow);
    if (step.compare(0, rename.size(), rename) != 0 || at == std::string::npos) continue;
    const std::string from = step.substr(rename.size(), at - rename.size());
    const std::string to = step.substr(at + arrow.size());
    const std::size_t slash = to.find_last_of('/');
    if (slash == std::string::npos) continue;
    ++out.Renames;
    // The last write of the source before the rename, and its last sync.
    long written = -1, synced = -1;
    for (std::size_t j = 0; j < i; ++j) {
      const std::string& s = steps[j];
      if (s == "sync " + from) synced = static_cast<long>(j);
      if (s == "write " + from || (s.size() > from.size() + arrow.size() &&
                                   s.compare(s.size() - from.size() - arrow.size(), std::string::npos, arrow + from) == 0 &&
                                   s.compare(0, rename.size(), rename) != 0))
        written = static_cast<long>(j);
    }
    if (synced < 0 || synced < written) out.Broken.push_back(step + ": its source's bytes not synced before it");
    bool folderSynced = false;
    const std::string folder = "sync folder " + to.substr(0, slash);
    for (std::size_t k = i + 1; k < steps.size() && !folderSynced; ++k) folderSynced = steps[k] == folder;
    if (!folderSynced) out.Broken.push_back(step + ": its folder not synced after it");
  }
  return out;
}

// True when a rename of the steps puts a file in place at a path ending in
// `pathEnd` (written with "/").
inline bool PutInPlace(const std::vector<std::string>& steps, const std::string& pathEnd) {
  const std::string rename = "rename ", arrow = " -> ";
  for (const std::string& step : steps) {
    const std::size_t at = step.find(arrow);
    if (step.compare(0, rename.size(), rename) != 0 || at == std::string::npos) continue;
    const std::string to = step.substr(at + arrow.size());
    if (to.size() >= pathEnd.size() && to.compare(to.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0) return true;
  }
  return false;
}

// The steps `command` takes with every write listed and none failing; the
// command must succeed.
template <class Command>
std::vector<std::string> StepsOf(Command&& command) {
  CountWrites count;
  EXPECT_TRUE(command());
  return platform::WritesMade();
}

// The steps of a command that writes files a user keeps: each file ending
// in one of `placed` (written with "/"; an empty one names none) is put in
// place by a rename, and every rename is in the durable order.
inline void ExpectDurableSteps(const std::vector<std::string>& steps, const std::vector<std::string>& placed) {
  for (const std::string& end : placed)
    if (!end.empty()) EXPECT_TRUE(PutInPlace(steps, end)) << end;
  const DurableOrder order = CheckDurableOrder(steps);
  EXPECT_GT(order.Renames, 0);
  EXPECT_EQ(order.Broken, std::vector<std::string>{});
}

}  // namespace testsupport
