// The tooling mark dialog: the drawing's tools in three columns (shape,
// size or description, angle) with the rows of untooled geometry and of the
// profile head, and Ok marking or unmarking the entities of the chosen
// tools.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/Marking.h"
#include "platform/Dialogs.h"

using core::EntityRecord;

namespace {

// Rows the lists show at once, which sets the scroll range in BuildList: with 20 rows the last
// useful top row is 20 - 17 = 3. The list height of 3390 is set in BuildMarkTable, so the two have
// to be changed together.
constexpr int kRowsShown = 17;
// Item data of the "Untooled" row. Tool rows carry their index in ToolList there, which starts at
// 0 for the profile head, so a negative number cannot be mistaken for a tool.
constexpr long kUntooledRow = -999;

// Half-open range: 20 to 39 count, 40 does not. Such a tool shows "idx" in the angle column
// instead of its angle.
bool IsAutoIndexType(std::int16_t type) { return type >= 20 && type < 40; }

// Sizes are held in millimetres and converted only for show: 12.7 becomes 0.5 in inch units. The
// rounding to three places keeps the tail of the division out of the text.
std::string Size(float mm) {
  return Machine.InchUnits != 0 ? core::FormatValue(core::RoundTo(mm / 25.4, 3), -1) : core::FormatValue(mm, -1);
}

std::string Upper(std::string t) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}
// Cuts blanks at both ends but keeps inner ones, so " ab c " gives "AB C". A text of blanks alone
// gives an empty string, so it compares equal to an empty one.
std::string TrimmedUpper(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return Upper(t.substr(a, t.find_last_not_of(' ') - a + 1));
}

// Decides whether a record was made with the tool of a list row. For letter "U" the shape text of
// the record stands in for the sizes, compared without regard to case or outer blanks, and the
// angle is not looked at.
bool MatchesEntry(const EntityRecord& r, const ToolInUseEntry& e) {
  const core::ToolingBlock& t = r.Tool;
  if (t.Letter == "U") {
    return TrimmedUpper(r.Text.Str()) == TrimmedUpper(e.ShapeText) && t.Letter == e.Letter &&
           t.Description == e.Name && t.StationNumber == e.Station;
  }
  // Sizes and angle are compared exactly, without a tolerance. One tool used at two angles
  // therefore matches two different rows, and marking one row leaves the entities of the other
  // alone.
  for (int k = 1; k <= 4; ++k)
    if (t.Sizes[k] != e.Sizes[k]) return false;
  return t.ToolAngle == e.ToolAngle && t.Description == e.Name && t.Letter == e.Letter &&
         t.StationNumber == e.Station;
}

// Names the kinds the "Untooled" row can take; a kind that is not listed is never marked through
// it, even without a tool. The undefined and custom shapes count in the main window alone.
bool UntooledKind(std::int16_t type, bool main) {
  switch (type) {
    case core::TypeMove:
    case core::TypeLineProfile:
    case core::TypeArcProfile:
    case core::TypeCircle:
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRadRect:
    case core::TypeRectangle:
    case core::TypePunch:
    case core::TypeLinePattern:
    case core::TypeGridPattern:
    case core::TypeArcPattern: return true;
    case core::TypeUndefinedShape:
    case core::TypeCustomShape: return main;
    default: return false;
  }
}

}  // namespace

