// The Reorder dialog: opening and closing, the current entity, taking it
// into the order and out again, stepping, Undo, reversing, and Ok
// rewriting the work file in the order taken (Cancel dropping it).

#include <algorithm>
#include <utility>

#include "canvas/CommandKeys.h"
#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/RecordMoves.h"
#include "canvas_core/StatusBar.h"
#include "canvas/StepBack.h"
#include "core/EndPoints.h"
#include "core/ProgramState.h"
#include "core/Reverse.h"
#include "core/Settings.h"
#include "edit/CommandDialog.h"
#include "edit/EditState.h"
#include "edit/Reorder.h"
#include "edit/RecordRewrite.h"
#include "edit/ReorderList.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "render/SheetFurniture.h"
#include "tooling/ReorderToolList.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"

using core::EntityRecord;

namespace {

// The open dialog, and one that has just closed: it goes once the event
// that closed it has ended.
std::unique_ptr<ReorderDialog> Open, Retired;
const StateRegistration kReorderDialog("ReorderDialog", kStateLayerSubsystems, [] {
  Open.reset();
  Retired.reset();
});

void Retire() {
  Retired = std::move(Open);
  platform::CallLater(0, [] { Retired.reset(); });
}

EditCommandState& C() { return EditCommand; }

bool IsSheetRecord(const EntityRecord& r) { return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate; }

EntityRecord Read(EditSession& s, std::int32_t n) {
  EntityRecord r;
  ReadWindowRecord(s.Window, n, r);
  return r;
}

void Draw(EditSession& s, std::int32_t n, std::int16_t mode) {
  EntityRecord r;
  if (n >= 2 && ReadWindowRecord(s.Window, n, r)) SessionDrawEntity(s, n, r, mode);
}

std::int16_t Relative(const EditSession& s) { return s.Window == CanvasWindow::Main ? -1 : 0; }

constexpr const char* kGroupWarning =
    "Selected Entity Is Not In The Same Reposition Group\nAs The Other Re-Ordered Entities !";

}  // namespace

const char* ReorderFormName(const EditSession& s) {
  return s.Window == CanvasWindow::Tooling ? "ITReorderForm" : "ReorderForm";
}

ReorderDialog* OpenReorderDialog() { return Open.get(); }

