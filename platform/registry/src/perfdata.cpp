#include "perfdata.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "kplatform.h"
#include "procscan.h"
#include "windows.h"
#include "winperf.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the block is written in host order");

namespace kreg {

namespace {

const std::vector<PerfTitle> kTitles = {
    {2, "System"},
    {230, "Process"},
    {232, "Thread"},
    {240, "% Total Processor Time"},
    {264, "Bytes Received/sec"},
    {502, "NBT Connection"},
    {506, "Bytes Sent/sec"},
    {680, "Thread Count"},
    {700, "Paging File"},
    {702, "% Usage"},
    {740, "Image"},
    {784, "ID Process"},
    {786, "Process Address Space"},
    {1100, "NWLink IPX"},
    {1102, "Connections Open"},
    {1104, "Client Service for Netware"},
    {1106, "Bytes Transmitted/sec"},
};

enum : uint32_t {
  kSystem = 2,
  kProcess = 230,
  kTotalProcessorTime = 240,
  kBytesReceived = 264,
  kNbtConnection = 502,
  kBytesSent = 506,
  kPagingFile = 700,
  kUsage = 702,
  kImage = 740,
  kIdProcess = 784,
  kAddressSpace = 786,
};

// The objects this machine reports, in index order ("Global").
const uint32_t kObjects[] = {kSystem, kProcess, kNbtConnection, kPagingFile, kImage, kAddressSpace};

bool supported(uint32_t index) {
  for (uint32_t o : kObjects)
    if (o == index) return true;
  return false;
}

size_t round8(size_t n) { return (n + 7) & ~size_t(7); }

struct Counter {
  uint32_t title, type, size;
};

class Writer {
 public:
  std::vector<uint8_t> out;
  size_t at() const { return out.size(); }
  template <class T>
  void put(const T &v) {
    const auto *p = reinterpret_cast<const uint8_t *>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  void pad8() { out.resize(round8(out.size()), 0); }
  template <class T>
  T *as(size_t offset) {
    return reinterpret_cast<T *>(out.data() + offset);
  }
  void utf16(const std::string &s) {
    for (unsigned char c : s) put(uint16_t(c));
    put(uint16_t(0));
  }
};

// Counter data of one instance (or of an object without instances): one
// 8-byte slot per counter, in definition order, after the block's length.  A
// 32-bit counter holds its value in the low word; a fraction its base in the
// high word.
struct Values {
  std::vector<uint64_t> v;
};

std::vector<uint32_t> offsetsOf(const std::vector<Counter> &counters, uint32_t *blockSize) {
  std::vector<uint32_t> offs;
  for (size_t i = 0; i < counters.size(); ++i) offs.push_back(uint32_t(8 + 8 * i));
  *blockSize = uint32_t(8 + 8 * counters.size());
  return offs;
}

void counterBlock(Writer &w, const std::vector<Counter> &counters, const Values &vals) {
  uint32_t blockSize = 0;
  auto offs = offsetsOf(counters, &blockSize);
  size_t start = w.at();
  w.out.resize(start + blockSize, 0);
  *w.as<DWORD>(start) = blockSize;
  for (size_t i = 0; i < counters.size(); ++i) {
    uint64_t v = i < vals.v.size() ? vals.v[i] : 0;
    memcpy(w.out.data() + start + offs[i], &v, 8);
  }
}

struct Instance {
  std::string name;
  uint32_t parentTitle = 0, parentInstance = 0;
  Values values;
};

// One object: definition, counter definitions, then the instances with
// their counter blocks (or, with noInstances, one counter block).
void object(Writer &w, uint32_t title, const std::vector<Counter> &counters, const std::vector<Instance> &instances,
            bool noInstances, const Values &single, int64_t perfTime) {
  size_t start = w.at();
  PERF_OBJECT_TYPE ot{};
  ot.HeaderLength = sizeof ot;
  ot.ObjectNameTitleIndex = title;
  ot.ObjectHelpTitleIndex = title + 1;
  ot.DetailLevel = PERF_DETAIL_NOVICE;
  ot.NumCounters = DWORD(counters.size());
  ot.DefaultCounter = counters.empty() ? -1 : 0;
  ot.NumInstances = noInstances ? PERF_NO_INSTANCES : LONG(instances.size());
  ot.PerfTime.QuadPart = perfTime;
  ot.PerfFreq.QuadPart = 10000000;
  w.put(ot);
  uint32_t blockSize = 0;
  auto offs = offsetsOf(counters, &blockSize);
  for (size_t i = 0; i < counters.size(); ++i) {
    PERF_COUNTER_DEFINITION cd{};
    cd.ByteLength = sizeof cd;
    cd.CounterNameTitleIndex = counters[i].title;
    cd.CounterHelpTitleIndex = counters[i].title + 1;
    cd.DetailLevel = PERF_DETAIL_NOVICE;
    cd.CounterType = counters[i].type;
    cd.CounterSize = counters[i].size;
    cd.CounterOffset = offs[i];
    w.put(cd);
  }
  w.pad8();
  w.as<PERF_OBJECT_TYPE>(start)->DefinitionLength = DWORD(w.at() - start);
  if (noInstances) {
    counterBlock(w, counters, single);
  } else {
    for (const auto &in : instances) {
      size_t is = w.at();
      PERF_INSTANCE_DEFINITION id{};
      id.ParentObjectTitleIndex = in.parentTitle;
      id.ParentObjectInstance = in.parentInstance;
      id.UniqueID = -1;
      id.NameOffset = sizeof id;
      id.NameLength = DWORD((in.name.size() + 1) * 2);
      w.put(id);
      w.utf16(in.name);
      w.pad8();
      w.as<PERF_INSTANCE_DEFINITION>(is)->ByteLength = DWORD(w.at() - is);
      counterBlock(w, counters, in.values);
    }
  }
  w.as<PERF_OBJECT_TYPE>(start)->TotalByteLength = DWORD(w.at() - start);
}

uint64_t clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v; }

}  // namespace

const std::vector<PerfTitle> &perfTitles() { return kTitles; }
uint32_t perfLastCounter() { return kTitles.back().index; }

uint32_t perfTitleIndex(const char *name) {
  for (const auto &t : kTitles)
    if (ciEqual(t.name, name)) return t.index;
  return 0;
}

std::vector<uint8_t> perfCounterText() {
  std::vector<uint8_t> out;
  auto add = [&](const std::string &s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  };
  for (const auto &t : kTitles) {
    add(std::to_string(t.index));
    add(t.name);
  }
  out.push_back(0);
  return out;
}

std::vector<uint32_t> perfObjectsOf(const std::string &query) {
  std::vector<uint32_t> out;
  std::stringstream ss(query);
  std::string word;
  while (ss >> word) {
    if (ciEqual(word, "Global")) {
      for (uint32_t o : kObjects) out.push_back(o);
      continue;
    }
    char *end = nullptr;
    unsigned long v = strtoul(word.c_str(), &end, 10);
    if (end && !*end && v && supported(uint32_t(v))) out.push_back(uint32_t(v));
  }
  return out;
}

void interfaceBytes(uint64_t &rx, uint64_t &tx) {
  rx = tx = 0;
  std::ifstream in("/proc/net/dev");
  std::string line;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(0, name.find_first_not_of(' '));
    std::stringstream ss(line.substr(colon + 1));
    uint64_t f[9] = {};
    for (auto &x : f) ss >> x;
    if (!ss) continue;
    bool loopback = name == "lo";
    if (fd >= 0) {
      struct ifreq ifr {};
      snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", name.c_str());
      if (ioctl(fd, SIOCGIFFLAGS, &ifr) == 0) loopback = (ifr.ifr_flags & IFF_LOOPBACK) != 0;
    }
    if (loopback) continue;
    rx += f[0];
    tx += f[8];
  }
  if (fd >= 0) close(fd);
}

