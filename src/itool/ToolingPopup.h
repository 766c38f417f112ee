#pragma once
// The pop-up menu of the associative tooling window's canvas: a left click
// on the idle canvas picks the record under the cursor (canvas/Picking.h,
// on ToolingSession), sets its items (ConfigureEntityPopup with "ITooling")
// and opens the menu through the window's OpenPopupMenu link, which the
// window fills with this entry point. It returns when the chosen item's
// command has run or the menu was dismissed; the pick then ends as the
// command left it (ToolingSession.PickedEntity, EditingExisting).

// Opens the window's "PopUpMenu" for ToolingSession.PickedEntity.
void OpenToolingPopupMenu();
