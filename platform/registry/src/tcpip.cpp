#include "tcpip.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "winreg.h"

namespace kreg {

bool primaryAdapter(AdapterAddress &out) {
  struct ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false, haveLoopback = false;
  AdapterAddress loopback;
  for (struct ifaddrs *i = list; i && !found; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_name) continue;
    uint32_t addr = reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr.s_addr;
    uint32_t mask = i->ifa_netmask ? reinterpret_cast<const sockaddr_in *>(i->ifa_netmask)->sin_addr.s_addr : 0;
    bool isLoop = (i->ifa_flags & IFF_LOOPBACK) || (ntohl(addr) >> 24) == 127;
    if (isLoop) {
      if (!haveLoopback) loopback = {i->ifa_name, addr, mask};
      haveLoopback = true;
    } else if (i->ifa_flags & IFF_UP) {
      out = {i->ifa_name, addr, mask};
      found = true;
    }
  }
  freeifaddrs(list);
  if (!found && haveLoopback) {
    out = loopback;
    found = true;
  }
  return found;
}

namespace {

std::string dotted(uint32_t a) {
  char buf[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = a;
  inet_ntop(AF_INET, &in, buf, sizeof buf);
  return buf;
}

}  // namespace

std::unique_ptr<KeyNode> tcpipKeys(Identity id) {
  if (id == Identity::Win32s) return nullptr;
  AdapterAddress a;
  if (!primaryAdapter(a)) return nullptr;
  auto root = std::make_unique<KeyNode>();
  KeyNode &services = root->ensureSub("SYSTEM").ensureSub("CurrentControlSet").ensureSub("Services");
  if (id == Identity::NT) {
    services.ensureSub("NetBT").ensureSub("Adapters").ensureSub(a.name).computed = true;
    KeyNode &tcpip = services.ensureSub(a.name).ensureSub("Parameters").ensureSub("Tcpip");
    tcpip.computed = true;
    tcpip.values.push_back(dwordValue("EnableDHCP", 0));
    tcpip.values.push_back(textValue("IPAddress", REG_MULTI_SZ, dotted(a.address)));
    tcpip.values.push_back(textValue("SubnetMask", REG_MULTI_SZ, dotted(a.mask)));
  } else {
    KeyNode &k = services.ensureSub("Class").ensureSub("NetTrans").ensureSub("0000");
    k.computed = true;
    k.values.push_back(textValue("IPAddress", REG_SZ, dotted(a.address)));
    k.values.push_back(textValue("IPMask", REG_SZ, dotted(a.mask)));
  }
  return root;
}

}  // namespace kreg
