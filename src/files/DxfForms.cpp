/*
 * Supplies the steps the DXF import and export dialogs have in common. While a dialog is built it
 * gets its buttons and key forwarding here, its load step asks for the start folder, and its
 * unload step clears the command again. Folder paths are brought to one form, ending in a
 * separator, before they are compared or joined to a file name. Nothing is kept here between
 * calls: the state lies in `MainSession`, `Config` and the last drive the caller holds.
 */
#include "files/DxfForms.h"

#include "canvas/CommandKeys.h"
#include "canvas_core/StatusBar.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "workfiles/EditSession.h"

namespace {

bool EndsInSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

}  // namespace

// Blank input gives "/", and a path already ending in either kind of slash gets no second one, so
// applying this twice changes nothing.
std::string DxfFolderPath(const std::string& folder) {
  const std::string f = core::Trim(folder);
  return EndsInSeparator(f) ? f : f + "/";
}

std::string DxfStartFolder(const std::string& remembered) {
  const std::string folder = core::Trim(remembered);
  // The last character is taken to be the separator and cut for the test: "/jobs/a/" is looked up
  // as "/jobs/a". A lone "/" is too short and falls through to the next choice.
  if (folder.size() > 1 && platform::FolderExists(folder.substr(0, folder.size() - 1))) return folder;
  // Nothing used yet (or it has gone): the job's folder, where its drawings
  // and programs are.
  const std::string job = core::Trim(Config.JobDir);
  if (job.size() > 1 && platform::FolderExists(job.substr(0, job.size() - 1))) return DxfFolderPath(job);
  // The program folder's own root: the home folder when it lies there.
  const std::string program = platform::ResolvePath(Config.ProgramDir);
  const char* home = std::getenv("HOME");
  const std::string root = home != nullptr ? DxfFolderPath(home) : std::string("/");
  // The root ends in a separator, so the prefix test matches whole folder names: "/home/al/" does
  // not hold "/home/alice/bin".
  return root != "/" && program.rfind(root, 0) == 0 ? root : std::string("/");
}

bool OpenHighlightedFolder(platform::FolderList& folders) {
  const int at = folders.ListIndex();
  if (at == -1) return false;
  const std::string target = folders.List(at);
  // Both sides get their separator first, so "/a" and "/a/" count as the same folder.
  if (DxfFolderPath(target) == DxfFolderPath(folders.Path())) return false;
  folders.SetPath(target);
  return true;
}

void ChangeDxfDrive(platform::DriveList& drives, platform::FolderList& folders, std::string& lastDrive) {
  const std::string kept = folders.Path();
  const std::string drive = drives.Drive();
  folders.SetPath(drive);
  // The path is read back to learn whether the move worked: a list that does not show the drive's
  // folder has failed. `lastDrive` is still the old drive then, which is what the lists return to.
  const std::string shown = folders.Path();
  if (DxfFolderPath(shown) == DxfFolderPath(drive)) {
    lastDrive = drive;
    return;
  }
  DxfWarning("Disk Error !");
  drives.SetDrive(lastDrive);
  folders.SetPath(kept);
}

void ForwardDxfKeys(platform::Control& control) {
  // Null for a control that is no folder list, which then skips the Return case.
  auto* folders = dynamic_cast<platform::FolderList*>(&control);
  control.KeyDown = [folders](int& keyCode, int shift) {
    // Return on a highlighted folder opens it, as a double click does; only
    // on the open folder itself does it go on to the default button.
    if (folders != nullptr && keyCode == platform::KeyReturn && shift == 0 && OpenHighlightedFolder(*folders)) {
      keyCode = 0;
      return;
    }
    const auto key = static_cast<std::int16_t>(keyCode);
    const auto state = static_cast<std::int16_t>(shift);
    // The handlers get copies, so `keyCode` stays as it was for the control.
    HandleStepSnapKeys(MainSession, key, state);
    HandleViewKeys(MainSession, key, state);
  };
}

// Both dialogs look these buttons up by name when they load, so the names must stay. The panel
// ends at 3435 + 735 = 4170, inside their client height of 4320.
std::pair<platform::CommandButton*, platform::CommandButton*> AddDxfButtons(platform::Form& form) {
  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(120, 3435, 5160, 735);
  panel.SetBevel(1);
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(1080, 180, 1095, 375);
  ok.SetCaption("Ok");
  auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
  cancel.Move(2985, 180, 1095, 375);
  cancel.SetCaption("Cancel");
  return {&ok, &cancel};
}

// Calls are not counted: one false ends the busy state, so each way out of the work needs its own.
void SetDxfBusy(platform::Form& form, bool busy) {
  HostSetPointers(CanvasWindow::Main, busy ? Pointer::Hourglass : Pointer::Default,
                  busy ? Pointer::Hourglass : Pointer::Crosshair);
  platform::SetBusyCursor(form, busy);
}

// Undoes the `CommandStep` of 5 set on load. A failed export only hides its dialog, so this waits
// for the real unload.
void EndDxfForm() {
  MainSession.CommandStep = 0;
  HideSnapMarkers(CanvasWindow::Main);
  MainSession.CommandCode = 0;
  MainSession.SavedCommandCode = 0;
  ShowStatus("M", MainSession.CurrentX, MainSession.CurrentY, -1);
}

namespace {

std::vector<std::string> TransferPathLines(const std::string& folder) { return {folder, "******"}; }

}  // namespace

// The name is joined directly to `ProgramDir`, which must therefore end in a separator.
bool WriteDxfTransferPath(const char* fileName, const std::string& folder) {
  return platform::WriteLines(Config.ProgramDir + fileName, TransferPathLines(folder));
}

void WriteDxfTransferPathLater(const char* fileName, const std::string& folder) {
  platform::WriteLinesLater(Config.ProgramDir + fileName, TransferPathLines(folder));
}

void DxfWarning(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning);
}
