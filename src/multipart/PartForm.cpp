// The part chooser ("PartForm", modal, caption "Add Part"): the drawing
// chooser (files/DrawingChooser.h) whose Ok checks that the drawing can be
// laid out (no multi-part sheet, no clamps), names it in PartName and
// PartRelativePath and leaves the current job folder as it was at opening;
// Cancel, Esc and the close box set HelperFlags.CancelFlag. Only what the
// user does in the chooser ends the command: a cancel flag left set before
// (an Escape on the canvas, an expression that failed) is cleared first.

#include <string>

#include "core/EndPoints.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "files/DrawingChooser.h"
#include "multipart/LayoutDialog.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartLayout.h"
#include "platform/Form.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"

namespace {

constexpr DrawingChooserDesign kDesign{"PartForm", "Add Part", 11130, 5865, "Select Part", 3375, "Filename", "(size)",
                                       /*PreviewEmptyDrawing=*/false};

struct PartChooser {
  DrawingChooser chooser{kDesign};
  platform::Form& form = chooser.form;
  bool Chosen = false;

  void Ok() {
    if (!chooser.HasSelection()) {
      WarnLayout("No Part Selected !");
      chooser.Drawings().SetFocus();
      return;
    }
    const std::string name = chooser.SelectedName();
    const std::string folder = Config.JobSubDir;
    core::EntityRecord header;
    if (!ReadDrawingHeader(JobFolderPath(Machine.MachineFolder, folder) + name + ".drw", header)) {
      HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
      form.SetMousePointer(platform::PointerDefault);
      WarnLayout("Load Error !");
      return;
    }
    if (header.StatusCode >= 500 && header.StatusCode <= 600) {
      WarnLayout("Selected Job is Already a Multi-Part !");
      return;
    }
    if (header.Params[7] > 0 || header.Params[8] > 0) {
      WarnLayout("Part Must Be Without Clamps\nTo Be Multi-Parted !");
      return;
    }
    chooser.RestoreFolder();
    Drawing.PartName = name;
    Drawing.PartRelativePath = folder + "\\" + name;
    core::EntityRecord last;
    core::ClearEntity(last);
    double x = 0, y = 0;
    if (MainSession.RecordCount >= 2 && ReadMainRecord(MainSession.RecordCount, last))
      core::GetEntityEndPoint(last, x, y, 3);
    MainSession.CurrentX = MainSession.LastPathX = static_cast<float>(x);
    MainSession.CurrentY = MainSession.LastPathY = static_cast<float>(y);
    Chosen = true;
    form.Unload();
  }

  PartChooser() {
    chooser.Accept = [this] { Ok(); };
    // Cancel and the close box alike: the opening command then opens
    // nothing.
    chooser.Cancelled = [] { HelperFlags.CancelFlag = -1; };
  }
};

// Made on first use and never destroyed: its windows must not outlive the
// application object when the program ends.
PartChooser& Chooser() {
  static PartChooser* chooser = new PartChooser();
  return *chooser;
}

}  // namespace

platform::Form& PartForm() { return Chooser().form; }

bool ShowPartForm() {
  PartChooser& chooser = Chooser();
  chooser.Chosen = false;
  HelperFlags.CancelFlag = 0;
  chooser.form.ShowModal();
  return chooser.Chosen && HelperFlags.CancelFlag == 0;
}
