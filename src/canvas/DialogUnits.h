#pragma once
// Lengths as the dialogs' boxes show the canvas's points: millimetres with
// 3 decimals, or inches (mm / 25.4) with 4 while InchUnits is set, halves
// to even.

constexpr double kMmPerInch = 25.4;

bool InchDisplay();
// A length in mm as a box shows it.
double DialogLength(double mm);
// A value already in display units rounded as a box shows a length.
double RoundDialogLength(double value);
// Millimetres per display unit: 25.4 in inches, else 1.
double DisplayUnit();
