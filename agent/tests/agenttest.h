// Small helpers of the agent's tests.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace agenttest {

// A file's bytes ("" when it cannot be read).
inline std::string readAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) out.push_back(l);
  return out;
}

}  // namespace agenttest
