#pragma once
// Programs outside this one: the text editor of the job notes and reports,
// the PDF reader and the manuals folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A program and its arguments, started without any shell.
struct ProgramCall {
  std::string Program;
  std::vector<std::string> Arguments;
};

// The editor call for a file: the program named on the first line of
// "Editor.cfg" (only its first word, a bare file name in the program
// folder), else $VISUAL, else $EDITOR, else xdg-open; the file is the last
// argument.
ProgramCall EditorCall(const std::string& path);

// Opens a text file in the editor, creating it empty when missing. With
// `wait` set it returns only when the editor has ended; with `hideForm` set
// `setFormVisible(false)` hides the calling window meanwhile.
void OpenInEditor(const std::string& path, std::int16_t wait, std::int16_t hideForm,
                  const std::function<void(bool)>& setFormVisible);

// Settles PdfReaderPath, ManualsDir and ManualsAvailable from "Acrobat.cfg"
// and "Manuals.cfg", creating them on the first run.
void ReadManualsConfig();

// The first PDF viewer found on the PATH, or empty.
std::string FindPdfReader();