ReorderDialog::ReorderDialog(EditSession& session)
    : s(session), main(session.Window == CanvasWindow::Main), form(ReorderFormName(session)) {
  form.SetCaption("Reorder");
  form.SetClientSize(4080, 5340);
  form.SetKeyPreview(true);

  statusFrame = &form.Add<platform::Frame>("StatusFrame");
  statusFrame->Move(120, 60, 3840, 1500);
  statusFrame->SetCaption("");
  ordered = &statusFrame->Add<platform::CheckBox>("InOrderCheck");
  ordered->Move(120, 240, 1200, 300);
  ordered->SetCaption("Ordered");
  ordered->Click = [this] { OrderedClick(); };
  static const char* kReverse[] = {"Reverse", "R X", "R Y"};
  for (int i = 0; i < 3; ++i) {
    auto& b = statusFrame->Add<platform::CommandButton>("Reverse", i);
    b.Move(i == 0 ? 1440 : 1440 + i * 780, 210, i == 0 ? 1200 : 720, 330);
    b.SetCaption(kReverse[i]);
    b.SetVisible(false);
    b.Click = [this, i] { ReverseClick(i); };
    reverse[static_cast<std::size_t>(i)] = &b;
  }
  for (int i = 0; i < 2; ++i) {
    auto& l = statusFrame->Add<platform::Label>("Cycription", i);
    l.Move(120, 660 + i * 390, 3600, 330);
    l.SetBorder(true);
    l.SetCaption(i == 0 ? "Description" : "Position");
    cycription[static_cast<std::size_t>(i)] = &l;
  }

  panels[1] = &form.Add<platform::Panel>("ButtonPanel", 1);
  panels[1]->Move(120, 1620, 3840, 450);
  panels[1]->SetCaption("");
  static const char* kSteps[] = {"", "<< Prev", "Next >>", "First", "Last"};
  static const int kStepPlace[] = {0, 2, 3, 0, 1};
  for (int i = 1; i <= 4; ++i) {
    auto& b = panels[1]->Add<platform::CommandButton>("PathBttn", i);
    b.Move(60 + kStepPlace[i] * 940, 60, 900, 330);
    b.SetCaption(kSteps[i]);
    b.Click = [this, i] { StepClick(i); };
  }

  panels[2] = &form.Add<platform::Panel>("ButtonPanel", 2);
  panels[2]->Move(120, 2130, 3840, 2100);
  panels[2]->SetCaption("");
  autoOrder = &panels[2]->Add<platform::CheckBox>("AutorderCheck");
  autoOrder->Move(60, 60, 900, 330);
  autoOrder->SetCaption("Auto");
  autoOrder->SetButtonStyle(true);
  autoOrder->Click = [this] { AutoClick(); };
  static const char* kNear[] = {"Nearest", "X -", "X +", "Y -", "Y +"};
  for (int i = 0; i < 5; ++i) {
    auto& b = panels[2]->Add<platform::CommandButton>("NearBttn", i);
    if (i == 0) b.Move(1020, 60, 1300, 330);
    else b.Move(60 + (i - 1) * 940, 450, 900, 330);
    b.SetCaption(kNear[i]);
    b.Click = [this, i] { NearClick(i); };
  }
  auto& chain = panels[2]->Add<platform::CommandButton>("ChainBttn");
  chain.Move(2400, 60, 1380, 330);
  chain.SetCaption("Chain");
  chain.Click = [this] { ChainClick(); };
  for (int i = 1; i <= 2; ++i) {
    auto& sweep = panels[2]->Add<platform::CommandButton>("SweepBttn", i);
    sweep.Move(60 + (i - 1) * 1900, 900, 1800, 330);
    sweep.SetCaption(i == 1 ? "X Sweep" : "Y Sweep");
    sweep.Click = [this, i] { SweepClick(i); };
    auto& label = panels[2]->Add<platform::Label>("BandLabel", i);
    label.Move(60 + (i - 1) * 1900, 1350, 900, 300);
    label.SetCaption(i == 1 ? "X Band" : "Y Band");
    auto& box = panels[2]->Add<platform::TextBox>("BandBox", i);
    box.Move(960 + (i - 1) * 1900, 1320, 840, 330);
    box.Change = [this, i] { BandChange(i); };
    box.GotFocus = [&box] {
      if (!box.Text().empty()) {
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
      }
    };
    bandBoxes[static_cast<std::size_t>(i)] = &box;
  }

  undo = &form.Add<platform::CommandButton>("UndoBttn");
  undo->Move(120, 4320, 1200, 375);
  undo->SetCaption("Undo");
  undo->Click = [this] { UndoClick(); };
  filterCheck = &form.Add<platform::CheckBox>("FilterCheck");
  filterCheck->Move(1440, 4350, 1300, 300);
  filterCheck->SetCaption("Tool Filter");
  filterCheck->Click = [this] { FilterCheckClick(); };
  leadCheck = &form.Add<platform::CheckBox>("LeadCheck");
  leadCheck->Move(2760, 4350, 1200, 300);
  leadCheck->SetCaption("Lead Filter");
  leadCheck->SetVisible(false);
  leadCheck->Click = [this] { LeadFilterOn = leadCheck->Value() != 0 ? -1 : 0; };

  panels[0] = &form.Add<platform::Panel>("ButtonPanel", 0);
  panels[0]->Move(120, 4770, 3840, 480);
  panels[0]->SetCaption("");
  auto& ok = panels[0]->Add<platform::CommandButton>("InptOk");
  ok.Move(60, 60, 1800, 360);
  ok.SetCaption("Ok");
  ok.Click = [this] { Ok(); };
  auto& cancel = panels[0]->Add<platform::CommandButton>("InptCncl");
  cancel.Move(1980, 60, 1800, 360);
  cancel.SetCaption("Cancel");
  cancel.Click = [this] { Cancel(); };

  filterFrame = &form.Add<platform::Frame>("FilterFrame");
  filterFrame->Move(4080, 60, main ? 5295 : 4485, 5190);
  filterFrame->SetCaption("Tool Filter");
  filterFrame->SetVisible(false);
  auto& heading = filterFrame->Add<platform::Label>("FltLabel");
  heading.Move(60, 240, 4800, 255);
  heading.SetCaption(main ? "Shape             Size                         Type    Angle"
                          : "Shape            Size             Type    Angle");
  const int widths[] = {0, 1300, main ? 1900 : 1300, 800, 900};
  int left = 60;
  for (int c = 1; c <= 4; ++c) {
    auto& list = filterFrame->Add<platform::ListBox>("FltList", c);
    list.Move(left, 540, widths[c], main ? 3900 : 4400);
    list.SetMultiSelect(1);
    list.SetTabStop(c == 2);
    left += widths[c];
    list.MouseDown = [this, c](int, int, double, double) { FilterRowEvent(c, false); };
    list.MouseMove = [this, c](int button, int, double, double) {
      if (button != 0) FilterRowEvent(c, false);
    };
    list.Click = [this, c] { FilterRowEvent(c, true); };
    list.DblClick = [this, c] { FilterRowEvent(c, true); };
    fltLists[static_cast<std::size_t>(c)] = &list;
  }
  fltBar = &filterFrame->Add<platform::VScrollBar>("FltBar");
  fltBar->Move(left, 540, 255, main ? 3900 : 4400);
  fltBar->Change = [this] {
    if (filling || HelperFlags.EventsSuppressed != 0) return;
    for (int c = 1; c <= 4; ++c) fltLists[static_cast<std::size_t>(c)]->SetTopIndex(fltBar->Value());
  };
  if (main) {
    static const char* kSelect[] = {"Deselect All", "Select All", "All Angles"};
    for (int i = 0; i < 3; ++i) {
      auto& b = filterFrame->Add<platform::CommandButton>("SelectButton", i);
      b.Move(60 + i * 1700, 4560, 1600, 375);
      b.SetCaption(kSelect[i]);
      b.Click = [this, i] { SelectButtonClick(i); };
    }
  }

  form.LoadEvent = [this] { Load(); };
  form.Activate = [this] { FirstFocus(); };
  form.KeyDown = [this](int& key, int shift) { KeyDown(key, shift); };
  form.QueryUnload = [this](int& cancel, int) {
    if (CloseAllowed == 0) cancel = 1;
  };
  form.UnloadEvent = [this](int&) {
    if (C().ReorderCurrent > 1) Draw(s, C().ReorderCurrent, 1);
    if (CurrentAfterRebuild > 1) Draw(s, CurrentAfterRebuild, 1);
    StoreDialogPlace(form);
    CloseReorderList();
    C().ReorderOpen = 0;
    C().ReorderFirst = C().ReorderGroupFirst = C().ReorderGroupLast = C().ReorderedCount = C().ReorderCurrent = 0;
    ClearReorderToolList();
    s.CommandCode = 0;
    s.SavedCommandCode = 0;
    EntityRecord last = Read(s, s.RecordCount);
    double x = 0.0, y = 0.0;
    core::GetEntityEndPoint(last, x, y, 3);
    s.CurrentX = s.LastPathX = static_cast<float>(x);
    s.CurrentY = s.LastPathY = static_cast<float>(y);
    ShowStatus(s, "M", x, y, Relative(s));
    std::int16_t refresh = -1;
    SessionUpdateMenus(s, refresh);
  };
}

