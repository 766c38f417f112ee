#pragma once
// The canvas command codes: the protocol between the dialogs and menus that
// start a command and the canvas handlers, the resumption and the renderer
// that read it. Every code has a name here and a row in one table
// (CommandCodes.cpp) giving the command, the dialog that owns it, its
// status-bar prompt for a click with a button other than the left one, and
// the prompt it comes back with when a zoom, pan or measure ends.
//
// A window's code is EditSession::CommandCode; the main window's code has
// kCommandToolingWindowOffset added while the associative tooling window is
// open.

#include <cstdint>

constexpr std::int16_t kCommandNone = 0;
constexpr std::int16_t kCommandStepByEntity = 2;
constexpr std::int16_t kCommandStepByPunch = 3;
constexpr std::int16_t kCommandZoomWindow = 5;
constexpr std::int16_t kCommandPan = 7;
constexpr std::int16_t kCommandMeasureFirst = 8;
constexpr std::int16_t kCommandMeasureSecond = 9;
constexpr std::int16_t kCommandMarkWindow = 21;
constexpr std::int16_t kCommandUnmarkWindow = 22;
constexpr std::int16_t kCommandPath = 25;
constexpr std::int16_t kCommandTransMove = 51;
constexpr std::int16_t kCommandTransCopy = 52;
constexpr std::int16_t kCommandTransGrid = 53;
constexpr std::int16_t kCommandTransMirror = 54;
constexpr std::int16_t kCommandTransRotate = 55;
constexpr std::int16_t kCommandTransScale = 56;
constexpr std::int16_t kCommandInsert = 58;
constexpr std::int16_t kCommandReorder = 60;
constexpr std::int16_t kCommandReorderToolFilter = -60;
constexpr std::int16_t kCommandLinePatternFromPunches = 65;
constexpr std::int16_t kCommandGridPatternFromPunches = 66;
constexpr std::int16_t kCommandArcPatternFromPunches = 67;
constexpr std::int16_t kCommandBendAssociation = 71;
// The corner commands are 80 + CornerOption.
constexpr std::int16_t kCommandCornerBase = 80;
constexpr std::int16_t kCommandChamfer = 81;
constexpr std::int16_t kCommandFillet = 82;
constexpr std::int16_t kCommandLoop = 83;
// The lead dialog's pick of a profile end (associative tooling window).
constexpr std::int16_t kCommandLeadPick = 85;
// The trim commands are 90 + the list index of the trim dialog's list.
constexpr std::int16_t kCommandTrimToSheet = 90;
constexpr std::int16_t kCommandTrimIndividual = 91;
constexpr std::int16_t kCommandTrimDouble = 92;
constexpr std::int16_t kCommandTrimShortestEnds = 93;
constexpr std::int16_t kCommandTrimLast = 99;
constexpr std::int16_t kCommandTrimIndividualNext = 911;
constexpr std::int16_t kCommandTrimIndividualLast = 912;
constexpr std::int16_t kCommandTrimDoubleNext = 921;
constexpr std::int16_t kCommandTrimDoubleLast = 922;
// The sheet, entity-input and machine-function commands lie in this range
// (their releases are snapped).
constexpr std::int16_t kCommandSheetAndEntityFirst = 100;
constexpr std::int16_t kCommandSheetAndEntityLast = 499;
constexpr std::int16_t kCommandClamps = 101;
constexpr std::int16_t kCommandDatumOffset = 102;
constexpr std::int16_t kCommandBendLine = 105;
constexpr std::int16_t kCommandCMove = 111;
constexpr std::int16_t kCommandPMove = 112;
constexpr std::int16_t kCommandCLine = 121;
constexpr std::int16_t kCommandPLine = 122;
constexpr std::int16_t kCommandPArc = 131;
constexpr std::int16_t kCommandEPArc = 132;
constexpr std::int16_t kCommandTPArc = 133;
constexpr std::int16_t kCommandCircle = 151;
constexpr std::int16_t kCommandSingleD = 152;
constexpr std::int16_t kCommandDoubleD = 153;
constexpr std::int16_t kCommandObround = 154;
constexpr std::int16_t kCommandRadRect = 155;
constexpr std::int16_t kCommandRectangle = 156;
constexpr std::int16_t kCommandCustomShape = 175;
constexpr std::int16_t kCommandCPunch = 211;
constexpr std::int16_t kCommandPPunch = 212;
constexpr std::int16_t kCommandCLinePattern = 221;
constexpr std::int16_t kCommandPLinePattern = 222;
constexpr std::int16_t kCommandGridPattern = 225;
constexpr std::int16_t kCommandArcPattern = 231;
constexpr std::int16_t kCommandArcPatternLast = 233;
constexpr std::int16_t kCommandDwell = 311;
constexpr std::int16_t kCommandPartChute = 312;
constexpr std::int16_t kCommandProgramStop = 321;
constexpr std::int16_t kCommandReposition = 350;
constexpr std::int16_t kCommandFlipRotate = 355;
constexpr std::int16_t kCommandAddPart = 501;
constexpr std::int16_t kCommandMultiPart = 502;
constexpr std::int16_t kCommandSelectArc = 632;
constexpr std::int16_t kCommandToolingWindowOffset = 1000;

// A row of the command table: the codes FirstCode to LastCode.
struct CommandRow {
  std::int16_t FirstCode;
  std::int16_t LastCode;
  const char* Command;       // what the command is
  const char* Form;          // the dialog that owns it; "" none
  const char* Prompt;        // status prompt for a button other than the left
  const char* ResumePrompt;  // prompt when it resumes; nullptr: it does not
                             // come back with a prompt and dialog
};

// The row of a code; nullptr for a code no command uses.
const CommandRow* FindCommand(std::int16_t code);
// Every row, in code order (for tables of tests and dispatch).
const CommandRow* CommandRowsBegin();
const CommandRow* CommandRowsEnd();

// Zoom window, pan and the two measure steps: they park the running command
// and hand it back when they end.
bool IsTransientCommand(std::int16_t code);
// Insert, re-order and the making of patterns from punches: no tool-path line
// is drawn while they run.
bool HidesToolPath(std::int16_t code);
// The two commands of the multi-part window.
bool IsPartWindowCommand(std::int16_t code);
