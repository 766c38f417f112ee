// Printing of the drawing under its setup-sheet heading, of the job's
// program listing and of its report, with the options of "Print.opt", and
// the print options dialog.

#include <algorithm>
#include <cmath>

#include "workfiles/CanvasRecords.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

namespace {

// Prints up to three documents for the current job, chosen by three on/off flags kept as one
// comma-separated line in a file of the program folder. PrintDrawing runs the job: it reads the
// flags, asks for a PDF name where one is needed, then prints the sheet, the program and the
// report in that order, and stops at the first failure. Each document ends with its own EndDoc and
// is judged by the printer's Failed state. The printer is one shared instance, so orientation and
// PDF output set here outlast a print unless they are set back. ShowPrintOptions edits the same
// flags through the same read and write pair.
std::string OptionsPath() { return platform::JoinPath(Config.ProgramDir, "Print.opt"); }

const char* const kNothingChosenToPrint =
    "Nothing Is Chosen To Print !\n\nTick The Drawing, The Program Or The Report In File > Print > Print Options.";

// The orientation asked once: a printer that does not confirm it is not
// asked again.
void SetOrientation(platform::Printer& printer, int orientation) {
  printer.SetOrientation(orientation);
}

// A listing that does not exist counts as success, so a job without a program or report file still
// finishes without an error.
bool PrintListing(platform::Printer& printer, const std::string& path) {
  if (!platform::FileExists(path)) return true;
  SetOrientation(printer, platform::OrientationPortrait);
  for (const std::string& line : platform::ReadLines(path)) printer.Print(line);
  printer.EndDoc();
  return !printer.Failed();
}

void PrintSheet(platform::Printer& printer) {
  if (printer.Orientation() != platform::OrientationLandscape) SetOrientation(printer, platform::OrientationLandscape);
  const double sheetX = Drawing.SheetX, sheetY = Drawing.SheetY;
  const double m = PrintMargin(sheetX, sheetY);
  const double w = sheetX + 2 * m, h = sheetY + 2 * m;
  // The scale height can be negative, as the quadrant 1 scale below makes it, so the page
  // proportion is taken from absolute values.
  const double a = std::abs(printer.ScaleWidth()) / std::abs(printer.ScaleHeight());
  double sw = 0, sh = 0;
  // The scale keeps the page's proportion and fits the tighter side. A 2000 x 1000 sheet has m =
  // 50, so w = 2100 and h = 1100, a ratio of about 1.91. On a page with a = 1.4 the width decides:
  // sw = 2100 and sh = 1500, and the spare 400 lies beyond the sheet in Y.
  if (w / h > a) {
    sw = w;
    sh = w / a;
  } else {
    sh = h;
    sw = h * a;
  }
  // In quadrant 1 the top edge is sh - m and the height is negative, so Y grows up the page.
  // Otherwise Y grows downwards from -m. Both put the sheet's origin one margin in from the page
  // edges.
  if (Machine.Quadrant == 1)
    printer.SetScale(-m, sh - m, sw, -sh);
  else
    printer.SetScale(-m, -m, sw, sh);

  printer.SetFontName("Times New Roman");
  // The heading starts at the scale's own corner, since after SetScale the page's top left is not
  // 0, 0.
  printer.SetCurrentX(printer.ScaleLeft());
  printer.SetCurrentY(printer.ScaleTop());
  printer.SetFontBold(true);
  printer.SetFontItalic(true);
  printer.SetFontUnderline(true);
  printer.TabTo(5);
  printer.PrintText("SETUP SHEET");
  printer.SetFontItalic(false);
  printer.SetFontUnderline(false);
  printer.TabTo(40);
  const std::string job = Drawing.JobName.empty() ? "untitled" : Drawing.JobName;
  printer.PrintText("PROGRAM : " + job);
  printer.TabTo(100);
  printer.PrintText("MACHINE : " + Machine.MachineName);
  printer.NewLine();
  printer.SetFontBold(false);

  printer.SetDrawStyle(platform::kStyleDashDot);
  printer.Box(0, 0, sheetX, sheetY, 0);
  printer.SetDrawStyle(platform::kStyleSolid);
  const double dx = MainSession.DatumOffsetX, dy = MainSession.DatumOffsetY;
  printer.Circle(dx, dy, 5, 0);
  printer.Line(dx - 5, dy, dx + 5, dy, 0);
  printer.Line(dx, dy - 5, dx, dy + 5, 0);

  // Stays on when this function returns; PrintDrawing clears it after the last document, whether
  // or not printing failed.
  View.PrintRenderActive = -1;
  BuildSheetTransform();
  // Record 1 is the header with the sheet size, so entities start at 2. They are drawn in record
  // order, and PopFlipRotate follows the drawing of its own record, never precedes it.
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r;
    if (!ReadMainRecord(n, r)) continue;
    DrawEntity(CanvasWindow::Main, n, r, 1);
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) PopFlipRotate(n, r);
  }
  printer.EndDoc();
}