// Turns a tool letter and its sizes into the two texts of a row. Shape words are padded to ten
// characters, and sizes are counted from 1: letter E with 40, 20 and 5 in places 1, 2 and 4
// follows the pattern 40x20r5.
void ToolRowTexts(const core::FixedText<1>& letterText, const core::OneBased<float, 4>& sizes,
                  const std::string& description, std::string& shape, std::string& size) {
  const auto s = [&](int k) { return Size(sizes[k]); };
  const char letter = letterText.chars[0];
  switch (letter) {
    case 'A': shape = "Diameter  "; size = s(1); break;
    case 'B': shape = "Square    "; size = s(1); break;
    case 'C': shape = "Rad-Square"; size = s(1) + "r" + s(4); break;
    case 'D': shape = "Rectangle "; size = s(1) + "x" + s(2); break;
    case 'E': shape = "Rad-Rect  "; size = s(1) + "x" + s(2) + "r" + s(4); break;
    case 'F': shape = "Obround   "; size = s(1) + "x" + s(2); break;
    case 'G': shape = "Single-D  "; size = s(1) + "x" + s(2); break;
    case 'H': shape = "Double-D  "; size = s(1) + "x" + s(2); break;
    case 'I': shape = "Cannon-D  "; size = s(1) + "x" + s(2); break;
    case 'J': shape = "Hexagon   "; size = s(1); break;
    // The third size may be negative; its sign is dropped for show only, as MatchesEntry still
    // compares the signed value.
    case 'K': shape = "Keyway    "; size = s(1) + "x" + s(2) + "w" + Size(std::fabs(sizes[3])); break;
    case 'L': shape = "Louvre    "; size = s(1) + "x" + s(2); break;
    case 'M': shape = "Cruciform "; size = s(1) + "w" + s(3) + "r" + s(4); break;
    case 'S': shape = "Special   "; size = description; break;
    case 'U': shape = "Associated"; size = description; break;
    // Letters without a shape word (the slitting tools) show the letter
    // and the description.
    default: shape = std::string(1, letter) + std::string(9, ' '); size = description; break;
  }
}

platform::VScrollBar& BuildMarkTable(platform::Form& form, platform::Frame& frame, const char* listName,
                                     const char* barName, const std::vector<int>& widths,
                                     std::vector<platform::ListBox*>& lists, platform::Panel*& buttons,
                                     const std::function<void(int)>& sync, const std::function<void()>& accept) {
  int left = 60;
  // Slot 0 stays null so that a column's number is also its index. Code that walks this vector has
  // to start at 1 or skip the null, as MirrorTableRow does.
  lists.assign(widths.size() + 1, nullptr);
  for (int c = 1; c <= static_cast<int>(widths.size()); ++c) {
    auto& list = frame.Add<platform::ListBox>(listName, c);
    const int width = widths[static_cast<std::size_t>(c) - 1];
    list.Move(left, 240, width, 3390);
    list.SetMultiSelect(1);
    // Tab stops at the second column alone, so for the keyboard the columns behave as one list.
    list.SetTabStop(c == 2);
    left += width;
    // The handlers hold copies of sync and accept, because the parameters are references that may
    // end with this call while the controls live on. The move handler acts with a button down, so
    // a selection dragged over several rows is followed too.
    list.Click = [sync, c] { sync(c); };
    list.MouseDown = [sync, c](int, int, double, double) { sync(c); };
    list.MouseMove = [sync, c](int button, int, double, double) {
      if (button != 0) sync(c);
    };
    // The row is mirrored before accepting, since Accept reads the selection from the second
    // column, whichever column was clicked.
    list.DblClick = [sync, accept, c] {
      sync(c);
      accept();
    };
    lists[static_cast<std::size_t>(c)] = &list;
  }
  auto& bar = frame.Add<platform::VScrollBar>(barName);
  bar.Move(left, 240, 255, 3390);
  // The vector is captured by copy: it belongs to the caller, whose own copy is a local that is
  // gone when the bar is moved.
  bar.Change = [&bar, lists] {
    for (std::size_t c = 1; c < lists.size(); ++c) lists[c]->SetTopIndex(bar.Value());
  };
  buttons = &form.Add<platform::Panel>("BttnPanel");
  buttons->Move(120, 3840, 2400, 540);
  buttons->SetCaption("");
  buttons->SetVisible(false);
  auto& ok = buttons->Add<platform::CommandButton>("InptOk");
  ok.Move(60, 90, 1080, 360);
  ok.SetCaption("Ok");
  ok.Click = accept;
  auto& cancel = buttons->Add<platform::CommandButton>("InptCncl");
  cancel.Move(1260, 90, 1080, 360);
  cancel.SetCaption("Cancel");
  cancel.Click = [&form] { form.Unload(); };
  return bar;
}

