#include "platform/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cmath>
#include <memory>

#include "platform/Files.h"
#include "platform/detail/CanvasDevice.h"

namespace platform {

namespace {

// Where documents go, shared by every document of the run.
struct PrintOutput {
  std::string pdfPath;   // set by SetPdfOutput; empty: the system printer
  std::string printerName;  // empty: the default printer
  int copies = 1;
  int documents = 0;     // documents written to PDF since the path was set
  std::vector<std::string> written;
};

PrintOutput& Output() {
  static PrintOutput output;
  return output;
}

constexpr int kPdfResolution = 600;

// The printer that documents go to: the chosen one when it exists, else the
// default one; null when there is none (PDF output).
QPrinterInfo ChosenPrinter() {
  const std::string& name = Output().printerName;
  if (!name.empty()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (!info.isNull()) return info;
  }
  return QPrinterInfo::defaultPrinter();
}

// The file of the n-th document (0 = the first): the path itself, then
// "-2", "-3" ... before the extension.
std::string PdfPathFor(const std::string& path, int n) {
  if (n == 0) return path;
  const QFileInfo info(QString::fromStdString(path));
  QString name = info.completeBaseName() + "-" + QString::number(n + 1);
  if (!info.suffix().isEmpty()) name += "." + info.suffix();
  return info.dir().filePath(name).toStdString();
}

std::string DefaultPdfPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath("Strovane.pdf").toStdString();
}

}  // namespace

// The pages under the Printer: one QPrinter a document, made when the
// document's first drawing (or a size query) needs it.
class PrinterDevice : public detail::CanvasDevice {
 public:
  ~PrinterDevice() override { Abandon(); }

  QPrinter& Setup() {
    if (!printer) {
      PrintOutput& out = Output();
      const QPrinterInfo chosen = ChosenPrinter();
      const bool pdf = !out.pdfPath.empty() || chosen.isNull();
      if (pdf) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kPdfResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
        const std::string base = out.pdfPath.empty() ? DefaultPdfPath() : ResolvePath(out.pdfPath);
        file = PdfPathFor(base, out.documents);
        printer->setOutputFileName(QString::fromStdString(file));
      } else {
        printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
        printer->setCopyCount(std::max(1, out.copies));
        file.clear();
      }
      printer->setDocName("Strovane");
      printer->setPageOrientation(orientation == OrientationLandscape ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait);
    }
    return *printer;
  }

  int Width() override { return std::max(1, Setup().width()); }
  int Height() override { return std::max(1, Setup().height()); }

  QPainter* Painter() override {
    if (failed) return nullptr;
    if (!painter) {
      QPrinter& p = Setup();
      painter = std::make_unique<QPainter>();
      if (!painter->begin(&p)) {
        painter.reset();
        failed = true;
        return nullptr;
      }
      painter->setRenderHint(QPainter::Antialiasing, true);
      pages = 1;
    }
    return painter.get();
  }

  QPaintDevice* MetricsDevice() override { return &Setup(); }
  double Unit() override { return Setup().resolution() / 96.0; }

  // Ends the document; true when it was written.
  bool Finish() {
    bool ok = false;
    if (painter) {
      ok = painter->end();
      painter.reset();
      if (ok && !file.empty()) {
        Output().written.push_back(file);
        ++Output().documents;
      }
    }
    printer.reset();
    pages = 0;
    failed = false;
    return ok;
  }

  void Abandon() {
    if (painter) {
      printer->abort();
      painter->end();
      painter.reset();
      if (!file.empty()) DeleteFile(file);
    }
    printer.reset();
    pages = 0;
    failed = false;
  }

  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  std::string file;  // the PDF file of the running document, if any
  int orientation = OrientationPortrait;
  int pages = 0;
  bool failed = false;
};

namespace {
PrinterDevice& Pages(const Printer& p) { return static_cast<PrinterDevice&>(p.Device()); }

// The page's own scale: its printable area in twips, Y down.
void ResetPageScale(Printer& p) {
  PrinterDevice& d = Pages(p);
  const double res = d.Setup().resolution();
  p.SetScale(0, 0, d.Width() * 1440.0 / res, d.Height() * 1440.0 / res);
}
}  // namespace

Printer::Printer() : CanvasDrawing(std::make_unique<PrinterDevice>()) {
  SetFontSize(10);
  ResetPageScale(*this);
}

Printer& Printer::Instance() {
  // Never destroyed: the printer outlives every window and is torn down
  // with the process.
  static Printer* printer = new Printer();
  return *printer;
}

void Printer::SetPdfOutput(const std::string& path) {
  PrintOutput& out = Output();
  out.pdfPath = path;
  out.documents = 0;
  out.written.clear();
  // A document not yet started goes to the new output.
  Printer& p = Instance();
  PrinterDevice& d = Pages(p);
  if (!d.painter) {
    d.printer.reset();
    d.failed = false;
    ResetPageScale(p);
  }
}

bool Printer::PrintsToPdf() { return !Output().pdfPath.empty() || ChosenPrinter().isNull(); }

PrinterChoice Printer::Choice() const {
  PrinterChoice c;
  c.printerName = Output().printerName;
  c.orientation = Orientation();
  c.outputFile = Output().pdfPath;
  c.copies = Output().copies;
  return c;
}

void Printer::Apply(const PrinterChoice& choice) {
  PrintOutput& out = Output();
  out.printerName = choice.printerName;
  out.copies = std::max(1, choice.copies);
  if (choice.outputFile != out.pdfPath) SetPdfOutput(choice.outputFile);
  // A document not yet started takes the new printer.
  PrinterDevice& d = Pages(*this);
  if (!d.painter) d.printer.reset();
  SetOrientation(choice.orientation);
}

bool Printer::ShowSetup() {
  PrinterChoice c = Choice();
  if (!ShowPrinterSetup(c)) return false;
  Apply(c);
  return true;
}

int Printer::Orientation() const { return Pages(*this).orientation; }

int Printer::SetOrientation(int orientation) {
  if (orientation != OrientationPortrait && orientation != OrientationLandscape) return Orientation();
  PrinterDevice& d = Pages(*this);
  d.orientation = orientation;
  const QPageLayout::Orientation o =
      orientation == OrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  // Before the document starts the change applies to its first page;
  // during one, from the next page on.
  d.Setup().setPageOrientation(o);
  if (!d.painter) ResetPageScale(*this);
  return d.orientation;
}

void Printer::NewPage() {
  PrinterDevice& d = Pages(*this);
  if (QPainter* p = d.Painter()) {
    (void)p;
    if (d.printer->newPage()) ++d.pages;
    else d.failed = true;
  }
  SetCurrentX(ScaleLeft());
  SetCurrentY(ScaleTop());
}

void Printer::LineEnded() {
  // Start a new page when the next text line would not fit any more.
  const double next = ToPixelY(CurrentY());
  const double lineHeight = TextHeight("X") * PixelHeight() / std::fabs(ScaleHeight());
  if (next + lineHeight > PixelHeight()) NewPage();
}

bool Printer::EndDoc() {
  const bool ok = Pages(*this).Finish();
  ResetPageScale(*this);
  SetCurrentX(0);
  SetCurrentY(0);
  return ok;
}

void Printer::KillDoc() {
  Pages(*this).Abandon();
  ResetPageScale(*this);
  SetCurrentX(0);
  SetCurrentY(0);
}

bool Printer::Failed() const { return Pages(*this).failed; }
int Printer::PageCount() const { return Pages(*this).pages; }
const std::vector<std::string>& Printer::WrittenFiles() const { return Output().written; }

}  // namespace platform
