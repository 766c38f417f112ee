#pragma once
// The configuration, machine, station and material state of a run. Every
// subsystem reads these by name (Config.DataDir, Machine.PunchMachine ...);
// start-up fills them once and only the few values noted change afterwards.
//
// Flags are 16-bit integers holding -1 for set and 0 for clear. Lengths are
// millimetres. Arrays that the program numbers from 1 keep an unused entry 0,
// so `ClampRanges[1]` is clamp 1 and `StationTable[n]` is station n.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/ToolLibrary.h"

// Start-up configuration ("Strovane.cfg") and what it decides.
struct ConfigState {
  std::string InstallDir;   // line 1, always ending in "\"
  std::string ProgramDir;   // same folder as InstallDir: work files, lists, Undo
  std::string DataDir;      // line 2, always ending in "\"
  std::string JobsRoot;     // line 3, always ending in "\"
  std::int16_t MachineNumber = 0;  // line 4, at least 1 after reading
  std::string JobSubDir;    // line 5: current job folder (empty, a name or a drive)
  std::string JobDir;       // full path of the current job folder, ending in "\"
  std::string RestorePrefix;  // InstallDir & "Undo\Restore."
  std::int16_t FullSystem = 0;        // drawing program and program generator both present
  std::int16_t ReverseAvailable = 0;  // FullSystem and the reverse program present
  std::int16_t NestingLevel = 0;      // 0 none, 1 configured not in use, 2 in use

  // External programs (editor, manuals, PDF reader).
  std::string PdfReaderPath;
  std::string ManualsDir;
  std::int16_t ManualsAvailable = 0;

  // Why start-up could not go on (a required file missing or short); empty
  // when it went well.
  std::string StartupError;

  void Reset() { *this = ConfigState{}; }
};

// Allowed range of one clamp. The first value is only ever set to 0.
struct ClampRange {
  float Reserved = 0.0f;
  float Min = 0.0f;
  float Max = 0.0f;
};

// The machine of this run: identity, paths of its files and its parameters.
struct MachineState {
  // Identity and paths.
  std::string MachineName;        // name item of its Machine.lst line
  std::string MachineFileStem;    // file stem item
  std::string SettingsProgram;    // tool-settings program, without ".exe"
  std::string MachineFolder;      // folder name under Data, Material, Tools ...
  std::string MachineFilePrefix;  // DataDir & "Data\" & MachineFolder & "."
  std::string MaterialDir;        // DataDir & "Material\" & MachineFolder & "\"
  std::string StockListPath;
  std::string FinishListPath;
  std::string BendEquationPath;
  std::string ProfileLibraryDir;  // punching and drilling machines only
  std::string ShapeLibraryRoot;
  std::string CustomShapeDir;
  std::string UndefinedShapeDir;

  // Parameters (lengths in mm, converted from inches on an imperial machine).
  std::int16_t MachineImperial = 0;
  std::int16_t InchUnits = 0;       // display and input in inches; the Options menu toggles it
  std::int16_t MachineType = 0;
  std::int16_t TurretStationCount = 0;
  std::int16_t Quadrant = 0;        // quadrant code, copied into every new header
  float StartPositionX = 0.0f;
  float StartPositionY = 0.0f;
  float MaxSheetX = 0.0f;
  float MaxSheetY = 0.0f;
  float LimitMinX = 0.0f;
  float LimitMaxX = 0.0f;
  float LimitMinY = 0.0f;
  float LimitMaxY = 0.0f;
  std::int16_t RepositionAvailable = 0;
  float RepositionStroke = 0.0f;
  float MinRepositionY = 0.0f;
  std::array<float, 3> PathMarkOffset{};        // [1], [2]
  std::int16_t ClampCount = 0;                  // 0 to 4
  float RepositionMargin = 0.0f;
  std::array<ClampRange, 5> ClampRanges{};      // [1] to [4]

  // Machine class, from MachineType.
  std::int16_t PunchMachine = 0;
  std::int16_t DrillMachine = 0;
  std::int16_t ProfilerPresent = 0;
  std::int16_t CombinationMachine = 0;

  // Keywords of the machine name.
  std::int16_t RhodesMark = 0;       // 0, 1 or 2
  std::int16_t BehrensMachine = 0;

  // Set by NumberAfterKeyword.
  std::int16_t KeywordValueMissing = 0;

  void Reset() { *this = MachineState{}; }
};

// One turret station.
struct StationRecord {
  std::int16_t StationNumber = 0;
  std::string StationName = std::string(18, ' ');  // always 18 characters
  std::int16_t StationType = 0;
  float ZoneX = 0.0f;
  float ZoneY = 0.0f;
  std::int16_t Capacity = 0;
  std::int16_t Free = 0;
};

