// The Sort Tools dialog: the job's tools in machining order with their
// turret positions, priority moves, auto sort, station choice, the order of
// index angles, the turret commands, and Ok rewriting the drawing in tool
// order. The associative tooling window's twin (ITSortForm) is the same
// dialog on the tooling session without turret positions or commands.

#include "tooling/SortForm.h"

#include <memory>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/StationTable.h"
#include "core/ToolLibrary.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolOrder.h"
#include "tooling/ToolingCommands.h"
#include "tooling/TurretWriter.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

// The beep comes first because the message box holds the code until it is answered.
void Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgWarning);
}

// Subtracted from the row count to get the furthest value of the scroll bar: 30 rows give a bar
// from 0 to 8. The value has to follow the height of the lists, or the last rows can't be reached
// or blank lines appear.
constexpr int kLayLines = 22;   // lines the column lists show
constexpr int kViewLines = 21;  // lines the turret view shows

}  // namespace

// Works out the new left edges first and moves the lists last, so an early return leaves the
// columns at the widths they were built with rather than half moved. `right` is the edge where the
// scroll bar begins, and it stays put.
void SortDialog::PlaceColumnsUnderHeading(int right) {
  // The frame's caption is the lists' heading: each list begins under its
  // word, measured in the font the caption is drawn in. Where the words do
  // not leave each list some room, the lists keep their widths.
  static const char* kHeadings[] = {"Shape", "Size", "Angle", "Station"};
  // Smallest width a column may get. The first list stays at 60, so the word "Size" must put the
  // second list at 510 or further right.
  constexpr int kLeast = 450;
  const std::string heading = lay->Text();
  std::vector<int> lefts;
  for (int c = 1; c <= columns; ++c) {
    const std::size_t at = heading.find(kHeadings[c - 1]);
    // The search needs the exact words of the caption set in the constructor. If a word is renamed
    // there but not in kHeadings, the lists keep their built widths.
    if (at == std::string::npos) return;
    // TextLeft is taken off so that the text inside the list, not the list's border, lines up with
    // the heading word.
    const int left = lay->CaptionLeft(at) - lists[static_cast<std::size_t>(c)]->TextLeft();
    lefts.push_back(c == 1 ? 60 : left);  // the first list keeps its place
  }
  // The closing edge makes the vector one longer than the columns, so the width of column k is the
  // edge after it minus its own, the last column included.
  lefts.push_back(right);
  for (std::size_t k = 1; k < lefts.size(); ++k)
    if (lefts[k] - lefts[k - 1] < kLeast) return;
  for (int c = 1; c <= columns; ++c) {
    platform::ListBox& list = *lists[static_cast<std::size_t>(c)];
    const auto k = static_cast<std::size_t>(c - 1);
    list.Move(lefts[k], list.Top(), lefts[k + 1] - lefts[k], list.Height());
  }
}

