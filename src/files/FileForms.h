#pragma once
// The drawing-file dialogs, each made once with its design: the save
// dialog `SaveForm` (caption "Save Drawing", "Save Part" or "Save Tool"),
// the load dialog `LoadForm` with its preview, and the file search
// `SearchForm`. All are modal; ShowLoadForm and ShowSaveForm
// (files/DrawingFiles.h) open the first two, ShowSearchForm the search.

namespace platform {
class Form;
}

platform::Form& SaveForm();
platform::Form& LoadForm();
platform::Form& SearchForm();

// Shows the file search modally for the kinds of `SearchCaller` (1
// drawings, 2 programs, 3 the user's choice); its result is in
// `FileSearch.Result` when it has closed.
void ShowSearchForm();