void ReorderDialog::Load() {
  if (main) {
    ReorderSheetX = Drawing.SheetX;
    ReorderSheetY = Drawing.SheetY;
    const EntityRecord header = Read(s, 1);
    if (header.Type == core::TypeHeader) {
      ReorderSheetX = header.Params[1];
      ReorderSheetY = header.Params[2];
    }
  } else {
    const EntityRecord header = Read(s, 1);
    ReorderSheetX = header.Params[1];
    ReorderSheetY = header.Params[2];
  }
  CloseAllowed = 0;
  CurrentAfterRebuild = 0;
  s.CommandCode = kCommandReorder;
  s.SavedCommandCode = 0;
  C().ReorderFirst = C().ReorderGroupFirst = C().ReorderGroupLast = C().ReorderedCount = C().ReorderCurrent = 0;
  C().ReorderOpen = -1;
  // The reposition groups as the whole drawing gives them.
  if (main) ScanSheetTo(s.RecordCount);
  BuildReorderFilter();
  XBand = YBand = 5.0;
  filling = true;
  bandBoxes[1]->SetText("5");
  bandBoxes[2]->SetText("5");
  autoOrder->SetValue(0);
  filterCheck->SetValue(0);
  leadCheck->SetValue(1);
  filling = false;
  LeadFilterOn = -1;
  SetStatus("Re-Order", s.CurrentX, s.CurrentY);
  TakeDialogPlace(form);
}