// The address of the session decides which twin is built: a session object other than MainSession
// itself gives the tooling dialog. The form's name depends on `turret`, so that member must be
// declared before `form` in the class.
SortDialog::SortDialog(EditSession& session)
    : s(session), turret(&session == &MainSession), form(turret ? "SortForm" : "ITSortForm") {
  form.SetCaption("Sort Tools");
  form.SetClientSize(8400, 5400);
  // The Station column exists only for the main session. Code that touches lists[4] or LayText[3]
  // therefore belongs to the turret dialog.
  columns = turret ? 4 : 3;

  lay = &form.Add<platform::Frame>("LayFrame");
  lay->Move(120, 60, 6000, 4200);
  lay->SetCaption(turret ? " Shape             Size                   Angle   Station "
                         : " Shape             Size                   Angle");
  static const int kWidths[] = {1500, 1900, 1000, 1100};
  int left = 60;
  // Columns count from 1 in the control index and in `lists`, while kWidths and LayText count from
  // 0; hence the c - 1 in many places below.
  for (int c = 1; c <= columns; ++c) {
    auto& list = lay->Add<platform::ListBox>("LayList", c);
    list.Move(left, 240, kWidths[c - 1], 3840);
    left += kWidths[c - 1];
    // SelectLine sets the index of the column lists from code. The flag keeps that from coming
    // back here as a user's click.
    list.Click = [this, c] {
      if (HelperFlags.EventsSuppressed == 0) SelectRow(c, /*button=*/0);
    };
    list.DblClick = [this, c] {
      if (!turret && HelperFlags.EventsSuppressed != 0) return;
      SelectRow(c, 0);
      if (turret) SelectStation();
    };
    // The row is selected before the right button takes its station away, because DeselectStation
    // works on the selected row.
    list.MouseDown = [this, c](int button, int, double, double) {
      SelectRow(c, button);
      if (turret && button == 2) DeselectStation();
    };
    lists[static_cast<std::size_t>(c)] = &list;
  }
  // `left` has by now passed the last column: 5560 with four columns, 4460 with three. The scroll
  // bar is placed at the same value, so the lists end where it starts.
  PlaceColumnsUnderHeading(left);
  layBar = &lay->Add<platform::VScrollBar>("LayBar");
  layBar->Move(left, 240, 255, 3840);
  // Scrolls the columns together, so that one line of the display stays one tool.
  layBar->Change = [this] {
    for (int c = 1; c <= columns; ++c) lists[static_cast<std::size_t>(c)]->SetTopIndex(layBar->Value());
  };

  prior = &form.Add<platform::Frame>("PriorFrame");
  prior->Move(6300, 60, 1980, 1200);
  prior->SetCaption("Priority");
  priorSpin = &prior->Add<platform::SpinButton>("PriorSpin");
  priorSpin->Move(120, 300, 375, 735);
  priorSpin->UpClick = [this] { MoveToolUp(); };
  priorSpin->DownClick = [this] { MoveToolDown(); };
  if (turret) {
    auto& autoSort = prior->Add<platform::CommandButton>("AutoSort");
    autoSort.Move(660, 420, 1200, 375);
    autoSort.SetCaption("Auto");
    autoSort.Click = [this] { AutoSort(); };
  }

  index = &form.Add<platform::Frame>("IndexFrame", turret ? -1 : 1);
  index->Move(6300, 1320, 1980, 1140);
  index->SetCaption("");
  indexFlag = &index->Add<platform::CheckBox>("IndexFlag");
  indexFlag->Move(120, 240, 1740, 315);
  indexFlag->SetCaption("Sort Angles");
  // UpdateRowControls sets this box to match the selected row. Without the test such a change
  // could count as a user's tick and collect or drop the row's angles.
  indexFlag->Click = [this] {
    if (HelperFlags.EventsSuppressed == 0) IndexFlagClick();
  };
  indexButton = &index->Add<platform::CommandButton>("IndexBttn");
  indexButton->Move(120, 660, 1740, 375);
  indexButton->SetCaption("Set Order");
  indexButton->Click = [this] { OpenIndexOrder(); };

  buttons = &form.Add<platform::Panel>("BttnPanel");
  buttons->Move(6300, 4560, 1980, 720);
  buttons->SetCaption("");
  ok = &buttons->Add<platform::CommandButton>("LayoutOk");
  ok->Move(60, 180, 900, 375);
  ok->SetCaption("Ok");
  ok->Click = [this] { Accept(); };
  cancel = &buttons->Add<platform::CommandButton>("LayoutCncl");
  cancel->Move(1020, 180, 900, 375);
  cancel->SetCaption("Cancel");
  cancel->Click = [this] { Cancel(); };

  BuildIndexOrderFrame();
  if (turret) BuildTurretControls();
  // Closing the window by hand counts as Cancel and brings back the turret selection found at the
  // start. An unload from code passes by, because Accept has to keep the new selection and Cancel
  // restores it itself.
  form.QueryUnload = [this](int&, int mode) {
    if (mode == platform::UnloadByUser) Drawing.TurretSelection = savedSelection;
  };
  // Runs on either way out, and also when Load finds no tools. The count is taken again because
  // turrets may have been saved while the dialog was open.
  form.UnloadEvent = [](int&) {
    platform::DeleteFile(Config.ProgramDir + "Sort.seq");
    Material.FullTurretLayoutCount = CountToolLibraryEntries(Material.FullTurretPrefix);
  };
}

// Both twins get the same frame but under different control names, so a lookup by name has to ask
// which twin it is in. It covers the right-hand column, whose controls are hidden while it is
// open.
void SortDialog::BuildIndexOrderFrame() {
  idxFrame = turret ? &form.Add<platform::Frame>("IdxFrame") : &form.Add<platform::Frame>("IndexFrame", 2);
  idxFrame->Move(6300, 60, 1980, 4440);
  idxFrame->SetCaption("Index Angles");
  idxFrame->SetVisible(false);
  auto& prompt = idxFrame->Add<platform::Label>("IdxPrompt");
  prompt.Move(120, 240, 1500, 255);
  prompt.SetCaption("Priority ");
  idxList = &idxFrame->Add<platform::ListBox>(turret ? "IdxList" : "IndexList");
  idxList->Move(120, 540, 1200, 2880);
  auto& spin = idxFrame->Add<platform::SpinButton>(turret ? "IdxSpin" : "IndexSpin");
  spin.Move(1440, 540, 375, 735);
  spin.UpClick = [this] { MoveIndexAngle(-1); };
  spin.DownClick = [this] { MoveIndexAngle(1); };
  auto& panel = turret ? idxFrame->Add<platform::Panel>("IdxPanel", 1) : idxFrame->Add<platform::Panel>("IndexPanel");
  panel.Move(60, 3540, 1860, 780);
  panel.SetCaption("");
  idxOk = &panel.Add<platform::CommandButton>(turret ? "IdxOk" : "IndexOk");
  idxOk->Move(60, 180, 840, 375);
  idxOk->SetCaption("Ok");
  idxOk->Click = [this] { KeepIndexOrder(); };
  idxCancel = &panel.Add<platform::CommandButton>(turret ? "IdxCncl" : "IndexCncl");
  idxCancel->Move(960, 180, 840, 375);
  idxCancel->SetCaption("Cancel");
  // Cancel needs no undo: MoveIndexAngle changes only the lines of the list, and the row's angles
  // are written by KeepIndexOrder alone.
  idxCancel->Click = [this] { ShowMainLayout(); };
}

