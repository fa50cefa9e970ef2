#include "installer.h"

#include <cctype>

std::optional<std::string> InstallerPath(const std::string &programPath) {
  std::string path = programPath;
  for (char &c : path) c = char(tolower(static_cast<unsigned char>(c)));
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':' && isalpha(static_cast<unsigned char>(path[0])))
    cut = 1;
  std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
  if (file.find("setup") == std::string::npos) return std::nullopt;
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder + "orvane\\setup";
}
