#pragma once
// The drawing chooser that the load dialog and the part chooser of a
// multi-part are made of: the drawings of a job folder of the machine
// ("DrawingList" in "ListFrame"), the job folders ("DirectoryList"), the
// preview of the chosen drawing ("PreviewPanel": its name, sheet size and
// picture), Search, Ok ("LoadOk", the default button) and Cancel
// ("LoadCncl", the cancel button). Choosing a folder makes it the current
// job folder; Cancel and the close box make the folder of the opening
// current again. A dialog gives its design and what its Ok does:
//
//   DrawingChooser chooser(kDesign);
//   chooser.Accept = [&] { Open(chooser.SelectedName()); chooser.form.Unload(); };
//   chooser.Cancelled = [] { HelperFlags.CancelFlag = -1; };

#include <functional>
#include <string>

#include "core/EntityRecord.h"
#include "platform/Controls.h"
#include "platform/Form.h"

namespace platform {
class Canvas;
}

struct DrawingChooserDesign {
  const char* FormName;
  const char* Caption;
  int Width, Height;        // the control area, twips
  const char* ListCaption;  // the caption of the list's frame
  int ListHeight;           // twips
  // The captions the two preview labels show before the first opening.
  const char* NameCaption;
  const char* SizeCaption;
  // A drawing file without a header record still previews its name and
  // a zero size.
  bool PreviewEmptyDrawing;
};

class DrawingChooser {
 public:
  explicit DrawingChooser(const DrawingChooserDesign& design);
  DrawingChooser(const DrawingChooser&) = delete;
  DrawingChooser& operator=(const DrawingChooser&) = delete;

  platform::Form form;
  // Ok: its button, a double click in the list and a drawing that Search
  // found and selected.
  std::function<void()> Accept;
  // The Cancel button (the dialog unloads afterwards) and the close box,
  // once the folder of the opening is current again.
  std::function<void()> Cancelled;

  platform::ListBox& Drawings() { return *drawings_; }
  bool HasSelection() const { return drawings_->ListIndex() >= 0; }
  // The chosen list entry without surrounding blanks.
  std::string SelectedName() const;
  // The job folder current when the dialog opened, made current again.
  void RestoreFolder();

 private:
  void FillDrawings(const std::string& current, std::int16_t select);
  void ClearPreview();
  void ShowPreview();
  void Load();
  void Search();
  void Cancel();

  const bool previewEmptyDrawing_;
  platform::ListBox* drawings_ = nullptr;
  platform::ComboBox* directoryList_ = nullptr;
  platform::Label* previewLabel_[3] = {};
  platform::Canvas* previewBox_ = nullptr;
  platform::CommandButton* ok_ = nullptr;
  platform::CommandButton* cancel_ = nullptr;
  std::string entrySubDir_;
};

// Record 1 of a drawing file; false when the file is missing, cannot be
// opened or holds no record.
bool ReadDrawingHeader(const std::string& path, core::EntityRecord& header);
