#pragma once
// The bend line dialogs of the main window: BendForm places a new bend line
// or edits one (command 105: canvas clicks fill its start and finish), and
// BendassForm attaches the marked entities to a bend line picked on the
// canvas (command 71), writing the bend's association file.
//
// Active flag of a bend line (IntParams(5)) as the dialogs store it: set
// when it adjusts the sheet size in X or Y or its own position, or, for an
// edited bend line and in BendassForm, when it has attached entities.

#include <cstdint>

class InputFrame;

InputFrame& BendDialog();
InputFrame& BendassDialog();
// Opens the bend line dialog (the input dialogs' "BendForm").
void ShowBendForm();
// The "Attach Entities to Bend" command's dialog; the caller has set
// PickedEntity to -30 and disabled the command menus.
void ShowBendassForm();

// Draws the entities attached to a bend of the main drawing, highlighted in
// the bend attachments colour or normally.
void ShowBendAttachments(std::int16_t bendNumber, bool highlight);

// Fills the input dialogs' link to the bend line dialog
// (InputLinks.ShowBendForm); the main window calls it at start-up.
void InstallBendLinks();
