// The Export as DXF dialog and the export.

#include "files/DxfExport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas_core/DxfWriter.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "files/DrawingFiles.h"
#include "files/DxfForms.h"
#include "files/RecordBlocks.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "render/DrawEntity.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

constexpr std::size_t kMaxNameLength = 32;

struct ExportState {
  std::string LastDrive;
  bool ShowAgain = false;  // the export failed: the dialog comes back
};
ExportState State;

platform::TextBox& NameBox() { return *ExportForm().Get<platform::TextBox>("ExportBox"); }
platform::DriveList& Drives() { return *ExportForm().Get<platform::DriveList>("ExportDrive"); }
platform::FolderList& Folders() { return *ExportForm().Get<platform::FolderList>("ExportDir"); }
platform::CheckBox& SheetBox() { return *ExportForm().Get<platform::CheckBox>("SheetCheck"); }

void Busy(bool busy) { SetDxfBusy(ExportForm(), busy); }

void Put(std::string& out, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    out += line;
    out += "\r\n";
  }
}

// The entities of the drawing between the section head and its end,
// appended to `out`; false when the work file cannot be read.
bool WriteEntities(std::string& out, bool sheetOutline) {
  const std::int32_t count = MainSession.RecordCount;
  if (!WorkFiles.Main.IsOpen() && !workfiles::OpenMainWorkFile()) return false;
  RecordBlocks records(WorkFiles.Main, count);
  EntityRecord header;
  if (!records.Read(1, header)) return false;
  DxfExport.Text = &out;
  View.DxfExportActive = -1;
  // Every entity before the first Flip / Rotate passes through the whole
  // chain, and so does the sheet it lies on. The chain is built from the
  // records in hand.
  BuildSheetTransformFrom([&records](std::int32_t n, EntityRecord& r) { return records.Read(n, r); }, count);
  if (sheetOutline) {
    const float x = header.Params[1], y = header.Params[2];
    WriteDxfLine(0.0f, 0.0f, 0.0f, y);
    WriteDxfLine(0.0f, y, x, y);
    WriteDxfLine(x, y, x, 0.0f);
    WriteDxfLine(x, 0.0f, 0.0f, 0.0f);
  }
  EntityRecord record;
  bool ok = true;
  for (std::int32_t i = 2; i <= count && ok; ++i) {
    ok = records.Read(i, record);
    if (!ok) break;
    DrawEntity(CanvasWindow::Main, i, record, kDrawNormal);
    if (record.Type == core::TypeReposition || record.Type == core::TypeFlipRotate) PopFlipRotate(i, record);
  }
  View.DxfExportActive = 0;
  DxfExport.Text = nullptr;
  return ok;
}

void OkClick() {
  platform::Form& form = ExportForm();
  const std::string name = core::Trim(NameBox().Text());
  if (!IsValidDxfName(name)) {
    DxfWarning("Invalid dxf File Name !");
    NameBox().SetFocus();
    return;
  }
  const std::string folder = DxfFolderPath(Folders().Path());
  Drawing.ExportPath = folder;
  Busy(true);
  form.Hide();
  bool tooLarge = false;
  const bool ok = ExportDxfFile(folder + name + ".dxf", SheetBox().Value() == 1, &tooLarge) &&
                  WriteDxfTransferPath("Export.pth", folder);
  Busy(false);
  if (tooLarge) {
    // Another name or folder would not help: the dialog closes.
    DxfWarning(kDxfPartsTooLarge);
    form.Unload();
    return;
  }
  if (!ok) {
    DxfWarning("Export Error !");
    State.ShowAgain = true;
    return;
  }
  form.Unload();
}

void LoadForm() {
  platform::Form& form = ExportForm();
  MainSession.CommandStep = 5;
  const std::string start = DxfStartFolder(Drawing.ExportPath);
  Drives().SetDrive(start);
  Folders().SetPath(start);
  State.LastDrive = Drives().Drive();
  NameBox().SetText(Drawing.JobName);
  SheetBox().SetValue(0);
  form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
  form.SetCancelButton(form.Get<platform::CommandButton>("InptCncl"));
}

