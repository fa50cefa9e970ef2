// Keys of HKEY_LOCAL_MACHINE computed from the machine: the TCP/IP adapter
// keys, the page files, name resolution, the adapters' drivers, and the
// performance library's counter range.
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "kplatform.h"
#include "perfdata.h"
#include "procscan.h"
#include "tcpip.h"
#include "winreg.h"

namespace kreg {

namespace {

bool hasNameServer() {
  std::ifstream in("/etc/resolv.conf");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string word, server;
    if (ss >> word >> server && word == "nameserver") return true;
  }
  return false;
}

// The interface's driver as the kernel names it ("veth", "e1000e", ...); the
// interface name when the driver does not say.
std::string driverOf(const std::string &ifname) {
  std::string out = ifname;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return out;
  struct ethtool_drvinfo info {};
  info.cmd = ETHTOOL_GDRVINFO;
  struct ifreq ifr {};
  snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", ifname.c_str());
  ifr.ifr_data = reinterpret_cast<char *>(&info);
  if (ioctl(fd, SIOCETHTOOL, &ifr) == 0 && info.driver[0]) out.assign(info.driver, strnlen(info.driver, sizeof info.driver));
  close(fd);
  return out;
}

struct Interface {
  std::string name;
  unsigned index;
};

std::vector<Interface> interfaces() {
  std::vector<Interface> out;
  struct if_nameindex *list = if_nameindex();
  if (!list) return out;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  for (auto *i = list; i->if_index; ++i) {
    struct ifreq ifr {};
    snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", i->if_name);
    bool loopback = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &ifr) == 0 && (ifr.ifr_flags & IFF_LOOPBACK);
    if (!loopback) out.push_back({i->if_name, i->if_index});
  }
  if (fd >= 0) close(fd);
  if_freenameindex(list);
  return out;
}

}  // namespace

std::unique_ptr<KeyNode> systemKeys(Identity id) {
  if (id == Identity::Win32s) return nullptr;
  std::unique_ptr<KeyNode> root = tcpipKeys(id);
  if (!root) root = std::make_unique<KeyNode>();
  KeyNode &services = root->ensureSub("SYSTEM").ensureSub("CurrentControlSet").ensureSub("Services");
  bool dns = hasNameServer();
  if (id == Identity::NT) {
    KeyNode &memory = root->ensureSub("SYSTEM")
                          .ensureSub("ControlSet001")
                          .ensureSub("Control")
                          .ensureSub("Session Manager")
                          .ensureSub("Memory Management");
    memory.computed = true;
    std::vector<uint8_t> files;
    for (const auto &e : kplat::swapEntries()) {
      char platform[MAX_PATH];
      kth::platformName(e.path, platform, sizeof platform);
      std::string mb = std::to_string(e.sizeKb / 1024);
      std::string entry = std::string(platform) + " " + mb + " " + mb;
      files.insert(files.end(), entry.begin(), entry.end());
      files.push_back(0);
    }
    if (!files.empty()) {
      files.push_back(0);
      memory.values.push_back({"PagingFiles", REG_MULTI_SZ, files});
    }
    KeyNode &netbt = services.ensureSub("NetBT");
    KeyNode &params = netbt.ensureSub("Parameters");
    params.computed = true;
    params.values.push_back(dwordValue("EnableDNS", dns ? 1 : 0));
    AdapterAddress a;
    if (primaryAdapter(a)) {
      KeyNode &adapter = netbt.ensureSub("Adapters").ensureSub(a.name);
      adapter.computed = true;
      adapter.values.push_back(textValue("NameServer", REG_SZ, ""));
      KeyNode &service = services.ensureSub(a.name);
      service.computed = true;
      std::string driver = driverOf(a.name);
      service.values.push_back(textValue("DisplayName", REG_SZ, driver));
      service.values.push_back(textValue("ImagePath", REG_EXPAND_SZ, "System32\\drivers\\" + driver + ".sys"));
    }
  } else {
    KeyNode &net = services.ensureSub("Class").ensureSub("Net");
    net.computed = true;
    int n = 0;
    for (const auto &i : interfaces()) {
      char sub[8];
      snprintf(sub, sizeof sub, "%04d", n++);
      KeyNode &k = net.ensureSub(sub);
      std::string driver = driverOf(i.name);
      k.values.push_back(textValue("DriverDesc", REG_SZ, driver));
      k.values.push_back(textValue("DeviceVxDs", REG_SZ, driver + ".vxd"));
      k.values.push_back(dwordValue("IOAddress", DWORD(i.index)));
    }
    KeyNode &mstcp = services.ensureSub("VxD").ensureSub("MSTCP");
    mstcp.computed = true;
    mstcp.values.push_back(textValue("EnableDNS", REG_SZ, dns ? "1" : "0"));
    mstcp.values.push_back(textValue("NodeType", REG_SZ, "1"));
  }
  return root;
}

std::unique_ptr<KeyNode> softwareKeys(Identity id) {
  if (id != Identity::NT) return nullptr;
  auto root = std::make_unique<KeyNode>();
  KeyNode &perflib = root->ensureSub("SOFTWARE")
                         .ensureSub("Microsoft")
                         .ensureSub("Windows NT")
                         .ensureSub("CurrentVersion")
                         .ensureSub("Perflib");
  perflib.computed = true;
  perflib.values.push_back(dwordValue("Last Counter", perfLastCounter()));
  perflib.values.push_back(dwordValue("Version", 0x00010000));
  return root;
}

}  // namespace kreg
