// The layout order dialog ("MPLayout", caption "Multipart Layout", modal):
// one row per line of the layout order in six columns (tool type, sizes,
// angle, start corner, end corner, direction); a tool is moved earlier or
// later, its start corner and sweep direction chosen, and the Y slitting
// switched to slitting towards the clamps. Ok writes the file back and sets
// the auto-cut mode; Cancel changes nothing.

#include <string>
#include <vector>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"

namespace {

constexpr int kColumns = 6;
constexpr int kShownRows = 22;

// Works on a copy of the layout: Show reads the file into lines, Load turns them into rows and
// cells, and the handlers change rows and redraw what they touched. Handlers find the chosen tool
// by its list index, so all six lists must keep the same selection.
class LayoutDialog {
 public:
  platform::Form form{"MPLayout"};

  // lines, rows and cells run in parallel: entry k of each is the same tool. A reorder has to swap
  // all three, because Cells reads lines[k] and rows[k] together while Ok writes from rows alone.
  std::vector<LayoutLine> lines;
  std::vector<LayoutRow> rows;
  std::vector<std::array<std::string, kColumns + 1>> cells;
  int nx = 0, ny = 0;
  bool autoCut = false;
  PassFlags flags;
  // Rows of the X and Y slitting lines, -1 when the layout has none. A reorder makes them stale
  // until FindSlitRows runs.
  int xRow = -1, yRow = -1;

  LayoutDialog() { Build(); }

  template <class T>
  T& Get(const char* name, int index = -1) {
    return *form.Get<T>(name, index);
  }
  platform::ListBox& List(int i) { return Get<platform::ListBox>("LayList", i); }
  platform::ComboBox& Corner() { return Get<platform::ComboBox>("SweepCorner"); }
  platform::CheckBox& Clamps() { return Get<platform::CheckBox>("SlityClamps"); }

  void Build() {
    form.SetCaption("Multipart Layout");
    auto& frame = form.Add<platform::Frame>("LayFrame");
    frame.Move(120, 120, 7800, 5370);
    static const int kWidths[] = {0, 1500, 1800, 900, 900, 900, 600};
    // Each column under its heading.
    static const char* kHeadings[] = {"", "Tool", "Size", "Angle", "Start", "End", "Sweep"};
    int left = 120;
    for (int i = 1; i <= kColumns; ++i) {
      auto& heading = frame.Add<platform::Label>("LayHeading", i);
      heading.Move(left, 240, kWidths[i], 255);
      heading.SetCaption(kHeadings[i]);
      auto& list = frame.Add<platform::ListBox>("LayList", i);
      list.Move(left, 510, kWidths[i], 4740);
      left += kWidths[i] + 30;
      list.Click = [this, i] {
        if (HelperFlags.EventsSuppressed == 0) SelectRow(List(i).ListIndex());
      };
      list.DblClick = [this, i] { SelectRow(List(i).ListIndex()); };
    }
    auto& bar = frame.Add<platform::VScrollBar>("LayBar");
    bar.Move(left, 510, 255, 4740);
    // The right column is wide enough for its longest caption, "Sweep
    // Direction", and the longest corner name, "Bottom Right".
    constexpr int kSide = 2100;
    constexpr int kInner = kSide - 120;
    auto& prior = form.Add<platform::Frame>("PriorFrame");
    prior.Move(8040, 120, kSide, 900);
    prior.SetCaption(" Priority ");
    auto& spin = prior.Add<platform::SpinButton>("PriorSpin");
    spin.Move((kSide - 300) / 2, 300, 300, 480);
    spin.UpClick = [this] { MoveRow(-1); };
    spin.DownClick = [this] { MoveRow(+1); };
    auto& sweep = form.Add<platform::Frame>("SweepFrame");
    sweep.Move(8040, 1140, kSide, 2700);
    auto& label = sweep.Add<platform::Label>("SweepLabel");
    label.Move(60, 240, kInner, 255);
    label.SetCaption("Initial Corner");
    auto& corner = sweep.Add<platform::ComboBox>("SweepCorner");
    corner.Move(60, 540, kInner, 315);
    corner.Click = [this] { CornerChosen(); };
    auto& panel = sweep.Add<platform::Panel>("DirectionPanel");
    panel.Move(60, 960, kInner, 900);
    auto& dirLabel = panel.Add<platform::Label>("DirectionLabel");
    dirLabel.Move(0, 0, kInner, 255);
    dirLabel.SetCaption("Sweep Direction");
    for (int d = 0; d <= 1; ++d) {
      auto& option = panel.Add<platform::OptionButton>("SweepDirection", d);
      option.Move(60 + d * 660, 330, 600, 300);
      option.SetCaption(d == 0 ? "X" : "Y");
      option.Click = [this, d] { DirectionChosen(d); };
    }
    auto& clamps = sweep.Add<platform::CheckBox>("SlityClamps");
    clamps.Move(60, 1980, kInner, 300);
    clamps.SetCaption("Towards Clamps ");
    clamps.Click = [this] {
      if (HelperFlags.EventsSuppressed == 0) ClampsStep();
    };
    auto& buttons = form.Add<platform::Panel>("BttnPanel");
    buttons.Move(8040, 4470, kSide, 1020);
    auto& ok = buttons.Add<platform::CommandButton>("LayoutOk");
    ok.Move((kSide - 1260) / 2, 60, 1260, 375);
    ok.SetCaption("Ok");
    ok.Click = [this] { Ok(); };
    auto& cancel = buttons.Add<platform::CommandButton>("LayoutCncl");
    cancel.Move((kSide - 1260) / 2, 540, 1260, 375);
    cancel.SetCaption("Cancel");
    cancel.Click = [this] {
      HelperFlags.CancelFlag = -1;
      form.Unload();
    };
    form.QueryUnload = [this](int&, int mode) {
      if (mode == platform::UnloadByUser) HelperFlags.CancelFlag = -1;
    };
    form.SetClientSize(8040 + kSide + 120, 5610);
    form.LoadEvent = [this] { Load(); };
  }

