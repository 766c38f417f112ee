#pragma once
// The tool library side's test session: a canvas session on a temporary
// program folder with a tool library, a station table of known capacities,
// turret positions and the full library's turret prefix inside it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "ToolLibraries.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "tooling/ToolingLinks.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/SessionState.h"

namespace toolingtest {

inline ToolRecord LibraryTool(const std::string& letter, const std::string& name, float size1, float size2,
                              std::vector<std::pair<std::int16_t, float>> slots, std::int16_t stationType = 10) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = name;
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  for (std::size_t k = 0; k < slots.size() && k < 6; ++k) {
    t.Slots[static_cast<int>(k) + 1] = {slots[k].first, stationType};
    t.Angles[static_cast<int>(k) + 1] = slots[k].second;
  }
  return t;
}

// A tool on fixed stations whose empty slots take no angle (-1).
inline ToolRecord Rec(const std::string& letter, const std::string& name, float s1, float s2,
                      std::vector<std::pair<std::int16_t, float>> slots, std::int16_t type = 10) {
  ToolRecord t = LibraryTool(letter, name, s1, s2, std::move(slots), type);
  for (int k = 1; k <= 6; ++k)
    if (t.Slots[k].StationNumber == 0) t.Angles[k] = -1;
  return t;
}

// A control of a dialog by name; a test fails loudly on a name the dialog
// does not have.
template <class T>
T& Get(platform::Form& form, const char* name, int index = -1) {
  T* control = form.Get<T>(name, index);
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

// A tooling block of a punch tool.
inline core::ToolingBlock Tool(const std::string& letter, const std::string& name, float size1, float size2,
                               std::int16_t station, std::int16_t stationType = 10, float angle = 0,
                               float index = 0) {
  core::ToolingBlock b;
  b.Tooled = -1;
  b.Letter = letter;
  b.Description = name;
  b.Sizes[1] = size1;
  b.Sizes[2] = size2;
  b.StationNumber = station;
  b.StationType = stationType;
  b.ToolAngle = angle;
  b.IndexAngle = index;
  return b;
}

inline core::EntityRecord Tooled(core::EntityRecord r, const core::ToolingBlock& tool) {
  r.Tool = tool;
  return r;
}

class ToolingFixture : public ::testing::Test {
 protected:
  ToolingFixture() {
    Material.ToolLibraryPrefix = session.Dir() + "Tools\\Full Library.";
    Material.FullTurretPrefix = session.Dir() + "Turrets\\Full Library.";
    Material.TurretPrefix = Material.FullTurretPrefix;
    Config.ProgramDir = session.Dir();
    // The per-machine settings a dialog writes (its leads) go to the
    // session's folder, not to the folder the tests run in.
    Machine.MachineFilePrefix = session.Dir() + "Demo.";
    // The line tools a profile run remembers, likewise.
    Machine.ProfileLibraryDir = session.Dir() + "Profiles\\Demo\\";
    platform::MakeFolder(session.Dir() + "Tools");
    platform::MakeFolder(session.Dir() + "Turrets");
    for (int n = 1; n <= 6; ++n) {
      StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
      st.StationNumber = static_cast<std::int16_t>(n);
      st.StationName = "Station " + std::to_string(n) + std::string(10, ' ');
      st.StationType = n == 5 ? 20 : 10;
      st.Capacity = 2;
      st.Free = 2;
    }
    ToolingLinks.Reset();
    ToolingMode.Reset();
    ClearToolingDrawingCache();
  }
  ~ToolingFixture() override {
    ToolingLinks.Reset();
    ClearToolingDrawingCache();
  }

  // The library file of a letter holding exactly these tools.
  void WriteLibrary(const std::string& letter, const std::vector<ToolRecord>& tools) {
    testsupport::WriteToolLibrary(letter, tools);
  }

  // Turret positions 1 to count, position i on station `stations[i - 1]`,
  // labelled "<i> Pos".
  void SetTurretPlaces(const std::vector<std::int16_t>& stations) {
    Stations.SortStationList.assign(1, TurretPlace{});
    for (std::size_t i = 0; i < stations.size(); ++i) {
      TurretPlace p;
      p.PlaceNumber = static_cast<std::int16_t>(i + 1);
      p.StationNumber = stations[i];
      p.PlaceLabel = std::to_string(i + 1) + " Pos";
      p.Available = -1;
      Stations.SortStationList.push_back(p);
    }
    Machine.TurretStationCount = static_cast<std::int16_t>(stations.size());
  }

  canvastest::CanvasSession session;
};

}  // namespace toolingtest
