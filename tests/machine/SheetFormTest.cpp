// The sheet / part size dialog: the header it writes, its refusals, and the
// settings programs it starts with their hand-over files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NoRoomForTheChange.h"
#include "MachineFixture.h"
#include "TestSupport.h"
#include "machine/MachineForms.h"

using machinetest::MachineTest;

namespace {

struct SheetInput {
  const char* x;
  const char* y;
  const char* nibble;
  const char* message;  // "" when accepted
  const char* focus;    // the box that gets the focus after a refusal
};

}  // namespace

TEST_F(MachineTest, SheetSizesAreRefusedXFirst) {
  Machine.PunchMachine = -1;
  const SheetInput cases[] = {
      {"0", "1000", "1", "Invalid Sheet Size !", "SizeCombo(1)"},
      {"-5", "-5", "1", "Invalid Sheet Size !", "SizeCombo(1)"},  // one message, for X
      {"3000.006", "1000", "1", "Invalid Sheet Size !", "SizeCombo(1)"},
      {"(1", "1000", "1", "Invalid Sheet Size !", "SizeCombo(1)"},  // does not evaluate: 0
      {"1000", "1500.01", "1", "Invalid Sheet Size !", "SizeCombo(2)"},
      {"1000", "1000", "-1", "Invalid Default Nibble Increment !", "NibbleBox"},
  };
  platform::Form& form = SheetDialogForm();
  for (const SheetInput& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " x " + c.y + " nibble " + c.nibble);
    dialogs.messages.clear();
    std::string focused;
    WhenShown(form, [&] {
      Get<platform::ComboBox>(form, "SizeCombo", 1).SetText(c.x);
      Get<platform::ComboBox>(form, "SizeCombo", 2).SetText(c.y);
      Type(Get<platform::TextBox>(form, "NibbleBox"), c.nibble);
      Press(form, "SheetOk");
      platform::Control* active = form.ActiveControl();
      if (active != nullptr)
        focused = active->Name() + (active->Index() >= 0 ? "(" + std::to_string(active->Index()) + ")" : "");
      Press(form, "SheetCncl");
    });
    ShowSheetForm();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(focused, c.focus);
  }
  EXPECT_FLOAT_EQ(Header().Params[1], 3000.0f);  // the header as it was
  EXPECT_FALSE(MainCheckpointTaken());
}

TEST_F(MachineTest, SheetSizeAltKeysInsertTheCurrentSheetSizeAtTheCaret) {
  // The program's current sheet size, not the header's, is inserted.
  core::EntityRecord header = Header();
  header.Params[1] = 3000.0f;
  header.Params[2] = 1500.0f;
  PutHeader(header);
  Drawing.SheetX = 2500.0f;
  Drawing.SheetY = 1250.0f;
  struct Case {
    int Combo;
    const char* Text;
    int Start, Length;  // the caret and selection before the key
    int Key;
    const char* After;
  };
  const Case cases[] = {
      {1, "10+", 3, 0, 'X', "10+2500"},      // at the caret
      {1, "100*2", 0, 3, 'Y', "1250*2"},     // in place of the selection
      {2, "(+)", 2, 0, 'X', "(+2500)"},      // between
      {2, "", 0, 0, 'Y', "1250"},
      {2, "500", 3, 0, 'Z', "500"},          // no thickness here
  };
  platform::Form& form = SheetDialogForm();
  std::vector<std::string> after;
  WhenShown(form, [&] {
    for (const Case& c : cases) {
      auto& combo = Get<platform::ComboBox>(form, "SizeCombo", c.Combo);
      combo.SetFocus();
      combo.SetText(c.Text);
      combo.SetSelStart(c.Start);
      combo.SetSelLength(c.Length);
      platform::PressKey(combo, c.Key, platform::AltMask);
      after.push_back(combo.Text());
    }
    Press(form, "SheetCncl");
  });
  ShowSheetForm();
  ASSERT_EQ(after.size(), std::size(cases));
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], cases[k].After) << cases[k].Text;
  // In inches, converted as the boxes show the sizes.
  Machine.InchUnits = -1;
  std::string inches;
  WhenShown(form, [&] {
    auto& combo = Get<platform::ComboBox>(form, "SizeCombo", 1);
    combo.SetFocus();
    combo.SetText("");
    platform::PressKey(combo, 'X', platform::AltMask);
    inches = combo.Text();
    Press(form, "SheetCncl");
  });
  ShowSheetForm();
  EXPECT_EQ(inches, "98.4252");
}

