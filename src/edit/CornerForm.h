#pragma once
// The "Corner Modification" dialog of the main window ("CornerForm"): the
// corner option (1 Chamfer, 2 Fillet, 3 Loop with a profile head), its
// value in "CornerBox", remembered per machine, and Undo of the corners
// made since it opened.

// After each corner made: one more step for the dialog's Undo button.
void CountCornerMade();
