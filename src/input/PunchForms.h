#pragma once
// The single punch dialogs of both windows: CPunchForm (the position by X
// and Y) and PPunchForm (an origin, a distance and an angle), each with its
// tooling-window twin ("IT" and the name) on the tooling session. A punch
// stored with its tool leaves that tool to be offered by the next punch or
// pattern dialog.

#include "workfiles/EditSession.h"

class InputFrame;

InputFrame& CPunchDialog(EditSession& s);
InputFrame& PPunchDialog(EditSession& s);
void ShowCPunchForm(EditSession& s);
void ShowPPunchForm(EditSession& s);
