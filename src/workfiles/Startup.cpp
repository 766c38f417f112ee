#include "workfiles/Startup.h"

#include <cstdint>
#include <cstdio>

#include "core/Helpers.h"
#include "core/MachineFiles.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "workfiles/Colours.h"
#include "workfiles/NewDrawing.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/UserSettings.h"

namespace {

// Held from start-up until the program closes: two copies on one program
// folder would share its work files, and closing one would delete the
// other's.
platform::RunLock& ProgramFolderLock() {
  static platform::RunLock lock;
  return lock;
}

// True when `name` is `lead` & a session number & `tail` (letters in any
// case), as the session's files are named.
bool NumberedName(const std::string& name, const std::string& lead, const std::string& tail) {
  if (name.size() <= lead.size() + tail.size() || !workfiles::SameNameNoCase(name.substr(0, lead.size()), lead) ||
      !workfiles::SameNameNoCase(name.substr(name.size() - tail.size()), tail))
    return false;
  std::uint64_t number = 0;
  return workfiles::ParseSessionNumber(name.substr(lead.size(), name.size() - lead.size() - tail.size()), number);
}

// Whether a file of the undo folder is one of a session's files of the set
// named `set` ("Undraw", "Untool"): a change file, a whole file, the index.
bool SessionFileName(const std::string& name, const std::string& set) {
  return NumberedName(name, set + "Change-", ".chg") || NumberedName(name, set + "Whole-", "b.drw") ||
         NumberedName(name, set + "Whole-", "a.drw") || workfiles::SameNameNoCase(name, set + "Index.txt");
}

// Whether a file of the undo folder is a session's base ("Restore-<n>.drw",
// or "Restore-<n>.drw.part" and ".drw.pieces" while a load's is copied) or
// one of its bend files ("Restore-<n>.b03"), or, with `scratch`, the name
// earlier builds wrote one under ("Restore-<n>.b03.~new").
bool BaseFileName(const std::string& name, bool scratch = false) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  const std::string suffix = ".~new";
  if (scratch) {
    if (extension.size() <= suffix.size() || extension.compare(extension.size() - suffix.size(), suffix.size(), suffix) != 0)
      return false;
    extension.resize(extension.size() - suffix.size());
  }
  return NumberedName(name.substr(0, dot), "Restore-", "") &&
         (workfiles::SameNameNoCase(extension, "drw") || workfiles::BendNumberOfExtension(extension) > 0 ||
          (!scratch && (workfiles::SameNameNoCase(extension, "drw.part") ||
                        workfiles::SameNameNoCase(extension, "drw.pieces"))));
}

// True for a bend file's extension as the program names them ("b03",
// "b100"), in that case.
bool BendFileExtension(const std::string& extension) {
  const int bend = workfiles::BendNumberOfExtension(extension);
  return bend > 0 && extension == "b" + core::ZeroPad(bend, 2);
}

// Whether a file of the undo folder is one that earlier builds of the
// program kept there as an undo or redo step and this one never makes nor
// reads: a generation of the main drawing ("Undraw01.drw" to
// "Undraw30.drw", "Redraw01" to "Redraw30", each with its bend files) or
// of the tooling drawing ("Untool01.drw" to "Untool10.drw", "Retool01" to
// "Retool10"), by its exact name.
bool EarlierBuildsGenerationName(const std::string& name) {
  static const struct {
    const char* Set;
    int Count;
    bool Bends;
  } kSets[] = {{"Undraw", 30, true}, {"Redraw", 30, true}, {"Untool", 10, false}, {"Retool", 10, false}};
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const std::string stem = name.substr(0, dot), extension = name.substr(dot + 1);
  for (const auto& set : kSets) {
    const std::string lead = set.Set;
    if (stem.size() != lead.size() + 2 || stem.compare(0, lead.size(), lead) != 0) continue;
    const char d1 = stem[lead.size()], d2 = stem[lead.size() + 1];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return false;
    const int n = (d1 - '0') * 10 + (d2 - '0');
    if (n < 1 || n > set.Count) return false;
    return extension == "drw" || (set.Bends && BendFileExtension(extension));
  }
  return false;
}