TEST_F(MachineTest, SheetOkWritesTheHeaderAndRefits) {
  Machine.PunchMachine = -1;
  Machine.InchUnits = -1;
  core::EntityRecord header = Header();
  header.IntParams[1] = 5;      // no grain the dialog knows: shown as "N / A"
  header.Params[16] = 0.0f;
  header.Params[3] = 9.0f;
  PutHeader(header);
  MainSession.Zoomed = -1;
  Drawing.DrawingSaved = -1;
  platform::Form& form = SheetDialogForm();
  WhenShown(form, [&] {
    EXPECT_EQ(Get<platform::ComboBox>(form, "SizeCombo", 1).ListCount(), 12);
    EXPECT_EQ(Get<platform::ComboBox>(form, "SizeCombo", 2).ListCount(), 9);
    EXPECT_TRUE(Get<platform::OptionButton>(form, "GrainOption", 0).Value());
    EXPECT_TRUE(Get<platform::Frame>(form, "NibbleFrame").Visible());
    Get<platform::ComboBox>(form, "SizeCombo", 1).SetText("40");  // inches
    Get<platform::ComboBox>(form, "SizeCombo", 2).SetText("20*2");
    Type(Get<platform::TextBox>(form, "NibbleBox"), "0.1");
    Get<platform::OptionButton>(form, "GrainOption", 2).SetValue(true);
    Press(form, "SheetOk");
  });
  ShowSheetForm();
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(dialogs.Texts().empty());
  header = Header();
  EXPECT_EQ(header.Type, core::TypeHeader);
  EXPECT_EQ(header.Name.Trimmed(), "Sheet");
  EXPECT_FLOAT_EQ(header.Params[1], 1016.0f);
  EXPECT_FLOAT_EQ(header.Params[2], 1016.0f);
  EXPECT_FLOAT_EQ(header.Params[16], 2.54f);
  EXPECT_FLOAT_EQ(header.Params[3], Material.MaterialThickness);  // the material's, whatever it held
  EXPECT_EQ(header.IntParams[1], 2);
  EXPECT_FLOAT_EQ(Drawing.SheetX, 1016.0f);
  EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, 2.54);
  EXPECT_EQ(MainSession.Zoomed, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_EQ(session.redraws, std::vector<std::int16_t>{-1});
}

TEST_F(MachineTest, SheetSizesTypedIntoTheSizeBoxesAreStoredAsTyped) {
  // "400" begins "4000" of the list, "20" begins "2000": both stay as typed.
  Machine.PunchMachine = -1;
  struct Case {
    const char* x;
    const char* y;
  };
  const Case cases[] = {{"400", "20"}, {"25", "125"}, {"1", "5"}};
  platform::Form& form = SheetDialogForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " x " + c.y);
    dialogs.messages.clear();
    std::string shownX, shownY;
    WhenShown(form, [&] {
      for (int i = 1; i <= 2; ++i) {
        auto& combo = Get<platform::ComboBox>(form, "SizeCombo", i);
        combo.SetFocus();
        combo.SelectAllText();
        platform::TypeText(combo, i == 1 ? c.x : c.y);
        platform::PressKey(combo, platform::KeyTab);
      }
      shownX = Get<platform::ComboBox>(form, "SizeCombo", 1).Text();
      shownY = Get<platform::ComboBox>(form, "SizeCombo", 2).Text();
      Press(form, "SheetOk");
    });
    ShowSheetForm();
    EXPECT_EQ(shownX, c.x);
    EXPECT_EQ(shownY, c.y);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_FLOAT_EQ(Header().Params[1], std::stof(c.x));
    EXPECT_FLOAT_EQ(Header().Params[2], std::stof(c.y));
    EXPECT_FLOAT_EQ(Drawing.SheetX, std::stof(c.x));
  }
}

TEST_F(MachineTest, SheetNibbleOnAMachineWithoutPunchingIsStoredAsZeroWhenNegative) {
  Machine.PunchMachine = 0;
  platform::Form& form = SheetDialogForm();
  WhenShown(form, [&] {
    EXPECT_FALSE(Get<platform::Frame>(form, "NibbleFrame").Visible());
    Get<platform::TextBox>(form, "NibbleBox").SetText("-3");
    Press(form, "SheetOk");
  });
  ShowSheetForm();
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_FLOAT_EQ(Header().Params[16], 0.0f);
}

