// Where the installer lies beside the program that starts it.
#pragma once
#include <optional>
#include <string>

// The installer for a program path: the path lower-cased, its folder (up to
// the last "\", "/" or drive colon), a "\" unless the folder ends in one, and
// "orvane\setup".  None when the file name holds no "setup".
std::optional<std::string> InstallerPath(const std::string &programPath);