void SortDialog::BuildTurretControls() {
  auto& select = form.Add<platform::Panel>("SlctPanel", 2);
  select.Move(6300, 2520, 1980, 900);
  select.SetCaption("");
  auto& selectStation = select.Add<platform::CommandButton>("SelectStation");
  selectStation.Move(60, 60, 1860, 375);
  selectStation.SetCaption("Select Station");
  selectStation.Click = [this] { SelectStation(); };
  auto& deselect = select.Add<platform::CommandButton>("DeselectStation");
  deselect.Move(60, 480, 1860, 375);
  deselect.SetCaption("Deselect Station");
  deselect.Click = [this] { DeselectStation(); };

  auto& turrets = form.Add<platform::Panel>("SlctPanel", 1);
  turrets.Move(120, 4320, 6000, 480);
  turrets.SetCaption("");
  auto& save = turrets.Add<platform::CommandButton>("SaveTurret");
  save.Move(60, 60, 1900, 375);
  save.SetCaption("Save Turret");
  save.Click = [this] { SaveTurret(); };
  auto& view = turrets.Add<platform::CommandButton>("ViewTurret");
  view.Move(2040, 60, 1900, 375);
  view.SetCaption("View Turret");
  view.Click = [this] { ViewTurret(); };
  auto& load = turrets.Add<platform::CommandButton>("LoadTurret");
  load.Move(4020, 60, 1900, 375);
  load.SetCaption("Load Turret");
  load.Click = [this] { OpenTurretList(); };
  auto& stations = form.Add<platform::CommandButton>("SaveStations");
  stations.Move(6300, 3540, 1980, 375);
  stations.SetCaption("  Save Stations");
  // Save Stations passes profilerExempt as true where Save Turret passes false, so the two buttons
  // can judge the same list differently.
  stations.Click = [this] {
    if (!StationsValid(list, /*profilerExempt=*/true)) {
      Warn("All Tools Must Be Allocated a Valid Station");
      return;
    }
    if (!WriteJobStationFiles(list)) Warn("Disk Error !");
  };

  stnFrame = &form.Add<platform::Frame>("StnFrame");
  stnFrame->Move(6300, 60, 1980, 4440);
  stnFrame->SetCaption("");
  stnFrame->SetVisible(false);
  static const char* kLabels[] = {"Select", "Small", "Station"};
  for (int i = 1; i <= 3; ++i) {
    auto& label = stnFrame->Add<platform::Label>("StnLab", i);
    label.Move(120, 60 + (i - 1) * 270, 1740, 255);
    label.SetCaption(kLabels[i - 1]);
    label.SetAlignment(2);
  }
  stnList = &stnFrame->Add<platform::ListBox>("StnList");
  stnList->Move(120, 900, 1740, 2520);
  stnList->DblClick = [this] { TakeStation(); };
  auto& panel = stnFrame->Add<platform::Panel>("StnPanel");
  panel.Move(60, 3540, 1860, 780);
  panel.SetCaption("");
  stnOk = &panel.Add<platform::CommandButton>("StnOk");
  stnOk->Move(60, 180, 840, 375);
  stnOk->SetCaption("Ok");
  stnOk->Click = [this] { TakeStation(); };
  stnCancel = &panel.Add<platform::CommandButton>("StnCncl");
  stnCancel->Move(960, 180, 840, 375);
  stnCancel->SetCaption("Cancel");
  stnCancel->Click = [this] { ShowMainLayout(); };

  nameFrame = &form.Add<platform::Frame>("NameFrame");
  nameFrame->Move(120, 60, 6000, 1500);
  nameFrame->SetCaption("Turret Description");
  nameFrame->SetVisible(false);
  nameBox = &nameFrame->Add<platform::TextBox>("NameBox");
  nameBox->Move(120, 300, 5760, 315);
  // Selects the whole description on entry, so that typing replaces the old name.
  nameBox->GotFocus = [this] {
    nameBox->SetSelStart(0);
    nameBox->SetSelLength(static_cast<int>(nameBox->Text().size()));
  };
  nameBox->KeyPress = [this](int& key) {
    if (key == platform::KeyEscape) return;  // Esc is the frame's Cancel button's
    HelperFlags.KeyFilterMode = -32;
    key = core::FilterKey(static_cast<std::int16_t>(key), HelperFlags.KeyFilterMode, core::Trim(nameBox->Text()),
                          nameBox->SelLength());
  };
  nameOk = &nameFrame->Add<platform::CommandButton>("NameOk");
  nameOk->Move(3720, 900, 1000, 375);
  nameOk->SetCaption("Ok");
  nameOk->Click = [this] { SaveTurretNamed(); };
  nameCancel = &nameFrame->Add<platform::CommandButton>("NameCncl");
  nameCancel->Move(4860, 900, 1000, 375);
  nameCancel->SetCaption("Cancel");
  nameCancel->Click = [this] { CloseSubFrame(nameFrame); };

  listFrame = &form.Add<platform::Frame>("ListFrame");
  listFrame->Move(120, 60, 6000, 4200);
  listFrame->SetCaption("Saved Turrets");
  listFrame->SetVisible(false);
  turretList = &listFrame->Add<platform::ListBox>("ListSngl");
  turretList->Move(120, 300, 5760, 3240);
  turretList->DblClick = [this] { LoadChosenTurret(); };
  listOk = &listFrame->Add<platform::CommandButton>("ListOk");
  listOk->Move(3720, 3660, 1000, 375);
  listOk->SetCaption("Ok");
  listOk->Click = [this] { LoadChosenTurret(); };
  listCancel = &listFrame->Add<platform::CommandButton>("ListCncl");
  listCancel->Move(4860, 3660, 1000, 375);
  listCancel->SetCaption("Cancel");
  listCancel->Click = [this] { CloseSubFrame(listFrame); };

  viewFrame = &form.Add<platform::Frame>("ViewFrame");
  viewFrame->Move(120, 60, 8160, 4560);
  viewFrame->SetCaption("");
  viewFrame->SetVisible(false);
  viewLabel = &viewFrame->Add<platform::Label>("ViewLbl");
  viewLabel->Move(120, 180, 7800, 255);
  static const int kViewWidths[] = {900, 1900, 1800, 1900, 1000};
  int left = 120;
  for (int c = 1; c <= 5; ++c) {
    auto& column = viewFrame->Add<platform::ListBox>("ViewList", c);
    column.Move(left, 480, kViewWidths[c - 1], 3960);
    left += kViewWidths[c - 1];
    // One handler serves click, double click, press and drag: it puts the lines back where the bar
    // says and clears the highlight, so the view can be read but nothing in it stays selected.
    auto keep = [this] {
      if (HelperFlags.EventsSuppressed == 0) AlignView();
    };
    column.Click = keep;
    column.DblClick = keep;
    column.MouseDown = [keep](int, int, double, double) { keep(); };
    // Moving with a button held down could scroll one list away from the others; a move without a
    // button is left alone.
    column.MouseMove = [keep](int button, int, double, double) {
      if (button != 0) keep();
    };
    viewLists[static_cast<std::size_t>(c)] = &column;
  }
  viewBar = &viewFrame->Add<platform::VScrollBar>("ViewBar");
  viewBar->Move(left, 480, 255, 3960);
  viewBar->Change = [this] { AlignView(); };
  auto& viewPanel = form.Add<platform::Panel>("ViewPanel");
  viewPanel.Move(6300, 4680, 1980, 600);
  viewPanel.SetCaption("");
  viewPanel.SetVisible(false);
  viewOk = &viewPanel.Add<platform::CommandButton>("ViewOk");
  viewOk->Move(60, 120, 1860, 375);
  viewOk->SetCaption("Ok");
  viewOk->Click = [this] {
    // ShowMainLayout hides the side frames but doesn't know this panel, which sits on the form
    // itself, so it has to be hidden here.
    form.Find("ViewPanel")->SetVisible(false);
    CloseSubFrame(viewFrame);
  };
}

