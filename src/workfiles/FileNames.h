#pragma once
// Names of a drawing's files: a stem (a path without extension) with ".drw"
// for the records and other extensions for its companion files. The bend
// association files are the companions whose extension is "b" followed by a
// bend number above 0 ("DrawMain.b03"); they travel with the drawing.

#include <string>
#include <vector>

namespace workfiles {

// The folder part of a path (up to its last "\" or "/", without it; "." when
// there is none) and the name after it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// True when two names are the same but for the case of their letters.
bool SameNameNoCase(const std::string& a, const std::string& b);

// The bend number of a bend association file extension ("b03" gives 3, "B7"
// gives 7), or 0 when the extension is not one: it must be "b" or "B"
// followed by digits giving a number above 0; "bmp" and "b00" are not.
int BendNumberOfExtension(const std::string& extension);

// Full paths of every existing file named stem + "." + anything, sorted.
std::vector<std::string> FilesOfStem(const std::string& stem);
// Extensions of every existing file named stem + "." + extension, as the
// folder spells them, sorted, from one listing of the folder; a name with a
// further dot ("DrawMain.b03.tmp") or a longer stem ("DrawMainX.b03") is
// not the stem's.
std::vector<std::string> ExtensionsOfStem(const std::string& stem);
// Extensions of the stem's bend association files that exist, sorted.
std::vector<std::string> BendExtensionsOfStem(const std::string& stem);

// Deletes every file of the stem (stem + ".*"); false when one stays.
bool DeleteFilesOfStem(const std::string& stem);
// Deletes stem + ".drw" and the stem's bend files; false when one stays.
bool DeleteDrawingFiles(const std::string& stem);
// Syncs stem + ".drw" and the stem's bend files to the disk, then their
// folder; false when one of them could not be.
bool SyncDrawingFiles(const std::string& stem);

// The drawings the program keeps in its program folder only while a
// command runs, which a killed session may leave behind: the scratch
// drawing a load converts into and the copy a recovery makes before it
// renames it in; and the stems under which earlier runs kept an imported
// or loaded drawing's files and a stored tooling's choice aside.
std::string LoadScratchStem();
std::string ImportKeptStem();
std::string ToolingChoiceKeptStem();
std::string RecoveryScratchStem();

// The journal of a take-over of the main work file (a load, a DXF import),
// beside the work file: where each of the work file's files moved aside
// lies and where it stood, standing from before the first goes aside until
// the new drawing stands or the files are back.
std::string TakeOverJournalPath();

// The prefix of a drawing's session files in the Undo folder of the
// installation ("Undraw": InstallDir & "Undo\Undraw").
std::string UndoFolderPrefix(const std::string& name);

}  // namespace workfiles