// Copies the current row and its selected state from one column to the others. The column number
// is an index into the vector passed in, so it counts from 0 when that vector has no empty first
// slot.
void MirrorTableRow(const std::vector<platform::ListBox*>& columns, int column, platform::ListBox& reference,
                    platform::ScrollBar& bar) {
  platform::ListBox& from = *columns[static_cast<std::size_t>(column)];
  const int row = from.ListIndex();
  if (row < 0) return;
  const bool on = from.Selected(row);
  for (platform::ListBox* l : columns) {
    if (l == nullptr) continue;
    if (l->ListIndex() != row) l->SetListIndex(row);
    if (l->Selected(row) != on) l->SetSelected(row, on);
  }
  // The top row is held to the bar's maximum, which may be smaller than what the list reports.
  bar.SetValue(std::min(reference.TopIndex(), bar.Max()));
}

// The session's address decides between the main and the tooling window, and with it the form's
// name and widths. The handlers capture this, so the dialog must stay at one address while its
// form lives.
ToolMarkDialog::ToolMarkDialog(EditSession& session)
    : s(session), main(&session == &MainSession), form(main ? "ToolMark" : "IToolMark") {
  form.SetCaption("Tooling Mark");
  const int width2 = main ? 4200 : 2400;
  form.SetClientSize(1500 + width2 + 1200 + 600, 4560);
  frame = &form.Add<platform::Frame>("LayFrame");
  frame->Move(120, 60, 1500 + width2 + 1200 + 360, 3720);
  frame->SetCaption(main ? "  Shape" + std::string(36, ' ') + "Size / Description" + std::string(40, ' ') + "Angle "
                         : "  Shape" + std::string(14, ' ') + "Size / Description" + std::string(12, ' ') + "Angle ");
  frame->SetVisible(false);
  std::vector<platform::ListBox*> columns;
  bar = &BuildMarkTable(form, *frame, "LayList", "LayBar", {1500, width2, 1200}, columns, buttons,
                        [this](int c) { SyncRow(c); }, [this] { Accept(); });
  for (int c = 1; c <= 3; ++c) lists[static_cast<std::size_t>(c)] = columns[static_cast<std::size_t>(c)];
  form.LoadEvent = [this] { BuildList(); };
  form.Activate = [this] { FirstFocus(); };
  form.UnloadEvent = [this](int&) { activated = false; };
}

void ToolMarkDialog::BuildList() {
  // While filling is set, SyncRow ignores the events that adding rows and setting the list index
  // can raise. It is cleared as the last step, after the index has been set.
  filling = true;
  // The dialog's own list of the work file: the turret stations' free
  // places, which the tooling dialogs count on, stay as they are.
  const auto stations = Stations.StationTable;
  ToolList.assign(main ? 121 : 61, ToolInUseEntry{});
  BuildToolsInUse(main ? kMainDrawing : kToolingDrawing, s.RecordCount, ToolList, 0, false);
  Stations.StationTable = stations;
  for (int c = 1; c <= 3; ++c) lists[static_cast<std::size_t>(c)]->Clear();
  // Adds one item to each column, so row numbers agree across them. The item data sits on the
  // second column alone, and Accept looks for it there.
  const auto addRow = [this](const std::string& a, const std::string& b, const std::string& c, long data) {
    lists[1]->AddItem(a);
    lists[2]->AddItem(b);
    lists[2]->SetItemData(lists[2]->NewIndex(), data);
    lists[3]->AddItem(c);
  };
  addRow("Untooled", "Geometry", "", kUntooledRow);
  if (!ToolList.empty() && ToolList[0].Letter == "P" && Machine.ProfilerPresent != 0)
    addRow("Profiler  ", Material.DefaultProfileTool.Description.Trimmed(), "", 0);
  for (std::size_t n = 1; n < ToolList.size(); ++n) {
    const ToolInUseEntry& e = ToolList[n];
    // The list ends at the first free entry. A tool in use is listed also
    // when no library record is its own (a second angle of one library
    // tool, a tool the present library lacks): its entities are marked all
    // the same.
    if (e.Letter == " ") break;
    std::string shape, size;
    ToolRowTexts(e.Letter, e.Sizes, e.Name.Trimmed(), shape, size);
    addRow(shape, size, IsAutoIndexType(e.StationType) ? "idx" : core::FormatValue(e.ToolAngle, -1),
           static_cast<long>(n));
  }
  // With 17 rows or fewer the range is 0 to 0; the max keeps it from going negative.
  bar->SetRange(0, std::max(0, lists[2]->ListCount() - kRowsShown));
  for (int c = 1; c <= 3; ++c) lists[static_cast<std::size_t>(c)]->SetListIndex(0);
  filling = false;
}

