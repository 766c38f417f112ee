#pragma once
// The numeric boxes of the sheet and machine dialogs that are not built on
// the input frame: the key filter of their field kind and the whole text
// selected when they take the focus.

#include <cstdint>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Keys.h"

inline void WireNumericBox(platform::TextBox& box, std::int16_t kind) {
  box.KeyPress = [&box, kind](int& key) {
    if (key == platform::KeyEscape) return;  // the cancel button's key
    HelperFlags.KeyFilterMode = kind;
    key = core::FilterKey(static_cast<std::int16_t>(key), kind, core::Trim(box.Text()), box.SelLength());
  };
  box.GotFocus = [&box] {
    if (!box.Text().empty()) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
  };
}
