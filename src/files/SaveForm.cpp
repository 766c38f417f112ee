// The save dialog: the drawing name and job folder (or the special-tool
// name) and Ok and Cancel; the saving itself is in DrawingSave.cpp.

#include <string>

#include "canvas_core/StatusBar.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "files/DrawingFiles.h"
#include "files/DrawingSave.h"
#include "files/FileForms.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"

namespace {

// Runs one modal form for three kinds of save, chosen at each load from words in the caption, so
// the caption has to be set before the form is shown. Ok hands the box texts to the matching save
// function; only a Saved result unloads the form, and otherwise the focus goes back to a box.
// Picking a folder changes the shared Config.JobSubDir at once, so its value at loading is kept
// for Cancel to restore.
struct SaveDialog {
  platform::Form form{"SaveForm"};
  platform::TextBox* nameBox = nullptr;
  platform::ComboBox* nameCombo = nullptr;
  platform::ComboBox* directoryList = nullptr;
  platform::Label* saveLabel = nullptr;
  // At most one of these two modes is set; with neither, Ok saves the drawing itself.
  bool toolMode = false;
  bool partMode = false;
  std::string entrySubDir;

  // The name is set last, after the list is cleared and refilled, so a name already typed survives
  // a change of folder.
  void FillNames(const std::string& name) {
    NameList names;
    // Comes before the listing, so the names are read after this folder's journals are dealt with.
    if (core::IsFileNameText(core::Trim(Config.JobSubDir)))
      FinishJobFolderJournals(JobFolderPath(Machine.MachineFolder, Config.JobSubDir));
    FillDrawingList(names, Machine.MachineFolder, Config.JobSubDir, "", 0, 1, "");
    nameCombo->Clear();
    for (const std::string& item : names.Items) nameCombo->AddItem(item);
    nameCombo->SetText(name);
  }

  // Called only while Load suppresses events, as the Click handler would otherwise select a folder
  // and refill the names.
  void FillFolders() {
    NameList folders;
    FillJobFolderCombo(folders, Machine.MachineFolder, Config.JobSubDir, 0, -1, 2);
    directoryList->Clear();
    for (const std::string& item : folders.Items) directoryList->AddItem(item);
    directoryList->SetListIndex(folders.Selected);
  }

  void Load() {
    entrySubDir = Config.JobSubDir;
    const std::string caption = form.Caption();
    // The match is case-sensitive and "Tool" wins: a caption holding both words gives tool mode,
    // while "Save Drawing" holds neither and gives a plain drawing save.
    toolMode = caption.find("Tool") != std::string::npos;
    partMode = !toolMode && caption.find("Part") != std::string::npos;
    HelperFlags.EventsSuppressed = -1;
    if (toolMode) {
      nameBox->SetText(Drawing.SuggestedJobName);
    } else {
      FillNames(core::Trim(partMode ? Drawing.PartName : Drawing.JobName));
      FillFolders();
    }
    HelperFlags.EventsSuppressed = 0;
    nameBox->SetVisible(toolMode);
    saveLabel->SetVisible(!toolMode);
    directoryList->SetVisible(!toolMode);
    nameCombo->SetVisible(!toolMode);
    (toolMode ? static_cast<platform::Control*>(nameBox) : nameCombo)->SetFocus();
    // The name offered is selected: a name typed takes its place.
    if (!toolMode && !nameCombo->Text().empty()) nameCombo->SelectAllText();
  }

  // The key is changed in place, so the box receives what the filter returns.
  void FilterName(platform::Control& box, int& key) {
    if (key == 27) return;  // Esc is the Cancel button's
    HelperFlags.KeyFilterMode = toolMode ? 18 : -32;
    // The box's address tells which control is asking, so that its own selection length is used.
    const int selected = &box == nameBox ? nameBox->SelLength() : nameCombo->SelLength();
    key = core::FilterKey(static_cast<std::int16_t>(key), HelperFlags.KeyFilterMode, core::Trim(box.Text()), selected);
  }

