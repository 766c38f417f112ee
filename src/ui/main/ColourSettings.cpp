// The colour settings dialog: the 24 canvas colours of "Strovane.col",
// edited in a working copy and written, loaded and redrawn on Ok.

#include <array>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "workfiles/Colours.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"

namespace {

// Reads the colour file into a list of names and a parallel array of 24 colour values, and lets
// the user change the values in memory. List position, array index and file line share one
// numbering, which ties a name to its colour in loading, editing and writing. The dialog object
// lives for one modal showing: its load event fills the list, and Ok writes the file before the
// colours are loaded again and the canvas redrawn. Cancel only unloads, so the edits go with the
// object. Both buttons end in the unload event, which stores the dialog's place.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string ColourFilePath() { return platform::JoinPath(Config.ProgramDir, "Strovane.col"); }

struct ColourDialog {
  platform::Form form{"ColourSettings"};
  platform::ComboBox* list = nullptr;
  platform::Panel* sample = nullptr;
  std::array<long, 24> colours{};

  // Returns a reference into the working array, so the Change button can write through it. With
  // nothing selected the list index is out of range and entry 0 stands in, which keeps the access
  // inside the array.
  long& Selected() {
    const int i = list->ListIndex();
    return colours[static_cast<std::size_t>(i >= 0 && i < 24 ? i : 0)];
  }
  void ShowSample() { sample->SetBackColor(Selected()); }

  void Load() {
    list->Clear();
    const std::vector<std::string> lines = platform::ReadLines(ColourFilePath());
    for (int i = 0; i < 24; ++i) {
      // The built-in label and dark colour stand in for a line the file lacks: a file of 20 lines
      // leaves entries 20 to 23 at these values.
      std::string name = kColourItems[static_cast<std::size_t>(i)].Label;
      long colour = kColourItems[static_cast<std::size_t>(i)].Dark;
      if (static_cast<std::size_t>(i) < lines.size()) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const auto comma = line.find(',');
        // Without a comma the whole line becomes the name and the dark default stays. A line "Grid
        // , 255" gives the name "Grid" and the colour 255; text after the comma that is no number
        // gives 0.
        name = Trim(line.substr(0, comma));
        if (comma != std::string::npos) colour = std::atol(Trim(line.substr(comma + 1)).c_str());
      }
      colours[static_cast<std::size_t>(i)] = colour;
      list->AddItem(name);
    }
    list->SetListIndex(0);
    ShowSample();
    TakeDialogPlace(form);
  }

  void Ok() {
    std::vector<std::string> lines;
    for (int i = 0; i < 24; ++i)
      lines.push_back(Trim(list->List(i)) + "," + std::to_string(colours[static_cast<std::size_t>(i)]));
    // This closing line is the 25th. Load stops after 24, so it is not taken for a colour.
    lines.push_back("******");
    platform::WriteLines(ColourFilePath(), lines);
    LoadColours();
    SetBusy(true);
    Redraw(-1);
    SetBusy(false);
    form.Unload();
  }

  ColourDialog() {
    form.SetCaption("Colour Settings");
    form.SetClientSize(4200, 2400);
    list = &form.Add<platform::ComboBox>("ColourList");
    list->Move(120, 120, 2600, 315);
    list->Click = [this] { ShowSample(); };
    sample = &form.Add<platform::Panel>("ColourBox");
    sample->Move(2880, 120, 1200, 900);
    sample->SetBevel(2);
    sample->SetCaption("");
    auto& change = form.Add<platform::CommandButton>("ColourSet");
    change.Move(120, 600, 1200, 375);
    change.SetCaption("Change");
    change.Click = [this] {
      // The colour dialog works on a local copy, so a cancelled choice leaves the entry as it was.
      long colour = Selected();
      if (platform::ShowColourDialog(colour)) Selected() = colour;
      ShowSample();
    };
    auto& black = form.Add<platform::CommandButton>("DefColBttn", 1);
    black.Move(120, 1140, 1200, 375);
    black.SetCaption("Black");
    auto& white = form.Add<platform::CommandButton>("DefColBttn", 0);
    white.Move(1440, 1140, 1200, 375);
    white.SetCaption("White");
    for (auto* b : {&black, &white}) {
      const bool dark = b == &black;
      b->Click = [this, dark] {
        // Either button overwrites all 24 entries, not just the selected one. The file keeps its
        // old colours until Ok.
        for (std::size_t i = 0; i < 24; ++i) colours[i] = dark ? kColourItems[i].Dark : kColourItems[i].Light;
        ShowSample();
      };
    }
    auto& ok = form.Add<platform::CommandButton>("ColourOk");
    ok.Move(1440, 1860, 1200, 375);
    ok.SetCaption("Ok");
    ok.SetDefault(true);
    ok.Click = [this] { Ok(); };
    auto& cancel = form.Add<platform::CommandButton>("ColourCncl");
    cancel.Move(2760, 1860, 1200, 375);
    cancel.SetCaption("Cancel");
    cancel.SetCancel(true);
    cancel.Click = [this] { form.Unload(); };
    form.LoadEvent = [this] { Load(); };
    form.UnloadEvent = [this](int&) {
      StoreDialogPlace(form);
    };
  }
};

}  // namespace

void ShowColourSettings() {
  ColourDialog dialog;
  dialog.form.ShowModal(&Cam());
}
