// Paths of the stand-in platform: drive letters over the host's mounts, the
// UNC table of the machine settings, case-insensitive name resolution and the
// platform's path form ("C:\dir\file").  Plain C++, no platform types.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kplat {

// Drive types, numbered as the platform numbers them.
enum : unsigned {
  kDriveUnknown = 0,
  kDriveNoRoot = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6
};

// One entry of the UNC table: "\\HOST\SHARE" served by a host folder,
// optionally connected as a network drive letter.
struct Share {
  std::string host, share, folder;
  char letter = 0;
};

struct Drive {
  char letter = 0;
  std::string root;    // host folder of the drive's root
  unsigned type = kDriveFixed;
  std::string fsType;  // host file system type ("ext4", "nfs", ...)
  std::string remote;  // "\\HOST\SHARE" for a network drive, else empty
  uint64_t device = 0; // major << 32 | minor, 0 when unknown
};

// The UNC table: entries "[L:]\\HOST\SHARE=/host/folder" separated by ';'.
std::vector<Share> parseShares(const std::string &table);

// Drive letters for the mounts of a /proc/<pid>/mountinfo text: C: is "/";
// D: to Z: go, in mount order, to block-backed, network, CD-ROM and RAM file
// systems mounted on folders, skipping pseudo file systems, mounts below
// /proc and /sys, single-file bind mounts and devices already lettered.
// Letters of the shares come first and are not reused.
std::vector<Drive> drivesFromMountinfo(const std::string &mountinfo, const std::vector<Share> &shares,
                                       const std::function<bool(const std::string &)> &isFolder);

// Drive type of a host file system type.
unsigned driveTypeOf(const std::string &fsType);

// The entry of a host folder that matches name without case: the exact-case
// entry first, else the first in byte order; empty when none.
std::string findEntry(const std::string &folder, const std::string &name);

// Find-file name matching, without case: "*" any run, "?" one character,
// a trailing ".*" also matches names without an extension ("*.*" matches
// all), a trailing "." matches only names without one ("*." and "abc.").
bool matchPattern(const std::string &pattern, const std::string &name);

// File name a module "NAME.DLL" / "NAME.OCX" is built as: "NAME.so".
std::string moduleFileName(const std::string &name);

class PathResolver {
 public:
  PathResolver(std::vector<Drive> drives, std::vector<Share> shares);
  // The resolver of this process: /proc/self/mountinfo and the machine's
  // "UNC" setting, re-read when either changes.
  static const PathResolver &current();

  const std::vector<Drive> &drives() const { return drives_; }
  const std::vector<Share> &shares() const { return shares_; }
  const Drive *drive(char letter) const;

  // Absolute platform form of a platform or host path, purely lexical
  // ("C:\a\b", "\\HOST\SHARE\a"); a path starting with "/" is a host path.
  // Empty with *err set when the path is bad.
  std::string fullPath(const std::string &path, uint32_t *err = nullptr) const;
  // Host path of a platform or host path; every existing component is
  // found without case, missing ones keep the case given.  A missing final
  // "NAME.DLL" or "NAME.OCX" resolves to the module file when that exists.
  std::string hostPath(const std::string &path, uint32_t *err = nullptr) const;
  // Platform form of a host path.
  std::string platformPath(const std::string &host) const;
  // True for "X:\" and "\\HOST\SHARE\" (platform form).
  static bool isRoot(const std::string &full);

 private:
  std::vector<Drive> drives_;
  std::vector<Share> shares_;
};

// Lexically normalised host path ("/a/b"), both separators accepted.
std::string normalHostPath(const std::string &path);
// Folder of the running program (host form).
std::string programFolder();

}  // namespace kplat
