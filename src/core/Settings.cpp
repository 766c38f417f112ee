#include "core/Settings.h"

ConfigState Config;
MachineState Machine;
StationState Stations;
MaterialState Material;
HelperFlagState HelperFlags;
ToleranceState Tolerances;

void ResetSettings() {
  Config.Reset();
  Machine.Reset();
  Stations.Reset();
  Material.Reset();
  HelperFlags.Reset();
  Tolerances.Reset();
}
