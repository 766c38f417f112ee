// Message boxes and standard dialogs through one seam; Qt's dialogs by
// default.

#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>

#include "platform/detail/Native.h"

namespace platform {

using detail::FromQt;
using detail::ToQt;

namespace {

// Turns the program's style and answer numbers into Qt's dialogs and back, behind a replaceable
// UserDialogs. The free functions at the end ask CurrentDialogs on each call, which gives the
// installed object or else the one QtDialogs. The table of button sets drives message boxes:
// ButtonsOf finds the row for a style, and the buttons shown, the default and the Esc answer are
// all read from that row. The Qt dialogs write to the caller's variables only once the person has
// accepted.
struct ButtonSet {
  int style;
  int answers[3];  // in the order shown; 0 past the end
};

constexpr ButtonSet kButtonSets[] = {
    {MsgOkOnly, {AnswerOk, 0, 0}},
    {MsgOkCancel, {AnswerOk, AnswerCancel, 0}},
    {MsgYesNoCancel, {AnswerYes, AnswerNo, AnswerCancel}},
    {MsgYesNo, {AnswerYes, AnswerNo, 0}},
};

// Only the low three bits choose the set: style 35 is 3 + 32, and 35 & 7 gives 3, the Yes, No,
// Cancel row. A value with no row, such as 2 or 5, falls back to OK alone.
const ButtonSet& ButtonsOf(int style) {
  for (const auto& set : kButtonSets)
    if (set.style == (style & MsgButtonsMask)) return set;
  return kButtonSets[0];
}

QMessageBox::StandardButton QtButton(int answer) {
  switch (answer) {
    case AnswerOk: return QMessageBox::Ok;
    case AnswerCancel: return QMessageBox::Cancel;
    case AnswerYes: return QMessageBox::Yes;
    case AnswerNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

// A button outside the three named here counts as Cancel, so the caller gets one of the four
// answers in each case.
int AnswerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return AnswerOk;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    default: return AnswerCancel;
  }
}

// Qt takes all filters as one string and splits it at each double semicolon.
QString FilterText(const std::vector<std::string>& filters) {
  QStringList list;
  for (const auto& f : filters) list << ToQt(f);
  return list.join(";;");
}

// The window that was active when a standard dialog opened, and the
// widget in it that had the focus: both get it back when the dialog
// closes, so that the keys go on where they went before (a window
// manager may leave no window active at all).
class FocusKeeper {
 public:
  // Read before the dialog is shown, since the dialog then becomes the active window itself. Each
  // method declares its keeper first, so it is destroyed last, after the dialog object is gone.
  FocusKeeper() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
  ~FocusKeeper() {
    if (!window_ || !window_->isVisible()) return;
    window_->activateWindow();
    // The widget may have been hidden or moved to another window while the dialog was open; the
    // focus then stays where activating the window put it.
    if (focus_ && focus_->isVisible() && focus_->window() == window_) focus_->setFocus(Qt::ActiveWindowFocusReason);
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  // QPointer turns null when its widget is deleted, which can happen while the dialog runs its
  // event loop; the destructor tests for that.
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

class QtDialogs : public UserDialogs {
 public:
  int MessageBox(const std::string& text, int style, const std::string& title) override {
    const FocusKeeper keeper;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ToQt(title));
    box.setText(ToQt(text));
    // The icon is one value in a bit field, not a set of flags: 16 and 32 together make 48, the
    // warning. A style without an icon leaves the box without one.
    switch (style & MsgIconMask) {
      case MsgCritical: box.setIcon(QMessageBox::Critical); break;
      case MsgQuestion: box.setIcon(QMessageBox::Question); break;
      case MsgWarning: box.setIcon(QMessageBox::Warning); break;
      case MsgInformation: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    const ButtonSet& set = ButtonsOf(style);
    QMessageBox::StandardButtons buttons;
    for (int a : set.answers)
      if (a) buttons |= QtButton(a);
    // The buttons must be in the box before the default and Esc buttons are set, as Qt looks both
    // up among those present.
    box.setStandardButtons(buttons);
    box.setDefaultButton(QtButton(DefaultAnswer(style)));
    // Esc gives Cancel where there is one, else the only or the last button.
    int escape = set.answers[0];
    // The last entry that is not 0 wins. Cancel stands last in the rows that have it; for Yes and
    // No, Esc answers No.
    for (int a : set.answers)
      if (a) escape = a;
    box.setEscapeButton(QtButton(escape));
    // A short message still leaves its title bar room for the whole title
    // (an icon lays the box out anew, so this comes last).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(detail::TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                    grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    box.exec();
    auto* clicked = box.clickedButton();
    // A box that ended without a click answers as Esc would.
    if (!clicked) return escape;
    return AnswerOf(box.standardButton(clicked));
  }
  void Beep() override { QApplication::beep(); }
  bool OpenFile(const FileDialogRequest& r, std::string& path) override {
    const FocusKeeper keeper;
    // Qt opens in the folder, and with a file name added also proposes that name. An empty result
    // means cancelled, and path keeps its value.
    const QString chosen = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), ToQt(r.title),
        ToQt(r.fileName.empty() ? r.folder : r.folder + "/" + r.fileName), FilterText(r.filters));
    if (chosen.isEmpty()) return false;
    path = FromQt(chosen);
    return true;
  }
  bool SaveFile(const FileDialogRequest& r, std::string& path) override {
    const FocusKeeper keeper;
    // Qt itself asks before an existing file is chosen, as its option against that is not passed.
    const QString chosen = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), ToQt(r.title),
        ToQt(r.fileName.empty() ? r.folder : r.folder + "/" + r.fileName), FilterText(r.filters));
    if (chosen.isEmpty()) return false;
    path = FromQt(chosen);
    return true;
  }
  bool ChooseColour(long& colour) override {
    const FocusKeeper keeper;
    const QColor chosen = QColorDialog::getColor(detail::ColourFromLong(colour),
                                                 QApplication::activeWindow(), "Strovane");
    // Qt returns an invalid colour on cancel; converting it would replace the caller's colour.
    if (!chosen.isValid()) return false;
    colour = detail::LongFromColour(chosen);
    return true;
  }
  bool PrinterSetup(PrinterChoice& choice) override {
    const FocusKeeper keeper;
    QPrinter printer;
    if (!choice.printerName.empty()) printer.setPrinterName(ToQt(choice.printerName));
    // A file name that is not empty turns the output from the printer to that file, so an empty
    // one is not passed on.
    if (!choice.outputFile.empty()) printer.setOutputFileName(ToQt(choice.outputFile));
    printer.setPageOrientation(choice.orientation == OrientationLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setCopyCount(choice.copies);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog has changed the printer object, so the whole choice is read back from it, the
    // file name included.
    choice.printerName = FromQt(printer.printerName());
    choice.outputFile = FromQt(printer.outputFileName());
    choice.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                             ? OrientationLandscape
                             : OrientationPortrait;
    choice.copies = printer.copyCount();
    return true;
  }
  bool InputText(const std::string& prompt, const std::string& title, std::string& text) override {
    const FocusKeeper keeper;
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), ToQt(title),
                                                 ToQt(prompt), QLineEdit::Normal, ToQt(text), &ok);
    // The flag tells a cancel from an empty text that was accepted, which is a valid answer.
    if (!ok) return false;
    text = FromQt(answer);
    return true;
  }
};