// Removes what earlier builds of the program kept in the program, undo
// and restore folders and this one never makes nor reads: their undo and
// redo generations, the restore copy's copy kept aside ("RestoreOld.drw"
// with its bend files), and the fixed names they wrote a work file, a
// base's bend file or the restore state under before it took its name
// ("DrawMain.drw.~new", "Restore-4.b03.~new", "RestoreState.txt.~new";
// this build writes them under aside names, which the sweep of the work
// folders removes). Only those exact names go; the restore copy's new copy
// ("RestoreNew") goes with this build's own scratch names.
void RemoveEarlierBuildsFiles() {
  for (const std::string& stem : {Work.DrawMainStem, Work.DrawIToolStem, Work.DrawPartStem})
    platform::DeleteFile(stem + ".drw.~new");
  const std::string set = workfiles::NameOf(Work.UndrawPrefix);
  if (!set.empty()) {
    const std::string folder = workfiles::FolderOf(Work.UndrawPrefix);
    for (const std::string& name : platform::ListFiles(folder, "*"))
      if (EarlierBuildsGenerationName(name) || BaseFileName(name, /*scratch=*/true))
        platform::DeleteFile(platform::JoinPath(folder, name));
    platform::DeleteFile(workfiles::BaseStatePath(Work.UndrawPrefix) + ".~new");
  }
  const std::string restore = workfiles::RestoreStem();
  if (workfiles::NameOf(restore).empty()) return;  // no restore copy named
  const std::string old = workfiles::NameOf(restore) + "Old";
  const std::string folder = workfiles::FolderOf(restore);
  for (const std::string& name : platform::ListFiles(folder, old + ".*")) {
    if (name.compare(0, old.size() + 1, old + ".") != 0) continue;
    const std::string extension = name.substr(old.size() + 1);
    if (extension == "drw" || BendFileExtension(extension)) platform::DeleteFile(platform::JoinPath(folder, name));
  }
}

// What a session killed part-way through a command leaves of the program's
// own files in its program, Undo and restore folders: the drawings kept
// aside while another took the work file's place, the copies a work file's
// store made aside to become a file of its own, the scratch names of the
// restore copy, and the files of the last run's sessions
// (change files, whole files, the index, the bases and the base state; the
// tooling drawing's too), also those its own clean-up could not remove,
// and what earlier builds of the program kept there under names of their
// own (their undo and redo generations, the restore copy kept aside).
// None of them is read by the next session, which holds the program
// folder's lock; the recovery has taken what it offers (the restore copy,
// on the disk with the marker that says it waits for the user) before. A
// file of any other name is left as it is.
void RemoveLeftoversOfKilledSession() {
  for (const std::string& stem : {workfiles::LoadScratchStem(), workfiles::ImportKeptStem(),
                                  workfiles::ToolingChoiceKeptStem(), workfiles::RecoveryScratchStem()})
    workfiles::DeleteFilesOfStem(stem);
  for (const std::string& stem : {Work.DrawMainStem, Work.DrawIToolStem, Work.DrawPartStem})
    platform::DeleteFile(stem + ".drw.own");
  const std::string restore = workfiles::RestoreStem();
  if (!workfiles::NameOf(restore).empty()) workfiles::DeleteFilesOfStem(restore + "New");
  for (const std::string& prefix : {Work.UndrawPrefix, Work.UntoolPrefix}) {
    const std::string set = workfiles::NameOf(prefix);
    if (set.empty()) continue;
    const std::string folder = workfiles::FolderOf(prefix);
    for (const std::string& name : platform::ListFiles(folder, set + "*"))
      if (SessionFileName(name, set)) platform::DeleteFile(platform::JoinPath(folder, name));
  }
  if (!workfiles::NameOf(Work.UndrawPrefix).empty()) {
    const std::string folder = workfiles::FolderOf(Work.UndrawPrefix);
    for (const std::string& name : platform::ListFiles(folder, "Restore-*"))
      if (BaseFileName(name)) platform::DeleteFile(platform::JoinPath(folder, name));
    platform::DeleteFile(workfiles::BaseStatePath(Work.UndrawPrefix));
  }
  RemoveEarlierBuildsFiles();
}

}  // namespace

void ReleaseProgramFolder() { ProgramFolderLock().Release(); }

std::string MainCaption() {
  char version[32];
  std::snprintf(version, sizeof version, "%.1f", ProgramVersion);
  return std::string("Strovdraw  (") + version + ") :   " + Machine.MachineName + "  -  " + Material.MaterialTitle;
}