// Prepares the data and fills the form before it is shown. False means the job has no tools to
// sort, and the caller must then unload the form instead of showing it.
bool SortDialog::Load() {
  LoadStationsAndTurrets();
  if (Material.TurretPrefix == Material.FullTurretPrefix) Drawing.TurretSelection = Drawing.ActiveTurret;
  // Taken after the active turret may have replaced the selection and before the steps below can
  // clear it, so Cancel returns to the state the dialog opened with.
  savedSelection = Drawing.TurretSelection;
  HelperFlags.EventsSuppressed = 0;
  NormaliseIndexAngles(s);
  BuildToolsInUse(turret ? kMainDrawing : kToolingDrawing, s.RecordCount, list.FormToolsInUse, 0, /*expand=*/false);
  BuildJobToolList(list, turret);
  // The rest relies on at least one row: ShowMainLayout reads the first row without a test.
  if (list.Rows.empty()) return false;
  // Must come before TakeTurretPositions, which writes the station text into lines that already
  // exist.
  FillLists();
  if (turret) {
    // A number of 0 or less means no saved turret to read, so the rows keep the positions
    // BuildJobToolList gave them.
    if (Drawing.TurretSelection.Number <= 0)
      core::ClearTurretSelection(Drawing.TurretSelection);
    else
      TakeTurretPositions();
    Material.FullTurretLayoutCount = CountToolLibraryEntries(Material.FullTurretPrefix);
    form.Find("LoadTurret")->SetEnabled(Material.FullTurretLayoutCount > 0);
    form.Find("SlctPanel", 2)->SetEnabled(true);
    form.Find("ViewTurret")->SetEnabled(Drawing.TurretSelection.Number >= 0);
  }
  ShowMainLayout();
  return true;
}

void SortDialog::FillLists() {
  HelperFlags.EventsSuppressed = -1;
  for (int c = 1; c <= columns; ++c) {
    platform::ListBox& l = *lists[static_cast<std::size_t>(c)];
    l.Clear();
    for (const JobToolRow& row : list.Rows) l.AddItem(row.LayText[static_cast<std::size_t>(c - 1)]);
  }
  // With 22 rows or fewer the difference is zero or negative, and the range is held at 0 to 0.
  layBar->SetRange(0, std::max(0, static_cast<int>(list.Rows.size()) - kLayLines));
  SelectLine(0);
  HelperFlags.EventsSuppressed = 0;
}