void ReorderDialog::FirstFocus() {
  filterCheck->SetVisible(true);
  for (platform::Panel* p : panels) p->SetVisible(true);
  undo->SetVisible(true);
  statusFrame->SetVisible(true);
  leadCheck->SetVisible(Machine.ProfilerPresent != 0);
  if (!activated) {
    activated = true;
    form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
  }
  FocusOrdered();
}

void ReorderDialog::FocusOrdered() {
  if (ordered->Visible() && ordered->Enabled() && form.Visible()) ordered->SetFocus();
}

void ReorderDialog::SetStatus(const std::string& text, double x, double y) { ShowStatus(s, text, x, y, Relative(s)); }

void ReorderDialog::KeyDown(int& keyCode, int shift) {
  const bool held = (shift & (platform::ShiftMask | platform::CtrlMask | platform::AltMask)) != 0;
  // Keys typed into the band boxes stay there.
  const bool inBand = bandBoxes[1]->HasFocus() || bandBoxes[2]->HasFocus();
  switch (keyCode) {
    case platform::KeyEnd: StepClick(4); break;
    case platform::KeyHome: StepClick(3); break;
    case platform::KeyLeft: StepClick(1); break;
    case platform::KeyRight: StepClick(2); break;
    case 'N': if (!inBand) NearClick(0); break;
    case 'T': if (!inBand) filterCheck->SetValue(filterCheck->Value() != 0 ? 0 : 1); break;
    case 'U': if (!inBand) UndoClick(); break;
    case 'X': if (!inBand) NearClick(held ? 1 : 2); break;
    case 'Y': if (!inBand) NearClick(held ? 3 : 4); break;
    default: break;
  }
  HandleViewKeys(s, static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift));
}

void ReorderDialog::ShowCurrentEntity(const EntityRecord& r, const std::string& text, double px, double py) {
  cycription[0]->SetCaption(text);
  cycription[1]->SetCaption(ReorderPositionText(s, px, py));
  const bool single = r.Type == core::TypeMove || r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile ||
                      r.Type == core::TypeLinePattern || r.Type == core::TypeArcPattern;
  const bool inXY = r.Type == core::TypeRectangle || r.Type == core::TypeGridPattern;
  reverse[0]->SetVisible(single);
  reverse[1]->SetVisible(inXY);
  reverse[2]->SetVisible(inXY);
  const std::int16_t busy = C().ReorderBusy;
  C().ReorderBusy = -1;
  ordered->SetValue(r.MarkFlag != 0 ? 1 : 0);
  C().ReorderBusy = busy;
  if (s.Links.YieldToEvents) s.Links.YieldToEvents();
}

void ReorderDialog::ShowReorderEntity(std::int32_t n, std::int16_t take) {
  C().ReorderBusy = -1;
  if (C().ReorderCurrent > 1) Draw(s, C().ReorderCurrent, 1);
  EntityRecord r = Read(s, n);
  if (main) {
    while (n < s.RecordCount && r.Type < core::TypeMove) r = Read(s, ++n);
    if (r.Type == core::TypeMove) {
      SessionDrawEntity(s, n, r, 0);
      ReconnectMove(n, r);
      SessionDrawEntity(s, n, r, 1);
    }
  }
  double px = 0.0, py = 0.0;
  core::GetEntityEndPoint(r, px, py, 1);
  SetStatus("Re-Order", px, py);
  C().ReorderCurrent = n;
  ShowCurrentEntity(r, EntityText(r), px, py);
  SessionDrawEntity(s, n, r, 2);
  FocusOrdered();
  C().ReorderBusy = 0;
  if (take == -1 && r.MarkFlag == 0) ordered->SetValue(1);
}

