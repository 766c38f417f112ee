#pragma once
// The Sort Tools dialog of an editing window: "SortForm" on the main
// session (with turret positions and the turret commands), "ITSortForm" on
// the tooling session (tool order only). Shown modally by ShowSortDialog;
// tests build it directly and drive its controls through the form.

#include <array>
#include <string>
#include <vector>

#include "core/Helpers.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "tooling/JobToolList.h"
#include "tooling/TurretFiles.h"
#include "workfiles/EditSession.h"

class SortDialog {
 public:
  explicit SortDialog(EditSession& session);
  // Loading: station data, turret selection, normalised index angles, the
  // rows and their positions. False when the drawing has no tool to sort.
  bool Load();

  EditSession& s;
  const bool turret;  // the main drawing's dialog
  platform::Form form;
  JobToolList list;

  int SelectedRow() const;

 private:
  void BuildIndexOrderFrame();
  void BuildTurretControls();
  void FillLists();
  void RewriteLine(int row);
  void SelectLine(int row);
  void SelectRow(int column, int button);
  // Moves the column lists under the words of their heading; `right` is
  // where the last list ends.
  void PlaceColumnsUnderHeading(int right);
  void UpdateRowControls();
  void ShowMainLayout();
  std::vector<platform::Control*> MainParts();
  void OpenSideLayout(platform::Frame* frame, platform::CommandButton* frameOk, platform::CommandButton* frameCancel,
                      bool layVisible);
  void CloseSubFrame(platform::Frame* frame);
  void MoveToolUp();
  void MoveToolDown();
  void AfterMove();
  void Exchange(int a, int b);
  void AutoSort();
  void SetRowPosition(int row, std::int16_t position, const std::string& text);
  void SelectStation();
  void TakeStation();
  void DeselectStation();
  void IndexFlagClick();
  void OpenIndexOrder();
  void MoveIndexAngle(int step);
  void KeepIndexOrder();
  void TakeTurretPositions();
  void SaveTurret();
  void SaveTurretNamed();
  void OpenTurretList();
  void LoadChosenTurret();
  void ViewTurret();
  void AlignView();
  void Accept();
  void Cancel();

  int columns = 4;
  ActiveTurretState savedSelection;
  std::vector<TurretIndexEntry> saved;
  std::array<platform::ListBox*, 5> lists{};
  std::array<platform::ListBox*, 6> viewLists{};
  platform::Frame *lay = nullptr, *prior = nullptr, *index = nullptr, *idxFrame = nullptr, *stnFrame = nullptr,
                  *nameFrame = nullptr, *listFrame = nullptr, *viewFrame = nullptr;
  platform::Panel* buttons = nullptr;
  platform::VScrollBar *layBar = nullptr, *viewBar = nullptr;
  platform::SpinButton* priorSpin = nullptr;
  platform::CheckBox* indexFlag = nullptr;
  platform::CommandButton *indexButton = nullptr, *ok = nullptr, *cancel = nullptr, *idxOk = nullptr,
                          *idxCancel = nullptr, *stnOk = nullptr, *stnCancel = nullptr, *nameOk = nullptr,
                          *nameCancel = nullptr, *listOk = nullptr, *listCancel = nullptr, *viewOk = nullptr;
  platform::ListBox *idxList = nullptr, *stnList = nullptr, *turretList = nullptr;
  platform::TextBox* nameBox = nullptr;
  platform::Label* viewLabel = nullptr;
};

// Loads the dialog of the session and shows it modally; a drawing without
// tools is refused with a warning.
void ShowSortDialog(EditSession& s);
