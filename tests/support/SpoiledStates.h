// The ways a small state file whose checksum and count are written last
// (the session's base state) can stand on the disk without holding: a
// case each, the text as written spoiled. A state that does not hold
// vouches for nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct SpoiledState {
  const char* what;
  std::function<std::string(std::string)> spoil;
};

inline std::vector<SpoiledState> SpoiledStates() {
  return {
      {"the count written last differs",
       [](std::string t) {
         const auto at = t.rfind("count ");
         return t.substr(0, at) + "count 999\n";
       }},
      {"a field differs from what its checksum holds",
       [](std::string t) {
         const auto at = t.find("at ");
         t[at + 3] = t[at + 3] == '9' ? '8' : '9';
         return t;
       }},
      {"cut short", [](std::string t) { return t.substr(0, t.size() - 3); }},
  };
}

}  // namespace testsupport
