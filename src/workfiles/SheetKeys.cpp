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

namespace {

// The sheet value of Alt+X, Alt+Y or Alt+Z as a box of the unit shows a
// length.
std::string SheetValueText(int key, CanvasWindow window, BoxUnit unit) {
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadWindowRecord(window, 1, header);
  const double mm = header.Params[key - 'X' + 1];
  const bool inch = Machine.InchUnits != 0 && unit == BoxUnit::Drawing;
  return core::FormatValue(inch ? core::RoundTo(mm / 25.4, 4) : core::RoundTo(mm, 3), -1);
}

// Puts the value in place of the box's selection (at the caret when nothing
// is selected) and the caret after the text.
template <class Box>
bool Insert(Box& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  if (shift != platform::AltMask || key < 'X' || key > 'Z') return false;
  const std::string value = SheetValueText(key, window, unit);
  const std::string text = box.Text();
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(box.SelStart(), 0)), text.size());
  const std::size_t end = std::min(text.size(), start + static_cast<std::size_t>(std::max(box.SelLength(), 0)));
  const std::string pasted = text.substr(0, start) + value + text.substr(end);
  box.SetText(pasted);
  box.SetSelStart(static_cast<int>(pasted.size()));
  return true;
}

}  // namespace

bool InsertSheetValue(platform::TextBox& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  return Insert(box, key, shift, window, unit);
}

bool InsertSheetValue(platform::ComboBox& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  return Insert(box, key, shift, window, unit);
}