// Copies a row's text to its line again after the row has changed; the list controls hold their
// own text and don't follow `list` by themselves.
void SortDialog::RewriteLine(int row) {
  for (int c = 1; c <= columns; ++c)
    lists[static_cast<std::size_t>(c)]->SetList(row, list.Rows[static_cast<std::size_t>(row)].LayText[static_cast<std::size_t>(c - 1)]);
}

void SortDialog::SelectLine(int row) {
  // The old value is put back rather than 0, because FillLists and AutoSort call this with events
  // already suppressed and need them to stay so.
  const std::int16_t suppressed = HelperFlags.EventsSuppressed;
  HelperFlags.EventsSuppressed = -1;
  for (int c = 1; c <= columns; ++c) lists[static_cast<std::size_t>(c)]->SetListIndex(row);
  HelperFlags.EventsSuppressed = suppressed;
}

// Column 2 speaks for the row, since SelectLine gives the columns the same index. The result is -1
// when nothing is selected, and callers must test for that.
int SortDialog::SelectedRow() const { return lists[2]->ListIndex(); }

// Spreads the index of the list that was clicked to the other columns, then updates the controls
// that depend on the row. The focus ends in column 2, whose index and top line the rest of the
// dialog reads.
void SortDialog::SelectRow(int column, int) {
  const int row = lists[static_cast<std::size_t>(column)]->ListIndex();
  SelectLine(row);
  UpdateRowControls();
  layBar->SetValue(lists[2]->TopIndex());
  lists[2]->SetFocus();
}

// Call this after any change of selection or of a row's index data. An empty selection disables
// the spin button, the station buttons and the index controls.
void SortDialog::UpdateRowControls() {
  const int row = SelectedRow();
  const bool any = row >= 0 && row < static_cast<int>(list.Rows.size());
  priorSpin->SetEnabled(any);
  if (turret) form.Find("SlctPanel", 2)->SetEnabled(any);
  const JobToolEntry* e = any ? &list.Rows[static_cast<std::size_t>(row)].Entry : nullptr;
  const bool autoIndex = e != nullptr && e->AutoIndex != 0;
  index->SetEnabled(autoIndex);
  indexFlag->SetEnabled(autoIndex);
  // The test of autoIndex comes first and also guards the pointer, which is null when no row is
  // selected.
  const bool ordered = autoIndex && e->IndexOrderSet != 0;
  // Setting the box from code leaves the row's angles as they are.
  const std::int16_t suppressed = HelperFlags.EventsSuppressed;
  HelperFlags.EventsSuppressed = -1;
  indexFlag->SetValue(ordered ? 1 : 0);
  HelperFlags.EventsSuppressed = suppressed;
  indexButton->SetEnabled(ordered);
}

// The common way back from the side frames, also used for the first display. Needs a filled list.
void SortDialog::ShowMainLayout() {
  // The tooling dialog has just the index frame; the other pointers are expected to be null there.
  for (platform::Frame* f : {stnFrame, idxFrame, nameFrame, listFrame, viewFrame})
    if (f != nullptr) f->SetVisible(false);
  lay->SetVisible(true);
  lay->SetEnabled(true);
  for (platform::Control* c : MainParts()) c->SetVisible(true);
  // The side frames make their own buttons answer Enter and Esc, so the main pair has to take that
  // back here.
  ok->SetDefault(true);
  cancel->SetCancel(true);
  // "Sort Angles" starts unticked; the rows keep their orders.
  UpdateRowControls();
  const JobToolEntry& first = list.Rows.front().Entry;
  // With nothing selected, UpdateRowControls has just disabled the index controls; here they
  // follow the first tool instead. With row 0 selected the result is the same as before.
  if (SelectedRow() <= 0) {
    index->SetEnabled(first.AutoIndex != 0);
    indexFlag->SetEnabled(first.AutoIndex != 0);
  }
  lists[2]->SetFocus();
}

// OpenSideLayout hides these and ShowMainLayout shows them again, so a new control of the main
// layout belongs in this list. The list frame isn't among them because some side frames leave it
// in view.
std::vector<platform::Control*> SortDialog::MainParts() {
  std::vector<platform::Control*> parts{prior, index, buttons};
  if (turret)
    for (platform::Control* c : {form.Find("SlctPanel", 1), form.Find("SlctPanel", 2), form.Find("SaveStations")})
      parts.push_back(c);
  return parts;
}

// The station and index frames lie to the right and leave the tool list visible; the name, saved
// turret and view frames lie over it and need it hidden.
void SortDialog::OpenSideLayout(platform::Frame* frame, platform::CommandButton* frameOk,
                                platform::CommandButton* frameCancel, bool layVisible) {
  for (platform::Control* c : MainParts()) c->SetVisible(false);
  lay->SetVisible(layVisible);
  // The row must not change while a side frame is open: TakeStation and KeepIndexOrder ask for the
  // selected row again when Ok is pressed.
  lay->SetEnabled(false);
  frame->SetVisible(true);
  frameOk->SetDefault(true);
  frameCancel->SetCancel(true);
}

void SortDialog::CloseSubFrame(platform::Frame* frame) {
  frame->SetVisible(false);
  ShowMainLayout();
}

