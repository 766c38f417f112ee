// The sheet / part size dialog (SheetForm, modal): sheet size, grain,
// material and default nibble increment of the main drawing, held in its
// header record; and the start of the bend allowance and material settings
// programs with their hand-over files.

#include <string>
#include <type_traits>
#include <vector>

#include "canvas/CommandMenus.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/MaterialSettings.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "machine/MachineForms.h"
#include "machine/NumericBox.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Process.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetKeys.h"
#include "workfiles/Startup.h"
#include "workfiles/Undo.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr std::int16_t kFieldExpression = -6;

const char* const kSizesX[] = {"4000", "3000", "2500", "2000", "1500", "1250",
                               "1000", "750",  "500",  "200",  "100",  "50"};
const char* const kSizesY[] = {"2000", "1500", "1250", "1000", "750", "500", "200", "100", "50"};

bool Inch() { return Machine.InchUnits != 0; }

// A length for a box: inches to 4 decimals, millimetres to 3.
std::string Shown(double mm) {
  return core::FormatValue(Inch() ? core::RoundTo(mm / kMmPerInch, 4) : core::RoundTo(mm, 3), -1);
}

double Typed(const std::string& text) {
  const double v = core::EvaluateExpression(text).value_or(0.0);
  return core::RoundTo(Inch() ? v * kMmPerInch : v, 2);
}

void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

// A sibling program in the program folder, by its bare name: the name with
// ".exe" or without, whichever is an executable there; empty when neither is.
std::string SiblingProgram(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return "";
  for (const std::string& candidate : {name + ".exe", name}) {
    const std::string path = platform::ResolvePath(platform::JoinPath(Config.ProgramDir, candidate));
    if (platform::ExecutableExists(path)) return path;
  }
  return "";
}

class SheetDialog {
 public:
  platform::Form form{"SheetForm"};

