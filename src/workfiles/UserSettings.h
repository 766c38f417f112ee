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

// The main window's place and size when it was last closed (its inner
// area, in twips, as platform::Form gives them) and whether it was
// maximised, kept in "Strovdrw.win" of the program folder: one list
// "left,top,width,height,maximised" and "******". Not stored: no file, or
// one that does not hold five whole numbers with a width and height above 0.
struct MainWindowPlace {
  bool Stored = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Maximised = false;
};
MainWindowPlace ReadMainWindowPlace();
void WriteMainWindowPlace(const MainWindowPlace& place);

// Brings a drawing-defaults file of the older 16-line layout to the present
// one; the converted file replaces the old one only once it is complete.
void ConvertDrawingDefaults();
