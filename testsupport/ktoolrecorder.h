// The recording program (k_toolrecorder) in the place of an outside tool:
// each run appends its arguments, environment and input to the record file
// named by K_TOOL_RECORD.
#pragma once
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ktest {

// A host path in the platform's form.
inline std::string platformPath(const std::filesystem::path &p) {
  std::string s = "C:" + p.string();
  for (char &c : s)
    if (c == '/') c = '\\';
  return s;
}

// One run of the recording program.
struct ToolRun {
  std::vector<std::string> args;
  std::string environment, input, kind, fds;
  bool eof = false;
};

// The next run in the record (waits for it up to 10 s); the record is used up.
inline ToolRun nextToolRun(const std::filesystem::path &record) {
  auto text = [&] {
    std::ifstream in(record, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  for (int i = 0; i < 200 && text().find("\nend\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::istringstream in(text());
  std::filesystem::remove(record);
  ToolRun run;
  std::string line;
  while (std::getline(in, line)) {
    auto value = [&](const char *prefix) { return line.substr(strlen(prefix)); };
    if (line.rfind("arg ", 0) == 0) run.args.push_back(value("arg "));
    if (line.rfind("env ", 0) == 0) run.environment += value("env ") + "\n";
    if (line.rfind("stdin-hex ", 0) == 0) {
      std::string h = value("stdin-hex ");
      for (size_t i = 0; i + 1 < h.size(); i += 2) run.input += char(std::stoi(h.substr(i, 2), nullptr, 16));
    }
    if (line.rfind("stdin-kind ", 0) == 0) run.kind = value("stdin-kind ");
    if (line.rfind("stdin-eof ", 0) == 0) run.eof = value("stdin-eof ") == "1";
    if (line.rfind("fd ", 0) == 0) run.fds += value("fd ") + "\n";
  }
  return run;
}

// A folder of its own with copies of the recording program; the record
// file they write.
class Recorder {
 public:
  Recorder() {
    char tmpl[] = "/tmp/ktools.XXXXXX";
    dir = mkdtemp(tmpl);
    record = dir / "record.txt";
    setenv("K_TOOL_RECORD", record.c_str(), 1);
  }
  ~Recorder() {
    unsetenv("K_TOOL_RECORD");
    std::filesystem::remove_all(dir);
  }
  // A copy of the recorder named name; its platform path.
  std::string tool(const std::string &name) {
    std::filesystem::copy_file(std::filesystem::path(K_OUT_DIR) / "k_toolrecorder", dir / name,
                               std::filesystem::copy_options::overwrite_existing);
    return platformPath(dir / name);
  }
  ToolRun nextRun() { return nextToolRun(record); }
  // The arguments of the next run, with its environment and input.
  std::vector<std::string> next(std::string *environment = nullptr, std::string *input = nullptr) {
    ToolRun run = nextRun();
    if (environment) *environment += run.environment;
    if (input) *input += run.input;
    return run.args;
  }
  bool ran() const { return std::filesystem::exists(record); }
  std::filesystem::path dir, record;
};

}  // namespace ktest
