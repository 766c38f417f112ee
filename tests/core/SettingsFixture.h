#pragma once
// A small machine written as its files are described: the machine list,
// units, parameters, stations and turret places, in a temporary
// installation, and the configuration state pointing at it.

#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "core/Settings.h"

namespace settingstest {

struct MachineSetup {
  std::string Type = "21";
  bool Imperial = false;
  std::string Name = "Test Press";
  std::vector<std::string> Stations = {"1, Plasma, 1, 0, 0, 1", "2, Station A, 10, 60, 40, 2", "******"};
  std::vector<std::string> Places = {"1, 0, 2, T1, ", "2, 0, 2, T2, ", "******"};
};

inline std::vector<std::string> MachineLines(const MachineSetup& setup) {
  return {"Test machine",
          "Machine Type   : " + setup.Type,
          "Tool Places    : 2",
          "Quadrant       : 1",
          "Start X        : 1.0001",
          "Start Y        : 0",
          "Largest X      : 48",
          "Largest Y      : 96",
          "Unused         : 0",
          "X Min          : -1",
          "X Max          : 100",
          "Y Min          : -2",
          "Y Max          : 50",
          "Reposition     : yes",
          "Stroke         : 40",
          "Least Y        : 2",
          "Unused         : 0",
          "Unused         : 0",
          "Marker 1       : 0.5",
          "Marker 2       : 1",
          "Clamps         : 1",
          "Margin         : 4",
          "Unused         : 0",
          "Clamp 1 Min    : 10",
          "Clamp 1 Max    : 20",
          "******"};
}

// Writes the machine "Test" as machine number 1 and sets the configuration
// as start-up would before the machine is loaded.
inline void WriteMachine(const testsupport::ProgramFolder& f, const MachineSetup& setup) {
  f.Write("prog/Machine.lst", {"1, \"" + setup.Name + "\", Test, Setter, 0", "******"});
  f.Write("data/Data/Test.msr", {"Measuring System : " + std::string(setup.Imperial ? "Imperial" : "Metric"), "******"});
  f.Write("data/Data/Test.mch", MachineLines(setup));
  f.Write("data/Data/Test.stn", setup.Stations);
  f.Write("data/Data/Test.trt", setup.Places);
}

inline void PointConfigAt(const testsupport::ProgramFolder& f, bool fullSystem = true) {
  ResetSettings();
  Config.InstallDir = Config.ProgramDir = f.Prog();
  Config.DataDir = f.Data();
  Config.JobsRoot = f.Jobs();
  Config.FullSystem = fullSystem ? -1 : 0;
}

}  // namespace settingstest