void SortDialog::MoveToolUp() {
  const int b = SelectedRow();
  // Covers both no selection (-1) and the first row, which has nowhere to go.
  if (b <= 0 || b >= static_cast<int>(list.Rows.size())) return;
  Exchange(b, b - 1);
  // The selection moves with the tool, so repeated clicks on the spin button carry the same tool
  // further.
  SelectLine(b - 1);
  AfterMove();
}

void SortDialog::MoveToolDown() {
  const int b = SelectedRow();
  if (b < 0 || b >= static_cast<int>(list.Rows.size()) - 1) return;
  Exchange(b, b + 1);
  SelectLine(b + 1);
  AfterMove();
}

void SortDialog::AfterMove() {
  layBar->SetValue(lists[2]->TopIndex());
  UpdateRowControls();
  lists[2]->SetFocus();
}

void SortDialog::Exchange(int a, int b) {
  ExchangeJobToolRows(list, a, b);
  RewriteLine(a);
  RewriteLine(b);
}

// A Shell sort by turret position, lowest first. Tools without a station have position 0 and come
// to the front: 5, 0, 3 becomes 0, 5, 3 and then 0, 3, 5 in the pass with gap 1.
void SortDialog::AutoSort() {
  HelperFlags.EventsSuppressed = -1;
  const int count = static_cast<int>(list.Rows.size());
  for (int gap = core::ShellGap(count); gap > 0; gap = core::NextShellGap(gap)) {
    for (int i = gap; i <= count - 1; ++i)
      for (int j = i - gap; j >= 0; j -= gap) {
        // The rows below are already in order at this gap, so the first pair that fits ends the
        // search. Equal positions count as fitting; with a strict < two tools without a station
        // would be swapped for nothing.
        if (list.Rows[static_cast<std::size_t>(j)].Position <= list.Rows[static_cast<std::size_t>(j + gap)].Position) break;
        Exchange(j, j + gap);
        SelectLine(0);
      }
  }
  layBar->SetValue(lists[2]->TopIndex());
  HelperFlags.EventsSuppressed = 0;
  UpdateRowControls();
}

// The one place where a row's position changes, keeping the row, its line and the table of free
// positions in step. For the turret dialog only, as it writes to column 4. Position 0 means none
// and isn't marked in the table.
void SortDialog::SetRowPosition(int row, std::int16_t position, const std::string& text) {
  JobToolRow& r = list.Rows[static_cast<std::size_t>(row)];
  // The old position is freed before the new one is taken. When a loaded turret puts a tool where
  // it already was, say at 7, the reverse order would leave 7 marked free with the tool in it.
  if (r.Position > 0) SetPositionFree(r.Position, -1);
  if (position > 0) SetPositionFree(position, 0);
  r.Position = position;
  r.LayText[3] = text;
  lists[4]->SetList(row, text);
}

void SortDialog::SelectStation() {
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(list.Rows.size())) return;
  const std::int16_t station = list.Rows[static_cast<std::size_t>(row)].ToolStation;
  stnList->Clear();
  // Entries count from 1, so the last usable index is the size minus 1. With 40 stations and a
  // list of 31 entries the loop ends at 30.
  const int last = std::min<int>(Machine.TurretStationCount, static_cast<int>(Stations.SortStationList.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const TurretPlace& place = Stations.SortStationList[static_cast<std::size_t>(i)];
    // Offers the places of the tool's own station number that aren't taken yet.
    if (place.StationNumber != station || place.Available == 0) continue;
    stnList->AddItem(place.PlaceLabel);
    // The line carries the index of its place, since skipped places make line numbers and
    // positions differ. NewIndex asks the list where the label went.
    stnList->SetItemData(stnList->NewIndex(), i);
  }
  // The table is read just for station numbers 0 to 64; otherwise the label keeps its former text.
  if (station >= 0 && station <= 64)
    form.Get<platform::Label>("StnLab", 2)->SetCaption(core::Trim(Stations.StationTable[static_cast<std::size_t>(station)].StationName));
  // The frame opens even when no place is free. Ok then finds no line chosen and leaves the row as
  // it is.
  if (stnList->ListCount() > 0) stnList->SetListIndex(0);
  OpenSideLayout(stnFrame, stnOk, stnCancel, /*layVisible=*/true);
  stnList->SetFocus();
}

void SortDialog::TakeStation() {
  const int row = SelectedRow();
  const int line = stnList->ListIndex();
  if (row >= 0 && line >= 0) {
    // The position is the one the line was made for; its label need not
    // begin with the position's number.
    const auto position = static_cast<std::int16_t>(stnList->ItemData(line));
    SetRowPosition(row, position, PositionLabel(position));
  }
  ShowMainLayout();
}

void SortDialog::DeselectStation() {
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(list.Rows.size())) return;
  SetRowPosition(row, 0, "0");
}

// A tick gathers the angles the selected tool uses, ready for Set Order. Removing the tick drops
// the order and the count, so a later tick collects them afresh.
void SortDialog::IndexFlagClick() {
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(list.Rows.size())) return;
  if (indexFlag->Value() != 0) {
    CollectIndexAngles(list, row, s);
    indexButton->SetEnabled(true);
  } else {
    JobToolEntry& e = list.Rows[static_cast<std::size_t>(row)].Entry;
    e.IndexOrderSet = 0;
    e.AngleCount = 0;
    indexButton->SetEnabled(false);
  }
}

