// The load dialog: the drawing chooser (DrawingChooser.h) whose Ok loads the
// chosen drawing, the loading itself being in DrawingLoad.cpp. With nothing
// chosen, Ok loads the drawing last used when it still exists.

#include <string>

#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "files/DrawingChooser.h"
#include "files/DrawingFiles.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/FileForms.h"
#include "platform/Form.h"

namespace {

constexpr DrawingChooserDesign kDesign{"LoadForm", "Load Drawing", 11010, 5460, "Select Drawing", 3420, "", "",
                                       /*PreviewEmptyDrawing=*/true};

struct LoadDialog {
  DrawingChooser chooser{kDesign};
  platform::Form& form = chooser.form;

  void Ok() {
    std::string name = chooser.SelectedName();
    if (!chooser.HasSelection()) {
      std::string folder;
      if (ReadLastFile(folder, name, 1) == 0) {
        WarnFiles("No Job Selected !");
        chooser.Drawings().SetFocus();
        return;
      }
      SelectJobFolder(folder);
    }
    if (!ConfirmDrawingSaved()) {
      form.Unload();
      return;
    }
    if (!LoadDrawing(Config.JobSubDir, name)) return;
    form.Hide();
    form.Unload();
  }

  LoadDialog() { chooser.Accept = [this] { Ok(); }; }
};

// Made on first use and never destroyed: its windows must not outlive the
// application object when the program ends.
LoadDialog& Dialog() {
  static LoadDialog* dialog = new LoadDialog();
  return *dialog;
}

}  // namespace

platform::Form& LoadForm() { return Dialog().form; }

void ShowLoadForm() { LoadForm().ShowModal(); }
