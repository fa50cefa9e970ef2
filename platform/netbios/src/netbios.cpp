// NetBIOS adapter status from the network interfaces: the interfaces with a
// hardware address, the loopback left out; those that are up first, then
// those that are down, each group in interface index order.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nb30.h"

namespace {

struct Adapter {
  int index;
  bool up;
  unsigned char mac[6];
};

bool readMac(const std::string &text, unsigned char mac[6]) {
  unsigned v[6];
  if (sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return false;
  bool any = false;
  for (int i = 0; i < 6; ++i) {
    mac[i] = static_cast<unsigned char>(v[i]);
    any |= mac[i] != 0;
  }
  return any;
}

std::vector<Adapter> adapters() {
  std::vector<Adapter> out;
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator("/sys/class/net", ec)) {
    std::string name = e.path().filename().string();
    if (name == "lo") continue;
    std::ifstream a(e.path() / "address"), i(e.path() / "ifindex"), f(e.path() / "flags");
    std::string mac;
    unsigned long flags = 0;
    Adapter ad{};
    if (!(a >> mac) || !(i >> ad.index) || !readMac(mac, ad.mac)) continue;
    f >> std::hex >> flags;
    ad.up = (flags & 1) != 0;  // IFF_UP
    out.push_back(ad);
  }
  std::sort(out.begin(), out.end(), [](const Adapter &x, const Adapter &y) {
    return x.up != y.up ? x.up : x.index < y.index;
  });
  return out;
}

UCHAR done(PNCB ncb, UCHAR rc) {
  ncb->ncb_retcode = rc;
  ncb->ncb_cmd_cplt = rc;
  return rc;
}

}  // namespace

extern "C" UCHAR Netbios(PNCB ncb) {
  if (!ncb) return NRC_ILLCMD;
  std::vector<Adapter> list = adapters();
  switch (ncb->ncb_command & 0x7f) {
    case NCBENUM: {
      if (!ncb->ncb_buffer || ncb->ncb_length < 1) return done(ncb, NRC_BUFLEN);
      LANA_ENUM e{};
      e.length = static_cast<UCHAR>(std::min<size_t>(list.size(), MAX_LANA));
      for (UCHAR k = 0; k < e.length; ++k) e.lana[k] = k;
      memcpy(ncb->ncb_buffer, &e, std::min<size_t>(ncb->ncb_length, sizeof e));
      return done(ncb, NRC_GOODRET);
    }
    case NCBRESET:
      return done(ncb, ncb->ncb_lana_num < list.size() ? NRC_GOODRET : NRC_BRIDGE);
    case NCBASTAT: {
      if (ncb->ncb_lana_num >= list.size()) return done(ncb, NRC_BRIDGE);
      if (!ncb->ncb_buffer || ncb->ncb_length == 0) return done(ncb, NRC_BUFLEN);
      ADAPTER_STATUS st{};
      memcpy(st.adapter_address, list[ncb->ncb_lana_num].mac, 6);
      st.rev_major = 3;
      st.adapter_type = 0xfe;  // Ethernet
      st.max_dgram_size = 512;
      st.max_sess_pkt_size = 1470;
      size_t n = std::min<size_t>(ncb->ncb_length, sizeof st);
      memcpy(ncb->ncb_buffer, &st, n);
      ncb->ncb_length = static_cast<WORD>(n);
      return done(ncb, n < sizeof st ? NRC_INCOMP : NRC_GOODRET);
    }
    default:
      return done(ncb, NRC_ILLCMD);
  }
}
