/*
 * Converts canvas millimetres for the dialog boxes, dividing first and rounding last: in inches 10
 * mm becomes 0.3937.
 */
#include "canvas/DialogUnits.h"

#include "core/Rounding.h"
#include "core/Settings.h"

bool InchDisplay() { return Machine.InchUnits != 0; }

double DialogLength(double mm) { return RoundDialogLength(mm / DisplayUnit()); }

double RoundDialogLength(double value) { return core::RoundTo(value, InchDisplay() ? 4 : 3); }

double DisplayUnit() { return InchDisplay() ? kMmPerInch : 1.0; }