// One tool place of a turret (one line of the turret-place file).
struct TurretPlace {
  std::int16_t PlaceNumber = 0;
  std::int16_t PlaceData = 0;
  std::int16_t StationNumber = 0;
  std::int16_t StationType = 0;
  std::string PlaceLabel;
  std::string PlaceNote;
  std::int16_t Available = 0;
};

// Station table and turret places of the machine.
struct StationState {
  std::array<StationRecord, 65> StationTable{};  // entry n is station n; 0 unused
  std::int16_t ProfilerStation = 0;
  std::string ProfilerStationName;
  std::vector<TurretPlace> SortStationList = std::vector<TurretPlace>(1);  // entry 0 empty

  void Reset() { *this = StationState{}; }
};

// The current material and the tool library chosen for it.
struct MaterialState {
  std::string MaterialName;          // the name asked for, or "Default"
  float MaterialThickness = 0.0f;
  std::string MaterialLibraryName;
  float MaxNibblePitch = 0.0f;
  float MaterialNibbleIncrement = 0.0f;
  float DefaultLeadIn = 0.0f;
  float DefaultLeadOut = 0.0f;
  std::int16_t CutDirection = 0;     // -1, 0 or 1
  std::string MaterialTitle;         // trimmed MaterialName, for the caption
  std::string MaterialError;         // why the last selection failed; empty when it did not
  std::string ToolLibraryName;
  float SheetThickness = 0.0f;       // thickness of new drawings
  // The material's default nibble increment, edited by the sheet dialog; read
  // by the per-type recomputations.
  double DefaultNibbleIncrement = 0.0;

  // Library and turret path prefixes, each ending in the dot before what
  // callers append (a tool letter, "lkp", "dft" or a turret number).
  std::string ToolLibraryPrefix;
  std::string FullToolLibraryPrefix;
  std::string TurretPrefix;
  std::string FullTurretPrefix;
  std::int16_t TurretLayoutCount = 0;
  std::int16_t FullTurretLayoutCount = 0;

  std::array<LibraryDefaultRecord, 5> LibraryDefaults{};  // [1] to [4]

  // Tools offered by the tooling dialogs: the material's pierce tool and
  // its working copy, and the default punch and profile tools.
  core::ToolingBlock MaterialPierceTool;
  core::ToolingBlock DefaultPierceTool;
  core::ToolingBlock DefaultPunchTool;
  core::ToolingBlock DefaultProfileTool;

  void Reset() { *this = MaterialState{}; }
};

// Shared flags of the dialog helpers.
struct HelperFlagState {
  // Answer of the last question asked in a message box: 6 Yes, 7 No, 0 none.
  std::int16_t MsgBoxAnswer = 0;
  // Field kind that a numeric or name box hands to FilterKey, set just
  // before each call.
  std::int16_t KeyFilterMode = 0;
  // The last action was cancelled or failed (the evaluator sets it on a
  // bad expression); control events are ignored while code fills controls.
  std::int16_t CancelFlag = 0;
  std::int16_t EventsSuppressed = 0;

  void Reset() { *this = HelperFlagState{}; }
};

// Tolerances of the drawing defaults (mm), read with the per-user settings
// and used by the derived geometry (a tool matches a shape within
// MatchTolerance).
struct ToleranceState {
  double ShapeTolerance = 0.0;
  double AngleTolerance = 0.0;
  double ChainTolerance = 0.0;
  double MatchTolerance = 0.0;

  void Reset() { *this = ToleranceState{}; }
};

extern ConfigState Config;
extern MachineState Machine;
extern StationState Stations;
extern MaterialState Material;
extern HelperFlagState HelperFlags;
extern ToleranceState Tolerances;

// The machine, material and tolerance settings as a thread of its own
// reads them (the snap set built aside): a copy taken on the main thread
// when its work starts, so that a setting changed meanwhile never reaches
// that work half-way. Every other thread reads the program's own. The
// geometry of the records (outlines, hits, leads, fits) reads its settings
// through these.
struct SettingsCopy {
  MachineState Machine;
  MaterialState Material;
  ToleranceState Tolerances;
  // The settings as they stand now (taken on the main thread).
  static SettingsCopy Now();
};
// The copy this thread reads from while `copy` lives (null: the program's
// own again).
void ReadSettingsFrom(const SettingsCopy* copy);
extern constinit thread_local const SettingsCopy* gThreadSettings;
inline const MachineState& MachineSettings() { return gThreadSettings ? gThreadSettings->Machine : Machine; }
inline const MaterialState& MaterialSettings() { return gThreadSettings ? gThreadSettings->Material : Material; }
inline const ToleranceState& ToleranceSettings() {
  return gThreadSettings ? gThreadSettings->Tolerances : Tolerances;
}

// Clears all of them, as before a fresh start (tests start from here).
void ResetSettings();
