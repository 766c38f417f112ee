#include "workfiles/CommandCodes.h"

#include <iterator>

namespace {

constexpr CommandRow kCommands[] = {
    {kCommandReorderToolFilter, kCommandReorderToolFilter, "re-order tool filter", "ReorderForm", "", nullptr},
    {kCommandNone, kCommandNone, "none", "", "", nullptr},
    {kCommandStepByEntity, kCommandStepByEntity, "step redraw by entity", "", "", nullptr},
    {kCommandStepByPunch, kCommandStepByPunch, "step redraw by punch", "", "", nullptr},
    {kCommandZoomWindow, kCommandZoomWindow, "zoom window", "", "Zoom", nullptr},
    {kCommandPan, kCommandPan, "pan", "", "Pan", nullptr},
    {kCommandMeasureFirst, kCommandMeasureFirst, "measure, first point", "MeasureForm", "Measure", nullptr},
    {kCommandMeasureSecond, kCommandMeasureSecond, "measure, second point", "MeasureForm", "Measure", nullptr},
    {kCommandMarkWindow, kCommandMarkWindow, "mark by window", "", "Mark by Window", nullptr},
    {kCommandUnmarkWindow, kCommandUnmarkWindow, "unmark by window", "", "Unmark by Window", nullptr},
    {kCommandPath, kCommandPath, "path editing", "PathForm", "Path", nullptr},
    {kCommandTransMove, kCommandTransMove, "transform move", "TransCopyForm", "Transform Move", nullptr},
    {kCommandTransCopy, kCommandTransCopy, "transform copy", "TransCopyForm", "Transform Copy", nullptr},
    {kCommandTransGrid, kCommandTransGrid, "transform grid", "TransGridForm", "Transform Grid", nullptr},
    {kCommandTransMirror, kCommandTransMirror, "transform mirror", "TransMirrorForm", "Transform Mirror",
     "Transform Mirror"},
    {kCommandTransRotate, kCommandTransRotate, "transform rotate", "TransRotateForm", "Transform Rotate",
     "Transform Rotate"},
    {kCommandTransScale, kCommandTransScale, "transform scale", "TransScaleForm", "Transform Scale",
     "Transform Scale"},
    {kCommandInsert, kCommandInsert, "insert", "InsertForm", "Insert", "Insert"},
    {kCommandReorder, kCommandReorder, "re-order", "ReorderForm", "Re-Order", "Re-Order"},
    {kCommandLinePatternFromPunches, kCommandArcPatternFromPunches, "pattern from picked punches",
     "CreateCycleForm", "Create Punch Pattern", "Create Punch Pattern"},
    {kCommandBendAssociation, kCommandBendAssociation, "associate with bend", "BendassForm",
     "Associate with Bend", nullptr},
    // The corner prompt is the name of the corner option.
    {kCommandChamfer, kCommandLoop, "corner chamfer, fillet, loop", "CornerForm", "", ""},
    {kCommandLeadPick, kCommandLeadPick, "lead in / out pick", "LeadForm", "Lead In/Out", "Lead In/Out"},
    {kCommandTrimToSheet, kCommandTrimLast, "trim", "TrimForm", "Trim", "Trim"},
    {kCommandClamps, kCommandClamps, "clamp positions", "ClampsForm", "Clamps", nullptr},
    {kCommandDatumOffset, kCommandDatumOffset, "datum offset", "OffsetForm", "Datum Offset", nullptr},
    {kCommandBendLine, kCommandBendLine, "bend line", "BendForm", "Bend", "Bend Line"},
    {kCommandCMove, kCommandCMove, "forced move, cartesian", "CMoveForm", "Move", "Move"},
    {kCommandPMove, kCommandPMove, "forced move, polar", "PMoveForm", "Move", "Move"},
    {kCommandCLine, kCommandCLine, "line profile, cartesian", "CLineForm", "Line Profile", "Line Profile"},
    {kCommandPLine, kCommandPLine, "line profile, polar", "PLineForm", "Line Profile", "Line Profile"},
    {kCommandPArc, kCommandPArc, "arc profile, polar", "PArcForm", "Arc Profile", "Arc Profile"},
    {kCommandEPArc, kCommandEPArc, "arc profile, end point", "EPArcForm", "Arc Profile", "Arc Profile"},
    {kCommandTPArc, kCommandTPArc, "arc profile, three points", "TPArcForm", "Arc Profile", "Arc Profile"},
    {kCommandCircle, kCommandCircle, "circle", "CircleForm", "Circle", "Circle"},
    {kCommandSingleD, kCommandSingleD, "single-D", "SingleDForm", "Single-D", "Single-D"},
    {kCommandDoubleD, kCommandDoubleD, "double-D", "DoubleDForm", "Double-D", "Double-D"},
    {kCommandObround, kCommandObround, "obround", "ObroundForm", "Obround", "Obround"},
    {kCommandRadRect, kCommandRadRect, "rad-rect", "RadRectForm", "Rad-Rect", "Rad-Rect"},
    {kCommandRectangle, kCommandRectangle, "rectangle", "RectangleForm", "Rectangle", "Rectangle"},
    {kCommandCustomShape, kCommandCustomShape, "custom shape", "CustShpForm", "Custom Shape", "Custom Shape"},
    {kCommandCPunch, kCommandCPunch, "punch, cartesian", "CPunchForm", "Punch", "Punch"},
    {kCommandPPunch, kCommandPPunch, "punch, polar", "PPunchForm", "Punch", "Punch"},
    {kCommandCLinePattern, kCommandCLinePattern, "line pattern, cartesian", "CLnPtnForm", "Line Pattern",
     "Line Pattern"},
    {kCommandPLinePattern, kCommandPLinePattern, "line pattern, polar", "PLnPtnForm", "Line Pattern",
     "Line Pattern"},
    {kCommandGridPattern, kCommandGridPattern, "grid pattern", "GridPtnForm", "Grid Pattern", "Grid Pattern"},
    {kCommandArcPattern, kCommandArcPattern, "arc pattern, polar", "PArcPtnForm", "Arc Pattern", "Arc Pattern"},
    // Arc pattern variants that no dialog sets; they keep their prompt.
    {kCommandArcPattern + 1, kCommandArcPatternLast, "arc pattern variant", "", "Arc Pattern", nullptr},
    {kCommandDwell, kCommandDwell, "dwell", "DwellForm", "Dwell", "Dwell"},
    // The dwell dialog serves the part chute too.
    {kCommandPartChute, kCommandPartChute, "part chute", "DwellForm", "Part Chute", "Part Chute"},
    {kCommandProgramStop, kCommandProgramStop, "program stop", "StopForm", "Program Stop", "Program Stop"},
    {kCommandReposition, kCommandReposition, "reposition", "RepositionForm", "Reposition", "Reposition"},
    {kCommandFlipRotate, kCommandFlipRotate, "flip / rotate", "FlipForm", "Flip / Rotate", "Flip / Rotate"},
    {kCommandAddPart, kCommandAddPart, "add or edit a multi-part", "AddPart", "Add Multi-Part", "Multi-Part"},
    {kCommandMultiPart, kCommandMultiPart, "multi-part layout window", "MultiPart", "Multi-Part", "Multi-Part"},
    {kCommandSelectArc, kCommandSelectArc, "select a candidate arc", "", "Select Arc", "Select Arc"},
    {kCommandTrimIndividualNext, kCommandTrimIndividualLast, "trim individual, second pick", "TrimForm", "Trim",
     nullptr},
    {kCommandTrimDoubleNext, kCommandTrimDoubleLast, "trim double, second pick", "TrimForm", "Trim", nullptr},
};

}  // namespace

const CommandRow* FindCommand(std::int16_t code) {
  for (const CommandRow& row : kCommands) {
    if (code >= row.FirstCode && code <= row.LastCode) return &row;
  }
  return nullptr;
}

const CommandRow* CommandRowsBegin() { return std::begin(kCommands); }
const CommandRow* CommandRowsEnd() { return std::end(kCommands); }

bool IsTransientCommand(std::int16_t code) {
  return code == kCommandZoomWindow || code == kCommandPan || code == kCommandMeasureFirst ||
         code == kCommandMeasureSecond;
}

bool HidesToolPath(std::int16_t code) {
  return code >= kCommandInsert && code <= kCommandArcPatternFromPunches;
}

bool IsPartWindowCommand(std::int16_t code) { return code == kCommandAddPart || code == kCommandMultiPart; }
