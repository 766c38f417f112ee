#pragma once
// Saving the main drawing as a drawing file with its companion files, the
// single part of a multi-part job, and a drawing's outline as a special
// tool: the work of the save dialog's Ok, apart from the dialog. Each checks
// the name it is given as the dialog does, asks its questions through the
// message boxes, and writes every file under a temporary name first, so
// that a failure leaves the files on disk as they were and says why
// ("Drawing In Use !" while another copy of the program holds the job's
// journal, "Folder Cannot Be Written !", else "Disk Error !"). A save whose
// journal stands but whose files could not all be put in place, even when
// tried again at once, is saved: it says that the next load of the job
// finishes it.
//
//   if (SaveDrawing("Strovane", "Bracket") == SaveResult::Saved) ...

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace core {
struct EntityRecord;
}

// What the file dialogs need of higher subsystems. An empty member does
// nothing: the tools-in-use list and the snap files stay as they are and no
// associative tooling is reset.
struct DrawingFileHookSet {
  std::function<void()> BuildToolsInUse;
  // The tools-in-use count of a drawing being loaded, made as the load
  // decodes its records: started for `blocks` blocks of records, each block
  // (records `first` to first + count - 1) counted on the thread that
  // decoded it, ended on the loading thread once every block is counted
  // (while the records counted are still where they were decoded), and
  // taken once the records are the work file's store's.
  std::function<void(std::size_t blocks)> StartToolCount;
  std::function<void(std::size_t block, const core::EntityRecord* records, std::int32_t first, std::int32_t count)>
      CountToolBlock;
  std::function<void()> EndToolCount;
  std::function<void(std::int32_t records)> ToolCountTaken;
  std::function<void()> BuildSnapFiles;  // the main window, both point files
  // Stops the build aside of the snap files of the drawing a load is about
  // to replace (true when one ran), and starts it again when the load
  // failed and the drawing stays.
  std::function<bool()> StopSnapBuild;
  std::function<void()> RestartSnapBuild;
  // Resets the associative tooling of the main drawing whose shape-library
  // files are missing (material level, library level).
  std::function<void(const std::string& materialTitle, const std::string& libraryName)> CheckToolingReferences;
};
extern DrawingFileHookSet DrawingFileHooks;

enum class SaveResult {
  Saved,
  Refused,    // a name or folder was refused, or an overwrite answered No
  Failed,     // the files could not be written, the cause said ("Disk Error !" for the disk): nothing on disk changed
};

// The control a refused save gives the focus to.
enum class SaveFocus { None, Name, Directory };

// A refused name or folder: the warning shown and the control it names.
struct SaveRefusal {
  std::string Message;
  SaveFocus Focus = SaveFocus::None;
};

// The checks of a drawing or part name and of the chosen job folder, in
// their order; an empty message when both may be used.
SaveRefusal CheckDrawingName(const std::string& name, const std::string& jobFolder);

// Drawing mode: the main work file saved as `name` in the job folder
// `jobFolder` of the machine. The work file's bend lines are moved first
// whatever happens. On success the drawing becomes the current job
// (`JobName`, `JobPath`, `DrawingSaved` set) and `focus` is None.
SaveResult SaveDrawing(const std::string& jobFolder, const std::string& name, SaveFocus* focus = nullptr);
// Part mode: the part work file (`DrawPartStem`) copied under the name;
// sets `PartName`, `PartRelativePath` and `PartPathStem`. The work file is
// the part turned for a layout: it is refused, nothing written, under the
// path of the part it is turned from (`PartRelativePath`).
SaveResult SavePart(const std::string& jobFolder, const std::string& name, SaveFocus* focus = nullptr);
// Special-tool mode: the outline of the drawing as a special tool of the
// current tool library; `JobName` and `DrawingSaved` are left as they are.
SaveResult SaveSpecialTool(const std::string& name);

// Shows a warning box (title "Strovane", Ok, the exclamation mark) after a
// beep; the file dialogs' messages all go through it.
void WarnFiles(const std::string& text);
