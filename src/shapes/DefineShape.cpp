// Define Shape: the two "Define Shape" dialogs that store one outline of
// lines and arcs as a custom shape of the library. ShapeManualForm takes the
// closed outline among the marked lines and arcs and replaces them by one
// custom shape record; ShapeAutoForm is opened by Find Shapes for each
// undefined outline no custom shape matched (Ok, Ok to All, Split).
#include "shapes/DefineShape.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "canvas/StepBack.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "edit/RecordRewrite.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "render/DrawEntity.h"
#include "shapes/FindShapes.h"
#include "shapes/LibraryFiles.h"
#include "shapes/Outlines.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

constexpr std::int16_t kNameField = -32;
constexpr std::size_t kLongestName = 32;

// What one dialog holds while it is open.
struct DialogState {
  bool Automatic = false;
  std::int16_t Compensation = -1;
  bool ValidShape = false;
  bool ShapeFileFailed = false;  // the outline could not be written (a full disk)
  core::PointXY OutlineCentre{};
  std::vector<std::int32_t> OutlineRecords;  // the record numbers of the outline's elements
  std::int32_t UndefinedNumber = 0;
};

DialogState ManualState, AutoState;

bool IsProfile(const EntityRecord& r) { return r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile; }

std::string LibraryLevel() {
  if (Machine.ProfilerPresent != 0) {
    const std::string m = core::Trim(Material.MaterialTitle);
    return m.empty() ? "Default" : m;
  }
  const std::string l = core::Trim(Material.ToolLibraryName);
  return l.empty() ? "Full Library" : l;
}

platform::Form& Build(const char* name, bool automatic);

platform::Form& ManualForm() {
  static platform::Form& form = Build("ShapeManualForm", false);
  return form;
}
platform::Form& AutoForm() {
  static platform::Form& form = Build("ShapeAutoForm", true);
  return form;
}

platform::ComboBox& Combo(platform::Form& f) { return *f.Get<platform::ComboBox>("ShapeCombo"); }
platform::Canvas& Picture(platform::Form& f) { return *f.Get<platform::Canvas>("Draw"); }

std::int16_t ChosenCompensation(platform::Form& f) {
  if (f.Get<platform::OptionButton>("CompOption", 1)->Value()) return -1;
  if (f.Get<platform::OptionButton>("CompOption", 2)->Value()) return 1;
  return 0;
}

void ShowCompensation(platform::Form& f, std::int16_t c) {
  const bool profiler = Machine.ProfilerPresent != 0;
  f.Get<platform::OptionButton>("CompOption", 0)->SetVisible(profiler);
  int pick = c == -1 ? 1 : (c == 1 ? 2 : 0);
  if (!profiler) pick = c == 1 ? 2 : 1;
  f.Get<platform::OptionButton>("CompOption", pick)->SetValue(true);
}

void Preview(platform::Form& f) {
  if (platform::FileExists(Work.DrawShapeFile)) DrawShapePreview(Picture(f), Work.DrawShapeFile, 0);
}

bool ReadShapeFile(OutlineDrawing& d) { return ReadOutlineDrawing(Work.DrawShapeFile, d); }

void OrientShapeFile(std::int16_t side) {
  OutlineDrawing d;
  if (!ReadShapeFile(d)) return;
  OrientShapeOutline(d, side);
  WriteOutlineDrawing(Work.DrawShapeFile, d);
}

void CompensationClick(platform::Form& f, DialogState& st) {
  if (st.Automatic && HelperFlags.EventsSuppressed != 0) return;
  const std::int16_t v = ChosenCompensation(f);
  if (v == st.Compensation) return;
  st.Compensation = v;
  OutlineDrawing d;
  if (ReadShapeFile(d)) {
    d.Header.CompSide = v;
    WriteOutlineDrawing(Work.DrawShapeFile, d);
  }
  Preview(f);
  if (st.Automatic) Combo(f).SetText(core::Trim(SuggestShapeName(Drawing.JobName, v)));
}

enum class Stored { Yes, Cancelled, Failed };

