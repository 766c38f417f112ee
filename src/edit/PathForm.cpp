// The Path window: stepping through the machining order and the commands of
// the path entity's pop-up menu.

#include "edit/PathForm.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "canvas/Chain.h"
#include "canvas/CommandKeys.h"
#include "canvas_core/EntityText.h"
#include "canvas/Picking.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/DrawingToolSettings.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "input/InputForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "render/SheetFurniture.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SettingsHandOver.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/MarkWrites.h"

using core::EntityRecord;

// Commands whose code is linked in from elsewhere. A link may be unset, so the callers here test
// it first; Split and Explode treat an unset link as nothing changed.
PathCommandLinkSet PathCommandLinks;

namespace {

// Open owns the window in use, Retired one that has been closed but may still be running its own
// event handler. At most one of each exists.
std::unique_ptr<PathDialog> Open, Retired;
const StateRegistration kPathDialog("PathDialog", kStateLayerSubsystems, [] {
  Open.reset();
  Retired.reset();
});
const StateRegistration kPathLinks("PathCommandLinks", kStateLayerSubsystems, [] { PathCommandLinks.Reset(); });

// The closing steps of a command (bit n is step n).
constexpr unsigned Step(int n) { return 1u << n; }
// The flags are combined with | and tested in Closing, which runs the steps in its own fixed
// order, whatever the order they are named in.
constexpr unsigned kSaved = Step(1), kTools = Step(2), kScan = Step(3), kFurniture = Step(4), kCurrent = Step(5),
                   kStatus = Step(6), kRestore = Step(7), kSheet = Step(8);
// Despite the name, kSheet is not part of it: redrawing the whole sheet has to be asked for
// separately, as Mark does.
constexpr unsigned kAll = kSaved | kTools | kScan | kFurniture | kCurrent | kStatus | kRestore;

// The undo checkpoint of a change: false when it could not be written
// ("Disk Error !" said), and the change is then not made, as it could not be
// taken back.
bool Checkpointed(EditSession& s) {
  // The save has to come first, as the next line asks about the latest save.
  SaveUndoState(s, -1);
  return workfiles::LastSaveSucceeded();
}

// The second button, No, is the default, so a hasty Enter does not delete or split. An answer
// other than Yes counts as No.
bool Ask(const std::string& question) {
  return platform::MsgBox(question, platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2,
                          "Strovane") == platform::AnswerYes;
}

std::string TrimRight(const std::string& s) {
  const auto b = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

// Records beyond 500 (copies and cuts of a multi-part) are never stepped on.
bool Steppable(const EntityRecord& r) { return r.Type <= core::TypeMultiPart && r.Type > core::TypeHeader; }

// One count of 2 or more is enough: 1 by 3 is a grid, 1 by 1 is a single part.
bool IsMultiPartGrid(const EntityRecord& r) {
  return r.Type == core::TypeMultiPart && (r.IntParams[1] >= 2 || r.IntParams[2] >= 2);
}

// Gives a copy of the record; a change to it reaches the drawing only through WriteWindowRecord.
EntityRecord Read(EditSession& s, std::int32_t n) {
  EntityRecord r;
  ReadWindowRecord(s.Window, n, r);
  return r;
}

void Busy(EditSession& s, bool on) {
  if (s.Links.SetPointers)
    s.Links.SetPointers(s.Window, on ? Pointer::Hourglass : Pointer::Default, on ? Pointer::Hourglass : Pointer::Crosshair);
}

// Moving the pointer leaves Open empty at once, so a new window can be opened. The old dialog is
// destroyed from a later call, because Close usually runs inside one of its own button or key
// handlers, whose object must outlive them.
void Retire() {
  Retired = std::move(Open);
  platform::CallLater(0, [] { Retired.reset(); });
}

}  // namespace

const char* PathFormName(const EditSession& s) { return s.Window == CanvasWindow::Tooling ? "ITPathForm" : "PathForm"; }

// Null when no Path window is open. The pointer must not be kept, as the dialog is destroyed soon
// after it closes.
PathDialog* OpenPathDialog() { return Open.get(); }

PathDialog::PathDialog(EditSession& session)
    : s(session), main(session.Window == CanvasWindow::Main), form(PathFormName(session)) {
  form.SetCaption("Path");
  form.SetClientSize(5400, 1500);
  form.SetKeyPreview(true);
  auto& steps = form.Add<platform::Panel>("ButtonPanel", 0);
  steps.Move(60, 60, 5280, 450);
  steps.SetCaption("");
  steps.SetVisible(false);
  static const char* kCaptions[] = {"", "<<< Previous", "Next >>>", "First", "Last"};
  // The place of a button differs from its number: "First" is number 3 but sits at place 0, left
  // 30, and "Previous" is number 1 at place 1, left 1340. The screen order is First, Previous,
  // Next, Last, while Step goes by the number.
  static const int kPlace[] = {0, 1, 2, 0, 3};
  for (int i = 1; i <= 4; ++i) {
    auto& b = steps.Add<platform::CommandButton>("PathBttn", i);
    b.Move(30 + kPlace[i] * 1310, 45, 1290, 360);
    b.SetCaption(kCaptions[i]);
    b.Click = [this, i] { Step(i); };
  }
  auto& okPanel = form.Add<platform::Panel>("ButtonPanel", 1);
  okPanel.Move(60, 1000, 5280, 450);
  okPanel.SetCaption("");
  okPanel.SetVisible(false);
  auto& ok = okPanel.Add<platform::CommandButton>("InptOk");
  ok.Move(2145, 45, 990, 360);
  ok.SetCaption("Ok");
  ok.Click = [this] { Close(); };
  ok.KeyDown = [this](int& key, int shift) {
    // Both handlers get converted copies of the key, so neither can mark it as used for the other.
    HandleStepSnapKeys(s, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
    HandleViewKeys(s, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  };
  auto& text = form.Add<platform::Label>("Cycription");
  text.Move(60, 570, 5280, 360);
  text.SetBorder(true);
  text.SetCaption("Description");
  text.SetVisible(false);
  BuildMenu();

  form.LoadEvent = [this] {
    // Edit and EditCP compare this code later to learn whether the Path command is still running
    // when their input form returns.
    s.CommandCode = kCommandPath;
    s.SavedCommandCode = 0;
    TakeDialogPlace(form);
  };
  form.Activate = [this] { FirstFocus(); };
  form.KeyDown = [this](int& key, int shift) { KeyDown(key, shift); };
  form.UnloadEvent = [this](int&) {
    StoreDialogPlace(form);
    // The path entity is drawn in its normal state again before its number is cleared below;
    // afterwards nothing would tell which one was highlighted. A multi-part grid in the main
    // window is left out of this.
    if (s.PathEntity > 0) {
      const EntityRecord r = Read(s, s.PathEntity);
      if (!(main && IsMultiPartGrid(r))) {
        if (main && r.Type == core::TypeReposition) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, 0);
        SessionDrawEntity(s, s.PathEntity, r, 1);
      }
    }
    s.EditingExisting = 0;
    s.PathEntity = 0;
    if (main) s.PickedEntity = 0;
    s.CommandCode = 0;
    s.SavedCommandCode = 0;
    if (main) {
      // The scan has to come before the limits and clamps are drawn, as both take the reposition
      // offset it leaves in SheetScan.
      ScanSheetTo(s.RecordCount);
      DrawLimits(SheetScan.RepositionOffset, -1);
      DrawClamps(-999, SheetScan.RepositionOffset, -1);
      ClearSheetTransform();
    }
    // Puts the current point back to the end of the drawing's last record, as stepping may have
    // left it elsewhere.
    Closing(kCurrent | kStatus);
    std::int16_t refresh = -1;
    SessionUpdateMenus(s, refresh);
  };
}

// Edit and Reverse appear twice, as a plain item and as a submenu, because they lead to different
// handlers: Edit opens the one form of a kind, EditCP one of several ways to enter the same
// entity. Punch and profile settings, Shape, Explode and the fourth Split item exist in the main
// window only.
void PathDialog::BuildMenu() {
  platform::Menu& popup = form.AddMenu("PopUpMenu", "PopUpMenu");
  popup.SetVisible(false);
  const auto item = [&popup](platform::Menu& parent, const char* name, const char* caption, int index,
                             std::function<void()> click) -> platform::Menu& {
    platform::Menu& m = parent.Add(name, caption, index);
    m.Click = std::move(click);
    return m;
  };
  item(popup, "PUMark", "&Mark", -1, [this] { Mark(); });
  item(popup, "PUsep01", "-", -1, nullptr);
  item(popup, "PUEditItem", "&Edit", -1, [this] { Edit(); });
  platform::Menu& edit = item(popup, "PUEditCPMenu", "&Edit", -1, nullptr);
  static const char* kEdit[] = {"", "&Cartesian", "&Polar", "&End Point", "&3 Point"};
  for (int i = 1; i <= 4; ++i) item(edit, "PUEditCPItem", kEdit[i], i, [this, i] { EditCP(i); });
  item(popup, "PUToolItem", "&Tooling", -1, [this] { Tooling(); });
  if (main) {
    item(popup, "PUSettingsItem", "Punch Settings", 1, [this] { Settings(1); });
    item(popup, "PUSettingsItem", "Profile Settings", 2, [this] { Settings(2); });
  }
  item(popup, "PUReverseItem", "&Reverse", -1, [this] { Reverse(); });
  platform::Menu& reverseXY = item(popup, "PUReverseXYMenu", "&Reverse", -1, nullptr);
  item(reverseXY, "PUReverseXYItem", "in &X", 1, [this] { ReverseXY(1); });
  item(reverseXY, "PUReverseXYItem", "in &Y", 2, [this] { ReverseXY(2); });
  platform::Menu& comp = item(popup, "PUCompMenu", "&Comp", -1, nullptr);
  // Captions 1 to 3 and 4 to 6 are two wordings of the same three sides; Comp maps "Left" and
  // "Inside" alike, and likewise "Right" and "Outside".
  static const char* kComp[] = {"", "&Left", "&None", "&Right", "&Inside", "&None", "&Outside"};
  for (int i = 1; i <= 6; ++i) item(comp, "PUCompItem", kComp[i], i, [this, i] { Comp(i); });
  if (main) item(popup, "PUShapeItem", "&Shape", -1, [this] { Shape(); });
  item(popup, "PUInsertItem", "&Insert", -1, [this] { Insert(); });
  item(popup, "PUChainItem", "C&hain", -1, [this] { Chain(); });
  item(popup, "PUsep02", "-", -1, nullptr);
  static const char* kSplit[] = {"", "Break", "Segment", "Split", "Split"};
  for (int i = 1; i <= (main ? 4 : 3); ++i) item(popup, "PUSplitItem", kSplit[i], i, [this, i] { Split(i); });
  if (main) item(popup, "PUExplodeItem", "Explode", -1, [this] { Explode(); });
  item(popup, "PUDeleteItem", "Delete", -1, [this] { Delete(); });
}

// Runs its steps once per dialog. When the window comes back after Edit has hidden it, the
// activation must not select the path entity afresh.
void PathDialog::FirstFocus() {
  if (activated) return;
  activated = true;
  form.Get<platform::Panel>("ButtonPanel", 0)->SetVisible(true);
  form.Get<platform::Panel>("ButtonPanel", 1)->SetVisible(true);
  form.Get<platform::Label>("Cycription")->SetVisible(true);
  if (s.PathEntity >= 2) SelectPathEntity(s, s.PathEntity);
}

void PathDialog::KeyDown(int& keyCode, int) {
  switch (keyCode) {
    case platform::KeyEnd:
    case 'L': Step(4); break;
    case platform::KeyHome:
    case 'F': Step(3); break;
    case platform::KeyLeft:
    case 'P': Step(1); break;
    case platform::KeyRight:
    case 'N': Step(2); break;
    default: return;
  }
  // A zeroed code tells the sender that the key was used; other keys return above with their code
  // intact. Step may have closed the window by now, which is why its destruction is put off in
  // Retire.
  keyCode = 0;
}

// Inside the class this name hides the file's helper for the closing flags. The walk wraps at both
// ends and skips records that cannot be stepped on: with 5 records, Previous from 2 goes to 5 and
// Next from 5 goes to 2.
void PathDialog::Step(int index) {
  const std::int32_t count = s.RecordCount;
  std::int32_t n = s.PathEntity;
  bool found = false;
  // One round of the drawing at most: a drawing without a steppable
  // record closes the window.
  for (std::int32_t tries = 0; tries < count && !found; ++tries) {
    switch (index) {
      case 1: n = n >= 3 ? n - 1 : count; break;
      case 2: n = n + 1 > count ? 2 : n + 1; break;
      // First and Last jump to their end on the first try; later tries walk inwards from there
      // until a steppable record turns up.
      case 3: n = tries == 0 ? 2 : (n + 1 > count ? 2 : n + 1); break;
      default: n = tries == 0 ? count : (n - 1 < 2 ? count : n - 1); break;
    }
    found = n >= 2 && Steppable(Read(s, n));
  }
  if (!found) {
    Close();
    return;
  }
  SelectPathEntity(s, n);
}

void PathDialog::Close() {
  // Unloading comes first because its event still works with this dialog and its session; only
  // then is ownership handed to Retired.
  form.Unload();
  if (Open.get() == this) Retire();
}

// Common start of the menu commands: the path entity, if there is one, becomes the picked entity,
// and r gets a fresh copy of it. False means no record from 2 up to the record count is chosen,
// and r is then unchanged.
bool PathDialog::Take(EntityRecord& r) {
  if (s.PathEntity >= 2) s.PickedEntity = s.PathEntity;
  if (s.PickedEntity < 2 || s.PickedEntity > s.RecordCount) return false;
  r = Read(s, s.PickedEntity);
  return true;
}

void PathDialog::Closing(unsigned steps) {
  // A change of the tooling drawing ends first: a write of it that failed
  // unsaid takes it back to its checkpoint, said once.
  if (!main) EndChange(s);
  // Read after EndChange, since taking a change back may alter the last record or the number of
  // records.
  EntityRecord last = Read(s, s.RecordCount);
  if ((steps & kSaved) && main) Drawing.DrawingSaved = 0;
  if (steps & kTools) {
    // The main drawing's list is rebuilt for a change in either window; the tooling window's own
    // list comes in addition.
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
    if (!main) BuildToolsInUse(kToolingDrawing, s.RecordCount, ToolingToolsInUse, 0, false);
  }
  // Has to run before the furniture step, which uses the reposition offset found by the scan.
  if ((steps & kScan) && main) ScanSheetTo(s.RecordCount);
  if ((steps & kFurniture) && main) {
    DrawLimits(SheetScan.RepositionOffset, -1);
    DrawClamps(-999, SheetScan.RepositionOffset, -1);
  }
  if ((steps & kSheet) && main) SessionDrawSheet(s);
  if (steps & kCurrent) {
    double x = 0.0, y = 0.0;
    // The current point is the end of the drawing's last record, not of the path entity. The
    // status line below shows it, so this step must stay ahead of that one.
    core::GetEntityEndPoint(last, x, y, 3);
    s.CurrentX = s.LastPathX = static_cast<float>(x);
    s.CurrentY = s.LastPathY = static_cast<float>(y);
  }
  if (steps & kStatus) ShowStatus(s, "M", s.CurrentX, s.CurrentY, main ? -1 : 0);
  if ((steps & kRestore) && main) SaveRestoreCopy();
  if (!main && (steps & kTools)) {
    std::int16_t refresh = -1;
    SessionUpdateMenus(s, refresh);
  }
}

// A move that directly follows a changed record has to start from that record's new end. The move
// is drawn out in its old form first, then reconnected in the main window, and drawn again in the
// marked or the plain way. Other kinds are left untouched.
void PathDialog::ReconnectNext(std::int32_t n) {
  if (n > s.RecordCount) return;
  EntityRecord next = Read(s, n);
  if (next.Type != core::TypeMove) return;
  SessionDrawEntity(s, n, next, 0);
  if (main) ReconnectMove(n, next);
  SessionDrawEntity(s, n, next, next.MarkFlag != 0 ? 3 : 1);
}

void PathDialog::Mark() {
  EntityRecord r;
  if (!Take(r)) return;
  MarkWrites marks(s);
  // The flag flips between 0 and -1 and the count follows by one: a marked record in a drawing
  // with 4 marked ones leaves 3.
  r.MarkFlag = r.MarkFlag != 0 ? 0 : -1;
  s.MarkedCount += r.MarkFlag != 0 ? 1 : -1;
  // A flag that cannot be written leaves the record and the count as they
  // were ("Disk Error !" said).
  marks.Write(s.PickedEntity, r);
  if (!marks.Finish()) {
    EndInput(s);
    return;
  }
  if (main && r.Type == core::TypeReposition) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, 0);
  EndInput(s);
  // No restore copy is asked for here, unlike most other changes, but the main sheet is redrawn as
  // a whole.
  Closing(main ? (kSaved | kTools | kScan | kSheet | kCurrent | kStatus) : (kTools | kCurrent | kStatus));
}

void PathDialog::Edit() {
  EntityRecord r;
  if (!Take(r)) return;
  form.Hide();
  // The input forms work on this copy and on the session's edit flags, so all of them must be set
  // before a form is shown.
  core::CopyEntity(r, s.PickedCopy);
  s.EditingExisting = -1;
  s.InputMode = 2;
  const std::string it = main ? "" : "IT";
  switch (r.Type) {
    case core::TypeBendLine: if (main) ShowInputForm("BendForm"); break;
    case core::TypeCircle: ShowInputForm(it + "CircleForm"); break;
    case core::TypeSingleD: ShowInputForm(it + "SingleDForm"); break;
    case core::TypeDoubleD: ShowInputForm(it + "DoubleDForm"); break;
    case core::TypeObround: ShowInputForm(it + "ObroundForm"); break;
    case core::TypeRadRect: ShowInputForm(it + "RadRectForm"); break;
    case core::TypeRectangle: ShowInputForm(it + "RectangleForm"); break;
    case core::TypeCustomShape: if (main) ShowInputForm("CustShpForm"); break;
    case core::TypeGridPattern: ShowInputForm(it + "GridPtnForm"); break;
    case core::TypeArcPattern: ShowInputForm(it + "PArcPtnForm"); break;
    case core::TypeDwell:
    case core::TypePartChute: ShowInputForm(it + "DwellForm"); break;
    case core::TypeProgramStop: ShowInputForm(it + "StopForm"); break;
    case core::TypeReposition:
      if (main && PathCommandLinks.ShowRepositionForm) PathCommandLinks.ShowRepositionForm();
      break;
    case core::TypeFlipRotate:
      if (main && PathCommandLinks.ShowFlipForm) PathCommandLinks.ShowFlipForm();
      break;
    case core::TypeMultiPart:
      if (main) {
        // The part dialog takes no argument: the entity and the part's name and path have to be
        // put into the shared state before it is called.
        core::CopyEntity(s.PickedCopy, Command.CurrentEntity);
        Drawing.PartName = core::FileNameOfPath(Command.CurrentEntity.Text.Str());
        Drawing.PartRelativePath = Command.CurrentEntity.Text.Trimmed();
        if (PathCommandLinks.ShowAddPart) PathCommandLinks.ShowAddPart();
      }
      break;
    default: break;
  }
  // The window returns only if the Path command is still the current one and the form was not
  // unloaded meanwhile, as the input form may have led to something else. A kind without a form
  // ends up here too, so it is not left hidden.
  if (s.CommandCode == kCommandPath && form.Loaded()) form.Show();
}

void PathDialog::EditCP(int index) {
  struct Row {
    std::int16_t Type;
    const char* Forms[5];
  };
  // One row for each kind with several ways of entry, indexed by the menu number, with slot 0 as
  // filler. An empty name means that way does not exist for the kind. In the tooling window "IT"
  // goes in front: an arc by 3 points, index 4, opens "ITTPArcForm".
  static const Row kRows[] = {
      {core::TypeMove, {"", "CMoveForm", "PMoveForm", "", ""}},
      {core::TypeLineProfile, {"", "CLineForm", "PLineForm", "", ""}},
      {core::TypeArcProfile, {"", "", "PArcForm", "EPArcForm", "TPArcForm"}},
      {core::TypePunch, {"", "CPunchForm", "PPunchForm", "", ""}},
      {core::TypeLinePattern, {"", "CLnPtnForm", "PLnPtnForm", "", ""}},
  };
  EntityRecord r;
  if (index < 1 || index > 4 || !Take(r)) return;
  form.Hide();
  for (const Row& row : kRows) {
    if (row.Type != r.Type || row.Forms[index][0] == '\0') continue;
    core::CopyEntity(r, s.PickedCopy);
    SessionDisableMenus(s);
    s.EditingExisting = -1;
    s.InputMode = 2;
    ShowInputForm((main ? "" : "IT") + std::string(row.Forms[index]));
    break;
  }
  if (s.CommandCode == kCommandPath && form.Loaded()) form.Show();
}

void PathDialog::Tooling() {
  EntityRecord r;
  if (!Take(r)) return;
  SessionDisableMenus(s);
  if (main) {
    PopupToolEntity();
  } else {
    // The tooling window's own tooling of a record is not built yet.
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    EndInput(s);
  }
}

void PathDialog::Settings(int index) {
  EntityRecord r;
  if (!Take(r)) return;
  // Settings belong to a tool, so the command ends here for a record with a blank tool letter, for
  // multi-parts and higher types, and where Tooled is not exactly -1.
  if (r.Tool.Letter == " " || r.Type >= core::TypeMultiPart || r.Tool.Tooled != -1) return;
  SessionDisableMenus(s);
  std::int32_t offered = r.Tool.SettingsNumber;
  if (r.Tool.Letter == "U") {
    std::vector<SettingsPair> list(1);
    // The settings offered are only read: nothing is created in the library.
    const std::string path = LinkLibraryDrawingToRead(r, Material.MaterialTitle, Material.ToolLibraryName);
    // The list counts from 1, so its first slot is filler, and list[1] is read only after the call
    // has reported success. Without a library drawing or a settings list, number 1 is offered.
    offered = !path.empty() && ListToolSettings(path, list) == 1 ? list[1].Number : 1;
  }
  if (offered < 1) offered = 1;
  bool chosen = false;
  const std::int32_t number = RunToolSettings(index == 1 ? kPunchSettingsRequest : kProfileSettingsRequest, offered,
                                              -1, form.Get<platform::CommandButton>("InptOk"), chosen);
  // Without an answer of the settings program (none, one that could not
  // start, or a request that could not be written, said) nobody chose a
  // number: nothing is written and no undo step is taken.
  if (!chosen) {
    EndInput(s);
    std::int16_t refresh = -1;
    SessionUpdateMenus(s, refresh);
    return;
  }
  Busy(s, true);
  // The undo step is taken after a number was chosen and before the record or the library is
  // touched, so a dismissed choice leaves no step behind.
  if (!Checkpointed(s)) {
    Busy(s, false);
    EndInput(s);
    std::int16_t refresh = -1;
    SessionUpdateMenus(s, refresh);
    return;
  }
  const bool u = r.Tool.Letter == "U", p = r.Tool.Letter == "P";
  bool write = true;
  // Letter U passes its settings to the library link. For the others the request must fit the
  // tool: profile settings go to letter P, punch settings to the rest, where a tooled pierce gets
  // the same number. A mismatch, such as profile settings on a punch tool, is not written.
  if (u) {
    if (PathCommandLinks.SetLibraryToolingSettings)
      PathCommandLinks.SetLibraryToolingSettings(r, static_cast<std::int16_t>(index == 2 ? 2 : 1), number);
  } else if (index == 2 && p) {
    r.Tool.SettingsNumber = number;
  } else if (index == 1 && !p) {
    r.Tool.SettingsNumber = number;
    if (r.Pierce.Tooled != 0) r.Pierce.SettingsNumber = number;
  } else {
    write = false;
  }
  if (write) {
    WriteWindowRecord(s.Window, s.PickedEntity, r);
    if (main) Drawing.DrawingSaved = 0;
  }
  Closing(kRestore);
  Busy(s, false);
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
}

void PathDialog::Reverse() {
  EntityRecord r;
  if (!Take(r)) return;
  const bool line = r.Type == core::TypeMove || r.Type == core::TypeLineProfile || r.Type == core::TypeLinePattern;
  const bool arc = r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern;
  // Only lines, moves, arcs and their patterns can be reversed, so other kinds take no undo step.
  if ((line || arc) && !Checkpointed(s)) {
    EndInput(s);
    return;
  }
  // The old form is drawn out before the record changes, since the drawing call needs the old
  // geometry to cover it.
  SessionDrawEntity(s, s.PickedEntity, r, 0);
  if (line) {
    core::ReverseLineEntity(r);
  } else if (arc) {
    core::ReverseArcEntity(r);
  }
  WriteWindowRecord(s.Window, s.PickedEntity, r);
  EndInput(s);
  // Reversing swaps the entity's start and end, so a move right after it has to be joined to the
  // new end.
  if (s.PathEntity < s.RecordCount) ReconnectNext(s.PathEntity + 1);
  Closing(kAll);
}

// The index is the axis, 1 for X and 2 for Y, and acts on rectangles and grid patterns alone;
// other kinds are redrawn as they are.
void PathDialog::ReverseXY(int index) {
  if (s.PathEntity < 2) return;
  EntityRecord r = Read(s, s.PathEntity);
  if ((r.Type == core::TypeRectangle || r.Type == core::TypeGridPattern) && !Checkpointed(s)) {
    EndInput(s);
    return;
  }
  SessionDrawEntity(s, s.PathEntity, r, 0);
  if (r.Type == core::TypeRectangle) {
    core::ReverseRectangle(r, static_cast<std::int16_t>(index));
  } else if (r.Type == core::TypeGridPattern) {
    core::ReverseGridPattern(r, static_cast<std::int16_t>(index));
  }
  if (!main) core::UpdateEntity(r);
  WriteWindowRecord(s.Window, s.PathEntity, r);
  SessionDrawEntity(s, s.PathEntity, r, 1);
  if (main && s.PathEntity < s.RecordCount) ReconnectNext(s.PathEntity + 1);
  EndInput(s);
  if (main) {
    Closing(kAll);
  } else {
    EndChange(s);
  }
}

void PathDialog::Comp(int index) {
  if (s.PathEntity < 2) return;
  // Gives -1 for Left and Inside, 1 for Right and Outside, and 0 for both None items, so index 5
  // and index 2 mean the same.
  const std::int16_t side = (index == 1 || index == 4) ? -1 : (index == 3 || index == 6) ? 1 : 0;
  if (!Checkpointed(s)) {
    EndInput(s);
    return;
  }
  EntityRecord r = Read(s, s.PathEntity);
  if (r.Type == core::TypeLineProfile) {
    SessionDrawEntity(s, s.PathEntity, r, 0);
    r.CompSide = side;
  } else if (r.Type == core::TypeArcProfile) {
    SessionDrawEntity(s, s.PathEntity, r, 0);
    // An arc's side is converted with its own Params[11] before it is stored, so the stored value
    // cannot be read as the menu's left or right without allowing for that.
    r.CompSide = core::ConvertArcSide(side, r.Params[11]);
  } else if (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) {
    SessionDrawEntity(s, s.PathEntity, r, 0);
    if (main) {
      // Without a profile head a shape is never left uncompensated.
      if (SetShapeCompensation(r, side) && r.CompSide == 0 && Machine.ProfilerPresent == 0) r.CompSide = -1;
    } else {
      // None becomes -1 when there is no profile head: side 0 is stored as 0 only with one fitted,
      // while -1 and 1 go in unchanged.
      r.CompSide = side == 0 && Machine.ProfilerPresent == 0 ? -1 : side;
    }
  }
  core::UpdateEntity(r);
  WriteWindowRecord(s.Window, s.PathEntity, r);
  if (main) SessionDrawEntity(s, s.PathEntity, r, 1);
  EndInput(s);
  if (main) {
    Closing(kSaved | kStatus | kRestore);
  } else {
    EndChange(s);
  }
}

void PathDialog::Shape() {
  EntityRecord r;
  if (!Take(r) || r.Type != core::TypePunch || r.Tool.Tooled == 0 || r.Tool.StationType < 10) return;
  SessionDrawEntity(s, s.PathEntity, r, 0);
  const char letter = r.Tool.Letter.chars[0];
  bool notWritable = false;
  // Letters A to H can become shapes on their own; other letters need associative tooling switched
  // on.
  if (((letter >= 'A' && letter <= 'H') || View.UseAssociativeTooling != 0) && PathCommandLinks.PunchToShape) {
    // The order in the condition matters: the checkpoint is written before PunchToShape may change
    // the record, and a failed checkpoint stops the conversion.
    if (Checkpointed(s) && PathCommandLinks.PunchToShape(r, View.UseAssociativeTooling, &notWritable)) {
      WriteWindowRecord(s.Window, s.PathEntity, r);
    }
  }
  SessionDrawEntity(s, s.PathEntity, r, 1);
  EndInput(s);
  Closing(kAll);
  // The message waits until the entity is redrawn and the closing steps are done, so the drawing
  // is up to date behind the box.
  if (notWritable)
    platform::MsgBox("Shape Library Not Writable !", platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

void PathDialog::Insert() {
  EntityRecord r;
  if (!Take(r)) return;
  form.Hide();
  // Set before the insert form opens. This window is not shown again from here.
  s.EditingExisting = -1;
  ShowInsertForm(s);
}

void PathDialog::Chain() {
  EntityRecord r;
  if (!Take(r)) return;
  std::int32_t n = s.PathEntity;
  // Without its checkpoint ("Disk Error !" said) nothing was chained: the
  // window goes on as it was, the drawing not marked changed.
  if (!ChainEntities(s.Window, n, r)) {
    EndInput(s);
    return;
  }
  s.PathEntity = n;
  // The chain made its restore copy, which ends its change: a second one
  // that failed could not take the chain back.
  Closing(main ? (kSaved | kTools | kScan | kCurrent | kStatus) : kTools | kCurrent | kStatus);
}

void PathDialog::Split(int index) {
  EntityRecord r;
  if (!Take(r)) return;
  switch (index) {
    case 1: break;
    case 2:
      ShowSegmentForm(r.Type == core::TypeLineProfile ? "Segment Line Profile"
                      : r.Type == core::TypeArcProfile ? "Segment Arc Profile" : "");
      // The count comes from the segment form through EditCommand. Fewer than 2 segments would
      // leave the entity whole, so the split is skipped.
      if (EditCommand.SegmentCount >= 2) {
        Busy(s, true);
        SplitOneEntity(s, s.PickedEntity, EditCommand.SegmentCount);
        EndInput(s);
        Busy(s, false);
      } else {
        EndInput(s);
      }
      break;
    case 3:
      if (Ask("Split " + TrimRight(r.Name.Str()) + " ?")) {
        Busy(s, true);
        // The 0 stands where Segment passes its count, so this is a split without a number of
        // segments.
        SplitOneEntity(s, s.PickedEntity, 0);
        EndInput(s);
        Busy(s, false);
      } else {
        EndInput(s);
      }
      break;
    case 4:
      if (!main) return;
      if (Ask("Split Multi-Part Grid ?")) {
        Busy(s, true);
        // Evaluated left to right: without a checkpoint the grid is not split, and an unset link
        // also gives false.
        const bool changed = Checkpointed(s) && PathCommandLinks.SplitMultiPartGrid &&
                             PathCommandLinks.SplitMultiPartGrid(s.PathEntity, r);
        Busy(s, false);
        // Nothing changed (its checkpoint or its drawing could not be
        // written, "Disk Error !" said; a missing part, said).
        if (!changed) {
          EndInput(s);
          return;
        }
      } else {
        // A No changes nothing: the drawing stays saved, no restore copy.
        EndInput(s);
        return;
      }
      break;
    default: return;
  }
  Closing(main ? kAll : (kTools | kCurrent | kStatus));
}

void PathDialog::Explode() {
  EntityRecord r;
  if (!Take(r) || !main) return;
  if (Ask("Explode Multi-Part ?")) {
    Busy(s, true);
    // As with the grid split, the checkpoint comes first and the link is called only if it is set;
    // each failure leaves changed false.
    const bool changed =
        Checkpointed(s) && PathCommandLinks.ExplodeMultiPart && PathCommandLinks.ExplodeMultiPart(s.PathEntity, r);
    Busy(s, false);
    // Nothing changed (its checkpoint or its drawing could not be written,
    // "Disk Error !" said; a missing part, said): the drawing is not marked
    // changed and no restore copy is made.
    if (!changed) {
      EndInput(s);
      return;
    }
  } else {
    // A No changes nothing: the drawing stays saved, no restore copy.
    EndInput(s);
    return;
  }
  Closing(kSaved | kTools | kScan | kCurrent | kStatus | kRestore);
}

void PathDialog::Delete() {
  EntityRecord picked;
  if (!Take(picked)) return;
  if (!Ask("Delete " + TrimRight(picked.Name.Str()) + " ?")) {
    if (main && picked.Type == core::TypeReposition) DrawRepositionMarker(picked.Points[3].X, picked.Points[3].Y, 0);
    EndInput(s);
    return;
  }
  Busy(s, true);
  if (main && picked.Type == core::TypeReposition) DrawRepositionMarker(picked.Points[3].X, picked.Points[3].Y, 0);
  // A multi-part group leaves the canvas with the redraw after its delete:
  // drawn in the background colour it would need its part's working copy,
  // and one that could not be written would say "Disk Error !" for a delete
  // that stands.
  const bool group = main && picked.Type == core::TypeMultiPart;
  // Has to happen before the delete, while the record's number still belongs to this entity.
  if (!group) SessionDrawEntity(s, s.PathEntity, picked, 0);
  const bool deleted = DeleteOneEntity(s, s.PathEntity);
  if (group && deleted) SessionRedraw(s, 0);
  // The records behind the deleted one move up, so its follower now has its number: after deleting
  // 5, the old 6 is 5. That is why the number is passed without the + 1 used in Reverse.
  if (s.PathEntity <= s.RecordCount) ReconnectNext(s.PathEntity);
  if (main) CheckForMultiParts();
  // The closing is split in two so that the tool lists are rebuilt under the busy pointer, with
  // the remaining steps after it is reset.
  Closing(kTools);
  Busy(s, false);
  Closing(kSaved | kScan | kCurrent | kStatus | kRestore);
  // The entity before the deleted one becomes the path entity; with no
  // steppable record left the window closes.
  if (s.PathEntity > s.RecordCount + 1) s.PathEntity = s.RecordCount + 1;
  Step(1);
}

void ShowPathForm(EditSession& s) {
  // There is one Path window for both drawings: if it is open it is only brought up again, and the
  // session passed in is not looked at.
  if (Open) {
    Open->form.Show();
    return;
  }
  Retired.reset();
  // Open is set before the form loads, so OpenPathDialog already finds the dialog while the load
  // and activate events run.
  Open = std::make_unique<PathDialog>(s);
  Open->form.Load();
  Open->form.Show();
}

void ShowPathForm() { ShowPathForm(MainSession); }