void ReorderDialog::OrderedClick() {
  if (C().ReorderBusy == -1 || filling) return;
  C().ReorderBusy = -1;
  const std::int32_t n = C().ReorderCurrent;
  EntityRecord r = Read(s, n);
  if (C().ReorderFirst == 0) {
    C().ReorderFirst = n;
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, n, r);
    ordered->SetValue(1);
    if (main) {
      for (int i = 0; i <= SheetScan.RepositionRangeIndex; ++i) {
        const RepositionRange& range = SheetScan.RepositionRanges[static_cast<std::size_t>(i)];
        if (range.FirstRecord <= n && n <= range.LastRecord) {
          C().ReorderGroupFirst = range.FirstRecord;
          C().ReorderGroupLast = std::min(range.LastRecord, s.RecordCount);
          break;
        }
      }
    } else {
      // The tooling drawing holds no repositions: it is one group.
      C().ReorderGroupFirst = 2;
      C().ReorderGroupLast = s.RecordCount;
    }
    C().ReorderGroupSize = C().ReorderGroupLast - C().ReorderGroupFirst + 1;
    StartReorderList(n);
    C().ReorderedCount = 1;
  } else if (n < C().ReorderGroupFirst || n > C().ReorderGroupLast) {
    platform::Beep();
    platform::MsgBox(kGroupWarning, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
    ordered->SetValue(0);
  } else if (ordered->Value() != 0) {
    r.MarkFlag = -1;
    WriteWindowRecord(s.Window, n, r);
    AppendToReorderList(n);
    ++C().ReorderedCount;
  } else {
    r.MarkFlag = 0;
    WriteWindowRecord(s.Window, n, r);
    std::int32_t last = 0;
    RemoveFromReorderList(n, last);
  }
  C().ReorderBusy = 0;
}

void ReorderDialog::StepClick(int index) {
  if (C().ReorderBusy == -1 || s.RecordCount < 2) return;
  const std::int32_t c = C().ReorderCurrent, count = s.RecordCount;
  const bool up = index == 2 || index == 3;
  std::int32_t n = index == 1 ? (c >= 3 ? c - 1 : count) : index == 2 ? (c + 1 > count ? 2 : c + 1)
                 : index == 3 ? 2 : count;
  // At most one round of the drawing: the search ends where it began.
  for (std::int32_t tries = 0; tries < count; ++tries) {
    EntityRecord r = Read(s, n);
    if (n == c || PassesReorderFilter(n, r, -1)) break;
    n = up ? (n + 1 > count ? 2 : n + 1) : (n - 1 < 2 ? count : n - 1);
  }
  EntityRecord r = Read(s, n);
  if (n != c && !PassesReorderFilter(n, r, -1)) n = c;
  if (n >= 2) ShowReorderEntity(n, 0);
}

void ReorderDialog::UndoClick() {
  if (C().ReorderFirst == 0 || C().ReorderBusy == -1) return;
  C().ReorderBusy = -1;
  EntityRecord r = Read(s, C().ReorderCurrent);
  r.MarkFlag = 0;
  WriteWindowRecord(s.Window, C().ReorderCurrent, r);
  std::int32_t last = 0;
  RemoveFromReorderList(C().ReorderCurrent, last);
  ordered->SetValue(0);
  form.Refresh();
  C().ReorderBusy = 0;
  if (last > 1) ShowReorderEntity(last, 0);
}

void ReorderDialog::ReverseClick(int index) {
  const std::int32_t n = C().ReorderCurrent;
  if (n < 2) return;
  EntityRecord r = Read(s, n);
  SessionDrawEntity(s, n, r, 0);
  const bool line = r.Type == core::TypeMove || r.Type == core::TypeLineProfile || r.Type == core::TypeLinePattern;
  const bool arc = r.Type == core::TypeArcProfile || r.Type == core::TypeArcPattern;
  if (index == 0 && line) core::ReverseLineEntity(r);
  else if (index == 0 && arc) core::ReverseArcEntity(r);
  else if (index > 0 && r.Type == core::TypeRectangle) core::ReverseRectangle(r, static_cast<std::int16_t>(index));
  else if (index > 0 && r.Type == core::TypeGridPattern) core::ReverseGridPattern(r, static_cast<std::int16_t>(index));
  WriteWindowRecord(s.Window, n, r);
  if (main) Drawing.DrawingSaved = 0;
  SessionDrawEntity(s, n, r, 2);
  if (main && n < s.RecordCount) {
    EntityRecord next = Read(s, n + 1);
    if (next.Type == core::TypeMove) {
      SessionDrawEntity(s, n + 1, next, 0);
      ReconnectMove(n + 1, next);
      SessionDrawEntity(s, n + 1, next, 1);
    }
  }
  double px = 0.0, py = 0.0;
  core::GetEntityEndPoint(r, px, py, 1);
  SetStatus("Re-Order", px, py);
  cycription[1]->SetCaption(ReorderPositionText(s, px, py));
}

