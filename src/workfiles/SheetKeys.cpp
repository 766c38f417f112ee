#include "workfiles/SheetKeys.h"

#include <algorithm>

#include "core/EntityRecord.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Keys.h"
#include "workfiles/CanvasRecords.h"

bool InsertSheetValue(platform::TextBox& box, int key, int shift, CanvasWindow window, BoxUnit unit) {
  if (shift != platform::AltMask || key < 'X' || key > 'Z') return false;
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadWindowRecord(window, 1, header);
  const double mm = header.Params[key - 'X' + 1];
  const bool inch = Machine.InchUnits != 0 && unit == BoxUnit::Drawing;
  const std::string value = core::FormatValue(inch ? core::RoundTo(mm / 25.4, 4) : core::RoundTo(mm, 3), -1);
  const std::string text = box.Text();
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(box.SelStart(), 0)), text.size());
  const std::size_t end = start + static_cast<std::size_t>(std::max(box.SelLength(), 0));
  std::string pasted = text.substr(0, start) + value;
  if (end < text.size()) pasted += text.substr(end);
  box.SetText(pasted);
  box.SetSelStart(static_cast<int>(pasted.size()));
  return true;
}
