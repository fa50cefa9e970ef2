// "segment.dat" records and other masters' segment lists from untrusted
// bytes: a record that reads writes back to the same bytes; a list merges
// without breaking the manager's bound or its first two entries.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memfile.h"
#include "pcwanman.h"

namespace {

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
};

CPcWanMan *manager() {
  static CPcWanMan *m = [] {
    static char dir[] = "/tmp/wanfile_fuzz.XXXXXX";
    const char *cdp = mkdtemp(dir);
    setenv("K_MACHINE_DIR", cdp, 1);
    static QuietSink sink;
    static CZdComms comms(&sink);
    static const BYTE mac[6] = {2, 1, 2, 3, 4, 5};
    comms.nodeInfo().setIpAddress(0x0A010203UL);
    comms.nodeInfo().setSubnetMask(0xFFFFFF00UL);
    comms.setMacAddress(mac, 6);
    CPcWanMan *w = new CPcWanMan(cdp, nullptr, &comms);
    w->init(cdp, 0);
    return w;
  }();
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  MemoryFile in(data, size);
  CPcWanData record;
  if (record.read(in) == 0) {
    if (strlen(record.domainName()) >= PC_FILEIO_MAX_TEXT || strlen(record.hostName()) >= PC_FILEIO_MAX_TEXT)
      __builtin_trap();
    MemoryFile out(nullptr, 0);
    if (record.write(out) != 0) __builtin_trap();
    MemoryFile again(out.written().data(), out.written().size());
    CPcWanData copy;
    if (copy.read(again) != 0) __builtin_trap();
    MemoryFile out2(nullptr, 0);
    copy.write(out2);
    if (out2.written() != out.written()) __builtin_trap();
  }
  CPcWanMan *m = manager();
  int count = int(size / sizeof(tagZDWANSEGLIST));
  if (count > 0) {
    tagZDNODEID from;
    memset(&from, 0, sizeof from);
    from.ipAddress = 0x0A020301UL;
    m->mergeSegmentList(reinterpret_cast<const tagZDWANSEGLIST *>(data), count, from);
  }
  CObjList &list = m->wanSegmentList();
  if (list.GetCount() > PC_WAN_MAX_SEGMENTS || list.GetCount() < 2) __builtin_trap();
  if (static_cast<CPcWanData *>(list.GetHead())->ipAddress() != PC_WAN_TAG) __builtin_trap();
  return 0;
}