void ReorderDialog::AutoClick() { autoOrder->SetForeColor(autoOrder->Value() != 0 ? 0x0000FF : -1); }

void ReorderDialog::Enable(bool on) {
  for (platform::Panel* p : panels) p->SetEnabled(on);
  undo->SetEnabled(on);
  statusFrame->SetEnabled(on);
}

void ReorderDialog::SetBusy(bool busy) {
  s.CommandCode = busy ? kCommandReorderToolFilter : kCommandReorder;
  Enable(!busy);
  if (busy && filterCheck->Visible() && form.Visible()) filterCheck->SetFocus();
}

void ReorderDialog::Ok() {
  CloseReorderList();
  // The opening's rewrite and the new order are one step: its checkpoint
  // serves both, and the redo steps it kept are out of date once that step
  // stands (taken back, it leaves them).
  if (OpeningRewrote) ClearRedoSetWhenChangeStands(s);
  if (C().ReorderedCount > 0) {
    SetBusy(true);
    if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
    if (!OpeningRewrote) {
      SaveUndoState(s, -1);
      // Without its undo checkpoint ("Disk Error !" said) the new order is
      // not written, as it could not be taken back: the dialog ends as
      // Cancel ends it, the drawing as it was and nothing left marked.
      if (!workfiles::LastSaveSucceeded()) {
        if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
        SetBusy(false);
        DiskErrorSaid = true;
        Cancel();
        return;
      }
    }
    // The old drawing under its old numbers, and the new order gathered as
    // one rewrite: the bend links and the sheet records' limits follow the
    // new numbers in the same step.
    const std::int32_t count = s.RecordCount;
    std::vector<EntityRecord> old(static_cast<std::size_t>(count) + 1);
    for (std::int32_t n = 1; n <= count; ++n) ReadWindowRecord(s.Window, n, old[static_cast<std::size_t>(n)]);
    RecordRewrite rewrite(old[1], static_cast<std::size_t>(count));
    const auto writeNext = [&](std::int32_t from, const EntityRecord& r) {
      if (from == C().ReorderCurrent) CurrentAfterRebuild = rewrite.NextNumber();
      rewrite.Keep(from, r);
    };
    const std::int32_t groupFirst = C().ReorderGroupFirst;
    for (std::int32_t n = 2; n < groupFirst; ++n) writeNext(n, old[static_cast<std::size_t>(n)]);
    std::vector<bool> taken(static_cast<std::size_t>(count) + 1, false);
    for (std::int32_t r : ReadReorderList()) {
      if (r < groupFirst || r > count || taken[static_cast<std::size_t>(r)]) continue;
      EntityRecord& e = old[static_cast<std::size_t>(r)];
      e.MarkFlag = -1;
      taken[static_cast<std::size_t>(r)] = true;
      const std::int32_t at = rewrite.NextNumber();
      writeNext(r, e);
      if (e.Type == core::TypeMultiPart) {
        // The multi-part's own records follow it.
        for (std::int32_t k = r + 1; k <= count && old[static_cast<std::size_t>(k)].TypeOption == e.TypeOption &&
                                     old[static_cast<std::size_t>(k)].Type > core::TypeMultiPart;
             ++k) {
          old[static_cast<std::size_t>(k)].MarkFlag = -1;
          taken[static_cast<std::size_t>(k)] = true;
          writeNext(k, old[static_cast<std::size_t>(k)]);
        }
      }
      SessionDrawEntity(s, at, e, 1);
      if (s.Links.RefreshCanvas) s.Links.RefreshCanvas(s.Window);
    }
    DeleteReorderList();
    // Every record not taken follows in its old order, whatever its flag: a
    // record is never left out of the rewrite.
    for (std::int32_t n = groupFirst; n <= count; ++n)
      if (!taken[static_cast<std::size_t>(n)]) writeNext(n, old[static_cast<std::size_t>(n)]);
    // A new order that could not be written (a full disk, said already)
    // leaves the drawing as it was, shown again.
    const bool written = WriteRewrite(s, rewrite);
    if (!written) {
      // The dialog ends as Cancel ends it: the drawing as it was, its
      // checkpoint gone with the change and nothing left marked. The
      // failure has been said: a take-back that fails too says nothing more.
      if (!OpeningRewrote) DiscardUndoState(s);
      SessionRedraw(s, -1);
      if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
      SetBusy(false);
      DiskErrorSaid = true;
      Cancel();
      return;
    }
    for (std::int32_t n = 2; written && n <= s.RecordCount; ++n) {
      EntityRecord r = Read(s, n);
      if (r.MarkFlag == 0) continue;
      r.MarkFlag = 0;
      WriteWindowRecord(s.Window, n, r);
      SessionDrawEntity(s, n, r, 1);
    }
    if (written && main) MoveBendsFirst();
    if (!written) SessionRedraw(s, -1);
    if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
    SetBusy(false);
    // The change ends as every change of the drawing ends: a write of it
    // that failed unsaid (an unmarking) takes it back, said once.
    if (written) {
      if (main) Drawing.DrawingSaved = 0;
      EndChange(s);
      // Taken back at its end, the drawing is that of the checkpoint, with
      // the records picked in the dialog flagged for the order as they were
      // then: the flags go, as Cancel takes them, and nothing is left marked.
      // A flag that cannot be cleared stays counted, the failure said once.
      if (!workfiles::LastSaveSucceeded()) UnmarkAllAfterDiskError(s.Window, -1);
    }
  } else if (OpeningRewrote) {
    // Nothing taken into the order: the opening's rewrite ends as its own
    // step.
    EndChange(s);
  }
  CloseAllowed = -1;
  form.Unload();
  Retire();
}

