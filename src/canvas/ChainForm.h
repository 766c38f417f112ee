#pragma once
// The small modal dialog shown while the members of a chain are
// highlighted: caption "Chain", one button "Ok" that closes it. It takes the
// place the input dialogs keep (InputFormLeft, InputFormTop) and keeps its
// own place there when it closes.

namespace platform {
class Form;
}

// The dialog, made once with its design.
platform::Form& ChainForm();
// Shows it modal; returns when it is closed.
void ShowChainForm();
