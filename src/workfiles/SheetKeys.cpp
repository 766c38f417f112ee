#include "workfiles/SheetKeys.h"

#include <algorithm>
#include <string>

#include "core/EntityRecord.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Keys.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"

namespace {

// A length in mm as a box of the unit shows it.
std::string LengthText(double mm, BoxUnit unit) {
  const bool inch = Machine.InchUnits != 0 && unit == BoxUnit::Drawing;
  return core::FormatValue(inch ? core::RoundTo(mm / 25.4, 4) : core::RoundTo(mm, 3), -1);
}

// The sheet value of Alt+X, Alt+Y or Alt+Z from the header of the window's
// drawing, as a box of the unit shows a length.
std::string SheetValueText(int key, CanvasWindow window, BoxUnit unit) {
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadWindowRecord(window, 1, header);
  return LengthText(header.Params[key - 'X' + 1], unit);
}

// Puts `value` in place of the box's selection (at the caret when nothing
// is selected) and the caret after the text.
template <class Box>
void Paste(Box& box, const std::string& value) {
  const std::string text = box.Text();
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(box.SelStart(), 0)), text.size());
  const std::size_t end = std::min(text.size(), start + static_cast<std::size_t>(std::max(box.SelLength(), 0)));
  const std::string pasted = text.substr(0, start) + value + text.substr(end);
  box.SetText(pasted);
  box.SetSelStart(static_cast<int>(pasted.size()));
}

template <class Box>
bool Insert(Box& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  if (shift != platform::AltMask || key < 'X' || key > 'Z') return false;
  Paste(box, SheetValueText(key, window, unit));
  return true;
}

}  // namespace

bool InsertSheetValue(platform::TextBox& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  return Insert(box, key, shift, window, unit);
}

bool InsertSheetValue(platform::ComboBox& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  return Insert(box, key, shift, window, unit);
}

bool InsertCurrentSheetSize(platform::ComboBox& box, int key, int shift) {
  if (shift != platform::AltMask || (key != 'X' && key != 'Y')) return false;
  Paste(box, LengthText(key == 'X' ? Drawing.SheetX : Drawing.SheetY, BoxUnit::Drawing));
  return true;
}