namespace {

// An executable sibling program in the program folder that keeps a copy of
// its hand-over file.
void WriteProgram(const std::string& path, const std::string& handOver) {
  std::ofstream out(path);
  out << "#!/bin/sh\ncp " << handOver << " " << handOver << ".seen\n";
  out.close();
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(MachineTest, BendAllowanceProgramGetsItsHandOverFile) {
  Config.MachineNumber = 3;
  Machine.MachineName = "Turret 3";
  Machine.MachineFileStem = "TUR3";
  const std::string dir = session.Dir();
  platform::Form& form = SheetDialogForm();
  auto run = [&](const std::string& material) {
    dialogs.messages.clear();
    WhenShown(form, [&] {
      auto& list = Get<platform::ComboBox>(form, "MaterialList");
      list.Clear();
      if (!material.empty()) {
        list.AddItem(material);
        list.SetListIndex(0);
      }
      Press(form, "BendButton");
      Press(form, "SheetCncl");
    });
    ShowSheetForm();
  };
  run("");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Material Selected !"});
  run("Steel");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Bend Allowances are Unavailable !"});
  EXPECT_FALSE(std::filesystem::exists(dir + "Bends.cfg"));
  run("Steel \"2\"");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Material Name !"});

  WriteProgram(dir + "Strovbnd", dir + "Bends.cfg");
  run("Steel");
  EXPECT_TRUE(dialogs.Texts().empty());
  // No material file: the thickness is that of "Default", 0 when it has none.
  EXPECT_EQ(Slurp(dir + "Bends.cfg.seen"), "3,\"Turret 3\",\"TUR3\"\r\n\"Steel\",0\r\n1\r\n******\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "Bends.cfg"));  // deleted unread
}

TEST_F(MachineTest, MaterialSettingsProgramGetsItsHandOverFile) {
  Machine.SettingsProgram = "Strovset";
  const std::string dir = session.Dir();
  WriteProgram(dir + "Strovset", dir + "Settings.cfg");
  platform::Form& form = SheetDialogForm();
  WhenShown(form, [&] {
    auto& list = Get<platform::ComboBox>(form, "MaterialList");
    list.AddItem("Alu 3");
    list.SetListIndex(list.ListCount() - 1);
    Press(form, "MaterialButton");
    EXPECT_TRUE(Get<platform::Panel>(form, "ButtonPanel").Enabled());
    Press(form, "SheetCncl");
  });
  ShowSheetForm();
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(Slurp(dir + "Settings.cfg.seen"), "2\r\nAlu 3\r\n******\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "Settings.cfg"));
}

// Ok on a disk with no room for the undo step: neither the header nor the
// material changes, as that could not be undone; "Disk Error !" is said
// once and the dialog stays with what was typed, as a refused value leaves
// it. With room its Ok puts the sheet and the material in as one step, and
// Undo gives the drawing's own material back, since the checkpoint is taken
// before the material is chosen.
TEST_F(MachineTest, SheetOkWhoseCheckpointCannotBeWrittenChangesNeitherSheetNorMaterial) {
  for (int i = 0; i < 40; ++i) session.Add(canvastest::Punch(10.0f + i, 50));
  Material.MaterialName = "Steel";
  Material.DefaultNibbleIncrement = 1.5;
  Drawing.DrawingSaved = -1;
  std::vector<std::string> warnings, selected;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  UndoHooks.SelectMaterial = [&selected](const std::string& name) { selected.push_back(name); };
  UndoHooks.SetMainCaption = [] {};
  platform::Form& form = SheetDialogForm();
  const std::string work = WorkFiles.Main.Path();
  bool stayed = false;
  WhenShown(form, [&] {
    Get<platform::ComboBox>(form, "SizeCombo", 1).SetText("2000");
    auto& list = Get<platform::ComboBox>(form, "MaterialList");
    list.AddItem("Alu 3");
    list.SetListIndex(list.ListCount() - 1);
    Type(Get<platform::TextBox>(form, "NibbleBox"), "4");
    {
      testsupport::NoRoomForTheChange full;
      Press(form, "SheetOk");
      EXPECT_TRUE(full.Reached());
    }
    stayed = form.Loaded();
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_EQ(Material.MaterialName, "Steel");
    EXPECT_DOUBLE_EQ(Material.DefaultNibbleIncrement, 1.5);
    EXPECT_FLOAT_EQ(Header().Params[1], 3000.0f);
    EXPECT_EQ(Drawing.DrawingSaved, -1);
    EXPECT_FALSE(MainCheckpointTaken());
    // The material chosen is let go: the drawing's own is taken again.
    EXPECT_EQ(selected, std::vector<std::string>{"Steel"});
    selected.clear();
    // What was typed and chosen is still there.
    EXPECT_EQ(Get<platform::ComboBox>(form, "SizeCombo", 1).Text(), "2000");
    EXPECT_EQ(Get<platform::ComboBox>(form, "MaterialList").Text(), "Alu 3");
    EXPECT_EQ(Get<platform::TextBox>(form, "NibbleBox").Text(), "4");
    warnings.clear();
    if (form.Loaded()) Press(form, "SheetOk");
    if (form.Loaded()) Press(form, "SheetCncl");  // never left waiting
  });
  ShowSheetForm();
  EXPECT_TRUE(stayed) << "the dialog closed on the full disk";
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(Material.MaterialName, "Alu 3");
  EXPECT_FLOAT_EQ(Header().Params[1], 2000.0f);
  UndoChange();
  EXPECT_EQ(Material.MaterialName, "Steel");
  EXPECT_EQ(selected, std::vector<std::string>{"Steel"});
  EXPECT_FLOAT_EQ(Header().Params[1], 3000.0f);
  UndoHooks = UndoHookSet{};
}
