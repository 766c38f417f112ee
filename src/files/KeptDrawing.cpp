// The drawing kept aside while another takes the work file's place, through
// the take-over journal beside the work file (files/KeptDrawing.h).

#include "files/KeptDrawing.h"

#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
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

// The work file and its other files, the work file first, go aside through
// the take-over journal.
bool MoveDrawingAside(KeptDrawing& kept) {
  const std::string journal = workfiles::TakeOverJournalPath();
  kept.Files = std::make_unique<FileReplacement>(journal, JournalForm::TakeOver);
  const std::string told = EarlierJournalMessage(kept.Files->EarlierJournal(), journal);
  if (!told.empty()) WarnFiles(told);
  const std::string workDrawing = workfiles::NameOf(Work.DrawMainStem) + ".drw";
  std::vector<std::string> names = {workDrawing};
  for (const std::string& path : workfiles::FilesOfStem(Work.DrawMainStem)) {
    const std::string name = workfiles::NameOf(path);
    if (name != workDrawing) names.push_back(name);
  }
  return kept.Files->MoveAside(names);
}

void DropKeptDrawing(KeptDrawing& kept, const std::string& workFileTo) {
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
  if (kept.Files) kept.Files->PutBack();
  kept.Files.reset();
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
