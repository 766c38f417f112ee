#pragma once
// What the five transformation dialogs share, on top of the input frame:
// the command they run (code, step 5, the status text), the checks and
// warnings, the undo checkpoint of the main window, the pass over the
// marked records under the sheet's flips and turns, appending copies with
// new bend and group numbers, the question "Accept Transformation ?" and
// the withdrawal of the copies, and the close that ends the command.
//
// The dialogs change the window's counts directly: the window's commands
// that append, delete or mark stay disabled from the opening of a dialog
// to its close, so no other command changes the counts meanwhile.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "edit/Transform.h"
#include "input/InputFrame.h"

class TransformFrame : public InputFrame {
 public:
  TransformFrame(EditSession& s, const std::string& form, const std::string& caption, std::int16_t code,
                 const std::string& status);

 protected:
  void Loaded() override;
  void Unloading() override;
  // The dialog's own part of the load and the close.
  virtual void Prepare() {}
  virtual void Closed() {}

  // The status text and the first focus.
  void ShowStatusText();
  const std::string& StatusText() const { return status_; }
  void SetStatusText(const std::string& text) { status_ = text; }

  // "Invalid Transformation !" with its beep.
  static void Invalid();
  // Busy pointers, and the main window's undo checkpoint. False, with the
  // pointers back and nothing changed, when the checkpoint could not be
  // written ("Disk Error !" shown): without it the transformation is not
  // made, as it could not be taken back.
  bool Begin();
  void End();
  // "Accept Transformation ?" (Yes the default): true for Yes. False without
  // asking when copies could not be written.
  bool Accepted();
  // Takes the records after `count` out of the drawing again: erased from
  // the canvas, the counts back to `count` and `marked`.
  void Withdraw(std::int32_t count, std::int32_t marked);

  // Records 2 to `last` in order, each handed to `visit` with its number;
  // in the main window the sheet's flips and turns are followed, so a record
  // is drawn under those that apply to it.
  void ForEachRecord(std::int32_t last, const std::function<void(std::int32_t, core::EntityRecord&)>& visit);
  // A copy made ready to append: a bend line or multi-part gets a new
  // number from `numbers`.
  static void Renumber(core::EntityRecord& copy, CopyNumbers& numbers);
  // Appends a copy to the window's work file, written with the copies
  // queued before it in one write (at the latest by FlushCopies) and then
  // drawn marked when `draw`; the counts follow each write that reached the
  // file. A write that fails (a full disk) adds nothing, says "Disk Error !"
  // once and ends the copying: CopiesFailed is true until the next Begin.
  void QueueCopy(const core::EntityRecord& copy, bool draw = true);
  void FlushCopies();
  // Appends one record; its number, 0 when it could not be written.
  std::int32_t AppendCopy(const core::EntityRecord& copy);
  bool CopiesFailed() const { return copiesFailed_; }
  // The records unmarked for copies that could not all be written are
  // marked again, as they were before the Ok.
  void RemarkOriginals(const std::vector<std::int32_t>& numbers);
  // The members of a multi-part group following record `first` - 1 that
  // carry its group number.
  std::vector<std::pair<std::int32_t, core::EntityRecord>> GroupMembers(std::int32_t multiPart,
                                                                      std::int16_t group);

  // The canvas of the window.
  void Draw(std::int32_t n, const core::EntityRecord& r, std::int16_t mode) { SessionDrawEntity(s_, n, r, mode); }
  void DrawSheetOfWindow();

  // A whole count box: |value| truncated, held in 16 bits.
  std::int32_t Count(int index) const;
  // A box of a count: digits and a sign only.
  void IntegerKeys(int index);
  // The copies box's spin buttons (never below 0).
  void AddCopySpin(int boxIndex);

  std::int16_t code_;

 private:
  std::string status_;
  std::vector<std::uint8_t> queued_;
  std::vector<std::pair<std::int32_t, core::EntityRecord>> queuedDraws_;
  std::int32_t queuedCount_ = 0;
  bool copiesFailed_ = false;
  void Hourglass();  // the busy pointers
  // "Disk Error !" for a copy that could not be written, once.
  void CopyFailed();
};