  void Ok() {
    // Stays None unless the save names a box; anything but Directory then leads to the name.
    SaveFocus focus = SaveFocus::None;
    SaveResult result;
    if (toolMode)
      result = SaveSpecialTool(nameBox->Text());
    else if (partMode)
      result = SavePart(directoryList->Text(), nameCombo->Text(), &focus);
    else
      result = SaveDrawing(directoryList->Text(), nameCombo->Text(), &focus);
    if (result == SaveResult::Saved) {
      form.Unload();
      return;
    }
    if (toolMode) nameBox->SetFocus();
    else if (focus == SaveFocus::Directory) directoryList->SetFocus();
    else nameCombo->SetFocus();
  }

  // Cancel, and the window's close box: the folder of the opening comes back.
  void Cancelled() {
    // Only the part name is dropped; the job name is left as it was.
    if (partMode) Drawing.PartName.clear();
    if (Config.JobSubDir != entrySubDir) SelectJobFolder(entrySubDir);
  }

  // Sets up only layout and handlers; Load fills the boxes. The handlers capture this, so the
  // object must stay at one address.
  SaveDialog() {
    form.SetCaption("Save Drawing");
    form.SetClientSize(4680, 1560);
    nameBox = &form.Add<platform::TextBox>("NameBox");
    nameBox->Move(120, 150, 4440, 315);
    saveLabel = &form.Add<platform::Label>("SaveLabel");
    saveLabel->Move(120, 600, 1200, 255);
    saveLabel->SetCaption("In Directory");
    nameCombo = &form.Add<platform::ComboBox>("NameCombo");
    nameCombo->SetEditable(true);
    // Same place as nameBox: Load shows just one of the two.
    nameCombo->Move(120, 150, 4440, 315);
    directoryList = &form.Add<platform::ComboBox>("DirectoryList");
    directoryList->Move(1380, 570, 3180, 315);
    auto& panel = form.Add<platform::Panel>("ButtonPanel");
    panel.Move(120, 1020, 4440, 450);
    panel.SetCaption("");
    auto& ok = panel.Add<platform::CommandButton>("SaveOk");
    ok.Move(480, 45, 1215, 360);
    ok.SetCaption("Ok");
    ok.SetDefault(true);
    ok.Click = [this] { Ok(); };
    auto& cancel = panel.Add<platform::CommandButton>("SaveCncl");
    // Mirrors Ok: 2745 + 1215 = 3960, which leaves 480 of the panel's 4440, equal to Ok's left
    // margin.
    cancel.Move(2745, 45, 1215, 360);
    cancel.SetCaption("Cancel");
    cancel.SetCancel(true);
    cancel.Click = [this] {
      Cancelled();
      form.Unload();
    };
    nameBox->KeyPress = [this](int& key) { FilterName(*nameBox, key); };
    nameCombo->KeyPress = [this](int& key) { FilterName(*nameCombo, key); };
    nameBox->GotFocus = [this] {
      nameBox->SetSelStart(0);
      nameBox->SetSelLength(static_cast<int>(nameBox->Text().size()));
    };
    directoryList->Click = [this] {
      if (HelperFlags.EventsSuppressed != 0) return;
      // Read before the folder changes, because FillNames clears the combo.
      const std::string name = core::Trim(nameCombo->Text());
      SelectJobFolder(core::Trim(directoryList->Text()));
      FillNames(name);
    };
    form.LoadEvent = [this] { Load(); };
    form.QueryUnload = [this](int&, int mode) {
      // Limited to the user's own closing, so the unload after a successful Ok does not undo the
      // chosen folder.
      if (mode == platform::UnloadByUser) Cancelled();
    };
    form.UnloadEvent = [](int&) { ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1); };
  }
};

// Made on first use and never destroyed: its windows must not outlive the
// application object when the program ends.
SaveDialog& Dialog() {
  static SaveDialog* dialog = new SaveDialog();
  return *dialog;
}

}  // namespace

platform::Form& SaveForm() { return Dialog().form; }

void ShowSaveForm(const std::string& caption) {
  // Must precede ShowModal, since Load takes the mode from this caption.
  SaveForm().SetCaption(caption);
  SaveForm().ShowModal();
}
