// Helpers of the ActiveX tests: every test program runs on a machine
// folder of its own, removed at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace oletest {

struct MachineFolder {
  std::string path;
  MachineFolder() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/oletest-XXXXXX";
    if (mkdtemp(tmpl.data())) path = tmpl;
    setenv("K_MACHINE_DIR", path.c_str(), 1);
  }
  ~MachineFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string &name) const { return path + "/" + name; }
};
inline MachineFolder machineFolder;

}  // namespace oletest