// Stores the outline of DrawShapeFile as custom shape `name`, with its
// picture, through the shape's journal (`store`, made here): Cancelled
// when the user cancelled at the question or the shape's journal is not
// of the program's form (told), Failed when a file of the shape could not
// be written (a full disk), the library then as it was. The store stays
// with the caller, so that a drawing change that fails after it can take
// the shape back.
Stored StoreCustomShape(const std::string& name, std::int16_t& comp, EntityRecord& header,
                        std::optional<CustomShapeStore>& store) {
  OutlineDrawing d;
  if (!ReadShapeFile(d)) return Stored::Failed;
  d.Header.Text = name;
  if (Machine.ProfilerPresent == 0 && comp == 0) comp = d.Header.CompSide != 0 ? d.Header.CompSide : -1;
  d.Header.CompSide = comp;
  d.Header.EndComp = Machine.Quadrant;
  OrientShapeOutline(d, comp);
  if (!WriteOutlineDrawing(Work.DrawShapeFile, d)) return Stored::Failed;
  header = d.Header;

  int answer = platform::AnswerYes;
  if (ValidateCustomShapeFolder(name, "", false)) {
    platform::Beep();
    answer = platform::MsgBox("Shape \"" + name + "\" Already Exists !\n\nReplace Existing Geometry ?",
                              platform::MsgYesNoCancel | platform::MsgWarning | platform::MsgDefaultButton1,
                              "Strovane");
    HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
  }
  if (answer == platform::AnswerCancel) return Stored::Cancelled;
  const std::string folder = Machine.CustomShapeDir + name + "\\";
  store.emplace(folder, LibraryLevel());
  ForgetShapeLibraryFolders();
  if (store->EarlierJournal() == JournalOutcome::Refused) return Stored::Cancelled;  // told
  const std::string drawing = folder + "0.drw";
  const std::string level = store->LevelFolder();
  const std::string list = level + "Tooling.lkp";
  // Yes: the outline is the shape's drawing and its level's; No: the
  // level's drawing is the shape's own, whose side the outline takes.
  std::string stagedDrawing;
  bool written = store->Ready();
  if (written && answer == platform::AnswerYes) {
    stagedDrawing = store->Stage(drawing);
    written = CopyLibraryFile(Work.DrawShapeFile, stagedDrawing) &&
              CopyLibraryFile(Work.DrawShapeFile, store->Stage(level + "0.drw"));
  } else if (written) {
    comp = static_cast<std::int16_t>(ReadLibraryHeaderField(drawing, 4));
    stagedDrawing = drawing;
    written = CopyLibraryFile(drawing, store->Stage(level + "0.drw"));
  }
  written = written && (platform::FileExists(list) || EnsureToolingList(store->Stage(list))) &&
            MakeShapePreview(stagedDrawing, store->Stage(folder + "0.bmp")) && store->Commit();
  if (!written) store.reset();  // nothing of it stands, nor a folder it made
  ForgetShapeLibraryFolders();
  return written ? Stored::Yes : Stored::Failed;
}

// Takes back a shape stored for a drawing change that failed.
void TakeBackShape(std::optional<CustomShapeStore>& store) {
  if (store) store->TakeBack();
  store.reset();
  ForgetShapeLibraryFolders();
}

