// The file search and its dialog `SearchForm`: the criteria view, and the
// result view of two lists kept on the same row.

#include "files/FileSearch.h"

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "files/DrawingSave.h"
#include "files/FileForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"

// Looks through the machine's job folders for file names containing a text and lets the user pick
// one row of what was found. A caller sets the kind in the shared state, the form's load event
// clears the last result and prepares the criteria view, and a search that finds something fills
// two parallel lists and swaps to the result view. Picking a row writes name and folder into the
// shared result and unloads the form; cancelling unloads it with the result still cleared. The
// lists are tied by row number alone, so their selection and scrolling must move together.
FileSearchState FileSearch;

std::vector<SearchRow> SearchJobFolders(const std::string& text, std::int16_t kind) {
  std::vector<SearchRow> rows;
  const std::string wanted = UpperText(text);
  for (const std::string& folder : platform::ListFolders(Config.JobsRoot + Machine.MachineFolder)) {
    // The folder listing can contain the two dot entries, which are no job folders. The folder
    // name is compared in upper case, so "ExSubs" is skipped too.
    if (folder == "." || folder == ".." || UpperText(folder) == "EXSUBS") continue;
    NameList names;
    FillDrawingList(names, Machine.MachineFolder, folder, "", 0, kind, "");
    for (const std::string& name : names.Items) {
      const std::string q = core::Trim(name);
      // Both sides are in upper case for the test, while the row keeps the name as listed: "brk"
      // finds "Bracket-BRK2". An empty text is found at position 0 of every name. The same name in
      // two folders gives two rows, told apart by their folder.
      if (UpperText(q).find(wanted) != std::string::npos) rows.push_back({q, folder});
    }
  }
  return rows;
}

// A text takes precedence over the kind: with "ab" the message quotes the text whatever was
// searched. Without one, any kind other than 1 or 2 gets the wording for both.
std::string NothingFoundText(const std::string& text, std::int16_t kind) {
  if (!text.empty()) return "No Occurrences Of \" " + text + " \" Found ";
  if (kind == 1) return "No Drawings Found ";
  if (kind == 2) return "No Programs Found ";
  return "No Drawings Or Programs Found ";
}

namespace {

// Rows taken to fit in a result list at once; the scroll bar's range is worked out from it.
constexpr int kRowsShown = 20;

// The form with its two views and their handlers. The control arrays are indexed from 1 like the
// controls' own indexes, so slot 0 of the check boxes and of the lists stays null and must not be
// used.
struct SearchDialog {
  platform::Form form{"SearchForm"};
  platform::Frame* criteria = nullptr;
  platform::Frame* checks = nullptr;
  platform::Frame* results = nullptr;
  platform::TextBox* text = nullptr;
  platform::Label* kindLabel = nullptr;
  platform::CheckBox* fileCheck[3] = {};
  platform::Label* searchLabel[3] = {};
  platform::ListBox* list[3] = {};
  platform::VScrollBar* bar = nullptr;
  platform::CommandButton* criteriaOk = nullptr;
  platform::CommandButton* criteriaCancel = nullptr;
  platform::CommandButton* searchOk = nullptr;
  platform::CommandButton* searchCancel = nullptr;
  std::int16_t searchKind = 0;
  const platform::Form* owner = nullptr;  // the dialog that opened the search

  // Runs from the form's load event, so the caller's kind must be set before the form is shown.
  void Load() {
    ClearSearchResult(FileSearch.Result);
    // Both views stand over the dialog the search was opened from, wholly
    // on the screen.
    // The modal dialog showing that was loaded last is the one it came
    // from; else the active window, else the last one that shows.
    owner = nullptr;
    {
      const auto loaded = platform::LoadedForms();
      for (auto it = loaded.rbegin(); it != loaded.rend() && !owner; ++it)
        if (*it != &form && (*it)->Visible() && (*it)->IsModal()) owner = *it;
    }
    if (!owner && platform::ActiveForm() != &form) owner = platform::ActiveForm();
    if (!owner) {
      const auto loaded = platform::LoadedForms();
      for (auto it = loaded.rbegin(); it != loaded.rend() && !owner; ++it)
        if (*it != &form && (*it)->Visible()) owner = *it;
    }
    form.Move(form.Left(), form.Top(), 4800, 2110);
    form.CentreOver(owner);
    results->SetVisible(false);
    HelperFlags.EventsSuppressed = -1;
    switch (FileSearch.SearchCaller) {
      case 1: case 2: {
        const bool drawings = FileSearch.SearchCaller == 1;
        // The boxes are set even though their frame is hidden here, because Search reads the kind
        // from them and not from the caller's number.
        fileCheck[1]->SetValue(drawings ? 1 : 0);
        fileCheck[2]->SetValue(drawings ? 0 : 1);
        kindLabel->SetCaption(drawings ? "Drawings" : "Programs");
        kindLabel->SetVisible(true);
        checks->SetVisible(false);
        break;
      }
      case 3:
        fileCheck[1]->SetValue(1);
        fileCheck[2]->SetValue(1);
        checks->SetVisible(true);
        // The kind label lies in the same area and is not hidden in this case, so the frame has to
        // go in front of it.
        checks->BringToFront();
        break;
      default:
        break;
    }
    HelperFlags.EventsSuppressed = 0;
    form.SetDefaultButton(criteriaOk);
    form.SetCancelButton(criteriaCancel);
    criteria->SetVisible(true);
    text->SetFocus();
  }

