#pragma once
// What the DXF import and export dialogs share: the folder they open in,
// the drive change, the function keys their controls pass to the main
// window, their closing, and the file that remembers the last folder.

#include <string>

#include <utility>

namespace platform {
class CommandButton;
class Control;
class Form;
class DriveList;
class FolderList;
}  // namespace platform

// The folder a dialog opens in: the remembered one (the last folder used)
// while it exists, else the job's folder while it exists, else the root (of
// those the drive list offers) that holds the program folder.
std::string DxfStartFolder(const std::string& remembered);
// A folder with a separator at its end.
std::string DxfFolderPath(const std::string& folder);

// Moves the folder list to the root chosen in the drive list; when that
// fails: a beep, "Disk Error !", and both lists go back to `lastDrive` and
// the folder they showed. `lastDrive` becomes the drive shown afterwards.
void ChangeDxfDrive(platform::DriveList& drives, platform::FolderList& folders, std::string& lastDrive);

// The function keys pressed on the control act on the main window. On a
// folder list, Return opens the highlighted folder (`OpenHighlightedFolder`)
// instead of pressing the default button.
void ForwardDxfKeys(platform::Control& control);
// Opens the folder highlighted in the list; false when the highlighted row
// is the open folder itself (nothing to open).
bool OpenHighlightedFolder(platform::FolderList& folders);

// The framed panel "ButtonPanel" at the foot of the dialog with its "Ok"
// (`InptOk`) and "Cancel" (`InptCncl`) buttons.
std::pair<platform::CommandButton*, platform::CommandButton*> AddDxfButtons(platform::Form& form);

// The hourglass on the main window, its canvas and the dialog while the
// work runs; afterwards the default pointers and the canvas's crosshair.
void SetDxfBusy(platform::Form& form, bool busy);

// The closing of either dialog: no command, no step markers, the idle
// status line.
void EndDxfForm();

// Rewrites Import.pth or Export.pth in the program folder: the folder, then
// "******", through a temporary file. False when it could not be written.
bool WriteDxfTransferPath(const char* fileName, const std::string& folder);
// The same after the call, on the removal thread (platform::WriteLinesLater),
// for a command that does not report it: it does not wait for the disk.
void WriteDxfTransferPathLater(const char* fileName, const std::string& folder);

// A warning box: the beep, then the text with the warning icon.
void DxfWarning(const std::string& text);