platform::Form& Build() {
  static platform::Form form("ExportForm");
  form.SetCaption("Export as DXF");
  form.SetClientSize(5400, 4320);
  auto& label = form.Add<platform::Label>("DXFLabel");
  label.Move(120, 150, 1095, 255);
  label.SetCaption("DXF File");
  auto& name = form.Add<platform::TextBox>("ExportBox");
  name.Move(1260, 120, 4020, 315);
  auto& sheet = form.Add<platform::CheckBox>("SheetCheck");
  sheet.Move(120, 555, 5160, 315);
  sheet.SetCaption("Part / Sheet Boundry");
  auto& drives = form.Add<platform::DriveList>("ExportDrive");
  drives.Move(120, 990, 5160, 315);
  auto& folders = form.Add<platform::FolderList>("ExportDir");
  folders.Move(120, 1425, 5160, 1890);
  auto [ok, cancel] = AddDxfButtons(form);

  for (platform::Control* c : std::initializer_list<platform::Control*>{&name, &drives, &folders, ok, cancel})
    ForwardDxfKeys(*c);
  name.GotFocus = [] {
    platform::TextBox& box = NameBox();
    if (box.Text().empty()) return;
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
  };
  name.KeyPress = [](int& key) {
    if (key == platform::KeyEscape) return;  // Esc is the Cancel button's
    platform::TextBox& box = NameBox();
    HelperFlags.KeyFilterMode = -32;
    key = core::FilterKey(static_cast<std::int16_t>(key), -32, core::Trim(box.Text()), box.SelLength());
  };
  drives.Change = [] { ChangeDxfDrive(Drives(), Folders(), State.LastDrive); };
  ok->Click = OkClick;
  cancel->Click = [] { ExportForm().Unload(); };
  form.LoadEvent = LoadForm;
  form.UnloadEvent = [](int&) { EndDxfForm(); };
  return form;
}

}  // namespace

platform::Form& ExportForm() {
  static platform::Form& form = Build();
  return form;
}

void ShowExportForm() {
  // A failed export hides the dialog for its work and shows it again.
  do {
    State.ShowAgain = false;
    ExportForm().ShowModal();
  } while (State.ShowAgain && ExportForm().Loaded());
}

bool IsValidDxfName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter && c != ' ' && c != '&' && c != '(' && c != ')' && c != '+' && c != '-' && c != '.' && c != '_')
      return false;
  }
  return true;
}

const char* const kDxfPartsTooLarge =
    "Multi-Parts Too Large To Export !\n\nTheir Parts Would Give More Than 1000000 Entities.";

bool ExportDxfFile(const std::string& path, bool sheetOutline, bool* partsTooLarge) {
  // The whole text is gathered in memory (about 400 bytes an entity) and
  // written in one go to a temporary file renamed over the old one; a
  // failure leaves no partial file.
  std::string text;
  text.reserve(static_cast<std::size_t>(std::max<std::int32_t>(MainSession.RecordCount, 1)) * 512);
  platform::PreferLargePages(text.data(), text.capacity());
  Put(text, {"0", "SECTION", "2", "ENTITIES"});
  DxfExport.PartRecordsLeft = kMostDxfPartRecords;
  DxfExport.PartsRefused = false;
  bool ok = WriteEntities(text, sheetOutline);
  const bool refused = DxfExport.PartsRefused;
  // The renderer draws on the screen again whatever happened.
  View.DxfExportActive = 0;
  DxfExport.Reset();
  if (partsTooLarge != nullptr) *partsTooLarge = refused;
  if (refused) return false;
  Put(text, {"0", "ENDSEC", "0", "EOF"});
  return ok && platform::ReplaceFile(path, text);
}