  void Search() {
    const std::string wanted = core::Trim(text->Text());
    // The length counts after trimming: 32 characters pass, 33 are refused, and the criteria view
    // stays for another try.
    if (wanted.size() > 32) {
      WarnFiles("Invalid Search Text");
      text->SetFocus();
      return;
    }
    if (fileCheck[1]->Value() == 0 && fileCheck[2]->Value() == 0) {
      WarnFiles("Drawings And / Or Programs Must Be Selected");
      text->SetFocus();
      return;
    }
    // The boxes add up to the kind: drawings give 1, programs 2, both 1 + 2 = 3. Neither would
    // give 0, which the test above has ruled out.
    searchKind = static_cast<std::int16_t>((fileCheck[1]->Value() != 0 ? 1 : 0) + (fileCheck[2]->Value() != 0 ? 2 : 0));
    SetBusyCursor(form, true);
    const std::vector<SearchRow> rows = SearchJobFolders(wanted, searchKind);
    list[1]->Clear();
    list[2]->Clear();
    for (const SearchRow& row : rows) {
      // One entry goes into each list per row, in the same order, so an index means the same find
      // in both.
      list[1]->AddItem(row.Name);
      list[2]->AddItem(row.Folder);
    }
    SetBusyCursor(form, false);
    // Leaving here keeps the criteria view up and ensures that the selection of row 0 below has a
    // row to select.
    if (rows.empty()) {
      WarnFiles(NothingFoundText(wanted, searchKind));
      text->SetFocus();
      return;
    }
    // The lists' Click handlers do nothing while this is set. Otherwise selecting a row here could
    // run KeepInStep and ask for the focus while the result view is still hidden. It stays set
    // across both yields, so clicks handled there are ignored as well.
    HelperFlags.EventsSuppressed = -1;
    const int last = static_cast<int>(rows.size()) - kRowsShown;
    // The highest top row: 50 finds give 50 - 20 = 30, while 12 give -8, which becomes 0 and
    // leaves nothing to scroll.
    bar->SetRange(0, last > 0 ? last : 0);
    list[1]->SetListIndex(0);
    list[2]->SetListIndex(0);
    searchLabel[2]->SetCaption(wanted.empty() ? std::string() : "\" " + wanted + " \"");
    searchLabel[0]->SetCaption(searchKind == 1 ? " Drawings " : searchKind == 2 ? " Programs " : " All Files ");
    form.Move(form.Left(), form.Top(), 8685, 5745);
    form.CentreOver(owner);
    platform::YieldToEvents();
    results->SetVisible(true);
    criteria->SetVisible(false);
    platform::YieldToEvents();
    // Enter and Esc must now act on the result view's buttons, as those of the criteria view are
    // hidden.
    form.SetDefaultButton(searchOk);
    form.SetCancelButton(searchCancel);
    HelperFlags.EventsSuppressed = 0;
    list[1]->SetFocus();
  }

  // Both lists on the row of the list that raised the event.
  void KeepInStep(int index, bool focus) {
    const int row = list[index]->ListIndex();
    const int other = index == 1 ? 2 : 1;
    // Setting the other list can raise its Click and come back here; by then the rows are equal,
    // so the test ends the exchange.
    if (list[other]->ListIndex() != row) list[other]->SetListIndex(row);
    // The first list's scroll position leads; the bar's Change handler passes its value to both
    // lists.
    bar->SetValue(list[1]->TopIndex());
    if (focus) list[1]->SetFocus();
  }

  // Reads the selected text of both lists, which must be on the same row, and does so before the
  // form unloads. The -1 marks that a choice was made.
  void Choose() {
    FileSearch.Result.Chosen = -1;
    FileSearch.Result.MachineFolder = Machine.MachineFolder;
    FileSearch.Result.JobFolder = core::Trim(list[2]->Text());
    FileSearch.Result.DrawingName = core::Trim(list[1]->Text());
    form.Unload();
  }

