#include "files/DrawingLoad.h"

#include <algorithm>
#include <vector>

#include "canvas/RecordHelpers.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "files/DrawingFile.h"
#include "files/DrawingFiles.h"
#include "files/DrawingSave.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "render/SheetFurniture.h"
#include "workfiles/BendLinks.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Startup.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// Reposition and Flip / Rotate records a drawing may hold: the reposition
// ranges have room for the first range and this many more.
constexpr int kMostSheetMoves = kRepositionRangeSlots - 1;

// The records as the work file receives them, with the bend lines first and
// the renumbering from the drawing's record numbers to the new ones.
struct Converted {
  std::vector<core::EntityRecord> Entities;
  workfiles::RecordRenumbering Renumbering;
};

// The conversions of older drawings and of drawings of another machine,
// made on the drawing's records in place; they move on to `out` as they
// stand when none is dropped and the bend lines lead already.
bool Convert(DrawingData& drawing, bool quadrantChanged, Converted& out) {
  std::vector<std::size_t> bends, others;
  bool dropped = false;
  int sheetMoves = 0;
  for (std::size_t i = 0; i < drawing.Entities.size(); ++i) {
    const long number = static_cast<long>(i) + 2;
    core::EntityRecord& r = drawing.Entities[i];
    r.MarkFlag = 0;
    switch (r.Type) {
      case core::TypeLineProfile: case core::TypeAutoCutLine1: case core::TypeAutoCutLine2:
        if (quadrantChanged) r.CompSide = static_cast<std::int16_t>(-r.CompSide);
        break;
      case core::TypeArcProfile: case core::TypeCircle: case core::TypeArcPattern:
        if (r.Tool.Letter == "A") r.IntParams[2] = 0;
        break;
      case core::TypeRectangle:
        if (r.IntParams[2] >= 1 && r.IntParams[2] <= 4) {
          if (r.IntParams[2] == 2 || r.IntParams[2] == 4) r.Params[2] = -r.Params[2];
          if (r.IntParams[2] == 3 || r.IntParams[2] == 4) r.Params[1] = -r.Params[1];
          r.IntParams[2] = -1;
          core::UpdateEntity(r);
        }
        break;
      case core::TypeReposition: case core::TypeFlipRotate:
        if (++sheetMoves > kMostSheetMoves) return false;
        break;
      default:
        break;
    }
    if (r.Type == core::TypeHeader || !IsKeptEntityType(r.Type)) {
      out.Renumbering.Drop(number);
      dropped = true;
      continue;
    }
    (r.Type == core::TypeBendLine ? bends : others).push_back(i);
  }
  // Bend lines first, each part in its order.
  std::vector<std::size_t>& order = bends;
  const bool inPlace = !dropped && (bends.empty() || bends.back() == bends.size() - 1);
  order.insert(order.end(), others.begin(), others.end());
  for (std::size_t k = 0; k < order.size(); ++k)
    out.Renumbering.Keep(static_cast<long>(order[k]) + 2, static_cast<long>(k) + 2);
  if (inPlace) {
    out.Entities = std::move(drawing.Entities);
  } else {
    out.Entities.reserve(order.size());
    for (const std::size_t i : order) out.Entities.push_back(drawing.Entities[i]);
  }
  return true;
}

// The companion files of the drawing copied to the scratch stem: the job
// notes (".inf", the older ".txt", or one empty line), the reports, the
// station file and the bend files.
bool CopyCompanions(const std::string& jobPath, const std::string& scratch, const Converted& converted) {
  const std::string notes = platform::FileExists(jobPath + ".inf")   ? jobPath + ".inf"
                            : platform::FileExists(jobPath + ".txt") ? jobPath + ".txt"
                                                                     : std::string();
  if (notes.empty() ? !platform::WriteLines(scratch + ".inf", {""}) : !platform::CopyFileTo(notes, scratch + ".inf"))
    return false;
  for (const char* ext : {".nrp", ".prt", ".rpt", ".seq"})
    if (platform::FileExists(jobPath + ext) && !platform::CopyFileTo(jobPath + ext, scratch + ext)) return false;
  for (const std::string& ext : workfiles::BendExtensionsOfStem(jobPath))
    if (!platform::CopyFileTo(jobPath + "." + ext, scratch + "." + ext)) return false;
  return workfiles::RenumberBendLinks(scratch, converted.Renumbering);
}

// Puts the scratch drawing in the work file's place: the work file is
// replaced first (a failure there leaves everything as it was), then the
// work's other files go and the scratch companions take their names.
bool TakeOver(const std::string& scratch) {
  WorkFiles.Main.Close();
  if (!platform::RenameFile(scratch + ".drw", Work.DrawMainStem + ".drw")) {
    workfiles::OpenMainWorkFile();
    return false;
  }
  bool ok = true;
  const std::string workDrawing = workfiles::NameOf(Work.DrawMainStem) + ".drw";
  for (const std::string& path : workfiles::FilesOfStem(Work.DrawMainStem))
    if (workfiles::NameOf(path) != workDrawing) ok = platform::DeleteFile(path) && ok;
  const std::string base = workfiles::NameOf(scratch);
  for (const std::string& path : workfiles::FilesOfStem(scratch))
    ok = platform::RenameFile(path, Work.DrawMainStem + workfiles::NameOf(path).substr(base.size())) && ok;
  ClearUndoSet();
  ClearRedoSet();
  return workfiles::OpenMainWorkFile() && ok;
}