void ReorderDialog::Cancel() {
  const bool said = std::exchange(DiskErrorSaid, false);
  CloseReorderList();
  if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
  // Flags of the order that a write could not clear (a full disk): they
  // stay, drawn and counted as marks.
  std::int32_t kept = 0;
  if (C().ReorderedCount > 0) {
    if (main) BuildSheetTransform();
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
      EntityRecord r = Read(s, n);
      if (r.MarkFlag != 0) {
        r.MarkFlag = 0;
        if (!WriteWindowRecord(s.Window, n, r)) {
          r.MarkFlag = -1;
          ++kept;
        }
        SessionDrawEntity(s, n, r, 1);
      }
      if (main && IsSheetRecord(r)) PopFlipRotate(n, r);
    }
    DeleteReorderList();
    s.MarkedCount = kept;
  }
  bool saidNow = said;
  if (OpeningRewrote) {
    // The drawing as it was before the dialog opened, with no redo step:
    // the checkpoint's records and bend links, and the file's own bytes
    // (the header as it stood, not as the checkpoint refreshed it).
    OpeningRewrote = false;
    if (said ? DropUndoStateAfterSaidDiskError(s) : DropUndoState(s)) {
      platform::RecordFile& file = WorkFileOf(s);
      const long records = static_cast<long>(BytesBeforeOpening.size() / core::kEntityRecordSize);
      if (records > 0 && file.PutRange(1, BytesBeforeOpening) && file.Count() > records) file.Truncate(records);
      file.Flush();
      if (main) Drawing.DrawingSaved = SavedBeforeOpening;
      kept = 0;  // the drawing from before the opening holds no flag
    } else {
      // Not taken back ("Disk Error !" said): the flags stand as above.
      saidNow = true;
      s.MarkedCount = kept;
    }
    BytesBeforeOpening.clear();
  }
  if (kept != 0 && !saidNow) workfiles::ReportDiskError();
  if (main) {
    ScanSheetTo(s.RecordCount);
    DrawLimits(SheetScan.RepositionOffset, -1);
    DrawClamps(-999, SheetScan.RepositionOffset, -1);
  }
  if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
  CloseAllowed = -1;
  form.Unload();
  Retire();
}

void ShowReorderForm(EditSession& s) {
  if (Open) return;
  // The order is kept by the marks of the entities taken: every mark is
  // cleared first. One that cannot be (a full disk, said and counted)
  // stops the command before it opens, and the window gets its menus back.
  if (!UnmarkAll(s.Window, -1)) {
    EndCommandDialog(s);
    return;
  }
  Retired.reset();
  Open = std::make_unique<ReorderDialog>(s);
  Open->form.Load();
  Open->form.Show();
}

void ShowReorderForm() { ShowReorderForm(MainSession); }