void Ok(platform::Form& f, DialogState& st) {
  const std::string name = core::Trim(Combo(f).Text());
  const std::string problem = ShapeDescriptionProblem(name);
  if (!problem.empty()) {
    platform::Beep();
    platform::MsgBox(problem, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    Combo(f).SetFocus();
    return;
  }
  std::int16_t comp = ChosenCompensation(f);
  EntityRecord header;
  std::optional<CustomShapeStore> store;
  const Stored stored = StoreCustomShape(name, comp, header, store);
  if (stored == Stored::Failed && st.Automatic) {
    // The search cannot give the outline the shape asked for: it stops,
    // and its run changes nothing (the run says "Disk Error !").
    ShapeSearch.WriteFailed = true;
    f.Unload();
    return;
  }
  if (stored != Stored::Yes) {
    // A shape that could not be stored whole changes no drawing; the
    // dialog stays with what was typed.
    if (stored == Stored::Failed) workfiles::ReportDiskError();
    Combo(f).SetFocus();
    return;
  }
  st.Compensation = comp;
  if (st.Automatic) {
    ConvertUndefinedShapes(st.UndefinedNumber, name, comp, 0);
  } else {
    // Without its checkpoint, or with records that could not be written
    // ("Disk Error !" said either way), the drawing stays as it was and so
    // does the dialog; so does the library, the shape taken back.
    SaveUndoState(-1);
    if (!workfiles::LastSaveSucceeded()) {
      TakeBackShape(store);
      return;
    }
    if (!ReplaceMarkedByCustomShape(st.OutlineCentre, header, name, comp, st.OutlineRecords)) {
      DiscardUndoState(MainSession);
      TakeBackShape(store);
      return;
    }
    SaveRestoreCopy();
    if (!workfiles::LastSaveSucceeded()) {  // taken back, said
      TakeBackShape(store);
      return;
    }
    Drawing.DrawingSaved = 0;
  }
  f.Unload();
}

// The marked lines and arcs, chained from the first: the closed outline
// through it as DrawShapeFile, the record numbers of its elements in
// `outline`; false when there is none.
bool WriteMarkedOutlineDrawing(core::PointXY& centre, std::int16_t& side, std::vector<std::int32_t>& outline) {
  EditSession& s = MainSession;
  OutlineDrawing raw;
  std::vector<std::int32_t> numbers;
  outline.clear();
  platform::RecordFile& file = WorkFileOf(s);
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r = workfiles::ReadRecord(file, n);
    if (r.MarkFlag == 0 || !IsProfile(r)) continue;
    numbers.push_back(n);
    core::ClearToolingBlock(r.Tool);
    core::ClearToolingBlock(r.Pierce);
    core::ClearLeadBlock(r.LeadIn);
    core::ClearLeadBlock(r.LeadOut);
    r.MarkFlag = 0;
    core::UpdateEntity(r);
    raw.Entities.push_back(r);
  }
  std::vector<std::size_t> kept;
  if (raw.Entities.empty() || ChainDrawingOutline(raw, 0, &kept) == 0) return false;
  OutlineDrawing d = MakeOutlineDrawing(raw.Entities, false, centre, side);
  if (!WriteOutlineDrawing(Work.DrawShapeFile, d)) {
    ManualState.ShapeFileFailed = true;
    return false;
  }
  for (std::size_t k : kept) outline.push_back(numbers[k]);
  std::sort(outline.begin(), outline.end());
  return true;
}

void Load(platform::Form& f, DialogState& st) {
  Picture(f).SetBackColor(Colours.BackgroundColour);
  platform::DeleteFile(Work.DrawShapeFile);
  if (!st.Automatic) {
    st.ShapeFileFailed = false;
    FillCustomShapeList(Combo(f), "New Shape");
    st.ValidShape = WriteMarkedOutlineDrawing(st.OutlineCentre, st.Compensation, st.OutlineRecords);
    if (st.ValidShape) {
      OrientShapeFile(st.Compensation);
      Preview(f);
    }
    ShowCompensation(f, st.Compensation);
    return;
  }
  Combo(f).SetEnabled(true);
  HelperFlags.EventsSuppressed = -1;
  st.UndefinedNumber = ShapeSearch.FormOpenMode;
  st.Compensation = ShapeSearch.AutoFormValue;
  const std::string undefined = Machine.UndefinedShapeDir + core::IntegerToText(st.UndefinedNumber) + ".drw";
  st.ShapeFileFailed = st.UndefinedNumber > 0 && platform::FileExists(undefined) &&
                      !CopyLibraryFile(undefined, Work.DrawShapeFile);
  st.ValidShape = !st.ShapeFileFailed && platform::FileExists(Work.DrawShapeFile);
  if (st.ValidShape) {
    OrientShapeFile(st.Compensation);
    FillCustomShapeList(Combo(f), SuggestShapeName(Drawing.JobName, st.Compensation));
    Preview(f);
  }
  ShowCompensation(f, st.Compensation);
  HelperFlags.EventsSuppressed = 0;
  Combo(f).SetEnabled(!ShapeSearch.OkToAll);
}