PerfReadings perfRead(const std::vector<uint32_t> &objects) {
  PerfReadings r;
  auto wants = [&](uint32_t o) {
    for (uint32_t x : objects)
      if (x == o) return true;
    return false;
  };
  timespec mono;
  clock_gettime(CLOCK_MONOTONIC, &mono);
  r.perfTime = int64_t(mono.tv_sec) * 10000000 + mono.tv_nsec / 100;
  timespec real;
  clock_gettime(CLOCK_REALTIME, &real);
  r.fileTime = uint64_t(real.tv_sec) * 10000000 + uint64_t(real.tv_nsec / 100) + 116444736000000000ull;
  char name[64] = {};
  DWORD n = sizeof name;
  if (GetComputerNameA(name, &n)) r.systemName = name;
  if (wants(kProcess) || wants(kAddressSpace) || wants(kImage)) {
    bool images = wants(kImage);
    for (uint32_t pid : kth::listPids()) {
      kth::ProcInfo info;
      if (!kth::readProcess(pid, info)) continue;
      PerfReadings::Process p;
      p.pid = pid;
      p.name = info.comm;
      if (images) {
        std::vector<kth::ModInfo> mods;
        if (kth::readModules(pid, mods))
          for (const auto &m : mods) p.images.push_back(kth::baseName(m.path));
      }
      r.processes.push_back(std::move(p));
    }
  }
  if (wants(kSystem)) {
    std::ifstream in("/proc/stat");
    std::string line;
    uint64_t idle = 0;
    unsigned cpus = 0;
    while (std::getline(in, line)) {
      if (line.rfind("cpu ", 0) == 0) {
        std::stringstream ss(line.substr(4));
        uint64_t user, nice, sys, idl, iow;
        if (ss >> user >> nice >> sys >> idl >> iow) idle = idl + iow;
      } else if (line.rfind("cpu", 0) == 0) {
        ++cpus;
      }
    }
    long hz = sysconf(_SC_CLK_TCK);
    if (cpus && hz > 0) r.idle100ns = idle * (10000000 / uint64_t(hz)) / cpus;
  }
  if (wants(kPagingFile)) {
    for (const auto &e : kplat::swapEntries()) {
      char platform[MAX_PATH];
      kth::platformName(e.path, platform, sizeof platform);
      r.swaps.push_back({platform, e.sizeKb, e.usedKb});
    }
  }
  if (wants(kNbtConnection)) interfaceBytes(r.rxBytes, r.txBytes);
  return r;
}

