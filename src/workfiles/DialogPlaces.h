#pragma once
// The places on the screen where dialogs open: where the user left the last
// geometry input dialog (the dialogs that open with them share it), the
// last tooling dialog and the turret view. A place is left and top in
// screen units; -999 both means none is stored yet.
//
//   form.LoadEvent = [] { TakeDialogPlace(form); };       // stored place, or store this one
//   form.UnloadEvent = [](int&) { StoreDialogPlace(form); };

#include "platform/Form.h"

enum class DialogPlace { Input, Tooling, TurretView };

// Whether a place has been stored.
bool DialogPlaceStored(DialogPlace place = DialogPlace::Input);
// The form moves to the stored place, when one is stored.
void MoveToDialogPlace(platform::Form& form, DialogPlace place = DialogPlace::Input);
// The form's place becomes the stored one.
void StoreDialogPlace(const platform::Form& form, DialogPlace place = DialogPlace::Input);
// The form moves to the stored place; when none is stored yet, where it
// stands becomes the stored place.
void TakeDialogPlace(platform::Form& form, DialogPlace place = DialogPlace::Input);
// Loads the form and shows it modeless over the window that is active, at
// the stored input-dialog place; when none is stored yet, centred over that
// window, which then becomes the stored place. A form that is open already
// comes to the front where it stands.
void ShowAtInputDialogPlace(platform::Form& form);