void SortDialog::OpenIndexOrder() {
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(list.Rows.size())) return;
  const JobToolEntry& e = list.Rows[static_cast<std::size_t>(row)].Entry;
  const std::vector<double>& angles = list.IndexAngles[static_cast<std::size_t>(e.AngleGroup)];
  idxList->Clear();
  for (int k = 1; k <= e.AngleCount; ++k) {
    const double a = angles[static_cast<std::size_t>(k)];
    // In the angle list -999 is a marker and not an angle; it is shown as "Arcs" and turned back
    // by KeepIndexOrder. Both places must use the same word and value.
    idxList->AddItem(a == -999.0 ? "Arcs" : core::FormatValue(a, -1));
  }
  if (idxList->ListCount() > 0) idxList->SetListIndex(0);
  OpenSideLayout(idxFrame, idxOk, idxCancel, /*layVisible=*/true);
  idxList->SetFocus();
}

// Swaps the selected line with its neighbour, -1 for up and 1 for down, and keeps the selection on
// the moved angle. At either end nothing happens.
void SortDialog::MoveIndexAngle(int step) {
  const int a = idxList->ListIndex();
  const int b = a + step;
  if (a < 0 || b < 0 || b >= idxList->ListCount()) return;
  HelperFlags.EventsSuppressed = -1;
  const std::string text = idxList->List(a);
  idxList->SetList(a, idxList->List(b));
  idxList->SetList(b, text);
  idxList->SetListIndex(b);
  HelperFlags.EventsSuppressed = 0;
  idxList->SetFocus();
}

void SortDialog::KeepIndexOrder() {
  const int row = SelectedRow();
  if (row >= 0 && row < static_cast<int>(list.Rows.size())) {
    JobToolEntry& e = list.Rows[static_cast<std::size_t>(row)].Entry;
    std::vector<double>& angles = list.IndexAngles[static_cast<std::size_t>(e.AngleGroup)];
    // Lines count from 0 and angles from 1: the lines "90", "0", "Arcs" become angles 1 to 3 as
    // 90, 0 and -999. The second test stops the loop if the list is shorter than the count.
    for (int k = 1; k <= e.AngleCount && k - 1 < idxList->ListCount(); ++k) {
      const std::string text = core::Trim(idxList->List(k - 1));
      if (text.empty()) continue;
      angles[static_cast<std::size_t>(k)] = text == "Arcs" ? -999.0 : LeadingNumber(text);
    }
    e.IndexOrderSet = -1;
  }
  ShowMainLayout();
}

// Replaces the positions of the whole job with those in the file of the selected turret, so
// TurretSelection.Number must be set first. A tool is found in the file by its key.
void SortDialog::TakeTurretPositions() {
  const std::vector<TurretLine> lines =
      ReadTurretFile(TurretFilePath(Material.FullTurretPrefix, Drawing.TurretSelection.Number), Machine.TurretStationCount);
  // Why a second pass follows: if two tools at 3 and 5 change places, the first frees 3 and takes
  // 5, then the second frees 5 and takes 3. Position 5 now looks free although the first tool
  // holds it, until the loop below marks it again.
  for (std::size_t r = 0; r < list.Rows.size(); ++r) {
    const std::int16_t p = TurretPositionOf(lines, list.Rows[r].ToolKey);
    SetRowPosition(static_cast<int>(r), p, PositionLabel(p));
  }
  // A position freed for a later row may be held by an earlier one.
  for (const JobToolRow& row : list.Rows)
    if (row.Position > 0) SetPositionFree(row.Position, 0);
}

void SortDialog::SaveTurret() {
  if (!StationsValid(list, /*profilerExempt=*/false)) {
    Warn("All Tools Must Be Allocated a Valid Station");
    return;
  }
  nameBox->SetText(core::Trim(Drawing.TurretSelection.Description));
  OpenSideLayout(nameFrame, nameOk, nameCancel, /*layVisible=*/false);
  nameBox->SetFocus();
}

// A description already in use, in capitals or not, means overwriting after a question; a new one
// gets the first free number. An empty name, one over 32 characters or an answer other than Yes
// leaves the name frame open.
void SortDialog::SaveTurretNamed() {
  const std::string description = core::Trim(nameBox->Text());
  if (description.empty() || description.size() > 32) {
    Warn("Invalid Turret Description");
    nameBox->SetFocus();
    return;
  }
  // -1 stands for no match. If "Standard" is stored as 3, typing "STANDARD" and answering Yes
  // gives 3 again, and FirstFreeNumber isn't asked.
  std::int16_t number = -1;
  for (const TurretIndexEntry& entry : ReadTurretIndex(Material.FullTurretPrefix))
    if (UpperText(entry.Description) == UpperText(description)) {
      const int answer = platform::MsgBox("Turret \"" + description + "\"\n\nAlready Exists!  Overwrite it ?",
                                          platform::MsgYesNo | platform::MsgQuestion | platform::MsgDefaultButton2);
      HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
      if (answer != platform::AnswerYes) {
        nameBox->SetFocus();
        return;
      }
      number = entry.Number;
      break;
    }
  if (number < 0) number = FirstFreeNumber(Material.FullTurretPrefix);
  // Set before the files are written, because WriteTurretFiles receives just the tool list.
  Drawing.TurretSelection.Number = number;
  Drawing.TurretSelection.Description = description;
  if (!WriteTurretFiles(list)) Warn("Disk Error !");
  form.Find("LoadTurret")->SetEnabled(Material.FullTurretLayoutCount > 0);
  form.Find("ViewTurret")->SetEnabled(number >= 0);
  CloseSubFrame(nameFrame);
}

