/*
 * Carries a transformation dialog through one pass over the records of its window. Begin takes the
 * undo checkpoint, the derived dialog visits records or appends copies, and End restores the
 * pointers. Copies go in singly through AppendCopy or in blocks through QueueCopy and FlushCopies,
 * and the first failure sets copiesFailed_, which refuses further copies until the next Begin.
 * Withdraw takes appended copies out again, using the record and mark counts the dialog noted
 * before the pass.
 */
#include "edit/TransformFrame.h"

#include <cmath>

#include "canvas_core/RecordHelpers.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

constexpr std::int16_t kFieldInteger = -2;
constexpr int kMsgYes = 6;

}  // namespace

TransformFrame::TransformFrame(EditSession& s, const std::string& form, const std::string& caption,
                               std::int16_t code, const std::string& status)
    : InputFrame(s, form, caption), code_(code), status_(status) {
  // A starting value: the Move / Copy dialog sets commandCode_ again in Prepare to suit its mode.
  commandCode_ = code;
}

void TransformFrame::Loaded() {
  s_.CommandStep = 5;
  Prepare();
}

void TransformFrame::Unloading() {
  Closed();
  // The tools of the changed drawing; the tooling window's changes count
  // in the main drawing's list too, through its associative toolings.
  BuildToolsInUse();
  if (!MainWindow()) BuildToolsInUse(kToolingDrawing, ToolingSession.RecordCount, ToolingToolsInUse, 0, false);
}

void TransformFrame::ShowStatusText() { ShowPrompt(status_); }

void TransformFrame::Invalid() { Warn("Invalid Transformation !"); }

void TransformFrame::Hourglass() {
  HostSetPointers(s_.Window, Pointer::Hourglass, Pointer::Hourglass);
  Form().SetMousePointer(platform::PointerHourglass);
}

// On false the pointers are already restored through End, so the caller simply returns.
bool TransformFrame::Begin() {
  copiesFailed_ = false;
  Hourglass();
  // One checkpoint in either window: a transformation that a full disk cuts
  // short goes back to it whole.
  SaveUndoState(s_, -1);
  if (!workfiles::LastSaveSucceeded()) {
    End();
    return false;
  }
  return true;
}

// Warns once a pass, however many copies fail after the first.
void TransformFrame::CopyFailed() {
  if (!copiesFailed_) Warn("Disk Error !");
  copiesFailed_ = true;
}

void TransformFrame::End() {
  HostSetPointers(s_.Window, Pointer::Default, Pointer::Crosshair);
  Form().SetMousePointer(platform::PointerDefault);
}

// A pass that failed counts as refused without the question being asked.
bool TransformFrame::Accepted() {
  if (copiesFailed_) return false;
  HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(platform::MsgBox(
      "Accept Transformation ?", platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton1,
      "Strovane"));
  return HelperFlags.MsgBoxAnswer == kMsgYes;
}

// Both counts must date from before the pass. The marks of the source records are not touched
// here; CopyPass has RemarkOriginals restore them before it returns.
void TransformFrame::Withdraw(std::int32_t count, std::int32_t marked) {
  // Copies that could not all be written are taken out without another
  // checkpoint, which the full disk would refuse again.
  if (copiesFailed_)
    Hourglass();
  else
    Begin();
  core::EntityRecord r;
  // Must run while RecordCount still includes the copies: with count 10 and 13 records, 11 to 13
  // are redrawn in mode 0, and only then does the count fall to 10.
  for (std::int32_t n = count + 1; n <= s_.RecordCount; ++n)
    if (ReadWindowRecord(s_.Window, n, r)) Draw(n, r, 0);
  s_.RecordCount = count;
  s_.StoredRecordCount = count;
  s_.MarkedCount = marked;
  // The header counts the records that are left.
  core::EntityRecord header;
  if (ReadWindowRecord(s_.Window, 1, header)) {
    header.RecordCount = count;
    WriteWindowRecord(s_.Window, 1, header);
  }
  // Copies cut short by a full disk leave nothing of them in the file, and
  // their checkpoint goes: the drawing is as it was before the Ok.
  if (copiesFailed_) {
    WorkFileOf(s_).Truncate(count);
    DiscardUndoState(s_);
  }
  DrawSheetOfWindow();
  End();
}

// Starts at 2 because record 1 is the header. Records that visit appends are not visited, since
// last is fixed at the call.
void TransformFrame::ForEachRecord(std::int32_t last,
                                   const std::function<void(std::int32_t, core::EntityRecord&)>& visit) {
  if (MainWindow()) BuildSheetTransform();
  core::EntityRecord r;
  for (std::int32_t n = 2; n <= last; ++n) {
    if (!ReadWindowRecord(s_.Window, n, r)) continue;
    visit(n, r);
    // Comes after visit, so a reposition or flip record is itself handled under the sheet
    // transform that held before it.
    if (MainWindow() && (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate)) PopFlipRotate(n, r);
  }
}

// GroupMembers tells a group's end by TypeOption alone, so two adjacent groups with one number
// would be read as a single group. The caller gives the new number to the copied members.
void TransformFrame::Renumber(core::EntityRecord& copy, CopyNumbers& numbers) {
  if (copy.Type == core::TypeBendLine) copy.TypeOption = numbers.NextBend();
  if (copy.Type == core::TypeMultiPart) copy.TypeOption = numbers.NextGroup();
}

