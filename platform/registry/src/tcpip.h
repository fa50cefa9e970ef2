// The node's TCP/IP adapter keys, computed from the real interfaces.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "keytree.h"
#include "roots.h"

namespace kreg {

struct AdapterAddress {
  std::string name;      // interface name
  uint32_t address = 0;  // network byte order
  uint32_t mask = 0;     // network byte order
};

// The first IPv4 address of an interface that is up and not loopback, else
// the first loopback IPv4 address; false when there is no IPv4 address.
bool primaryAdapter(AdapterAddress &out);

// The keys below HKEY_LOCAL_MACHINE for the identity (null under Win32s):
//   NT: SYSTEM\CurrentControlSet\Services\NetBT\Adapters\<name> and
//       SYSTEM\CurrentControlSet\Services\<name>\Parameters\Tcpip with
//       EnableDHCP (REG_DWORD 0), IPAddress and SubnetMask (REG_MULTI_SZ);
//   95: SYSTEM\CurrentControlSet\Services\Class\NetTrans\0000 with
//       IPAddress and IPMask (REG_SZ).
std::unique_ptr<KeyNode> tcpipKeys(Identity id);

// Everything computed below SYSTEM for the identity (null under Win32s): the
// adapter keys above, and
//   NT: ControlSet001\Control\Session Manager\Memory Management "PagingFiles"
//       from /proc/swaps; Services\NetBT\Parameters "EnableDNS"; "NameServer"
//       of the NetBT adapter; Services\<adapter> "DisplayName" (its driver)
//       and "ImagePath";
//   95: Services\Class\Net\<nnnn> per interface (DriverDesc, DeviceVxDs,
//       IOAddress); Services\VxD\MSTCP "EnableDNS" and "NodeType".
std::unique_ptr<KeyNode> systemKeys(Identity id);
// Below SOFTWARE (NT only): the performance library's "Last Counter" and "Version".
std::unique_ptr<KeyNode> softwareKeys(Identity id);

}  // namespace kreg
