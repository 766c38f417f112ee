#pragma once
// The 24 user colours of the canvas and the colours file "Strovane.col".

#include <array>
#include <cstdint>
#include <string>

// Colours as red + 256 green + 65536 blue.
struct ColourState {
  long BackgroundColour = 0;
  long SheetOutlineColour = 0;
  long MachineLimitsColour = 0;
  long GeometryColour = 0;
  long ShapesInsideColour = 0;
  long ShapesOutsideColour = 0;
  long DirectionArrowsColour = 0;
  long ProfilingColour = 0;
  long PunchToolingColour = 0;
  long PunchCentersColour = 0;
  long MachineFunctionsColour = 0;
  long EntityFocusColour = 0;
  long MarkedEntityColour = 0;
  long InsertTargetColour = 0;
  long OutOfLimitsColour = 0;
  long SnapMarkersColour = 0;
  long ZoomMarkWindowColour = 0;
  long FirstPunchColour = 0;
  long LastPunchColour = 0;
  long ToolPathColour = 0;
  long PartWindowColour = 0;
  long PartPartsColour = 0;
  long BendLinesColour = 0;
  long BendAttachmentsColour = 0;
  long ContrastColour = 0;  // machine-function symbols: white on black, else black

  void Reset() { *this = ColourState{}; }
};

extern ColourState Colours;

// One colour item of the file, in file order: its label and its field.
struct ColourItem {
  const char* Label;
  long ColourState::*Field;
  long Dark;
  long Light;
};
extern const std::array<ColourItem, 24> kColourItems;

// Reads the colours file (writing it from the dark scheme when missing or
// unreadable) and colours the canvas controls of the main window.
void LoadColours();
// 1 the dark scheme, any other value the light scheme.
void SetDefaultColours(std::int16_t& scheme);
// Writes the colours file from the 24 items; false when it cannot be written.
bool WriteColours();