QtDialogs& Defaults() {
  static QtDialogs dialogs;
  return dialogs;
}

// Hands out the pointer itself by reference, so that SetUserDialogs can assign to it; null stands
// for Qt's dialogs.
UserDialogs*& Installed() {
  static UserDialogs* installed = nullptr;
  return installed;
}

}  // namespace

// Style 260 is 4 + 256: 256 / 256 gives 1, so the answer is No. Style 516 asks for a third button
// that Yes and No lack, and falls back to Yes. The test for more than 2 comes first, as 768 gives
// 3, past the end of answers.
int DefaultAnswer(int style) {
  const ButtonSet& set = ButtonsOf(style);
  int which = (style & MsgDefaultMask) / MsgDefaultButton2;  // 0, 1 or 2
  if (which > 2 || !set.answers[which]) which = 0;
  return set.answers[which];
}

// The result is null while Qt's dialogs are in use, so passing it back later restores just what
// was there. The object must live as long as it is installed.
UserDialogs* SetUserDialogs(UserDialogs* dialogs) {
  UserDialogs* before = Installed();
  Installed() = dialogs;
  return before;
}

UserDialogs& CurrentDialogs() { return Installed() ? *Installed() : Defaults(); }

int MsgBox(const std::string& text, int style, const std::string& title) {
  return CurrentDialogs().MessageBox(text, style, title);
}
void Beep() { CurrentDialogs().Beep(); }
bool ShowOpenDialog(const FileDialogRequest& request, std::string& path) {
  return CurrentDialogs().OpenFile(request, path);
}
bool ShowSaveDialog(const FileDialogRequest& request, std::string& path) {
  return CurrentDialogs().SaveFile(request, path);
}
bool ShowColourDialog(long& colour) { return CurrentDialogs().ChooseColour(colour); }
bool ShowPrinterSetup(PrinterChoice& choice) { return CurrentDialogs().PrinterSetup(choice); }
// The seam takes the title before the text, the other way round from here.
bool InputBox(const std::string& prompt, std::string& text, const std::string& title) {
  return CurrentDialogs().InputText(prompt, title, text);
}

}  // namespace platform
