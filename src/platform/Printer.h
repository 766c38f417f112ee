#pragma once
// The printer: the drawing of CanvasDrawing.h (user scale, lines, boxes,
// circles, arcs, text at tab columns, fonts, line styles) on pages, with
// the paper orientation, new page, end of document and abandoning a
// document.
//
// Output goes to the system's default printer; where none is set up, or
// when SetPdfOutput has named a file, each document becomes a PDF file.
// A document starts with its first drawing; EndDoc sends (or writes) it.
//
// The default scale is the printable area of the page in twips (1440 a
// inch), Y down from its top-left corner; it is set again by EndDoc and by
// an orientation change, so a new document starts on the page's own scale.
// DrawWidth 1 is as thick as one screen pixel (1/96 inch). Exclusive-or
// drawing modes draw as copies on paper. Text that runs below the page
// bottom at NewLine continues on a new page.

#include <string>
#include <vector>

#include "platform/CanvasDrawing.h"
#include "platform/Dialogs.h"

namespace platform {

class Printer : public CanvasDrawing {
 public:
  // The one printer of the program.
  static Printer& Instance();

  // Every document goes to this PDF file instead of the system printer
  // (tests, or a machine without a printer). The second and later
  // documents get "-2", "-3" ... before the extension. An empty path goes
  // back to the system printer where one exists.
  static void SetPdfOutput(const std::string& path);
  // True when no system printer is set up (documents become PDF files).
  static bool PrintsToPdf();

  // The set-up: printer name (empty: the default printer), orientation,
  // PDF file (empty: print on the printer) and copies. Apply takes effect
  // from the next document; a printer name that does not exist falls back
  // to the default printer, and to PDF output where there is none.
  PrinterChoice Choice() const;
  void Apply(const PrinterChoice& choice);
  // The printer set-up dialog (through the dialogs seam) on the current
  // set-up; applies the answer and returns true unless it was cancelled.
  bool ShowSetup();

  // OrientationPortrait (1) or OrientationLandscape (2) of Dialogs.h.
  int Orientation() const;
  // Asks for an orientation for the next document (or the next page while
  // a document runs) and returns the orientation now in effect.
  int SetOrientation(int orientation);

  // Ends the page and starts a new one; the current point goes to the top
  // left of the page.
  void NewPage();
  // Ends the document and sends it to the printer or writes its PDF file.
  // True when a document was written; false when nothing had been drawn or
  // the printer failed.
  bool EndDoc();
  // Abandons the document: nothing is printed, a PDF file is removed.
  void KillDoc();

  // True when the printer could not be started for the document (the
  // drawing calls then draw nothing); cleared by EndDoc and KillDoc.
  bool Failed() const;
  // Pages of the running document so far (0 before its first drawing).
  int PageCount() const;
  // The PDF files written by EndDoc since the output was last set.
  const std::vector<std::string>& WrittenFiles() const;

 protected:
  void LineEnded() override;

 private:
  Printer();
};

}  // namespace platform