void ToolMarkDialog::FirstFocus() {
  if (activated) return;
  activated = true;
  // The mode comes from the caption, which ShowToolMark sets after construction, so it cannot be
  // read in the constructor. Case counts: a caption with "Un" in it unmarks, so rewording captions
  // can change what Ok does.
  UnmarkMode = form.Caption().find("Un") != std::string::npos ? -1 : 0;
  frame->SetVisible(true);
  buttons->SetVisible(true);
  form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
  form.SetCancelButton(form.Get<platform::CommandButton>("InptCncl"));
  lists[2]->SetFocus();
}

void ToolMarkDialog::SyncRow(int column) {
  if (filling || HelperFlags.EventsSuppressed != 0) return;
  filling = true;
  MirrorTableRow({lists[1], lists[2], lists[3]}, column - 1, *lists[2], *bar);
  filling = false;
  lists[2]->SetFocus();
}

void ToolMarkDialog::Accept() {
  // Makes sure UnmarkMode has been read from the caption even if Ok comes before the first
  // activation; a second call returns at once.
  FirstFocus();
  bool untooled = false;
  std::vector<std::size_t> picked;
  for (int row = 0; row < lists[2]->ListCount(); ++row) {
    if (!lists[2]->Selected(row)) continue;
    const long data = lists[2]->ItemData(row);
    if (data == kUntooledRow) untooled = true;
    else picked.push_back(static_cast<std::size_t>(data));
  }
  if (untooled || !picked.empty()) {
    platform::SetBusyCursor(form, true);
    RunMarkPass(s, UnmarkMode, 3, [&](const EntityRecord& r) {
      if (r.Type >= 300) return false;
      // A rectangle tooled with both a main and a pierce tool is passed over, unless its tool
      // letter is U or P, so no row of this list marks or unmarks it.
      const bool twoTools = r.Type == core::TypeRectangle && r.Tool.Tooled != 0 && r.Pierce.Tooled != 0 &&
                            !(r.Tool.Letter == "U") && !(r.Tool.Letter == "P");
      if (twoTools) return false;
      // A record without a tool is settled here and never compared with the picked tools; picking
      // tools and "Untooled" together takes both groups.
      if (r.Tool.Tooled == 0) return untooled && UntooledKind(r.Type, main);
      for (std::size_t e : picked)
        if (e < ToolList.size() && MatchesEntry(r, ToolList[e])) return true;
      return false;
    });
    platform::SetBusyCursor(form, false);
  }
  form.Unload();
}

void ShowToolMark(EditSession& s, const std::string& caption) {
  ToolMarkDialog dialog(s);
  // The caption has to be in place before the form is first activated, as FirstFocus reads the
  // mode from it.
  dialog.form.SetCaption(caption);
  dialog.form.Load();
  dialog.form.ShowModal();
}

void ShowToolMark(const std::string& caption) { ShowToolMark(MainSession, caption); }
