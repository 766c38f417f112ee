/*
 * Builds the dialog on first use and hands out that one instance, whose handlers look it up again
 * through ChainForm().
 */
#include "canvas/ChainForm.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"

namespace {

platform::Form& Build() {
  static platform::Form form("ChainForm");
  form.SetCaption("Chain");
  form.SetClientSize(2520, 855);
  auto& ok = form.Add<platform::CommandButton>("InptOk");
  ok.Move(712, 240, 1095, 375);
  ok.SetCaption("Ok");
  ok.SetDefault(true);
  // The handlers call ChainForm() only when they fire: calling it inside Build would re-enter the
  // initialization of its static.
  ok.Click = [] { ChainForm().Unload(); };
  form.LoadEvent = [] {
    platform::Form& f = ChainForm();
    TakeDialogPlace(f);
  };
  form.UnloadEvent = [](int&) {
    const platform::Form& f = ChainForm();
    StoreDialogPlace(f);
  };
  return form;
}

}  // namespace

platform::Form& ChainForm() {
  static platform::Form& form = Build();
  return form;
}

void ShowChainForm() { ChainForm().ShowModal(); }
