#pragma once
// Run-time state of the main window besides its editing session
// (workfiles/EditSession.h): the work-file names, the drawing, the dialogs'
// command state, the view and display options. Start-up
// (InitSession) sets it; each group has a Reset that gives the zero state,
// so a test can begin from a clean session.
//
// Flags are 16-bit integers holding -1 for set and 0 for clear; Integer
// values are 16-bit, Long values 32-bit, Single values float, tolerances
// double. Arrays the program numbers from 1 keep an unused entry 0.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "workfiles/EditSession.h"

// Names of the work files, set once at start-up.
struct WorkFileState {
  std::string DrawMainStem;   // ProgramDir & "DrawMain": & ".drw" is file 1
  std::string DrawPartStem;   // ProgramDir & "DrawPart": file 2
  std::string DrawShapeFile;  // ProgramDir & "DrawShape.drw": file 4
  std::string DrawIToolStem;  // ProgramDir & "DrawITool": & ".drw" is file 5
  std::string UndrawPrefix;   // InstallDir & "Undo\Undraw"
  std::string UntoolPrefix;   // InstallDir & "Undo\Untool"

  void Reset() { *this = WorkFileState{}; }
};

// The drawing in the main work file and what belongs to it.
struct DrawingState {
  std::string JobName;
  std::string JobPath;                 // without extension
  std::string SuggestedJobName;
  std::string ImportPath;              // last DXF import folder
  std::string ExportPath;              // last DXF export folder
  std::int16_t DrawingSaved = 0;
  std::int16_t MultiPartSheet = 0;
  std::int16_t ClampsSet = 0;
  std::int16_t BendAllowancesInForce = 0;

  float SheetX = 0.0f;                 // sheet size of new drawings
  float SheetY = 0.0f;

  std::int32_t RedrawRefreshInterval = 0;  // entities between refreshes; 0 never

  ActiveTurretState ActiveTurret;
  ActiveTurretState TurretSelection;  // turret chosen in the turret dialogs

  // Multi-part work.
  std::int16_t AutoCutActive = 0;
  std::string PartName;
  std::string PartRelativePath;
  std::string PartPathStem;

  void Reset() { *this = DrawingState{}; }
};

// The canvas command of the main window and the dialogs around it.
struct CommandState {
  std::string CommandPrompt;
  std::int16_t IncrementalDefault = 0;
  // The entity being entered, handed from an input dialog to the tooling
  // dialogs.
  core::EntityRecord CurrentEntity;
  std::int16_t LastGeometryDialog = 0;
  double LastFunctionValue = 0.0;


  // Dialog places in screen units; -999 means not placed yet. They are
  // taken and stored through workfiles/DialogPlaces.h.
  float InputFormLeft = 0.0f;
  float InputFormTop = 0.0f;
  float ToolingFormLeft = 0.0f;
  float ToolingFormTop = 0.0f;
  float TurretViewLeft = 0.0f;
  float TurretViewTop = 0.0f;

  // Button panels.
  std::int16_t ActiveQuickPanel = 0;
  std::int16_t QuickButtonCode = 0;

  void Reset() { *this = CommandState{}; }
};

// View, renderer and display options of the main window.
struct ViewState {
  std::int16_t ReturnFocusPending = 0;
  std::int16_t LayoutPending = 0;

  // What the renderer is drawing into.
  std::int16_t BitmapRenderActive = 0;
  std::int16_t PrintRenderActive = 0;
  std::int16_t DxfExportActive = 0;   // set while the DXF export writes entities
  std::int16_t BufferRenderActive = 0;
  std::int16_t PartDrawActive = 0;
  std::int16_t PartDrawMarked = 0;
  std::int16_t DrawingLibraryTooling = 0;
  std::int16_t LibraryRecordTooled = 0;
  std::int16_t LibraryShapeCompensation = 0;
  std::int16_t DrawingShapeOutline = 0;
  std::int16_t ShapePreviewRecordTooled = 0;
  std::int16_t ShapePreviewCompensation = 0;

  // Display and snap options of the per-user settings files.
  std::int16_t ShowLimits = 0;
  std::array<std::int16_t, 7> ShowOptions{};  // [1] to [6]
  std::array<std::int16_t, 3> BendOptions{};  // [1], [2]
  std::array<std::int16_t, 3> SnapOptions{};  // [1], [2]
  std::int16_t BitmapOption1 = 0;
  std::int16_t BitmapPreviewOn = 0;
  std::int16_t UseAssociativeTooling = 0;
  std::int16_t ApplyLatestToolingAutomatically = 0;
  std::int16_t DigitiserAvailable = 0;
  std::int16_t DigitiserActive = 0;

  // Move and copy preview, canvas drags.
  std::int16_t PreviewKind = 0;
  float BufferOriginX = 0.0f, BufferOriginY = 0.0f;
  float DragX = 0.0f, DragY = 0.0f;
  float PreviewOffsetX = 0.0f, PreviewOffsetY = 0.0f;
  float PreviewLastOffsetX = 0.0f, PreviewLastOffsetY = 0.0f;
  float PreviewIncrementX = 0.0f, PreviewIncrementY = 0.0f;
  float DragStartX = 0.0f, DragStartY = 0.0f;
  float RubberStartX = 0.0f, RubberStartY = 0.0f;
  float RubberEndX = 0.0f, RubberEndY = 0.0f;

  void Reset() { *this = ViewState{}; }
};

extern WorkFileState Work;
extern DrawingState Drawing;
extern CommandState Command;
extern ViewState View;

// Clears every group of run-time state to zero (not the start-up values:
// ResetSession sets those).
void ClearSessionState();
