/*
 * Holds the one set of settings that the whole program shares, lets a thread read a copy in their
 * place, and registers the reset that clears them together.
 */
#include "core/Settings.h"

#include "core/ProgramState.h"

ConfigState Config;
MachineState Machine;
StationState Stations;
MaterialState Material;
HelperFlagState HelperFlags;
ToleranceState Tolerances;

constinit thread_local const SettingsCopy* gThreadSettings = nullptr;

// The leading :: picks the globals, since the bare names here mean the struct's own members.
SettingsCopy SettingsCopy::Now() { return {::Machine, ::Material, ::Tolerances}; }

void ReadSettingsFrom(const SettingsCopy* copy) { gThreadSettings = copy; }

void ResetSettings() {
  Config.Reset();
  Machine.Reset();
  Stations.Reset();
  Material.Reset();
  HelperFlags.Reset();
  Tolerances.Reset();
}

namespace {
const StateRegistration kSettings("settings (Config, Machine, Stations, Material, HelperFlags, Tolerances)",
                                  kStateLayerCore, ResetSettings);
}  // namespace
