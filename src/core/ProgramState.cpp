/*
 * Registrations append to one shared list; clearing and naming both walk a copy of it sorted by
 * layer.
 */
#include "core/ProgramState.h"

#include <algorithm>

namespace {

struct Entry {
  std::string Name;
  int Layer;
  void (*Reset)();
};

// Built during static initialisation, so it is a function-local static.
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

std::vector<Entry> InOrder() {
  std::vector<Entry> entries = Registry();
  // The sort must be stable: layers 1, 0, 1 run as second, first, third.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.Layer < b.Layer; });
  return entries;
}

}  // namespace

StateRegistration::StateRegistration(const char* name, int layer, void (*reset)()) {
  Registry().push_back({name, layer, reset});
}

void ResetProgramState() {
  // An entry registered during a Reset is not in this copy and waits for the next call.
  for (const Entry& e : InOrder()) e.Reset();
}

std::vector<std::string> ProgramStateNames() {
  std::vector<std::string> names;
  for (const Entry& e : InOrder()) names.push_back(e.Name);
  return names;
}
