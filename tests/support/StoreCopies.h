// The names the record stores give the copies of their files they make
// aside (a copy to become a file of its own): "<file>.own" for the first
// store that copies a file, "<file>.own2", "<file>.own3" ... for each
// further store that copies it meanwhile. A test that compares the work
// folder before and after a command leaves these out: they go with the
// store's next write or its close, and hold the work file's bytes.
#pragma once

#include <string>

namespace testsupport {

// True when `name` is the name of a copy a store of the file `file` (a
// name, not a path) makes aside, and for no other name.
inline bool IsStoreCopyName(const std::string& file, const std::string& name) {
  const std::string base = file + ".own";
  if (name.compare(0, base.size(), base) != 0) return false;
  const std::string number = name.substr(base.size());
  if (number.empty()) return true;
  // A number from 2 on, written without a leading zero.
  if (number.front() < '2' && number.size() == 1) return false;
  if (number.front() == '0') return false;
  for (const char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace testsupport