  SheetDialog() {
    form.SetCaption("Sheet / Part Size");
    for (int i = 1; i <= 2; ++i) {
      auto& prompt = form.Add<platform::Label>("Prompt", i);
      prompt.Move(120, 150 + (i - 1) * 420, 2100, 285);
      prompt.SetCaption(i == 1 ? "Sheet / Part Size in X :" : "Sheet / Part Size in Y :");
      auto& combo = form.Add<platform::ComboBox>("SizeCombo", i);
      combo.SetEditable(true);
      combo.Move(2280, 120 + (i - 1) * 420, 1860, 315);
      WireNumeric(combo);
      combo.KeyUp = [this, &combo](int& key, int shift) { PasteSheetSize(combo, key, shift); };
    }
    auto& grain = form.Add<platform::Frame>("GrainFrame");
    grain.Move(120, 960, 4020, 600);
    grain.SetCaption(" Grain ");
    static const char* kGrain[] = {"N / A", "X", "Y"};
    for (int i = 0; i <= 2; ++i) {
      auto& option = grain.Add<platform::OptionButton>("GrainOption", i);
      option.Move(240 + i * 1290, 270, 1000, 255);
      option.SetCaption(kGrain[i]);
    }
    auto& material = form.Add<platform::Frame>("MaterialFrame");
    material.Move(120, 1650, 4020, 1140);
    auto& label = material.Add<platform::Label>("MaterialLabel");
    label.Move(120, 0, 1000, 255);
    label.SetCaption("Material");
    auto& list = material.Add<platform::ComboBox>("MaterialList");
    list.Move(120, 270, 3780, 315);
    list.Click = [this] { MaterialChosen(); };
    auto& settings = material.Add<platform::CommandButton>("MaterialButton");
    settings.Move(120, 690, 1860, 375);
    settings.SetCaption("Material Settings");
    settings.Click = [this, &settings] { RunSibling(false, settings); };
    auto& bends = material.Add<platform::CommandButton>("BendButton");
    bends.Move(2040, 690, 1860, 375);
    bends.SetCaption("     Bend Allowances");
    bends.Click = [this, &bends] { RunSibling(true, bends); };
    auto& nibble = form.Add<platform::Frame>("NibbleFrame");
    nibble.Move(120, 2880, 4020, 435);
    auto& nibbleLabel = nibble.Add<platform::Label>("NibbleLabel");
    nibbleLabel.Move(0, 60, 2100, 255);
    nibbleLabel.SetCaption("Default Nibble Inc. :");
    auto& box = nibble.Add<platform::TextBox>("NibbleBox");
    box.Move(2160, 30, 1860, 315);
    WireNumericBox(box, kFieldExpression);
    auto& panel = form.Add<platform::Panel>("ButtonPanel");
    panel.Move(120, 3420, 4020, 495);
    auto& ok = panel.Add<platform::CommandButton>("SheetOk");
    ok.Move(240, 60, 1095, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    auto& cancel = panel.Add<platform::CommandButton>("SheetCncl");
    cancel.Move(4020 - 240 - 1095, 60, 1095, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] { form.Unload(); };
    form.SetClientSize(4260, 4035);
    form.LoadEvent = [this] { Load(); };
  }

 private:
  template <class T>
  T& Get(const char* name, int index = -1) {
    return *form.Get<T>(name, index);
  }
  platform::ComboBox& Size(int i) { return Get<platform::ComboBox>("SizeCombo", i); }
  platform::TextBox& Nibble() { return Get<platform::TextBox>("NibbleBox"); }
  platform::ComboBox& MaterialList() { return Get<platform::ComboBox>("MaterialList"); }

  template <class T>
  static void WireNumeric(T& box) {
    box.KeyPress = [&box](int& key) {
      if (key == platform::KeyEscape) return;
      HelperFlags.KeyFilterMode = kFieldExpression;
      int selected = 0;
      if constexpr (std::is_same_v<T, platform::TextBox>) selected = box.SelLength();
      key = core::FilterKey(static_cast<std::int16_t>(key), kFieldExpression, core::Trim(box.Text()), selected);
    };
    box.GotFocus = [&box] {
      if (box.Text().empty()) return;
      if constexpr (std::is_same_v<T, platform::TextBox>) {
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
      } else {
        box.SelectAllText();
      }
    };
  }

  // Alt+X and Alt+Y put the program's current sheet size (not the
  // header's) in place of the selection, or at the caret.
  void PasteSheetSize(platform::ComboBox& combo, int key, int shift) { InsertCurrentSheetSize(combo, key, shift); }

  void Load() {
    for (int i = 1; i <= 2; ++i) Size(i).Clear();
    for (const char* size : kSizesX) Size(1).AddItem(size);
    for (const char* size : kSizesY) Size(2).AddItem(size);
    core::EntityRecord header;
    core::ClearEntity(header);
    ReadMainRecord(1, header);
    const double nibble = header.Params[16];
    std::int16_t grain = header.IntParams[1];
    if (grain < 0 || grain > 2) grain = 0;
    Size(1).SetText(Shown(header.Params[1]));
    Size(2).SetText(Shown(header.Params[2]));
    Nibble().SetText(Shown(nibble));
    Get<platform::Frame>("NibbleFrame").SetVisible(Machine.PunchMachine != 0);
    Get<platform::OptionButton>("GrainOption", grain).SetValue(true);
    NameList names;
    FillMaterialList(names, Machine.MachineFolder, Material.MaterialName, -1, -1, 2);
    MaterialList().Clear();
    for (const std::string& name : names.Items) MaterialList().AddItem(name);
    if (names.Selected >= 0) MaterialList().SetListIndex(names.Selected);
    if (MaterialList().ListIndex() < 0 && MaterialList().ListCount() > 0) MaterialList().SetListIndex(0);
    // A default nibble increment of the drawing's own wins over the
    // material's.
    if (nibble > 0.0) Nibble().SetText(Shown(nibble));
    Get<platform::CommandButton>("SheetOk").SetDefault(true);
    Get<platform::CommandButton>("SheetCncl").SetCancel(true);
  }

  void MaterialChosen() {
    const double v = ReadMaterialItem(core::Trim(MaterialList().Text()), 13).Number;
    Nibble().SetText(Shown(v));
  }

  void Ok() {
    const double x = Typed(Size(1).Text());
    const double y = Typed(Size(2).Text());
    double nibble = Typed(Nibble().Text());
    std::int16_t grain = 0;
    if (Get<platform::OptionButton>("GrainOption", 2).Value())
      grain = 2;
    else if (Get<platform::OptionButton>("GrainOption", 1).Value())
      grain = 1;
    if (x <= 0.0 || x > Machine.MaxSheetX) {
      Warn("Invalid Sheet Size !");
      Size(1).SetFocus();
      return;
    }
    if (y <= 0.0 || y > Machine.MaxSheetY) {
      Warn("Invalid Sheet Size !");
      Size(2).SetFocus();
      return;
    }
    if (nibble < 0.0 && Machine.PunchMachine != 0) {
      Warn("Invalid Default Nibble Increment !");
      Nibble().SetFocus();
      return;
    }
    if (nibble < 0.0) nibble = 0.0;
    // The checkpoint first, while the material and the nibble increment are
    // still the drawing's, so that Undo gives them back. When it cannot be
    // written ("Disk Error !" said) nothing changes, as it could not be
    // taken back, and the dialog stays with what was typed.
    SaveUndoState(-1);
    if (!workfiles::LastSaveSucceeded()) return;
    const std::string chosen = core::Trim(MaterialList().Text());
    // With no material to choose from the drawing keeps its own.
    if (!chosen.empty()) {
      Material.MaterialName = chosen;
      SelectMaterial(chosen);
    }
    HostSetCaption(MainCaption());
    const double thickness = Material.MaterialThickness;
    Material.DefaultNibbleIncrement = nibble;
    core::EntityRecord header;
    core::ClearEntity(header);
    ReadMainRecord(1, header);
    header.Type = core::TypeHeader;
    header.Name = "Sheet";
    header.Text = Material.MaterialName;
    header.Params[1] = static_cast<float>(x);
    header.Params[2] = static_cast<float>(y);
    header.Params[3] = static_cast<float>(thickness);
    header.Params[16] = static_cast<float>(nibble);
    header.IntParams[1] = grain;
    WriteMainRecord(1, header);
    Drawing.SheetX = header.Params[1];
    Drawing.SheetY = header.Params[2];
    Material.SheetThickness = header.Params[3];
    MainSession.Zoomed = 0;
    for (PointSingle& corner : MainSession.ZoomWindow) corner = PointSingle{};
    SaveRestoreCopy();
    // Taken back at its end (no room for its undo step, "Disk Error !"
    // said): the header and the drawing's own material are given back, and
    // the dialog stays with what was typed.
    if (!workfiles::LastSaveSucceeded()) return;
    form.Hide();
    Drawing.DrawingSaved = 0;
    if (DrawingFileHooks.CheckToolingReferences)
      DrawingFileHooks.CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
    SessionRedraw(MainSession, -1);
    form.Unload();
  }

  // Writes the hand-over file, starts the program from the program folder
  // with no arguments, waits for it with the window's events running, and
  // deletes the file; nothing is read back.
  void RunSibling(bool bends, platform::CommandButton& button) {
    const std::string name = core::Trim(MaterialList().Text());
    if (name.empty()) {
      Warn("No Material Selected !");
      return;
    }
    // The name goes into the hand-over file as a quoted item on a line of
    // its own.
    if (name.find_first_of("\"\r\n") != std::string::npos) {
      Warn("Invalid Material Name !");
      return;
    }
    const char* unavailable = bends ? "Bend Allowances are Unavailable !" : "Material Settings are Unavailable !";
    const std::string program = SiblingProgram(bends ? "Strovbnd" : Machine.SettingsProgram);
    if (program.empty()) {
      Warn(unavailable);
      return;
    }
    const std::string path = platform::JoinPath(Config.ProgramDir, bends ? "Bends.cfg" : "Settings.cfg");
    std::vector<std::string> lines;
    if (bends) {
      lines = {core::IntegerToText(Config.MachineNumber) + ",\"" + Machine.MachineName + "\",\"" +
                   Machine.MachineFileStem + "\"",
               "\"" + name + "\"," + core::FormatValue(ReadMaterialItem(name, 2).Number, -1), "1", "******"};
    } else {
      lines = {"2", name, "******"};
    }
    platform::WriteLines(path, lines);
    platform::Process process;
    if (process.Start(program, {}, Config.ProgramDir)) {
      auto& panel = Get<platform::Panel>("ButtonPanel");
      auto& frame = Get<platform::Frame>("MaterialFrame");
      panel.SetEnabled(false);
      frame.SetEnabled(false);
      process.WaitForIdle();
      process.WaitForExit();
      if (!bends) MaterialChosen();
      frame.SetEnabled(true);
      panel.SetEnabled(true);
    } else {
      Warn(unavailable);
    }
    platform::DeleteFile(path);
    button.SetFocus();
  }
};

SheetDialog& Dialog() {
  // Made once for the run and never destroyed: its window must not outlive
  // the application object at exit.
  static SheetDialog* dialog = new SheetDialog();
  return *dialog;
}

}  // namespace

platform::Form& SheetDialogForm() { return Dialog().form; }

void ShowSheetForm() { Dialog().form.ShowModal(); }
