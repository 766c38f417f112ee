// The drawing kept aside while another takes the work file's place, through
// the take-over journal beside the work file (files/KeptDrawing.h).

#include "files/KeptDrawing.h"

#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/BaseCopy.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

KeptDrawing KeepDrawing() {
  KeptDrawing kept;
  kept.Header = WorkFiles.Main.Record(1);
  kept.RecordCount = MainSession.RecordCount;
  kept.StoredRecordCount = MainSession.StoredRecordCount;
  kept.MarkedCount = MainSession.MarkedCount;
  kept.JobName = Drawing.JobName;
  kept.SuggestedJobName = Drawing.SuggestedJobName;
  kept.JobPath = Drawing.JobPath;
  kept.Saved = Drawing.DrawingSaved;
  kept.UndoEnabled = MainSession.UndoEnabled;
  kept.RedoEnabled = MainSession.RedoEnabled;
  kept.CurrentX = MainSession.CurrentX;
  kept.CurrentY = MainSession.CurrentY;
  return kept;
}

namespace {

// The work file's files by name, the work file first.
std::vector<std::string> DrawingFileNames() {
  const std::string workDrawing = workfiles::NameOf(Work.DrawMainStem) + ".drw";
  std::vector<std::string> names = {workDrawing};
  for (const std::string& path : workfiles::FilesOfStem(Work.DrawMainStem)) {
    const std::string name = workfiles::NameOf(path);
    if (name != workDrawing) names.push_back(name);
  }
  return names;
}

// The take-over journal's replacement, its lock taken (an earlier journal
// it could not carry out told).
void TakeJournalLock(KeptDrawing& kept) {
  const std::string journal = workfiles::TakeOverJournalPath();
  kept.Files = std::make_unique<FileReplacement>(journal, JournalForm::TakeOver);
  const std::string told = EarlierJournalMessage(kept.Files->EarlierJournal(), journal);
  if (!told.empty()) WarnFiles(told);
}

}  // namespace

void BeginDrawingAside(KeptDrawing& kept) {
  TakeJournalLock(kept);
  kept.JournalNames = DrawingFileNames();
  FileReplacement* files = kept.Files.get();
  const auto write = [files, names = kept.JournalNames] { return files->WriteAsideJournal(names); };
  try {
    kept.Journal = std::async(std::launch::async, write);
  } catch (const std::system_error&) {
    std::promise<bool> written;
    written.set_value(write());
    kept.Journal = written.get_future();
  }
}

void WaitForDrawingAside(KeptDrawing& kept) {
  if (kept.Journal.valid()) kept.Journal.wait();
}

void LetGoDrawingAside(KeptDrawing& kept) {
  WaitForDrawingAside(kept);
  if (kept.Files) kept.Files->PutBack();
  kept.Files.reset();
  kept.Journal = {};
}

// The work file and its other files, the work file first, go aside through
// the take-over journal: the one written ahead where it names them all.
bool MoveDrawingAside(KeptDrawing& kept) {
  const std::vector<std::string> names = DrawingFileNames();
  if (kept.Journal.valid()) {
    const bool written = kept.Journal.get();
    if (!written) return false;
    if (names == kept.JournalNames) return kept.Files->MoveAside();
    // Files came or went meanwhile: the journal is written again for them.
    kept.Files->PutBack();
    return kept.Files->MoveAside(names);
  }
  TakeJournalLock(kept);
  return kept.Files->MoveAside(names);
}

void DropKeptDrawing(KeptDrawing& kept, const std::string& workFileTo) {
  WaitForDrawingAside(kept);
  if (kept.Files)
    kept.Files->DropAside(workFileTo.empty() ? std::string() : workfiles::NameOf(Work.DrawMainStem) + ".drw",
                          workFileTo);
  kept.Files.reset();
}

void FinishTakeOverJournal() {
  const std::string journal = workfiles::TakeOverJournalPath();
  if (Work.DrawMainStem.empty() || !platform::FileExists(journal)) return;
  const FileReplacement files(journal, JournalForm::TakeOver);
  const std::string told = EarlierJournalMessage(files.EarlierJournal(), journal);
  if (!told.empty()) WarnFiles(told);
}

void InstallFileLinks() { SubsystemLinks.FinishTakeOverJournal = FinishTakeOverJournal; }

// The drawing back as it was: its files in their places and its state (its
// undo and redo stood meanwhile).
void TakeBackDrawing(KeptDrawing& kept) {
  WorkFiles.Main.Close();
  LetGoDrawingAside(kept);
  // The drawing's restore copy, left unfinished when its work file was
  // closed for the other, is made before anything writes that file again.
  workfiles::FinishBaseCopyNow(workfiles::SessionBaseStem());
  workfiles::OpenMainWorkFile();
  workfiles::TakeDrawingHeader(kept.Header);
  MainSession.RecordCount = kept.RecordCount;
  MainSession.StoredRecordCount = kept.StoredRecordCount;
  MainSession.MarkedCount = kept.MarkedCount;
  Drawing.JobName = kept.JobName;
  Drawing.SuggestedJobName = kept.SuggestedJobName;
  Drawing.JobPath = kept.JobPath;
  Drawing.DrawingSaved = kept.Saved;
  MainSession.CurrentX = kept.CurrentX;
  MainSession.CurrentY = kept.CurrentY;
  workfiles::SetUndoControls(kept.UndoEnabled != 0, kept.RedoEnabled != 0);
  ResetSheetScan();
}