  // Builds both views at the same place in the form, with the result view hidden. The handlers
  // capture this object's address, so it must stay where it was made.
  SearchDialog() {
    form.SetCaption("File Search");
    form.SetClientSize(4680, 1700);

    criteria = &form.Add<platform::Frame>("CriteriaFrame");
    criteria->Move(60, 0, 4560, 1620);
    criteria->SetCaption("");
    auto& textLabel = criteria->Add<platform::Label>("CriteriaLabel", 0);
    textLabel.Move(120, 240, 1200, 255);
    textLabel.SetCaption("Search Text");
    text = &criteria->Add<platform::TextBox>("CriteriaBox");
    text->Move(1380, 210, 3060, 315);
    kindLabel = &criteria->Add<platform::Label>("CriteriaLabel", 1);
    kindLabel->Move(1380, 660, 3060, 255);
    kindLabel->SetCaption("File Spec");
    checks = &criteria->Add<platform::Frame>("CheckFrame");
    checks->Move(1320, 570, 3120, 420);
    checks->SetCaption("");
    checks->SetVisible(false);
    for (int i = 1; i <= 2; ++i) {
      fileCheck[i] = &checks->Add<platform::CheckBox>("FileCheck", i);
      fileCheck[i]->Move(60 + (i - 1) * 1500, 120, 1400, 255);
      fileCheck[i]->SetCaption(i == 1 ? "Drawings" : "Programs");
    }
    criteriaOk = &criteria->Add<platform::CommandButton>("CriteriaOk");
    criteriaOk->Move(960, 1110, 1215, 360);
    criteriaOk->SetCaption("Ok");
    criteriaOk->Click = [this] { Search(); };
    criteriaCancel = &criteria->Add<platform::CommandButton>("CriteriaCncl");
    criteriaCancel->Move(2400, 1110, 1215, 360);
    criteriaCancel->SetCaption("Cancel");
    criteriaCancel->Click = [this] { form.Unload(); };

    results = &form.Add<platform::Frame>("SearchFrame");
    results->Move(60, 0, 8445, 5220);
    results->SetCaption("");
    results->SetVisible(false);
    searchLabel[0] = &results->Add<platform::Label>("SearchLabel", 0);
    searchLabel[0]->Move(120, 150, 2400, 255);
    searchLabel[0]->SetCaption("File Spec");
    searchLabel[1] = &results->Add<platform::Label>("SearchLabel", 1);
    searchLabel[1]->Move(120, 480, 8000, 255);
    searchLabel[1]->SetCaption("File Name                                                    Directory");
    searchLabel[2] = &results->Add<platform::Label>("SearchLabel", 2);
    searchLabel[2]->Move(2640, 150, 5600, 255);
    for (int i = 1; i <= 2; ++i) {
      list[i] = &results->Add<platform::ListBox>("SearchList", i);
      // The second list starts at 120 + 4020 = 4140 and ends at 4140 + 3960 = 8100, where the
      // scroll bar begins.
      list[i]->Move(120 + (i - 1) * 4020, 780, 3960, 3840);
      list[i]->Click = [this, i] {
        if (HelperFlags.EventsSuppressed == 0) KeepInStep(i, true);
      };
      list[i]->MouseDown = [this, i](int, int, double, double) { KeepInStep(i, true); };
      // With a button held down, dragging through one list carries the other along; plain movement
      // changes nothing.
      list[i]->MouseMove = [this, i](int button, int, double, double) {
        if (button != 0) KeepInStep(i, true);
      };
      list[i]->DblClick = [this, i] {
        // The other list is brought to this row first, so that Choose takes a name and folder that
        // belong together. No focus is needed as the form closes next.
        KeepInStep(i, false);
        Choose();
      };
    }
    bar = &results->Add<platform::VScrollBar>("SearchBar");
    bar->Move(8100, 780, 255, 3840);
    bar->Change = [this] {
      list[1]->SetTopIndex(bar->Value());
      list[2]->SetTopIndex(bar->Value());
    };
    searchOk = &results->Add<platform::CommandButton>("SearchOk");
    searchOk->Move(2400, 4740, 1215, 360);
    searchOk->SetCaption("Ok");
    searchOk->Click = [this] { Choose(); };
    searchCancel = &results->Add<platform::CommandButton>("SearchCncl");
    searchCancel->Move(4800, 4740, 1215, 360);
    searchCancel->SetCaption("Cancel");
    searchCancel->Click = [this] { form.Unload(); };

    form.LoadEvent = [this] { Load(); };
    // Ok and Cancel both end here through Unload. The kind is cleared but the result is left for
    // the caller, who must set the kind again before the next search.
    form.UnloadEvent = [](int&) { FileSearch.SearchCaller = 0; };
  }
};

// Made on first use and never destroyed: its windows must not outlive the
// application object when the program ends.
SearchDialog& Dialog() {
  static SearchDialog* dialog = new SearchDialog();
  return *dialog;
}

}  // namespace

platform::Form& SearchForm() { return Dialog().form; }

void ShowSearchForm() { SearchForm().ShowModal(); }