std::vector<uint8_t> perfBlock(const std::vector<uint32_t> &objects, const PerfReadings &r) {
  Writer w;
  PERF_DATA_BLOCK h{};
  const char sig[] = "PERF";
  for (int i = 0; i < 4; ++i) h.Signature[i] = WORD(sig[i]);
  h.LittleEndian = 1;
  h.Version = 1;
  h.Revision = 1;
  h.DefaultObject = LONG(kProcess);
  FILETIME ft{DWORD(r.fileTime), DWORD(r.fileTime >> 32)};
  FileTimeToSystemTime(&ft, &h.SystemTime);
  h.PerfTime.QuadPart = r.perfTime;
  h.PerfFreq.QuadPart = 10000000;
  h.PerfTime100nSec.QuadPart = LONGLONG(r.fileTime);
  h.SystemNameOffset = sizeof h;
  h.SystemNameLength = DWORD((r.systemName.size() + 1) * 2);
  w.put(h);
  w.utf16(r.systemName);
  w.pad8();
  w.as<PERF_DATA_BLOCK>(0)->HeaderLength = DWORD(w.at());
  const Counter idProcess{kIdProcess, PERF_COUNTER_RAWCOUNT, 4};
  for (uint32_t o : objects) {
    switch (o) {
      case kProcess: {
        std::vector<Instance> in;
        in.push_back({"Idle", 0, 0, {{0}}});
        for (const auto &p : r.processes) in.push_back({p.name, 0, 0, {{p.pid}}});
        in.push_back({"_Total", 0, 0, {{0}}});
        object(w, kProcess, {idProcess}, in, false, {}, r.perfTime);
        break;
      }
      case kAddressSpace: {
        std::vector<Instance> in;
        for (const auto &p : r.processes) in.push_back({p.name, 0, 0, {{p.pid}}});
        object(w, kAddressSpace, {idProcess}, in, false, {}, r.perfTime);
        break;
      }
      case kImage: {
        std::vector<Instance> in;
        for (size_t i = 0; i < r.processes.size(); ++i)
          for (const auto &image : r.processes[i].images) in.push_back({image, kAddressSpace, uint32_t(i), {}});
        object(w, kImage, {}, in, false, {}, r.perfTime);
        break;
      }
      case kSystem:
        object(w, kSystem, {{kTotalProcessorTime, PERF_100NSEC_TIMER_INV, 8}}, {}, true, {{r.idle100ns}},
               r.perfTime);
        break;
      case kPagingFile: {
        std::vector<Instance> in;
        for (const auto &s : r.swaps)
          in.push_back({s.name, 0, 0, {{clamp32(s.usedKb) | clamp32(s.sizeKb) << 32}}});
        object(w, kPagingFile, {{kUsage, PERF_RAW_FRACTION, 4}}, in, false, {}, r.perfTime);
        break;
      }
      case kNbtConnection:
        object(w, kNbtConnection,
               {{kBytesReceived, PERF_COUNTER_BULK_COUNT, 8}, {kBytesSent, PERF_COUNTER_BULK_COUNT, 8}},
               {{"Total", 0, 0, {{r.rxBytes, r.txBytes}}}}, false, {}, r.perfTime);
        break;
      default:
        continue;
    }
    ++w.as<PERF_DATA_BLOCK>(0)->NumObjectTypes;
  }
  w.as<PERF_DATA_BLOCK>(0)->TotalByteLength = DWORD(w.at());
  return std::move(w.out);
}

