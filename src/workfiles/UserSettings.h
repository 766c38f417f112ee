#pragma once
// The per-user settings files: display, snap, bend and associative tooling
// options, the last DXF folders, the digitiser switch, the bitmap option,
// and the tolerances and refresh interval of the drawing defaults.

void ReadBitmapSettings();
void ReadSnapSettings();
void ReadShowSettings();
void ReadBendOptions();
void ReadToolingOptions();
void ReadTransferPaths();
void ReadDigitiserSetting();
void ReadDrawingTolerances();
void ReadRefreshInterval();

// Each writes its file whole (a temporary file renamed over it) from the
// present flags: at every change of one of them and when the main window
// unloads.
void WriteSnapSettings();
void WriteShowSettings();
void WriteToolingOptions();

// Brings a drawing-defaults file of the older 16-line layout to the present
// one; the converted file replaces the old one only once it is complete.
void ConvertDrawingDefaults();
