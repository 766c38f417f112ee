#include "canvas/ChainForm.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"

namespace {

constexpr float kNotPlaced = -999.0f;

platform::Form& Build() {
  static platform::Form form("ChainForm");
  form.SetCaption("Chain");
  form.SetClientSize(2520, 855);
  auto& ok = form.Add<platform::CommandButton>("InptOk");
  ok.Move(712, 240, 1095, 375);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  ok.Click = [] { ChainForm().Unload(); };
  form.LoadEvent = [] {
    platform::Form& f = ChainForm();
    if (Command.InputFormLeft == kNotPlaced && Command.InputFormTop == kNotPlaced) {
      Command.InputFormLeft = static_cast<float>(f.Left());
      Command.InputFormTop = static_cast<float>(f.Top());
    } else {
      f.Move(static_cast<int>(Command.InputFormLeft), static_cast<int>(Command.InputFormTop));
    }
  };
  form.UnloadEvent = [](int&) {
    const platform::Form& f = ChainForm();
    Command.InputFormLeft = static_cast<float>(f.Left());
    Command.InputFormTop = static_cast<float>(f.Top());
  };
  return form;
}

}  // namespace

platform::Form& ChainForm() {
  static platform::Form& form = Build();
  return form;
}

void ShowChainForm() { ChainForm().ShowModal(); }