void SortDialog::OpenTurretList() {
  // LoadChosenTurret uses the line number as an index into `saved`, so the lines must stay in the
  // order of this vector.
  saved = ReadTurretIndex(Material.FullTurretPrefix);
  turretList->Clear();
  for (const TurretIndexEntry& entry : saved) turretList->AddItem(entry.Description);
  if (saved.empty()) {
    Warn("No Saved Turrets");
    return;
  }
  turretList->SetListIndex(0);
  OpenSideLayout(listFrame, listOk, listCancel, /*layVisible=*/false);
  turretList->SetFocus();
}

void SortDialog::LoadChosenTurret() {
  const int chosen = turretList->ListIndex();
  if (chosen < 0 || chosen >= static_cast<int>(saved.size())) return;
  // The number goes in first, as TakeTurretPositions finds the turret's file by it.
  Drawing.TurretSelection.Number = saved[static_cast<std::size_t>(chosen)].Number;
  Drawing.TurretSelection.Description = saved[static_cast<std::size_t>(chosen)].Description;
  TakeTurretPositions();
  form.Find("ViewTurret")->SetEnabled(Drawing.TurretSelection.Number >= 0);
  CloseSubFrame(listFrame);
}

// Reads the turret's file, not the rows of the dialog, so stations changed since the last save
// don't show here.
void SortDialog::ViewTurret() {
  HelperFlags.EventsSuppressed = -1;
  for (int c = 1; c <= 5; ++c) viewLists[static_cast<std::size_t>(c)]->Clear();
  const auto rows =
      TurretViewRows(TurretFilePath(Material.FullTurretPrefix, Drawing.TurretSelection.Number), /*labels=*/false);
  for (const auto& row : rows)
    for (int c = 1; c <= 5; ++c) viewLists[static_cast<std::size_t>(c)]->AddItem(row[static_cast<std::size_t>(c - 1)]);
  // 40 rows give a bar from 0 to 19, and 21 or fewer leave nothing to scroll.
  viewBar->SetRange(0, std::max(0, static_cast<int>(rows.size()) - kViewLines));
  for (int c = 1; c <= 5; ++c) viewLists[static_cast<std::size_t>(c)]->SetListIndex(-1);
  const std::string description = core::Trim(Drawing.TurretSelection.Description);
  viewLabel->SetCaption(description.empty() ? "Untooled Turret Layout" : description);
  HelperFlags.EventsSuppressed = 0;
  // The view has a single button, which therefore answers both Enter and Esc.
  OpenSideLayout(viewFrame, viewOk, viewOk, /*layVisible=*/false);
  form.Find("ViewPanel")->SetVisible(true);
  viewBar->SetFocus();
}

// Takes the top line from the bar, not from the list that was touched. Events are suppressed
// because clearing the highlight could otherwise call this again.
void SortDialog::AlignView() {
  HelperFlags.EventsSuppressed = -1;
  for (int c = 1; c <= 5; ++c) {
    viewLists[static_cast<std::size_t>(c)]->SetTopIndex(viewBar->Value());
    viewLists[static_cast<std::size_t>(c)]->SetListIndex(-1);
  }
  HelperFlags.EventsSuppressed = 0;
  viewBar->SetFocus();
}

// The main drawing gets a restore copy and is marked unsaved, while a tooling session closes its
// change with EndChange. The dialog closes whether or not the order could be applied.
void SortDialog::Accept() {
  if (ApplyToolOrder(s, list)) {
    if (turret) {
      SaveRestoreCopy();
      Drawing.DrawingSaved = 0;
    } else {
      EndChange(s);
    }
  } else if (workfiles::LastSaveSucceeded()) {
    // The order, not its checkpoint, could not be written: said once.
    Warn("Disk Error !");
  }
  form.Unload();
}

// Brings back the turret selection but not the files: what Save Turret or Save Stations has
// written stays on disk.
void SortDialog::Cancel() {
  Drawing.TurretSelection = savedSelection;
  form.Unload();
}

// The form is loaded before the data, since Load fills its controls. The dialog lives on this
// function's stack, and its handlers point to it, so it must outlast the modal display.
void ShowSortDialog(EditSession& s) {
  SortDialog dialog(s);
  dialog.form.Load();
  if (!dialog.Load()) {
    // Unloading before the message runs the unload handler's clean-up, even though the form was
    // not shown.
    dialog.form.Unload();
    Warn(&s == &MainSession ? "No Valid Tools in Current Job !" : "No Valid Tools in Current Entity !");
    return;
  }
  dialog.form.ShowModal();
}

void ShowSortForm() { ShowSortDialog(MainSession); }
