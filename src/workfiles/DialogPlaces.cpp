#include "workfiles/DialogPlaces.h"

#include "workfiles/SessionState.h"

namespace {

constexpr float kNotPlaced = -999.0f;

struct Place {
  float& left;
  float& top;
};

Place Of(DialogPlace place) {
  switch (place) {
    case DialogPlace::Tooling: return {Command.ToolingFormLeft, Command.ToolingFormTop};
    case DialogPlace::TurretView: return {Command.TurretViewLeft, Command.TurretViewTop};
    case DialogPlace::Input: break;
  }
  return {Command.InputFormLeft, Command.InputFormTop};
}

}  // namespace

bool DialogPlaceStored(DialogPlace place) {
  const Place p = Of(place);
  return p.left != kNotPlaced || p.top != kNotPlaced;
}

void MoveToDialogPlace(platform::Form& form, DialogPlace place) {
  if (!DialogPlaceStored(place)) return;
  const Place p = Of(place);
  form.Move(static_cast<int>(p.left), static_cast<int>(p.top));
}

void StoreDialogPlace(const platform::Form& form, DialogPlace place) {
  const Place p = Of(place);
  p.left = static_cast<float>(form.Left());
  p.top = static_cast<float>(form.Top());
}

void TakeDialogPlace(platform::Form& form, DialogPlace place) {
  if (DialogPlaceStored(place))
    MoveToDialogPlace(form, place);
  else
    StoreDialogPlace(form, place);
}

void ShowAtInputDialogPlace(platform::Form& form) {
  platform::Form* owner = platform::ActiveForm();
  if (owner == &form) owner = nullptr;
  // An open dialog stays where the user has put it.
  if (form.Loaded()) {
    form.Show(owner);
    form.BringToFront();
    return;
  }
  // The place is read before the load: a dialog's load may store its own.
  const bool stored = DialogPlaceStored();
  form.Load();
  if (!form.Loaded()) return;
  if (stored) {
    MoveToDialogPlace(form);
  } else {
    form.CentreOver(owner);
  }
  form.Show(owner);
  if (!stored) StoreDialogPlace(form);
}