  // Corners are stored as codes but named by list index, so with quadrant code 1 a start of 0
  // reads BL instead of TL. Letters U and P show no angle.
  std::array<std::string, kColumns + 1> Cells(std::size_t k) const {
    const LayoutLine& line = lines[k];
    const LayoutRow& row = rows[k];
    std::array<std::string, kColumns + 1> c;
    c[1] = LayoutTypeName(line.Letter);
    c[2] = LayoutSizeText(line, Machine.InchUnits != 0);
    c[3] = (line.Letter == "U" || line.Letter == "P") ? "" : line.AngleText;
    c[4] = CornerShortName(CornerListIndex(row.Start, Machine.Quadrant));
    c[5] = CornerShortName(CornerListIndex(row.End, Machine.Quadrant));
    c[6] = DirectionLetter(row.Direction);
    return c;
  }

  // Goes by the first character of the line text, which is the tool letter, in either case. If a
  // letter occurs twice, the last row counts. LineText holds at least its commas, so [0] is valid.
  void FindSlitRows() {
    xRow = yRow = -1;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(rows[k].LineText[0])));
      if (first == 'X') xRow = static_cast<int>(k);
      if (first == 'Y') yRow = static_cast<int>(k);
    }
  }

  void Fill() {
    for (int i = 1; i <= kColumns; ++i) List(i).Clear();
    for (std::size_t k = 0; k < rows.size(); ++k) {
      cells[k] = Cells(k);
      for (int i = 1; i <= kColumns; ++i) List(i).AddItem(cells[k][static_cast<std::size_t>(i)]);
    }
  }

  // Works out the end corner again after a change of start or direction and redraws columns 4 to
  // 6, which depend on them. The neighbours are left alone: the chain made in Load is not rebuilt
  // after an edit.
  void RemakeRow(std::size_t k) {
    rows[k].End = PassEndCorner(nx, ny, rows[k].Start, rows[k].Direction, rows[k].Letter, flags);
    cells[k] = Cells(k);
    for (int i = 4; i <= kColumns; ++i) List(i).SetList(static_cast<int>(k), cells[k][static_cast<std::size_t>(i)]);
  }

  int Selected() { return List(2).ListIndex(); }

  // The order matters: the flags come before the rows because they decide the end corners, and the
  // chain before the cells that show it. rows[0] is used without a test, relying on Show to turn
  // back an empty layout.
  void Load() {
    HelperFlags.EventsSuppressed = 0;
    const core::EntityRecord& m = Command.CurrentEntity;
    nx = m.IntParams[1];
    ny = m.IntParams[2];
    const std::int16_t mode = m.IntParams[4];
    // Modes 1 and 2 are auto-cut, 11 and 12 the same with slitting towards the clamps; Ok puts the
    // number together again from these parts.
    autoCut = mode == 1 || mode == 2 || mode == 11 || mode == 12;
    flags.Clamps = mode == 11 || mode == 12;
    flags.XSlitDiffers = SlitWidthDiffers(AutoCutLines[1].Tool, true, m.Params[4]);
    flags.YSlitDiffers = SlitWidthDiffers(AutoCutLines[2].Tool, false, m.Params[3]);
    rows.clear();
    for (const LayoutLine& line : lines) rows.push_back(RowOfLine(line, nx, ny, flags));
    ChainLayoutRows(rows, nx, ny, flags);
    cells.assign(rows.size(), {});
    Fill();
    auto& bar = Get<platform::VScrollBar>("LayBar");
    bar.SetRange(0, std::max(0, static_cast<int>(rows.size()) - kShownRows));
    bar.Change = [this, &bar] {
      for (int i = 1; i <= kColumns; ++i) List(i).SetTopIndex(bar.Value());
      FindSlitRows();
    };
    // Filling and setting the corner list must not look like a user's choice, or CornerChosen
    // would overwrite the start of row 0.
    HelperFlags.EventsSuppressed = -1;
    for (int i = 1; i <= kColumns; ++i) List(i).SetListIndex(0);
    Get<platform::Frame>("PriorFrame").SetEnabled(true);
    Corner().Clear();
    for (const char* c : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"}) Corner().AddItem(c);
    Corner().SetListIndex(CornerListIndex(rows[0].Start, Machine.Quadrant));
    if (autoCut) {
      Clamps().SetValue(flags.Clamps ? 1 : 0);
    } else {
      flags.Clamps = false;
      Clamps().SetValue(0);
    }
    HelperFlags.EventsSuppressed = 0;
    Get<platform::OptionButton>("SweepDirection", rows[0].Direction == 0 ? 0 : 1).SetValue(true);
    FindSlitRows();
    // Brings the Y row under the clamps rule at opening too, so that a chained start of 0 or 1
    // does not stand beside a ticked box.
    ClampsStep();
    form.SetDefaultButton(&Get<platform::CommandButton>("LayoutOk"));
    form.SetCancelButton(&Get<platform::CommandButton>("LayoutCncl"));
    Visibility(0);
  }

  // An ordinary tool gets corner and direction, X slitting the corner alone, Y slitting the corner
  // and the clamps box. A row outside the layout hides the sweep frame and disables the priority
  // frame. xRow and yRow must be current before the call.
  void Visibility(int row) {
    const bool inside = row >= 0 && row < static_cast<int>(rows.size());
    Get<platform::Frame>("PriorFrame").SetEnabled(inside);
    Get<platform::Frame>("SweepFrame").SetVisible(inside);
    Get<platform::Panel>("DirectionPanel").SetVisible(inside && row != xRow && row != yRow);
    Clamps().SetVisible(inside && row == yRow && row != xRow);
  }

  void SelectRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) {
      Visibility(row);
      return;
    }
    HelperFlags.EventsSuppressed = -1;
    for (int i = 1; i <= kColumns; ++i) List(i).SetListIndex(row);
    Get<platform::OptionButton>("SweepDirection", rows[static_cast<std::size_t>(row)].Direction == 0 ? 0 : 1)
        .SetValue(true);
    Corner().SetListIndex(CornerListIndex(rows[static_cast<std::size_t>(row)].Start, Machine.Quadrant));
    HelperFlags.EventsSuppressed = 0;
    FindSlitRows();
    Visibility(row);
  }

  void CornerChosen() {
    if (HelperFlags.EventsSuppressed != 0) return;
    const int k = Selected();
    if (k < 0 || k >= static_cast<int>(rows.size())) return;
    LayoutRow& row = rows[static_cast<std::size_t>(k)];
    // CornerListIndex is its own inverse, so the same call turns a list position into a code. With
    // quadrant code 1, "Top Left" (position 0) is stored as 2.
    row.Start = CornerListIndex(static_cast<std::int16_t>(Corner().ListIndex()), Machine.Quadrant);
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(row.LineText[0])));
    // Slitting towards the clamps starts at code 2 or 3. A choice of 0 or 1 is moved to the other
    // Y side in the same column, so 1 becomes 3, and the combo is set again to show it.
    if (first == 'Y' && flags.Clamps && (row.Start == 0 || row.Start == 1)) {
      row.Start = static_cast<std::int16_t>(row.Start + 2);
      HelperFlags.EventsSuppressed = -1;
      Corner().SetListIndex(CornerListIndex(row.Start, Machine.Quadrant));
      HelperFlags.EventsSuppressed = 0;
    }
    RemakeRow(static_cast<std::size_t>(k));
  }

  void DirectionChosen(int d) {
    if (HelperFlags.EventsSuppressed != 0) return;
    const int k = Selected();
    if (k < 0 || k >= static_cast<int>(rows.size())) return;
    rows[static_cast<std::size_t>(k)].Direction = static_cast<std::int16_t>(d);
    RemakeRow(static_cast<std::size_t>(k));
  }

  // Takes the box into the flags and fits the Y row to it: when ticked, an unset start becomes 3,
  // and 0 or 1 become 2 or 3. Clearing the box does not bring back the former start, but the end
  // corner is worked out again either way.
  void ClampsStep() {
    flags.Clamps = Clamps().Value() != 0;
    int y = -1;
    for (std::size_t k = 0; k < rows.size() && y < 0; ++k) {
      if (std::toupper(static_cast<unsigned char>(rows[k].LineText[0])) == 'Y') y = static_cast<int>(k);
    }
    if (y < 0) return;
    LayoutRow& row = rows[static_cast<std::size_t>(y)];
    if (flags.Clamps) {
      const bool moved = row.Start < 0 || row.Start == 0 || row.Start == 1;
      if (row.Start < 0) row.Start = 3;
      else if (row.Start == 0 || row.Start == 1) row.Start = static_cast<std::int16_t>(row.Start + 2);
      if (moved && Selected() == y) {
        HelperFlags.EventsSuppressed = -1;
        Corner().SetListIndex(CornerListIndex(row.Start, Machine.Quadrant));
        HelperFlags.EventsSuppressed = 0;
      }
    }
    row.Direction = 1;
    RemakeRow(static_cast<std::size_t>(y));
  }

  // Exchanges the selected row with its neighbour, earlier for -1 and later for +1, and keeps it
  // selected. At either end it does nothing. Corners travel with their tool and are not chained
  // anew.
  void MoveRow(int by) {
    const int k = Selected();
    const int to = k + by;
    if (k < 0 || to < 0 || to >= static_cast<int>(rows.size()) || k >= static_cast<int>(rows.size())) return;
    std::swap(rows[static_cast<std::size_t>(k)], rows[static_cast<std::size_t>(to)]);
    std::swap(lines[static_cast<std::size_t>(k)], lines[static_cast<std::size_t>(to)]);
    std::swap(cells[static_cast<std::size_t>(k)], cells[static_cast<std::size_t>(to)]);
    for (int i = 1; i <= kColumns; ++i) {
      List(i).SetList(k, cells[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
      List(i).SetList(to, cells[static_cast<std::size_t>(to)][static_cast<std::size_t>(i)]);
    }
    HelperFlags.EventsSuppressed = -1;
    for (int i = 1; i <= kColumns; ++i) List(i).SetListIndex(to);
    HelperFlags.EventsSuppressed = 0;
    FindSlitRows();
  }

  void Ok() {
    // Only the first row is fitted to a one-row or one-column grid, and this has to precede the
    // making of the lines.
    if (!rows.empty()) FitRowToGrid(rows[0], nx, ny);
    std::vector<std::string> out;
    for (const LayoutRow& row : rows) out.push_back(ConfirmedLayoutLine(row.LineText, row.Start, row.Direction));
    WriteLayoutFile(out);
    FindSlitRows();
    std::int16_t& mode = Command.CurrentEntity.IntParams[4];
    if (autoCut) {
      // The base is 2 when the Y slitting comes before the X slitting, else 1, and the clamps add
      // 10. With Y at row 3, X at row 5 and the box ticked, the mode is 12. A missing line counts
      // as row 0.
      mode = static_cast<std::int16_t>((std::max(yRow, 0) < std::max(xRow, 0) ? 2 : 1) + (Clamps().Value() != 0 ? 10 : 0));
    } else {
      mode = 0;
    }
    form.Unload();
  }

  // The file is read before the form opens because Load makes its rows from lines. With no usable
  // line the form stays closed and CancelFlag is set, just as Cancel would leave it.
  void Show() {
    lines = ReadLayoutFile(LayoutFilePath());
    if (lines.empty()) {
      platform::Beep();
      platform::MsgBox("No Valid Tooling !", platform::MsgOkOnly | platform::MsgWarning, "Strovane");
      HelperFlags.CancelFlag = -1;
      return;
    }
    form.ShowModal();
  }
};

// Built at first use and never deleted. The object must not move, because the handlers made in
// Build hold its address.
LayoutDialog& Dialog() {
  static LayoutDialog* dialog = new LayoutDialog();
  return *dialog;
}

}  // namespace

platform::Form& LayoutOrderForm() { return Dialog().form; }

void ShowLayoutOrder() { Dialog().Show(); }