// Fewer than 4096 queued copies stay in memory, unwritten and undrawn, until FlushCopies is
// called.
void TransformFrame::QueueCopy(const core::EntityRecord& copy, bool draw) {
  constexpr std::int32_t kBlock = 4096;  // records a write
  if (copiesFailed_) return;
  const std::size_t at = queued_.size();
  queued_.resize(at + core::kEntityRecordSize);
  core::WriteEntity(copy, queued_.data() + at);
  ++queuedCount_;
  // The number the copy will have once written: with 120 records in the file, the third queued
  // copy becomes 123. This holds only if nothing else is appended before the flush.
  if (draw) queuedDraws_.emplace_back(s_.RecordCount + queuedCount_, copy);
  if (queuedCount_ >= kBlock) FlushCopies();
}

void TransformFrame::FlushCopies() {
  if (queuedCount_ == 0) return;
  if (MainWindow()) ForgetSteppedBackRecords();
  // Counted only once written: a block that cannot be written leaves the
  // file and the counts as they were.
  if (!workfiles::ReplaceRecords(WorkFileOf(s_), s_.RecordCount + 1, queued_, /*cut=*/false)) {
    queued_.clear();
    queuedDraws_.clear();
    queuedCount_ = 0;
    CopyFailed();
    return;
  }
  s_.RecordCount += queuedCount_;
  s_.StoredRecordCount = s_.RecordCount;
  if (MainWindow()) Drawing.DrawingSaved = 0;
  core::EntityRecord header;
  if (ReadWindowRecord(s_.Window, 1, header)) {
    header.RecordCount = s_.StoredRecordCount;
    WriteWindowRecord(s_.Window, 1, header);
  }
  // Drawn last, when the records are in the file and the counts include them.
  for (const auto& [n, r] : queuedDraws_) Draw(n, r, 3);
  queued_.clear();
  queuedDraws_.clear();
  queuedCount_ = 0;
}

void TransformFrame::RemarkOriginals(const std::vector<std::int32_t>& numbers) {
  core::EntityRecord r;
  for (const std::int32_t n : numbers) {
    if (!ReadWindowRecord(s_.Window, n, r)) continue;
    r.MarkFlag = -1;
    WriteWindowRecord(s_.Window, n, r);
    // The numbers may skip records, so the sheet transform is built anew for every one instead of
    // being carried along.
    if (MainWindow()) BuildSheetTransformAt(n);
    Draw(n, r, 3);
  }
}

// Returns the number of the new last record, or 0 on failure, which is no record number.
std::int32_t TransformFrame::AppendCopy(const core::EntityRecord& copy) {
  if (copiesFailed_) return 0;
  if (!AppendSessionRecord(s_, copy)) {
    CopyFailed();
    return 0;
  }
  return s_.RecordCount;
}

// Collects the records directly after multiPart until one carries another group number or cannot
// be read. With group 3 at record 8, and 9 and 10 carrying 3 but 11 carrying 0, it returns 9 and
// 10. They are copies, so a caller that changes them must write them back.
std::vector<std::pair<std::int32_t, core::EntityRecord>> TransformFrame::GroupMembers(std::int32_t multiPart,
                                                                                    std::int16_t group) {
  std::vector<std::pair<std::int32_t, core::EntityRecord>> members;
  core::EntityRecord r;
  for (std::int32_t n = multiPart + 1; n <= s_.RecordCount; ++n) {
    if (!ReadWindowRecord(s_.Window, n, r) || r.TypeOption != group) break;
    members.emplace_back(n, r);
  }
  return members;
}

void TransformFrame::DrawSheetOfWindow() {
  if (MainWindow()) SessionDrawSheet(s_);
}

// Sign and fraction are dropped, so -3.7 counts as 3. The cap is tested before the cast, which
// keeps a huge entry from overflowing the integer.
std::int32_t TransformFrame::Count(int index) const {
  const double v = std::trunc(std::fabs(Value(index)));
  return v > 32767.0 ? 32767 : static_cast<std::int32_t>(v);
}

void TransformFrame::IntegerKeys(int index) {
  auto* text = Form().Get<platform::TextBox>("InptBox", index);
  if (text == nullptr) return;
  text->KeyPress = [text](int& key) {
    // Escape bypasses the filter and reaches the form unchanged.
    if (key == platform::KeyEscape) return;
    HelperFlags.KeyFilterMode = kFieldInteger;
    key = core::FilterKey(static_cast<std::int16_t>(key), kFieldInteger, core::Trim(text->Text()), text->SelLength());
  };
}

void TransformFrame::AddCopySpin(int boxIndex) {
  auto* text = Form().Get<platform::TextBox>("InptBox", boxIndex);
  if (text == nullptr) return;
  // Sheet sizes make no count: Alt+X, Alt+Y and Alt+Z only beep here.
  text->KeyUp = [](int& key, int shift) {
    if (shift == platform::AltMask && key >= 'X' && key <= 'Z') platform::Beep();
  };
  auto& spin = Background().Add<platform::SpinButton>("UpDown");
  // Placed from the box's own position and size, so the box must be laid out first.
  spin.Move(text->Left() + text->Width() + 30, text->Top(), 255, text->Height());
  // Steps from what Count reads: 2.9 stepped up becomes 3, 0 stepped down stays 0, and 32767
  // stepped up stays there.
  auto step = [this, boxIndex](int delta) {
    std::int32_t n = Count(boxIndex) + delta;
    if (n < 0) n = 0;
    if (n > 32767) n = 32767;
    SetText(boxIndex, core::IntegerToText(n));
    FocusBox(boxIndex);
  };
  // Both handlers hold their own copy of step, a local that ends with this call.
  spin.UpClick = [step] { step(+1); };
  spin.DownClick = [step] { step(-1); };
}
