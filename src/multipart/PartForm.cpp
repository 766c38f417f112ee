// The part chooser ("PartForm", modal, caption "Add Part"): the drawings of
// a job folder of the machine with the preview, name and size of the chosen
// one, the Search button, Ok and Cancel. Ok checks that the drawing can be
// laid out (no multi-part sheet, no clamps), names it in PartName and
// PartRelativePath and leaves the current job folder as it was at opening;
// Cancel, Esc and the close box set HelperFlags.CancelFlag.

#include <string>

#include "canvas/StatusBar.h"
#include "core/EndPoints.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "files/FileForms.h"
#include "files/FileSearch.h"
#include "files/Preview.h"
#include "multipart/LayoutDialog.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartLayout.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

struct PartChooser {
  platform::Form form{"PartForm"};
  platform::ListBox* drawings = nullptr;
  platform::ComboBox* directoryList = nullptr;
  platform::Label* previewLabel[3] = {};
  platform::Canvas* previewBox = nullptr;
  platform::CommandButton* ok = nullptr;
  platform::CommandButton* cancel = nullptr;
  std::string savedJobSubDir;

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

  // Record 1 of a drawing; false when it cannot be read.
  static bool ReadHeader(const std::string& path, core::EntityRecord& header) {
    platform::RecordFile file;
    if (!platform::FileExists(path) || !file.Open(path, core::kEntityRecordSize) || file.Count() < 1) return false;
    header = workfiles::ReadRecord(file, 1);
    return true;
  }

  // The name, size and picture of the drawing chosen in the list; a
  // drawing that cannot be read shows nothing.
  void ShowPreview() {
    const std::string name = core::Trim(drawings->Text());
    const std::string stem = JobFolderPath(Machine.MachineFolder, Config.JobSubDir) + name;
    ClearPreview();
    core::EntityRecord header;
    if (drawings->ListIndex() < 0 || !ReadHeader(stem + ".drw", header)) return;
    previewLabel[1]->SetCaption(name);
    previewLabel[2]->SetCaption(PreviewSizeText(header));
    if (platform::FileExists(stem + ".bmp")) previewBox->Surface().LoadPicture(stem + ".bmp");
  }

  void RestoreFolder() {
    if (Config.JobSubDir != savedJobSubDir) SelectJobFolder(savedJobSubDir);
  }

  void Load() {
    savedJobSubDir = Config.JobSubDir;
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
    if (drawings->ListIndex() < 0) {
      WarnLayout("No Part Selected !");
      drawings->SetFocus();
      return;
    }
    const std::string name = core::Trim(drawings->Text());
    const std::string folder = Config.JobSubDir;
    core::EntityRecord header;
    if (!ReadHeader(JobFolderPath(Machine.MachineFolder, folder) + name + ".drw", header)) {
      HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
      form.SetMousePointer(platform::PointerDefault);
      WarnLayout("Load Error !");
      return;
    }
    if (header.StatusCode >= 500 && header.StatusCode <= 600) {
      WarnLayout("Selected Job is Already a Multi-Part !");
      return;
    }
    if (header.Params[7] > 0 || header.Params[8] > 0) {
      WarnLayout("Part Must Be Without Clamps\nTo Be Multi-Parted !");
      return;
    }
    RestoreFolder();
    Drawing.PartName = name;
    Drawing.PartRelativePath = folder + "\\" + name;
    core::EntityRecord last;
    core::ClearEntity(last);
    double x = 0, y = 0;
    if (MainSession.RecordCount >= 2 && ReadMainRecord(MainSession.RecordCount, last))
      core::GetEntityEndPoint(last, x, y, 3);
    MainSession.CurrentX = MainSession.LastPathX = static_cast<float>(x);
    MainSession.CurrentY = MainSession.LastPathY = static_cast<float>(y);
    form.Unload();
  }

  void Cancel() {
    RestoreFolder();
    HelperFlags.CancelFlag = -1;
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

  PartChooser() {
    form.SetCaption("Add Part");
    form.SetClientSize(11130, 5865);
    auto& loadFrame = form.Add<platform::Frame>("LoadFrame");
    loadFrame.Move(60, -30, 4575, 5450);
    loadFrame.SetCaption("");
    auto& listFrame = loadFrame.Add<platform::Frame>("ListFrame");
    listFrame.Move(90, 150, 4395, 3705);
    listFrame.SetCaption("Select Part");
    drawings = &listFrame.Add<platform::ListBox>("DrawingList");
    drawings->Move(90, 240, 4215, 3375);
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
      Cancel();
      form.Unload();
    };

    auto& panel = form.Add<platform::Panel>("PreviewPanel");
    panel.Move(4695, 60, 6300, 5370);
    panel.SetCaption("");
    previewLabel[1] = &panel.Add<platform::Label>("PreviewLabel", 1);
    previewLabel[1]->Move(0, 0, 3600, 255);
    previewLabel[1]->SetCaption("Filename");
    previewLabel[2] = &panel.Add<platform::Label>("PreviewLabel", 2);
    previewLabel[2]->Move(3600, 0, 2700, 255);
    previewLabel[2]->SetAlignment(1);
    previewLabel[2]->SetCaption("(size)");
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
    // The close box counts as Cancel: the opening command then opens
    // nothing, and the folder of the opening is current again.
    form.QueryUnload = [this](int&, int mode) {
      if (mode == platform::UnloadByUser) Cancel();
    };
    form.UnloadEvent = [this](int&) {
      drawings->Clear();
      ClearSearchResult(FileSearch.Result);
      MainSession.CommandStep = 0;
      HideSnapMarkers(CanvasWindow::Main);
      MainSession.CommandCode = 0;
      MainSession.SavedCommandCode = 0;
      ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
    };
  }
};

// Made on first use and never destroyed: its windows must not outlive the
// application object when the program ends.
PartChooser& Chooser() {
  static PartChooser* chooser = new PartChooser();
  return *chooser;
}

}  // namespace

platform::Form& PartForm() { return Chooser().form; }

void ShowPartForm() { PartForm().ShowModal(); }
