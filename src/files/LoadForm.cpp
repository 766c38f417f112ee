// The load dialog: the drawings of a job folder with the preview, name and
// sheet size of the chosen one, the Search button, Ok and Cancel; the
// loading itself is in DrawingLoad.cpp.

#include <string>

#include "canvas/StatusBar.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "files/DrawingFiles.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/FileForms.h"
#include "files/FileSearch.h"
#include "files/Preview.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

struct LoadDialog {
  platform::Form form{"LoadForm"};
  platform::ListBox* drawings = nullptr;
  platform::ComboBox* directoryList = nullptr;
  platform::Label* previewLabel[3] = {};
  platform::Canvas* previewBox = nullptr;
  platform::CommandButton* ok = nullptr;
  platform::CommandButton* cancel = nullptr;
  std::string entrySubDir;

  void FillDrawings(const std::string& current, std::int16_t select) {
    NameList names;
    FillDrawingList(names, Machine.MachineFolder, Config.JobSubDir, current, select, 1, "");
    drawings->Clear();
    for (const std::string& item : names.Items) drawings->AddItem(item);
    if (names.Selected >= 0) drawings->SetListIndex(names.Selected);
  }

  void ClearPreview() {
    previewLabel[1]->SetCaption("");
    previewLabel[2]->SetCaption("");
    platform::CanvasSurface& picture = previewBox->Surface();
    picture.SetBackColor(Colours.BackgroundColour);
    picture.Cls();
  }

  // The name, sheet size and picture of the drawing chosen in the list.
  void ShowPreview() {
    const std::string name = core::Trim(drawings->Text());
    const std::string stem = JobFolderPath(Machine.MachineFolder, Config.JobSubDir) + name;
    ClearPreview();
    if (drawings->ListIndex() < 0 || !platform::FileExists(stem + ".drw")) return;
    platform::RecordFile file;
    if (!file.Open(stem + ".drw", core::kEntityRecordSize)) return;
    const core::EntityRecord header = workfiles::ReadRecord(file, 1);
    previewLabel[1]->SetCaption(name);
    previewLabel[2]->SetCaption(PreviewSizeText(header));
    if (platform::FileExists(stem + ".bmp")) previewBox->Surface().LoadPicture(stem + ".bmp");
  }

  void Load() {
    entrySubDir = Config.JobSubDir;
    form.SetDefaultButton(ok);
    form.SetCancelButton(cancel);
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
    directoryList->Clear();
    for (const std::string& item : folders.Items) directoryList->AddItem(item);
    directoryList->SetListIndex(folders.Selected);
    HelperFlags.EventsSuppressed = 0;
    if (drawings->ListIndex() >= 0) ShowPreview();
    drawings->SetFocus();
  }

  void Ok() {
    std::string name = core::Trim(drawings->Text());
    if (drawings->ListIndex() < 0) {
      std::string folder;
      if (ReadLastFile(folder, name, 1) == 0) {
        WarnFiles("No Job Selected !");
        drawings->SetFocus();
        return;
      }
      SelectJobFolder(folder);
    }
    if (!ConfirmDrawingSaved()) {
      form.Unload();
      return;
    }
    if (!LoadDrawing(Config.JobSubDir, name)) return;
    form.Hide();
    form.Unload();
  }

  void Search() {
    FileSearch.SearchCaller = 1;
    ShowSearchForm();
    if (FileSearch.Result.Chosen == 0) {
      drawings->SetFocus();
      return;
    }
    if (FileSearch.Result.JobFolder != Config.JobSubDir) SelectJobFolder(FileSearch.Result.JobFolder);
    FillDrawings(FileSearch.Result.DrawingName, 2);
    if (drawings->ListIndex() >= 0) Ok();
  }

  LoadDialog() {
    form.SetCaption("Load Drawing");
    form.SetClientSize(11010, 5460);
    auto& loadFrame = form.Add<platform::Frame>("LoadFrame");
    loadFrame.Move(60, -30, 4575, 5450);
    loadFrame.SetCaption("");
    auto& listFrame = loadFrame.Add<platform::Frame>("ListFrame");
    listFrame.Move(90, 150, 4395, 3705);
    listFrame.SetCaption("Select Drawing");
    drawings = &listFrame.Add<platform::ListBox>("DrawingList");
    drawings->Move(90, 240, 4215, 3420);
    auto& directoryFrame = loadFrame.Add<platform::Frame>("DirectoryFrame");
    directoryFrame.Move(90, 3870, 4395, 650);
    directoryFrame.SetCaption("Directory List");
    directoryList = &directoryFrame.Add<platform::ComboBox>("DirectoryList");
    directoryList->Move(90, 240, 4215, 315);
    auto& buttons = loadFrame.Add<platform::Frame>("ButtonFrame");
    buttons.Move(90, 4600, 4395, 730);
    buttons.SetCaption("");
    ok = &buttons.Add<platform::CommandButton>("LoadOk");
    ok->Move(120, 240, 1215, 375);
    ok->SetCaption("Ok");
    ok->Click = [this] { Ok(); };
    auto& search = buttons.Add<platform::CommandButton>("Search");
    search.Move(1590, 240, 1215, 375);
    search.SetCaption("Search");
    search.Click = [this] { Search(); };
    cancel = &buttons.Add<platform::CommandButton>("LoadCncl");
    cancel->Move(3060, 240, 1215, 375);
    cancel->SetCaption("Cancel");
    cancel->Click = [this] {
      if (Config.JobSubDir != entrySubDir) SelectJobFolder(entrySubDir);
      form.Unload();
    };

    auto& panel = form.Add<platform::Panel>("PreviewPanel");
    panel.Move(4695, 60, 6300, 5370);
    panel.SetCaption("");
    previewLabel[1] = &panel.Add<platform::Label>("PreviewLabel", 1);
    previewLabel[1]->Move(0, 0, 3600, 255);
    previewLabel[2] = &panel.Add<platform::Label>("PreviewLabel", 2);
    previewLabel[2]->Move(3600, 0, 2700, 255);
    previewLabel[2]->SetAlignment(1);
    previewBox = &panel.Add<platform::Canvas>("PreviewBox");
    previewBox->Move(0, 270, 6300, 5100);

    drawings->Click = [this] { ShowPreview(); };
    drawings->DblClick = [this] { Ok(); };
    directoryList->Click = [this] {
      if (HelperFlags.EventsSuppressed != 0) return;
      SelectJobFolder(core::Trim(directoryList->Text()));
      FillDrawings("", 0);
      ClearPreview();
      if (drawings->Visible()) drawings->SetFocus();
    };
    form.LoadEvent = [this] { Load(); };
    form.QueryUnload = [this](int&, int mode) {
      if (mode == platform::UnloadByUser && Config.JobSubDir != entrySubDir) SelectJobFolder(entrySubDir);
    };
    form.UnloadEvent = [this](int&) {
      drawings->Clear();
      ClearSearchResult(FileSearch.Result);
      HideSnapMarkers(CanvasWindow::Main);
      MainSession.CommandCode = 0;
      MainSession.SavedCommandCode = 0;
      MainSession.CommandStep = 0;
      ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
    };
  }
};

// Made on first use and never destroyed: its windows must not outlive the
// application object when the program ends.
LoadDialog& Dialog() {
  static LoadDialog* dialog = new LoadDialog();
  return *dialog;
}

}  // namespace

platform::Form& LoadForm() { return Dialog().form; }

void ShowLoadForm() { LoadForm().ShowModal(); }