// Text of only spaces and tabs gives an empty string, which ReadPrintOptions treats as a missing
// value.
std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

// A tenth of the shorter side, held between 10 and 50: 2000 x 300 gives 30, 80 x 60 gives 10 and
// 3000 x 1500 gives 50.
double PrintMargin(double sheetX, double sheetY) {
  return std::clamp(std::min(sheetX, sheetY) / 10.0, 10.0, 50.0);
}

// The flags are cleared first, so a false return leaves all three off. Only the first line counts,
// and values after the third are ignored.
bool ReadPrintOptions(PrintFlags& flags) {
  flags = PrintFlags{};
  const std::vector<std::string> lines = platform::ReadLines(OptionsPath());
  if (lines.empty()) return false;
  std::vector<int> values;
  std::string line = lines[0];
  std::size_t start = 0;
  // "-1, 0,-1" yields -1, 0 and -1: the blank is trimmed and the missing third comma ends the
  // loop. "1,,1" fails on its empty item, and "1,0" fails the count below.
  while (values.size() < 3) {
    const auto comma = line.find(',', start);
    const std::string item = Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (item.empty()) return false;
    values.push_back(std::atoi(item.c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() < 3) return false;
  flags.Drawing = values[0] != 0;
  flags.Program = values[1] != 0;
  flags.Report = values[2] != 0;
  return true;
}

// On is written as -1, but the reader accepts any number other than 0 as on.
bool WritePrintOptions(const PrintFlags& flags) {
  const auto v = [](bool on) { return std::string(on ? "-1" : "0"); };
  return platform::WriteLines(OptionsPath(), {v(flags.Drawing) + "," + v(flags.Program) + "," + v(flags.Report)});
}

void PrintDrawing() {
  PrintFlags flags;
  // If the options file exists but cannot be parsed, ok stays false: every print is skipped and
  // the run ends in the printer error warning.
  bool ok = ReadPrintOptions(flags);
  // Nothing chosen in Print Options (none kept yet, or all three off):
  // nothing prints, and the user is told why.
  if ((ok || !platform::FileExists(OptionsPath())) && !flags.Drawing && !flags.Program && !flags.Report) {
    platform::MsgBox(kNothingChosenToPrint, platform::MsgOkOnly | platform::MsgInformation, "Strovane");
    return;
  }
  SetBusy(true);
  platform::Printer& printer = platform::Printer::Instance();
  // Taken before any document changes the orientation, so that it can be put back at the end.
  const int original = printer.Orientation();
  // Without a printer, and with no file named in the set-up, each print
  // would land on one file of the home folder over the last one: the user
  // names it, in the job's folder with the drawing's name to start with.
  const bool askForFile = ok && (flags.Drawing || flags.Program || flags.Report) &&
                          platform::Printer::PrintsToPdf() && printer.Choice().outputFile.empty();
  if (askForFile) {
    platform::FileDialogRequest request;
    request.title = "Print Drawing";
    request.folder = platform::ResolvePath(Config.JobDir);
    request.fileName = (Drawing.JobName.empty() ? std::string("Drawing") : Drawing.JobName) + ".pdf";
    request.filters = {"PDF Files (*.pdf)"};
    std::string path;
    // Cancelling ends the command before anything is sent to the printer; only the busy state has
    // to be undone.
    if (!platform::ShowSaveDialog(request, path) || path.empty()) {
      SetBusy(false);
      return;
    }
    if (core::FileExtension(path).empty()) path += ".pdf";
    // Every exit after this point has to clear the name again, or later prints would go to the
    // same file.
    platform::Printer::SetPdfOutput(path);
  }
  // Earlier prints may already be listed, so the closing message starts after them: with 2 files
  // before and 4 now, entries 2 and 3 are named. When the user chose the file, the whole list is
  // named.
  const std::size_t filesBefore = askForFile ? 0 : printer.WrittenFiles().size();
  if (ok && flags.Drawing) {
    PrintSheet(printer);
    ok = !printer.Failed();
  }
  // No separator is added between folder and name, so JobDir must end with its own.
  const std::string stem = Config.JobDir + Drawing.JobName;
  if (ok && flags.Program) ok = PrintListing(printer, stem + ".prg");
  if (ok && flags.Report) ok = PrintListing(printer, stem + ".inf");
  View.PrintRenderActive = 0;
  SetBusy(false);
  if (!ok) {
    printer.KillDoc();
    if (askForFile) platform::Printer::SetPdfOutput("");
    Warn("Printer Error !");
    return;
  }
  SetOrientation(printer, original);
  // Pages that became PDF files (there is no printer, or the set-up asks
  // for a file) are not seen coming out anywhere: the user is told where
  // they went.
  const std::vector<std::string>& files = printer.WrittenFiles();
  if (files.size() > filesBefore) {
    std::string list;
    for (std::size_t i = filesBefore; i < files.size(); ++i) list += "\n" + platform::ResolvePath(files[i]);
    platform::MsgBox("The print has been written to :\n" + list, platform::MsgInformation);
  }
  // The next print asks again.
  if (askForFile) platform::Printer::SetPdfOutput("");
}

void ShowPrintOptions() {
  platform::Form form("PrntOpt");
  form.SetCaption("Print Options");
  form.SetClientSize(3000, 2100);
  auto& frame = form.Add<platform::Frame>("OptFrame");
  frame.Move(120, 60, 2760, 1260);
  frame.SetCaption("");
  static const char* kCaptions[] = {"", "Drawing : ", "Program : ", "Report : "};
  // Indexed from 1 like the captions; element 0 stays null and must not be used.
  platform::CheckBox* boxes[4] = {};
  for (int i = 1; i <= 3; ++i) {
    boxes[i] = &frame.Add<platform::CheckBox>("PrntFlag", i);
    boxes[i]->Move(240, 240 + (i - 1) * 330, 2000, 300);
    boxes[i]->SetCaption(kCaptions[i]);
  }
  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(120, 1440, 2760, 540);
  panel.SetCaption("");
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(120, 90, 1200, 375);
  ok.SetCaption("Ok");
  auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
  cancel.Move(1440, 90, 1200, 375);
  cancel.SetCaption("Cancel");
  // The read result can be ignored, because a failed read leaves all flags off and the boxes
  // unticked. The handlers capture locals by reference, so they must not run after this function
  // returns.
  form.LoadEvent = [&] {
    PrintFlags flags;
    ReadPrintOptions(flags);
    boxes[1]->SetValue(flags.Drawing ? 1 : 0);
    boxes[2]->SetValue(flags.Program ? 1 : 0);
    boxes[3]->SetValue(flags.Report ? 1 : 0);
    form.SetDefaultButton(&ok);
    form.SetCancelButton(&cancel);
  };
  ok.Click = [&] {
    PrintFlags flags;
    flags.Drawing = boxes[1]->Value() != 0;
    flags.Program = boxes[2]->Value() != 0;
    flags.Report = boxes[3]->Value() != 0;
    WritePrintOptions(flags);
    form.Unload();
  };
  cancel.Click = [&] { form.Unload(); };
  form.ShowModal(&Cam());
}