platform::Form& Build(const char* formName, bool automatic) {
  auto* made = new platform::Form(formName);
  platform::Form& form = *made;
  DialogState& st = automatic ? AutoState : ManualState;
  st.Automatic = automatic;
  form.SetCaption("Define Shape");
  form.SetClientSize(6000, 5400);

  auto& panel = form.Add<platform::Panel>("ShapePanel");
  panel.Move(0, 0, 6000, 4560);
  auto& draw = panel.Add<platform::Canvas>("Draw");
  draw.Move(120, 120, 5760, 2880);
  auto& label = panel.Add<platform::Label>("ShapeLabel");
  label.Move(120, 3120, 2000, 285);
  label.SetCaption("Shape Description");
  auto& combo = panel.Add<platform::ComboBox>("ShapeCombo");
  combo.Move(2160, 3090, 3720, 315);
  combo.SetEditable(true);
  auto& frame = panel.Add<platform::Frame>("CompFrame");
  frame.Move(120, 3540, 5760, 900);
  const char* captions[] = {"None", "Inside", "Outside"};
  for (int i = 0; i < 3; ++i) {
    auto& option = frame.Add<platform::OptionButton>("CompOption", i);
    option.Move(300 + i * 1860, 360, 1500, 285);
    option.SetText(captions[i]);
    option.Click = [made, &st] { CompensationClick(*made, st); };
  }

  auto& buttons = form.Add<platform::Panel>("ButtonPanel");
  buttons.Move(0, 4620, 6000, 780);
  auto& ok = buttons.Add<platform::CommandButton>("ShapeOk");
  ok.SetCaption("Ok");
  auto& cancel = buttons.Add<platform::CommandButton>("ShapeCncl");
  cancel.SetCaption(automatic ? "Split" : "Cancel");
  if (automatic) {
    auto& all = buttons.Add<platform::CommandButton>("OkAll");
    all.Move(480, 200, 1400, 375);
    all.SetCaption("Ok to All");
    all.Click = [made, &st] {
      ShapeSearch.OkToAll = true;
      Ok(*made, st);
    };
    ok.Move(2300, 200, 1400, 375);
    cancel.Move(4120, 200, 1400, 375);
  } else {
    ok.Move(1200, 200, 1400, 375);
    cancel.Move(3400, 200, 1400, 375);
  }
  ok.SetDefault(true);
  cancel.SetCancel(true);
  ok.Click = [made, &st] { Ok(*made, st); };
  cancel.Click = [made] { made->Unload(); };

  combo.GotFocus = [&combo] {
    if (!combo.Text().empty()) combo.SelectAllText();
  };
  combo.KeyPress = [&combo](int& key) {
    if (key == platform::KeyEscape) return;  // Esc is the Cancel button's
    HelperFlags.KeyFilterMode = kNameField;
    key = core::FilterKey(static_cast<std::int16_t>(key), kNameField, core::Trim(combo.Text()), 0);
  };

  form.LoadEvent = [made, &st] { Load(*made, st); };
  form.UnloadEvent = [&st, &combo](int&) {
    platform::DeleteFile(Work.DrawShapeFile);
    if (st.Automatic) {
      combo.SetEnabled(true);
      ShapeSearch.FormOpenMode = 0;
    }
  };
  return form;
}

}  // namespace

std::string ShapeDescriptionProblem(const std::string& name) {
  // The description is held in a record: its characters are counted, not
  // the bytes of their UTF-8.
  if (core::RecordTextLength(name) > kLongestName) return "Invalid Shape Description !\n\n32 Characters Maximum";
  // The description is a folder name: one entry of the Custom folder.
  if (name.empty() || name.front() == '.' || name.back() == '.' || !core::IsSinglePathComponent(name) ||
      !core::IsFileNameText(name))
    return "Invalid Shape Description !";
  return std::string();
}

std::string SuggestShapeName(const std::string& jobName, std::int16_t side, std::int32_t* number) {
  // The job name as the description's keys take it (a drawing named outside
  // the program may hold other letters), without the dots a description
  // may not begin with.
  std::string typable = core::NameKeysOnly(jobName);
  typable.erase(0, typable.find_first_not_of(". "));
  const std::string padded = typable + std::string(kLongestName, ' ');
  const std::string outside = side > 0 ? "X" : "";
  for (std::int32_t n = 1;; ++n) {
    // The base is the job name cut to 27 characters (those a record holds,
    // never inside one), and cut shorter where
    // " - ", the "X" and the number would take the name past the 32 that Ok
    // takes.
    const std::string tail = " - " + outside + core::IntegerToText(n);
    const std::size_t room = std::min<std::size_t>(27, kLongestName - std::min(kLongestName, tail.size()));
    const std::string base = core::Trim(core::CutRecordText(padded, room));
    const std::string name = (base.empty() ? "Undefined Shape" : base) + tail;
    if (!ValidateCustomShapeFolder(name, "", false)) {
      if (number) *number = n;
      return name;
    }
  }
}

