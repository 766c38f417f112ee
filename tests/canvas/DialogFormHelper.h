#pragma once
// A small input dialog for the canvas tests: the boxes, Inc check boxes,
// angle box, datum options and buttons that the input dialogs have, with
// a session's dialog links (the main session's unless another is given)
// pointed at it whatever form name they ask for. Each box's focus sets CommandStep as the table of the test says,
// as the dialogs' focus handlers do.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/EditSession.h"

namespace canvastest {

class DialogForm {
 public:
  explicit DialogForm(EditSession& s = MainSession);
  ~DialogForm();

  void SetBox(const std::string& control, const std::string& text);
  std::string Box(const std::string& control) const;
  void Check(int n, bool on);
  void CornerDatum(bool on);
  // The step the focus of a control gives.
  void StepOnFocus(const std::string& control, std::int16_t step);

  platform::Form form{"PointTestForm"};
  std::vector<std::string> formsAsked;  // the form names the links were given
  std::vector<std::string> written;     // "control=text" in order
  std::string focus;                    // the control given the focus last
  std::string defaultButton, cancelButton;
  int shown = 0;

 private:
  platform::Control* Find(const std::string& control) const;
  EditSession& session_;
  std::map<std::string, std::int16_t> steps_;
};

}  // namespace canvastest
