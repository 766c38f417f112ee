#pragma once
// The entry points of sheet set-up and the machine functions that the main
// window opens: the sheet and its offset, the clamps, repositions and
// flip / rotate, micro-tags and the machine function dialog. Until they are
// built their stand-ins do the least (MachineSeams.cpp): each beeps and
// tells the observer (canvas/Unbuilt.h); the modeless ones (offset, clamps,
// reposition, flip) also end their command so the window is usable again.

void ShowSheetForm();
void ShowOffsetForm();
void ShowClampsForm();
void ShowRepositionForm();
void ShowFlipForm();
void ShowMicroTagForm();
void ShowMachFuncForm();
