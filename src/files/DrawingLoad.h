#pragma once
// Loading a saved drawing into the main work file: the work of the load
// dialog's Ok, apart from the dialog. The drawing and its companion files
// are first brought into scratch files of their own, with the conversions
// of older drawings and of drawings made for another machine; only when all
// of that has worked do they replace the work file and its companions,
// which are kept aside (files/KeptDrawing.h) until the loaded drawing's
// header is written and its session (its restore copy) has begun. A damaged
// drawing (cut short, not a drawing, a header whose record count is not the
// file's) or any other failure, to the restore copy, shows "Load Error !"
// once, and the drawing being edited stays as it was, with its files, its
// undo and redo, its restore copy and its counts. A save of the drawing that
// a kill cut short is carried out first; one that cannot be carried out to
// its end refuses the load the same way, its journal left for the next.

#include <string>

// Loads the drawing `name` of the job folder `jobFolder`; true when it was
// loaded and drawn.
bool LoadDrawing(const std::string& jobFolder, const std::string& name);

// The unsaved-drawing question of load, new drawing and import: while the
// drawing holds entities and is not saved, "Drawing Has Not Been Saved !"
// with Yes (the save dialog, then ask again), No (go on) and Cancel. False
// for Cancel.
bool ConfirmDrawingSaved();