bool InitSession(const std::string& folder) {
  // Start from the zero state: every piece that start-up does not set
  // starts at 0, an empty text or a cleared record.
  ResetSettings();
  ClearSessionState();
  Colours.Reset();

  if (!ReadStartupConfig(folder)) {
    const std::string path = folder.empty() ? std::string("Strovane.cfg") : platform::JoinPath(folder, "Strovane.cfg");
    Config.StartupError = "Strovane.cfg is missing or has fewer than five lines: " + platform::ResolvePath(path);
    return false;
  }
  if (!ProgramFolderLock().Acquire(Config.ProgramDir + kRunLockName)) {
    const std::string folder = platform::ResolvePath(Config.ProgramDir);
    Config.StartupError =
        ProgramFolderLock().LastFailure() == platform::RunLock::Failure::HeldByOther
            ? "Strovane is already running in this program folder: " + folder
            : "The program folder cannot be written (its lock file could not be made): " + folder;
    return false;
  }
  Work.DrawMainStem = Config.ProgramDir + "DrawMain";
  Work.DrawPartStem = Config.ProgramDir + "DrawPart";
  Work.DrawShapeFile = Config.ProgramDir + "DrawShape.drw";
  Work.DrawIToolStem = Config.ProgramDir + "DrawITool";
  // A load or an import killed while it took the work file's place left
  // its journal: the drawing before gets its work file and other files
  // back in their places before the recovery looks at the folder.
  if (SubsystemLinks.FinishTakeOverJournal) SubsystemLinks.FinishTakeOverJournal();
  // Before anything can refresh the restore copy: did the last session on
  // this folder end through Exit, and what did it leave? What it left stays
  // for the next start where it cannot be written now.
  if (!workfiles::NoteLastSession()) {
    Config.StartupError = workfiles::kNotRecoveredNowText;
    return false;
  }

  ToolingSession.WindowOpen = 0;
  View.DrawingLibraryTooling = 0;
  View.LibraryRecordTooled = 0;
  View.LibraryShapeCompensation = 0;
  View.DrawingShapeOutline = 0;
  View.ShapePreviewRecordTooled = 0;
  View.ShapePreviewCompensation = 0;
  View.PartDrawActive = 0;
  View.PartDrawMarked = 0;

  if (!LoadMachine(Config.MachineNumber, Config.JobSubDir)) return false;
  if (Machine.DrillMachine) Machine.PunchMachine = -1;
  HostSetCaption(MainCaption());
  ResetSession();
  LoadColours();
  // Files a killed session had set aside for removal in the work folders
  // go now, after the start returns; but for the program folder's while a
  // take-over journal that could not be carried out stands there: the files
  // it names lie under aside names.
  const bool journalStands = platform::FileExists(workfiles::TakeOverJournalPath());
  const std::string programFolder = platform::ResolvePath(workfiles::FolderOf(Work.DrawMainStem));
  for (const std::string& prefix : {Work.DrawMainStem, Work.UndrawPrefix, Config.RestorePrefix}) {
    if (prefix.empty()) continue;
    const std::string folder = workfiles::FolderOf(prefix);
    if (!journalStands || platform::ResolvePath(folder) != programFolder) platform::ClearSetAsideFiles(folder);
  }
  RemoveLeftoversOfKilledSession();
  ClearUndoSet();
  ClearRedoSet();
  if (Config.FullSystem && !CheckDrawingDefaults()) return false;
  return NewDrawing("");
}

void ResetSession() {
  MainSession.InputMode = 1;
  View.DrawingShapeOutline = 0;
  View.PrintRenderActive = 0;
  core::ClearTurretSelection(Drawing.TurretSelection);
  core::ClearTurretSelection(Drawing.ActiveTurret);
  Command.InputFormLeft = Command.InputFormTop = -999.0f;
  Command.ToolingFormLeft = Command.ToolingFormTop = -999.0f;
  Command.TurretViewLeft = Command.TurretViewTop = -999.0f;

  ConvertDrawingDefaults();
  Machine.InchUnits = Machine.MachineImperial;
  HostSetChecked("CoordSysItem(1)", Machine.InchUnits == 0);
  HostSetChecked("CoordSysItem(2)", Machine.InchUnits != 0);

  ReadDrawingTolerances();
  ReadRefreshInterval();
  ReadTransferPaths();
  ReadSnapSettings();
  ReadShowSettings();
  ReadBendOptions();
  ReadToolingOptions();
  ReadDigitiserSetting();
  ReadBitmapSettings();

  Drawing.MultiPartSheet = 0;
  Drawing.AutoCutActive = 0;
  View.DxfExportActive = 0;
  View.BitmapRenderActive = 0;
  View.BufferRenderActive = 0;
  MainSession.StepRedrawMode = 0;
  MainSession.StepRedrawGo = 0;
  MainSession.CommandStep = 0;

  // The snap markers of the main window: the step points and their shown
  // flag are cleared here, the marker controls are hidden by the renderer.
  MainSession.StepPoints = {};
  MainSession.StepPointsShown = 0;
  HideSnapMarkers(CanvasWindow::Main);

  core::ClearToolingBlock(Material.DefaultPunchTool);
  core::ClearEntity(Command.CurrentEntity);
  Drawing.JobPath.clear();
  Drawing.SuggestedJobName.clear();
  MainSession.LastPathX = Machine.StartPositionX;
  MainSession.LastPathY = Machine.StartPositionY;
  MainSession.CurrentX = MainSession.CurrentY = 0;
  Drawing.DrawingSaved = -1;
  MainSession.PickedEntity = 0;
  MainSession.MarkedCount = 0;
  MainSession.CommandCode = 0;
  MainSession.SavedCommandCode = 0;
  MainSession.CanvasBusy = 0;
  MainSession.EditingExisting = 0;
  Drawing.ClampsSet = 0;
  MainSession.ApplyFlag = 0;
  MainSession.CancelRequested = 0;
  Command.LastFunctionValue = 0;
  Command.LastGeometryDialog = 1;
  MainSession.LastCompensation = 0;
  MainSession.Zoomed = 0;
  MainSession.ZoomWindow = {};

  Work.UntoolPrefix = workfiles::UndoFolderPrefix("Untool");
  Work.UndrawPrefix = workfiles::UndoFolderPrefix("Undraw");
}
