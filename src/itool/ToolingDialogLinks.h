#pragma once
// The links by which the canvas commands and the dialogs of the layers
// below reach the tooling window's dialogs by form and control name. A
// dialog with a twin in the window is asked for by its main-window name
// ("CircleForm") and found as the twin ("ITCircleForm"); a dialog that both
// windows share ("MeasureForm") by its own name. Items and check marks of
// the window's own menus (its pop-up menu) are set on the window's form.

namespace platform {
class Form;
}

void AttachToolingDialogLinks(platform::Form& window);