bool ReplaceMarkedByCustomShape(const core::PointXY& centre, const EntityRecord& header, const std::string& name,
                                std::int16_t side, const std::vector<std::int32_t>& outline) {
  EntityRecord c;
  core::ClearEntity(c);
  c.Type = core::TypeCustomShape;
  c.Name = "Custom Shape";
  c.Text = name;
  c.RecordCount = header.RecordCount;
  c.Points[4] = centre;
  c.Params[1] = header.Params[7];
  c.Params[2] = header.Params[8];
  c.Params[3] = header.Params[1];
  c.Params[4] = header.Params[2];
  c.Params[10] = 0;
  c.IntParams[2] = header.IntParams[2];
  c.IntParams[3] = header.IntParams[3];
  c.IntParams[5] = 0;
  c.IntParams[6] = 0;
  c.CompSide = side;
  core::UpdateEntity(c);

  EditSession& s = MainSession;
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  platform::RecordFile& file = WorkFileOf(s);
  RecordRewrite rewrite(workfiles::ReadRecord(file, 1), static_cast<std::size_t>(s.RecordCount));
  BuildSheetTransform();
  const auto markedBefore = s.MarkedCount;
  s.MarkedCount = 0;
  std::int32_t placed = 0;
  // The marked lines and arcs of no outline stored (a second outline, a
  // loose line): kept, unmarked, and drawn so once the file is written.
  std::vector<std::pair<std::int32_t, EntityRecord>> unmarked;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r = workfiles::ReadRecord(file, n);
    if (r.MarkFlag != 0 && IsProfile(r)) {
      if (!std::binary_search(outline.begin(), outline.end(), n)) {
        r.MarkFlag = 0;
        unmarked.emplace_back(rewrite.NextNumber(), r);
        rewrite.Keep(n, r);
        continue;
      }
      DrawEntity(CanvasWindow::Main, n, r, 0);
      if (placed == 0) {
        placed = rewrite.NextNumber();
        rewrite.Keep(n, c);
      } else {
        rewrite.Drop(n);
      }
      continue;
    }
    if (r.MarkFlag != 0) ++s.MarkedCount;
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) PopFlipRotate(n, r);
    rewrite.Keep(n, r);
  }
  const bool written = WriteRewrite(s, rewrite);
  if (!written) {
    // Not written (a full disk, said already): the drawing as it was.
    s.MarkedCount = markedBefore;
    SessionRedraw(s, -1);
  } else {
    for (const auto& [number, record] : unmarked) DrawEntity(CanvasWindow::Main, number, record, 1);
    if (placed > 0) DrawEntity(CanvasWindow::Main, placed, c, 1);
  }
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  return written;
}

void ShowShapeManualForm() {
  platform::Form& form = ManualForm();
  form.Load();
  if (!ManualState.ValidShape) {
    form.Hide();
    if (ManualState.ShapeFileFailed) {
      // A shape there is, but its outline could not be written.
      workfiles::ReportDiskError();
    } else {
      platform::Beep();
      platform::MsgBox("No Valid Shape Within Marked Entities !", platform::MsgOkOnly | platform::MsgWarning,
                       "Strovane");
    }
    form.Unload();
    return;
  }
  form.ShowModal();
  if (form.Loaded()) form.Unload();
}

void ShowShapeAutoForm() {
  platform::Form& form = AutoForm();
  form.Load();
  if (!AutoState.ValidShape) {
    // An outline that could not be handed to the dialog (a full disk) stops
    // the search.
    if (AutoState.ShapeFileFailed) ShapeSearch.WriteFailed = true;
    form.Unload();
    return;
  }
  if (ShapeSearch.OkToAll) {
    // Ok to All: stored under its suggestion without waiting for the user.
    Ok(form, AutoState);
    if (form.Loaded()) form.Unload();
    return;
  }
  form.ShowModal();
  // Closed by its close box: the outline stays undefined, as with Split.
  if (form.Loaded()) form.Unload();
}