// ---- the roots

namespace {

thread_local bool t_tooSmall = false;
thread_local std::string t_lastQuery;
thread_local std::vector<uint8_t> t_lastBlock;

class PerformanceProvider : public Provider {
 public:
  LONG query(const Path &path, KeyInfo &out) override {
    if (!path.empty()) return ERROR_KEY_DELETED;
    out = KeyInfo{};
    return ERROR_SUCCESS;
  }
  LONG queryValue(const Path &path, const std::string &name, Value &out) override {
    bool retry = t_tooSmall;
    t_tooSmall = false;
    if (!path.empty()) return ERROR_KEY_DELETED;
    if (ciEqual(name, "Counter 009")) {
      out = {name, REG_MULTI_SZ, perfCounterText()};
      return ERROR_SUCCESS;
    }
    std::vector<uint32_t> objects = perfObjectsOf(name);
    bool named = ciEqual(name, "Global") || name.find_first_not_of("0123456789 ") == std::string::npos;
    if (!named || name.find_first_not_of(' ') == std::string::npos) return ERROR_FILE_NOT_FOUND;
    if (!(retry && t_lastQuery == name)) {
      t_lastBlock = perfBlock(objects, perfRead(objects));
      t_lastQuery = name;
    }
    out = {name, REG_BINARY, t_lastBlock};
    return ERROR_SUCCESS;
  }
};

}  // namespace

void noteValueTooSmall() { t_tooSmall = true; }

std::shared_ptr<Provider> performanceProvider() { return std::make_shared<PerformanceProvider>(); }

std::unique_ptr<KeyNode> dynDataKeys() {
  auto root = std::make_unique<KeyNode>();
  KeyNode &stat = root->ensureSub("PerfStats").ensureSub("StatData");
  stat.computed = true;
  uint64_t rx = 0, tx = 0;
  interfaceBytes(rx, tx);
  stat.values.push_back(dwordValue("SMBRedir\\BReadsSec", DWORD(rx)));
  stat.values.push_back(dwordValue("SMBRedir\\BWritesSec", DWORD(tx)));
  return root;
}

}  // namespace kreg
