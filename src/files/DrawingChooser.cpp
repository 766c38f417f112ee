/*
 * Builds a dialog for picking a drawing from a machine's job folders and keeps its list, folder
 * box and preview in step. Loading notes the current job folder, opens on the last used file where
 * one is recorded and fills both lists; later clicks refill the list or redraw the preview. The
 * current folder is shared state in Config.JobSubDir, so a folder must be selected before the
 * drawings are listed or a preview path is built. Ok, a double click and a successful search all
 * end in the Accept callback, while Cancel and the close box first restore the folder noted at
 * loading.
 */
#include "files/DrawingChooser.h"

#include "canvas_core/StatusBar.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "files/DrawingFile.h"
#include "files/FileForms.h"
#include "files/FileSearch.h"
#include "files/Preview.h"
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

// Record 1 of the drawing file at `path`; a file that opens but holds no
// record gives an empty header where `emptyCounts`. The file is only read,
// so a drawing the user may only read is shown and chosen.
bool ReadHeader(const std::string& path, core::EntityRecord& header, bool emptyCounts) {
  platform::RecordFile file;
  if (!platform::FileExists(path) || !file.OpenForReading(path, core::kEntityRecordSize)) return false;
  if (file.Count() < 1 && !emptyCounts) return false;
  header = workfiles::ReadRecord(file, 1);
  return true;
}

}  // namespace

bool ReadDrawingHeader(const std::string& path, core::EntityRecord& header) {
  return ReadHeader(path, header, /*emptyCounts=*/false);
}

// Only creates the controls and connects their events; folders and files are first read when the
// form loads. The handlers capture this, so the object must stay at its address while the form can
// raise events.
DrawingChooser::DrawingChooser(const DrawingChooserDesign& design)
    : form(design.FormName), previewEmptyDrawing_(design.PreviewEmptyDrawing) {
  form.SetCaption(design.Caption);
  form.SetClientSize(design.Width, design.Height);
  auto& loadFrame = form.Add<platform::Frame>("LoadFrame");
  loadFrame.Move(60, -30, 4575, 5450);
  loadFrame.SetCaption("");
  auto& listFrame = loadFrame.Add<platform::Frame>("ListFrame");
  listFrame.Move(90, 150, 4395, 3705);
  listFrame.SetCaption(design.ListCaption);
  drawings_ = &listFrame.Add<platform::ListBox>("DrawingList");
  drawings_->Move(90, 240, 4215, design.ListHeight);
  auto& directoryFrame = loadFrame.Add<platform::Frame>("DirectoryFrame");
  directoryFrame.Move(90, 3870, 4395, 650);
  directoryFrame.SetCaption("Directory List");
  directoryList_ = &directoryFrame.Add<platform::ComboBox>("DirectoryList");
  directoryList_->Move(90, 240, 4215, 315);
  auto& buttons = loadFrame.Add<platform::Frame>("ButtonFrame");
  buttons.Move(90, 4600, 4395, 730);
  buttons.SetCaption("");
  ok_ = &buttons.Add<platform::CommandButton>("LoadOk");
  ok_->Move(120, 240, 1215, 375);
  ok_->SetCaption("Ok");
  ok_->Click = [this] {
    // Tested at the click, so the owner may set Accept after construction; without one, Ok does
    // nothing.
    if (Accept) Accept();
  };
  auto& search = buttons.Add<platform::CommandButton>("Search");
  search.Move(1590, 240, 1215, 375);
  search.SetCaption("Search");
  search.Click = [this] { Search(); };
  cancel_ = &buttons.Add<platform::CommandButton>("LoadCncl");
  cancel_->Move(3060, 240, 1215, 375);
  cancel_->SetCaption("Cancel");
  cancel_->Click = [this] {
    Cancel();
    form.Unload();
  };

  auto& panel = form.Add<platform::Panel>("PreviewPanel");
  panel.Move(4695, 60, 6300, 5370);
  panel.SetCaption("");
  // The labels use indexes 1 and 2 to match their control indexes; element 0 stays null.
  previewLabel_[1] = &panel.Add<platform::Label>("PreviewLabel", 1);
  previewLabel_[1]->Move(0, 0, 3600, 255);
  previewLabel_[1]->SetCaption(design.NameCaption);
  previewLabel_[2] = &panel.Add<platform::Label>("PreviewLabel", 2);
  previewLabel_[2]->Move(3600, 0, 2700, 255);
  previewLabel_[2]->SetAlignment(1);
  previewLabel_[2]->SetCaption(design.SizeCaption);
  previewBox_ = &panel.Add<platform::Canvas>("PreviewBox");
  previewBox_->Move(0, 270, 6300, 5100);

  drawings_->Click = [this] { ShowPreview(); };
  drawings_->DblClick = [this] { ok_->Click(); };
  directoryList_->Click = [this] {
    // Load fills this box under the flag. A click handled then would refill the drawings with no
    // name to select and lose the last used one.
    if (HelperFlags.EventsSuppressed != 0) return;
    SelectJobFolder(core::Trim(directoryList_->Text()));
    FillDrawings("", 0);
    // The preview still shows a drawing of the folder just left.
    ClearPreview();
    if (drawings_->Visible()) drawings_->SetFocus();
  };
  form.LoadEvent = [this] { Load(); };
  form.QueryUnload = [this](int&, int mode) {
    // Only a close by the user counts as cancelling here, so a dialog that unloads itself after Ok
    // keeps the newly chosen folder.
    if (mode == platform::UnloadByUser) Cancel();
  };
  form.UnloadEvent = [this](int&) {
    // Runs on every unload, after Ok too. The selection is gone from here on, so Accept has to
    // read SelectedName before it unloads the form.
    drawings_->Clear();
    ClearSearchResult(FileSearch.Result);
    HideSnapMarkers(CanvasWindow::Main);
    MainSession.CommandCode = 0;
    MainSession.SavedCommandCode = 0;
    MainSession.CommandStep = 0;
    ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
  };
}