void LoadError() {
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  WarnFiles("Load Error !");
}

}  // namespace

bool ConfirmDrawingSaved() {
  while (MainSession.RecordCount > 1 && Drawing.DrawingSaved == 0) {
    platform::Beep();
    const int answer = platform::MsgBox("Drawing Has Not Been Saved !\n\nSave Drawing Before Continuing ?",
                                        platform::MsgYesNoCancel | platform::MsgWarning | platform::MsgDefaultButton1);
    HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
    if (answer == platform::AnswerYes) {
      ShowSaveForm("Save Drawing");
      continue;
    }
    return answer == platform::AnswerNo;
  }
  return true;
}

bool LoadDrawing(const std::string& jobFolder, const std::string& name) {
  const std::string jobPath = JobFolderPath(Machine.MachineFolder, jobFolder) + core::Trim(name);
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  DrawingData drawing;
  // A save of this drawing that a kill stopped half-way is finished first,
  // so that the drawing and its companions are one set.
  if (core::IsFileNameText(core::Trim(jobFolder)) && core::IsFileNameText(core::Trim(name)))
    FinishFileReplacement(DrawingSaveJournal(jobPath));
  // The job folder and the name are each one entry of the folder above
  // them: ".." or a path never leads out of the machine's job folders.
  if (!core::IsFileNameText(core::Trim(jobFolder)) || !core::IsFileNameText(core::Trim(name)) ||
      !ReadDrawingFile(jobPath + ".drw", drawing)) {
    LoadError();
    return false;
  }
  core::EntityRecord& header = drawing.Header;
  if (header.StatusCode < 1000 && header.EndComp == 0 && header.CompSide == 1) {
    // An older drawing kept the quadrant code in CompSide: the drawing file
    // itself is corrected.
    header.EndComp = 1;
    header.CompSide = 0;
    platform::RecordFile file;
    if (file.Open(jobPath + ".drw", core::kEntityRecordSize)) workfiles::WriteRecord(file, 1, header);
  }
  const bool quadrantChanged = header.EndComp != Machine.Quadrant;
  header.EndComp = Machine.Quadrant;

  Converted converted;
  const std::string scratch = Config.ProgramDir + "DrawLoad";
  workfiles::DeleteFilesOfStem(scratch);
  bool ok = Convert(drawing, quadrantChanged, converted);
  header.RecordCount = static_cast<std::int32_t>(converted.Entities.size() + 1);
  ok = ok && WriteDrawingFile(scratch + ".drw", header, converted.Entities) &&
       CopyCompanions(jobPath, scratch, converted);
  if (!ok || !TakeOver(scratch)) {
    workfiles::DeleteFilesOfStem(scratch);
    LoadError();
    return false;
  }

  // The drawing is in: the state of the new drawing.
  DrawClamps(-999, SheetScan.RepositionOffset, 0);
  MainSession.RecordCount = header.RecordCount;
  MainSession.StoredRecordCount = header.RecordCount;
  for (std::size_t i = 0; i < converted.Entities.size(); ++i)
    if (converted.Entities[i].Type == core::TypeMove)
      ReconnectMove(static_cast<std::int32_t>(i) + 2, converted.Entities[i]);
  MainSession.MarkedCount = 0;
  MainSession.Zoomed = 0;
  MainSession.ZoomWindow = {};
  MainSession.LastCompensation = 0;
  Drawing.JobName = core::Trim(name);
  Drawing.JobPath = jobPath;
  Drawing.SuggestedJobName.clear();
  workfiles::TakeDrawingHeader(header);
  HostSetCaption(MainCaption());
  if (DrawingFileHooks.CheckToolingReferences)
    DrawingFileHooks.CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  Drawing.DrawingSaved = -1;
  Drawing.BendAllowancesInForce = 0;
  if (DrawingFileHooks.BuildToolsInUse) DrawingFileHooks.BuildToolsInUse();
  SaveLastFile(Config.JobSubDir, Drawing.JobName);
  if (DrawingFileHooks.BuildSnapFiles) DrawingFileHooks.BuildSnapFiles();
  // The sheet scan reads the records in hand rather than the file.
  ScanSheetToFrom(
      [&](std::int32_t n, core::EntityRecord& r) {
        if (n < 1 || n > MainSession.RecordCount) return false;
        r = n == 1 ? header : converted.Entities[static_cast<std::size_t>(n - 2)];
        return true;
      },
      MainSession.RecordCount, MainSession.RecordCount);
  SessionRedraw(MainSession, -1);

  double x = 0, y = 0;
  if (!converted.Entities.empty()) core::GetEntityEndPoint(converted.Entities.back(), x, y, 3);
  MainSession.CurrentX = MainSession.LastPathX = static_cast<float>(x);
  MainSession.CurrentY = MainSession.LastPathY = static_cast<float>(y);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  return true;
}
