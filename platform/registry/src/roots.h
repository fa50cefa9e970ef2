// The predefined root keys and where their keys come from.
//
//   HKEY_LOCAL_MACHINE   <machine folder>/hklm.hive, with the TCP/IP adapter
//                        keys of the node computed on read
//   HKEY_CURRENT_USER    <user folder>/hkcu.hive
//   HKEY_CLASSES_ROOT    HKEY_LOCAL_MACHINE\Software\Classes
//   HKEY_USERS           ".DEFAULT" (<machine folder>/default.hive) and the
//                        current user's name (the HKEY_CURRENT_USER hive)
//   HKEY_CURRENT_CONFIG  fails to open (no hardware profiles)
//   HKEY_DYN_DATA        only under the Windows 95 identity; computed
//   HKEY_PERFORMANCE_DATA computed, under the NT identity only (a factory
//                        set below replaces it)
//
// The folders are looked up at each use of a root, so a process follows
// K_MACHINE_DIR when it changes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "provider.h"
#include "windef.h"

namespace kreg {

enum class Identity { NT, Win95, Win32s };
// From the machine setting "Platform": "95", "Win32s" (any case), else NT.
Identity platformIdentity();

std::string machineHivePath();
std::string defaultUserHivePath();
std::string userHivePath();
std::string currentUserName();

// Table of roots computed on read (HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA):
// the factory gives the provider for one use of the root.  A null factory
// removes the entry.
using RootFactory = std::function<std::shared_ptr<Provider>()>;
void setComputedRoot(HKEY root, RootFactory factory);

// The provider behind a predefined root, or the error that opening it gives.
LONG rootProvider(HKEY root, std::shared_ptr<Provider> &out);
bool isPredefined(HKEY h);

}  // namespace kreg
