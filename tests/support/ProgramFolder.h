#pragma once
// A temporary installation for the settings and start-up tests: a program
// folder "prog/", a data folder "data/" and a jobs root "jobs/" under one
// temporary folder, with helpers to write their files.

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace testsupport {

class ProgramFolder {
 public:
  ProgramFolder() {
    for (const char* sub : {"prog", "data/Data", "jobs"}) std::filesystem::create_directories(temp.path() / sub);
  }

  std::string Root() const { return temp.path().string() + "/"; }
  std::string Prog() const { return Root() + "prog/"; }
  std::string Data() const { return Root() + "data/"; }
  std::string Jobs() const { return Root() + "jobs/"; }

  // Writes a file (path under the root) from lines ended by CR LF.
  void Write(const std::string& relative, const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteRaw(relative, text);
  }
  void WriteRaw(const std::string& relative, const std::string& content) const {
    const std::filesystem::path p = temp.path() / relative;
    std::filesystem::create_directories(p.parent_path());
    WriteTextFile(p, content);
  }
  std::string Read(const std::string& relative) const { return ReadWholeFile(temp.path() / relative); }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(temp.path() / relative); }

  // The five-line start-up configuration in the program folder.
  void WriteConfig(const std::string& machineNumber = "1", const std::string& jobFolder = "Strovane") const {
    Write("prog/Strovane.cfg", {Prog(), Data(), Jobs(), machineNumber, jobFolder});
  }
  // The drawing program and the program generator present.
  void MarkFullSystem() const {
    WriteRaw("prog/Strovdrw.exe", "");
    WriteRaw("prog/Strovprg.exe", "");
  }
  // The checkout's sample data as data folder and its machine list.
  void CopySample() const {
    const auto sample = SourceDir() / "sample";
    std::filesystem::copy(sample / "Data", temp.path() / "data",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(sample / "Program" / "Machine.lst", temp.path() / "prog" / "Machine.lst",
                               std::filesystem::copy_options::overwrite_existing);
  }

  TempFolder temp;
};

}  // namespace testsupport
