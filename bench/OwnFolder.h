#pragma once
// The scratch folder of a benchmark program: under the temporary folder,
// named for the benchmark and this process, so that two runs at the same
// time (of one benchmark or of two) never share their files.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

inline std::filesystem::path OwnFolder(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

}  // namespace bench
