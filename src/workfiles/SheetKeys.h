#pragma once
// Alt+X, Alt+Y and Alt+Z in a box that takes a length: the box's selection
// (or the caret, when nothing is selected) is replaced by the sheet size X,
// the sheet size Y or the sheet thickness of a window's drawing (its header
// record), in mm to 3 decimals or, with InchUnits, in inches to 4; the caret
// goes to the end of the text.

#include "workfiles/EditSession.h"

namespace platform {
class ComboBox;
class TextBox;
}

// The unit of a box that takes a length: the drawing's (inches with
// InchUnits, else mm), or mm whatever the drawing's unit.
enum class BoxUnit { Drawing, Millimetres };

// False (the box unchanged) for any other key or shift state. The combo box
// form serves the edit text of an editable combo box.
bool InsertSheetValue(platform::TextBox& box, int key, int shift, CanvasWindow window,
                      BoxUnit unit = BoxUnit::Drawing);
bool InsertSheetValue(platform::ComboBox& box, int key, int shift, CanvasWindow window,
                      BoxUnit unit = BoxUnit::Drawing);

// Alt+X and Alt+Y in a box of the sheet size: the program's current sheet
// size (`SheetX`, `SheetY`), which may differ from the header's, in the
// drawing's unit, in place of the selection as above. False (the box
// unchanged) for any other key, Alt+Z included, or shift state.
bool InsertCurrentSheetSize(platform::ComboBox& box, int key, int shift);