std::string DrawingChooser::SelectedName() const { return core::Trim(drawings_->Text()); }

void DrawingChooser::RestoreFolder() {
  if (Config.JobSubDir != entrySubDir_) SelectJobFolder(entrySubDir_);
}

void DrawingChooser::FillDrawings(const std::string& current, std::int16_t select) {
  NameList names;
  // A save a kill stopped once its journal stood is finished first: a new
  // drawing's first save has no drawing file until then.
  if (core::IsFileNameText(core::Trim(Config.JobSubDir)))
    FinishJobFolderJournals(JobFolderPath(Machine.MachineFolder, Config.JobSubDir));
  FillDrawingList(names, Machine.MachineFolder, Config.JobSubDir, current, select, 1, "");
  drawings_->Clear();
  for (const std::string& item : names.Items) drawings_->AddItem(item);
  // A negative index means no entry was picked; HasSelection is then false unless the user chooses
  // one.
  if (names.Selected >= 0) drawings_->SetListIndex(names.Selected);
}

void DrawingChooser::ClearPreview() {
  previewLabel_[1]->SetCaption("");
  previewLabel_[2]->SetCaption("");
  platform::CanvasSurface& picture = previewBox_->Surface();
  picture.SetBackColor(Colours.BackgroundColour);
  picture.Cls();
}

// The name, sheet size and picture of the drawing chosen in the list; a
// drawing that cannot be read shows nothing.
void DrawingChooser::ShowPreview() {
  const std::string name = SelectedName();
  // The drawing and its picture share this stem: name "A1" gives "A1.drw" and "A1.bmp" in the
  // current job folder.
  const std::string stem = JobFolderPath(Machine.MachineFolder, Config.JobSubDir) + name;
  ClearPreview();
  core::EntityRecord header;
  if (!HasSelection() || !ReadHeader(stem + ".drw", header, previewEmptyDrawing_)) return;
  previewLabel_[1]->SetCaption(name);
  previewLabel_[2]->SetCaption(PreviewSizeText(header));
  // A missing picture is no failure: name and size stay above the blank canvas.
  if (platform::FileExists(stem + ".bmp")) previewBox_->Surface().LoadPicture(stem + ".bmp");
}

void DrawingChooser::Load() {
  // Must come before the last used folder is selected below, or Cancel would return to that folder
  // instead of the one current at opening.
  entrySubDir_ = Config.JobSubDir;
  form.SetDefaultButton(ok_);
  form.SetCancelButton(cancel_);
  ClearPreview();
  HelperFlags.EventsSuppressed = -1;
  std::string folder, name;
  if (ReadLastFile(folder, name, 1) != 0) {
    SelectJobFolder(folder);
    FillDrawings(name, 2);
  } else {
    FillDrawings("", 0);
  }
  NameList folders;
  FillJobFolderCombo(folders, Machine.MachineFolder, Config.JobSubDir, 0, -1, 2);
  directoryList_->Clear();
  for (const std::string& item : folders.Items) directoryList_->AddItem(item);
  directoryList_->SetListIndex(folders.Selected);
  HelperFlags.EventsSuppressed = 0;
  if (HasSelection()) ShowPreview();
  drawings_->SetFocus();
}

// The found drawing is chosen in its folder and taken at once; the folder
// list keeps showing the folder chosen before.
void DrawingChooser::Search() {
  FileSearch.SearchCaller = 1;
  ShowSearchForm();
  if (FileSearch.Result.Chosen == 0) {
    drawings_->SetFocus();
    return;
  }
  // The folder changes before the list is filled, since FillDrawings lists whatever folder is
  // current.
  if (FileSearch.Result.JobFolder != Config.JobSubDir) SelectJobFolder(FileSearch.Result.JobFolder);
  FillDrawings(FileSearch.Result.DrawingName, 2);
  // If the found drawing is not selected in the refilled list, nothing is accepted and the dialog
  // stays open. Accept may unload the form, so nothing follows this call.
  if (HasSelection()) ok_->Click();
}

// The folder is restored before the callback, so the owner's code already sees the one from the
// opening.
void DrawingChooser::Cancel() {
  RestoreFolder();
  if (Cancelled) Cancelled();
}
