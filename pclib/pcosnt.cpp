// Windows NT collectors: the performance data of HKEY_PERFORMANCE_DATA,
// the registry and the file system.
#include <cstdio>
#include <cstring>
#include <string>

#include "pcos.h"
#include "zdcomms.h"

// ---- cursors

const PERF_OBJECT_TYPE CPcPerfCursor::s_empty = [] {
  PERF_OBJECT_TYPE t{};
  t.NumInstances = PERF_NO_INSTANCES;
  return t;
}();

void CPcPerfObjectCursor::reset() {
  m_dwIndex = 0;
  m_pCur = m_pBlock ? reinterpret_cast<const uint8_t *>(m_pBlock) + m_pBlock->HeaderLength : nullptr;
  m_dwCount = m_pBlock ? m_pBlock->NumObjectTypes : 0;
  settle();
}
void CPcPerfObjectCursor::advance() {
  if (m_fEnd) return;
  m_pCur += object()->TotalByteLength;
  ++m_dwIndex;
  settle();
}
void CPcPerfObjectCursor::findTitle(DWORD title) {
  reset();
  while (!m_fEnd && object()->ObjectNameTitleIndex != title) advance();
}
const void *CPcPerfObjectCursor::current() const { return m_fEnd ? static_cast<const void *>(&s_empty) : m_pCur; }

void CPcPerfInstanceCursor::reset() {
  m_dwIndex = 0;
  m_pCur = m_pObject ? reinterpret_cast<const uint8_t *>(m_pObject) + m_pObject->DefinitionLength : nullptr;
  m_dwCount = m_pObject && m_pObject->NumInstances > 0 ? DWORD(m_pObject->NumInstances) : 0;
  settle();
}
void CPcPerfInstanceCursor::advance() {
  if (m_fEnd) return;
  m_pCur += instance()->ByteLength;
  m_pCur += reinterpret_cast<const PERF_COUNTER_BLOCK *>(m_pCur)->ByteLength;
  ++m_dwIndex;
  settle();
}
std::string CPcPerfInstanceCursor::instanceName() const {
  std::string out;
  const PERF_INSTANCE_DEFINITION *in = instance();
  if (!in) return out;
  const uint8_t *p = reinterpret_cast<const uint8_t *>(in) + in->NameOffset;
  for (DWORD i = 0; i < in->NameLength / 2; ++i) {
    uint8_t low = p[2 * i];
    if (!low && !p[2 * i + 1]) break;
    out += char(low);
  }
  return out;
}
const void *CPcPerfInstanceCursor::current() const { return m_fEnd ? static_cast<const void *>(&s_empty) : m_pCur; }

void CPcPerfCounterCursor::reset() {
  m_dwIndex = 0;
  m_pCur = m_pObject ? reinterpret_cast<const uint8_t *>(m_pObject) + m_pObject->HeaderLength : nullptr;
  m_dwCount = m_pObject ? m_pObject->NumCounters : 0;
  settle();
}
void CPcPerfCounterCursor::advance() {
  if (m_fEnd) return;
  m_pCur += reinterpret_cast<const PERF_COUNTER_DEFINITION *>(m_pCur)->ByteLength;
  ++m_dwIndex;
  settle();
}
void CPcPerfCounterCursor::findTitle(DWORD title) {
  reset();
  while (!m_fEnd && reinterpret_cast<const PERF_COUNTER_DEFINITION *>(m_pCur)->CounterNameTitleIndex != title) advance();
}
const void *CPcPerfCounterCursor::current() const { return m_fEnd ? static_cast<const void *>(&s_empty) : m_pCur; }
const uint8_t *CPcPerfCounterCursor::counterValue(const void *p) const {
  if (m_fEnd || !p) return nullptr;
  const auto *def = reinterpret_cast<const PERF_COUNTER_DEFINITION *>(m_pCur);
  const uint8_t *block = static_cast<const uint8_t *>(p);
  if (m_pObject->NumInstances > 0) block += static_cast<const PERF_INSTANCE_DEFINITION *>(p)->ByteLength;
  return block + def->CounterOffset;
}

namespace {

template <class T>
T valueAt(const uint8_t *p) {
  T v{};
  if (p) memcpy(&v, p, sizeof v);
  return v;
}

// The counter block of an object without instances.
const void *singleBlock(const PERF_OBJECT_TYPE *o) { return reinterpret_cast<const uint8_t *>(o) + o->DefinitionLength; }

}  // namespace

// ---- titles and the reader

int CPcOSNt::m_fInit = 0;
int CPcOSNt::m_fInitFailed = 0;
DWORD CPcOSNt::m_apx[19] = {};
char CPcOSNt::m_szProcessObj[16] = "", CPcOSNt::m_szModuleObj[48] = "", CPcOSNt::m_szMachineStatusObj[64] = "",
     CPcOSNt::m_szTrendObj[48] = "";

static const char *const kTitles[19] = {"Process",
                                        "ID Process",
                                        "Thread Count",
                                        "Thread",
                                        "Image",
                                        "Process Address Space",
                                        "System",
                                        "% Total Processor Time",
                                        "Paging File",
                                        "% Usage",
                                        "NWLink IPX",
                                        nullptr,
                                        nullptr,
                                        "Connections Open",
                                        "NBT Connection",
                                        "Bytes Received/sec",
                                        "Bytes Sent/sec",
                                        "Client Service for Netware",
                                        "Bytes Transmitted/sec"};

CPcOSNt::CPcOSNt() {
  CPcOSNTCache::enter();
  if (m_fInit++ == 0) init();
  CPcOSNTCache::leave();
}

CPcOSNt::~CPcOSNt() { delete[] m_pData; }

int CPcOSNt::setupTitles(char **text, char ***table, DWORD *last) {
  *text = nullptr;
  *table = nullptr;
  HKEY perflib = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows nt\\currentversion\\perflib", 0, KEY_READ,
                    &perflib) != ERROR_SUCCESS)
    return 0;
  DWORD size = sizeof *last, version = 0, vsize = sizeof version;
  bool ok = RegQueryValueExA(perflib, "Last Counter", nullptr, nullptr, (BYTE *)last, &size) == ERROR_SUCCESS;
  HKEY source = HKEY_PERFORMANCE_DATA, lang = nullptr;
  const char *name = "Counter 009";
  if (RegQueryValueExA(perflib, "Version", nullptr, nullptr, (BYTE *)&version, &vsize) != ERROR_SUCCESS) {
    ok = ok && RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows nt\\currentversion\\perflib\\009", 0,
                             KEY_READ, &lang) == ERROR_SUCCESS;
    source = lang;
    name = "Counters";
  }
  DWORD textSize = 0;
  ok = ok && RegQueryValueExA(source, name, nullptr, nullptr, nullptr, &textSize) == ERROR_SUCCESS && textSize;
  if (ok) {
    *text = new char[textSize + 2]();
    *table = new char *[*last + 1]();
    ok = RegQueryValueExA(source, name, nullptr, nullptr, (BYTE *)*text, &textSize) == ERROR_SUCCESS;
  }
  if (ok) {
    for (char *p = *text; p < *text + textSize && *p;) {
      DWORD index = DWORD(strtoul(p, nullptr, 10));
      p += strlen(p) + 1;
      if (p >= *text + textSize || !*p) break;
      if (index <= *last) (*table)[index] = p;
      p += strlen(p) + 1;
    }
  } else {
    delete[] * text;
    delete[] * table;
    *text = nullptr;
    *table = nullptr;
  }
  if (lang) RegCloseKey(lang);
  RegCloseKey(perflib);
  RegCloseKey(HKEY_PERFORMANCE_DATA);
  return ok ? 1 : 0;
}

DWORD CPcOSNt::titleIdx(char **table, DWORD last, const char *title) {
  for (DWORD i = 0; i <= last; ++i)
    if (table[i] && lstrcmpiA(table[i], title) == 0) return i;
  return 0;
}

int CPcOSNt::setupIndexes(char **table, DWORD last) {
  if (!table) return 0;
  for (int i = 0; i < 19; ++i) m_apx[i] = kTitles[i] ? titleIdx(table, last, kTitles[i]) : 0;
  snprintf(m_szProcessObj, sizeof m_szProcessObj, "%ld", long(m_apx[0]));
  snprintf(m_szModuleObj, sizeof m_szModuleObj, "%ld %ld %ld", long(m_apx[0]), long(m_apx[4]), long(m_apx[5]));
  snprintf(m_szMachineStatusObj, sizeof m_szMachineStatusObj, "%ld %ld %ld %ld", long(m_apx[6]), long(m_apx[8]),
           long(m_apx[14]), long(m_apx[17]));
  snprintf(m_szTrendObj, sizeof m_szTrendObj, "%ld %ld %ld", long(m_apx[6]), long(m_apx[14]), long(m_apx[17]));
  return 1;
}

void CPcOSNt::init() {
  char *text = nullptr, **table = nullptr;
  DWORD last = 0;
  int titles = setupTitles(&text, &table, &last);
  int indexes = titles && setupIndexes(table, last);
  delete[] table;
  delete[] text;
  m_fInitFailed = !(titles && indexes);
}

int CPcOSNt::readRegistry(const char *valueName) {
  if (m_fInitFailed) return 0;
  if (!m_pData) m_pData = new uint8_t[m_dwSize];
  int busy = 0;
  LONG rc;
  for (;;) {
    memset(m_pData, 0, m_dwSize);
    DWORD size = m_dwSize, type = 0;
    rc = RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName, nullptr, &type, m_pData, &size);
    if (rc == ERROR_MORE_DATA) {
      delete[] m_pData;
      m_dwSize += 1024;
      m_pData = new uint8_t[m_dwSize];
      continue;
    }
    if (rc == ERROR_BUSY && ++busy < 10) {
      RegCloseKey(HKEY_PERFORMANCE_DATA);
      Sleep(100);
      continue;
    }
    break;
  }
  RegCloseKey(HKEY_PERFORMANCE_DATA);
  if (rc != ERROR_SUCCESS) printf("Error Reading Registry: %lu\n", (unsigned long)rc);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int CPcOSNt::takeSnapshot(Snapshot &shared, const char *list) {
  int finished;
  CPcOSNTCache::enter();
  if (shared.data && pcNow() - shared.time <= 60) {
    finished = 0;
    delete[] m_pData;
    m_dwSize = shared.size;
    m_pData = new uint8_t[m_dwSize];
    memcpy(m_pData, shared.data, m_dwSize);
  } else {
    dropSnapshot(shared);
    finished = !readRegistry(list);
    if (!finished) {
      shared.size = m_dwSize;
      shared.data = new uint8_t[m_dwSize];
      memcpy(shared.data, m_pData, m_dwSize);
      shared.time = pcNow();
    }
  }
  CPcOSNTCache::leave();
  return finished;
}

void CPcOSNt::dropSnapshot(Snapshot &s) {
  delete[] s.data;
  s = Snapshot{};
}

short CPcNtCpu::sample(const CPcPerfObjectCursor &system, short lastUse, bool *reused) {
  const PERF_OBJECT_TYPE *o = system.object();
  CPcPerfCounterCursor c(o);
  c.findTitle(CPcOSNt::titleIndex(7));
  double counter = double(valueAt<uint64_t>(c.counterValue(singleBlock(o))));
  double time = double(o->PerfTime.QuadPart);
  short use = 0;
  *reused = time == prevTime;
  if (*reused) {
    use = lastUse;  // the same reading: nothing to divide
  } else if (prevCounter != 0) {
    double u = (1.0 - (counter - prevCounter) / (time - prevTime)) * 100.0;
    use = short(u > 100 ? 100 : u < 0 ? 0 : u);
  }
  prevCounter = counter;
  prevTime = time;
  return use;
}

void pcNtByteTotals(const PERF_DATA_BLOCK *block, double *rcvd, double *sent) {
  *rcvd = 0;
  *sent = 0;
  CPcPerfObjectCursor nbt(block);
  nbt.findTitle(CPcOSNt::titleIndex(14));
  if (!nbt.ended()) {
    CPcPerfCounterCursor rx(nbt.object()), tx(nbt.object());
    rx.findTitle(CPcOSNt::titleIndex(15));
    tx.findTitle(CPcOSNt::titleIndex(16));
    for (CPcPerfInstanceCursor in(nbt.object()); !in.ended(); in.advance()) {
      std::string name = in.instanceName();
      while (!name.empty() && isspace((unsigned char)name.back())) name.pop_back();
      if (name != "Total") continue;
      *rcvd += double(valueAt<DWORD>(rx.counterValue(in.current())));
      *sent += double(valueAt<DWORD>(tx.counterValue(in.current())));
    }
  }
  CPcPerfObjectCursor nw(block);
  nw.findTitle(CPcOSNt::titleIndex(17));
  if (!nw.ended()) {
    const PERF_OBJECT_TYPE *o = nw.object();
    CPcPerfCounterCursor rx(o), tx(o);
    rx.findTitle(CPcOSNt::titleIndex(15));
    tx.findTitle(CPcOSNt::titleIndex(18));
    // Without instances the counter block follows the definitions.
    const void *at = singleBlock(o);
    if (o->NumInstances > 0) {
      CPcPerfInstanceCursor in(o);
      at = in.current();
    }
    *rcvd += double(valueAt<uint64_t>(rx.counterValue(at)));
    *sent += double(valueAt<uint64_t>(tx.counterValue(at)));
  }
}

// ---- process path cache and the shared state

namespace {

struct PathPair {
  char *name = nullptr, *path = nullptr;
  ~PathPair() {
    delete[] name;
    delete[] path;
  }
};
CObjList g_paths;

double g_prevCounter = 0, g_prevTime = 0;
short g_lastUse = 0;

}  // namespace

CPcOSNt::Snapshot CPcOSNtProcess::m_snapshot, CPcOSNtModule::m_snapshot, CPcOSNtMachineStatus::m_snapshot;
CPcNetworkAdapterData *CPcOSNtNetworkAdapter::m_pPrev = nullptr;

void pcNtRelease() {
  CPcOSNt::dropSnapshot(CPcOSNtProcess::m_snapshot);
  CPcOSNt::dropSnapshot(CPcOSNtModule::m_snapshot);
  CPcOSNt::dropSnapshot(CPcOSNtMachineStatus::m_snapshot);
  delete CPcOSNtNetworkAdapter::m_pPrev;
  CPcOSNtNetworkAdapter::m_pPrev = nullptr;
  while (!g_paths.IsEmpty()) delete static_cast<PathPair *>(g_paths.RemoveHead());
}

// ---- processes

CPcOSNtProcess::CPcOSNtProcess() {
  m_fFinished = takeSnapshot(m_snapshot, processObj());
  if (!m_fFinished) {
    m_pObject = new CPcPerfObjectCursor(block());
    m_pPid = new CPcPerfCounterCursor(m_pObject->object());
    m_pPid->findTitle(titleIndex(1));
  }
}

CPcOSNtProcess::~CPcOSNtProcess() {
  delete m_pInstance;
  delete m_pPid;
  delete m_pObject;
}

int CPcOSNtProcess::first() {
  delete m_pInstance;
  m_pInstance = nullptr;
  m_fFinished = !m_pObject || !m_pPid;
  if (!m_fFinished) {
    m_pInstance = new CPcPerfInstanceCursor(m_pObject->object());
    m_fFinished = m_pInstance->ended();
  }
  return !m_fFinished;
}

int CPcOSNtProcess::next() {
  if (!m_pInstance) return 0;
  m_pInstance->advance();
  m_fFinished = m_pInstance->ended();
  return !m_fFinished;
}

void CPcOSNtProcess::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcProcessData *>(perf);
  if (!rec || !m_pInstance) return;
  m_ulPid = valueAt<DWORD>(m_pPid->counterValue(m_pInstance->current()));
  std::string name = m_pInstance->instanceName();
  std::string path;
  CPcOSNTCache::enter();
  for (void *pos = g_paths.GetHeadPosition(); pos;) {
    auto *p = static_cast<PathPair *>(g_paths.GetNext(pos));
    if (lstrcmpiA(p->name, name.c_str()) == 0) {
      path = p->path;
      break;
    }
  }
  if (path.empty()) {
    char found[260];
    for (const char *ext : {".EXE", ".DLL", ".SYS"}) {
      DWORD n = SearchPathA(nullptr, name.c_str(), ext, sizeof found, found, nullptr);
      if (n && n < sizeof found) {
        path = found;
        auto *p = new PathPair;
        assignString(&p->name, name.c_str());
        assignString(&p->path, found);
        g_paths.AddTail(p);
        break;
      }
    }
  }
  CPcOSNTCache::leave();
  rec->setFileName(name.c_str());
  rec->pid() = m_ulPid;
  if (!path.empty()) {
    rec->setPath(path.c_str());
    CPcProcessBase::setFileInfo(path.c_str(), rec);
  } else {
    rec->setVersion("<unavailable for now>");
    rec->setPath("<unavailable for now>");
    rec->date() = 0;
    rec->size() = 0;
  }
  CPcOSProcessBase::xfer(perf);
}

// ---- modules of one process

CPcOSNtModule::CPcOSNtModule(ULONG pid) : m_ulPid(pid) {
  m_fFinished = takeSnapshot(m_snapshot, moduleObj());
  if (m_fFinished) return;
  m_pProcess = new CPcPerfObjectCursor(block());
  m_pProcess->findTitle(titleIndex(0));
  m_pImage = new CPcPerfObjectCursor(block());
  m_pImage->findTitle(titleIndex(4));
  m_pSpace = new CPcPerfObjectCursor(block());
  m_pSpace->findTitle(titleIndex(5));
  m_pProcessPid = new CPcPerfCounterCursor(m_pProcess->object());
  m_pProcessPid->findTitle(titleIndex(1));
  m_pSpacePid = new CPcPerfCounterCursor(m_pSpace->object());
  m_pSpacePid->findTitle(titleIndex(1));
  CPcPerfInstanceCursor procs(m_pProcess->object());
  while (!procs.ended() && valueAt<DWORD>(m_pProcessPid->counterValue(procs.current())) != DWORD(pid)) procs.advance();
  m_fFinished = procs.ended();
}

CPcOSNtModule::~CPcOSNtModule() {
  delete m_pImages;
  delete m_pSpaces;
  delete m_pSpacePid;
  delete m_pProcessPid;
  delete m_pSpace;
  delete m_pImage;
  delete m_pProcess;
}

int CPcOSNtModule::first() {
  if (m_fFinished) return 0;
  m_fFinished = !m_pSpace || m_pSpace->ended();
  delete m_pImages;
  m_pImages = nullptr;
  delete m_pSpaces;
  m_pSpaces = nullptr;
  if (m_fFinished) return 0;
  m_pSpaces = new CPcPerfInstanceCursor(m_pSpace->object());
  m_fFinished = m_pSpaces->ended();
  m_ulModule = 0;
  return next();
}

int CPcOSNtModule::next() {
  if (m_fFinished || !m_pSpaces) return 0;
  ++m_ulModule;
  while (!m_pSpaces->ended()) {
    if (valueAt<DWORD>(m_pSpacePid->counterValue(m_pSpaces->current())) == DWORD(m_ulPid)) {
      if (!m_pImages)
        m_pImages = new CPcPerfInstanceCursor(m_pImage->object());
      else
        m_pImages->advance();
      if (m_pImages->ended()) {
        delete m_pImages;
        m_pImages = nullptr;
        m_pSpaces->advance();
        continue;
      }
      if (m_pImages->instance()->ParentObjectInstance == m_pSpaces->instanceIndex()) return 1;
      continue;
    }
    m_pSpaces->advance();
  }
  m_fFinished = 1;
  return 0;
}

void CPcOSNtModule::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcModuleData *>(perf);
  if (!rec || !m_pImages) return;
  std::string name = m_pImages->instanceName();
  char found[260];
  DWORD n = SearchPathA(nullptr, name.c_str(), nullptr, sizeof found, found, nullptr);
  rec->setFileName(name.c_str());
  rec->pid() = m_ulPid;
  if (n && n < sizeof found) {
    rec->setPath(found);
    CPcProcessBase::setFileInfo(found, rec);
    rec->mid() = m_ulModule;
  } else {
    rec->setVersion("<unavailable for now>");
    rec->setPath("<unavailable for now>");
    rec->date() = 0;
    rec->size() = 0;
    rec->mid() = 0;
  }
}

// ---- machine status

CPcOSNtMachineStatus::CPcOSNtMachineStatus() {
  m_fFinished = takeSnapshot(m_snapshot, machineStatusObj());
  if (m_fFinished) return;
  const int slots[5] = {6, 8, 10, 14, 17};
  for (int i = 0; i < 5; ++i) {
    m_pObj[i] = new CPcPerfObjectCursor(block());
    m_pObj[i]->findTitle(titleIndex(slots[i]));
  }
}

CPcOSNtMachineStatus::~CPcOSNtMachineStatus() {
  for (auto *o : m_pObj) delete o;
}

int CPcOSNtMachineStatus::first() {
  m_fFinished = !m_pObj[0] || m_pObj[0]->ended();
  if (m_fFinished) return 0;
  if (!CPcOSMachineStatus::first()) return 0;
  // CPU use; the previous values are process-wide.
  {
    CPcNtCpu cpu{g_prevCounter, g_prevTime};
    bool reused = false;
    short use = cpu.sample(*m_pObj[0], g_lastUse, &reused);
    if (!reused) g_lastUse = use;
    g_prevCounter = cpu.prevCounter;
    g_prevTime = cpu.prevTime;
    m_ulCpuUsage = ULONG(use);
  }
  m_ulSockets = 0;
  {
    CPcPerfCounterCursor open(m_pObj[2]->object());
    open.findTitle(titleIndex(13));
    CPcPerfInstanceCursor first(m_pObj[2]->object());
    if (!first.ended()) m_ulSockets = valueAt<DWORD>(open.counterValue(first.current()));
  }
  pcNtByteTotals(block(), &m_dBytesRcvd, &m_dBytesSent);
  m_sDNSEnabled = 0;
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Parameters", 0, KEY_QUERY_VALUE,
                    &k) == ERROR_SUCCESS) {
    DWORD v = 0, size = sizeof v, type = 0;
    if (RegQueryValueExA(k, "EnableDNS", nullptr, &type, (BYTE *)&v, &size) == ERROR_SUCCESS && type == REG_DWORD &&
        size == 4 && v == 1)
      m_sDNSEnabled = 1;
    RegCloseKey(k);
  }
  m_sWINSEnabled = 0;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ, &k) ==
      ERROR_SUCCESS) {
    char name[256];
    for (DWORD i = 0;; ++i) {
      LONG rc = RegEnumKeyA(k, i, name, sizeof name);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc != ERROR_SUCCESS) continue;
      HKEY a = nullptr;
      if (RegOpenKeyExA(k, name, 0, KEY_QUERY_VALUE, &a) != ERROR_SUCCESS) continue;
      char server[64] = {};
      DWORD size = sizeof server - 1;
      if (RegQueryValueExA(a, "NameServer", nullptr, nullptr, (BYTE *)server, &size) == ERROR_SUCCESS && server[0])
        m_sWINSEnabled = 1;
      RegCloseKey(a);
    }
    RegCloseKey(k);
  }
  m_ulTotalPageFile = 0;
  std::string files = m_pszSwapFilePath ? m_pszSwapFilePath : "";
  for (size_t pos = 0; pos <= files.size();) {
    size_t semi = files.find(';', pos);
    std::string f = files.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    WIN32_FIND_DATAA fd;
    HANDLE h = f.empty() ? INVALID_HANDLE_VALUE : FindFirstFileA(f.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      m_ulTotalPageFile += fd.nFileSizeLow;
    }
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  {
    CPcPerfCounterCursor usage(m_pObj[1]->object());
    usage.findTitle(titleIndex(9));
    CPcPerfInstanceCursor first(m_pObj[1]->object());
    const uint8_t *v = first.ended() ? nullptr : usage.counterValue(first.current());
    if (v) {
      DWORD num = valueAt<DWORD>(v), base = valueAt<DWORD>(v + 4);
      ULONG used = base ? ULONG(double(num) / double(base) * double(m_ulTotalPageFile)) : 0;
      m_ulAvailPageFile = m_ulTotalPageFile - used;
    }
  }
  return 1;
}

// ---- network adapter

void pcTcpipTexts(CPcNetworkAdapterData *rec, const char *library) {
  char found[MAX_PATH];
  DWORD n = SearchPathA(nullptr, library, nullptr, sizeof found, found, nullptr);
  if (!n || n >= sizeof found) return;
  ZDFILEINFO fi;
  setFileInfo(found, &fi);
  rec->setTcpipVendor(fi.company);
  rec->setTcpipPath(found);
  rec->setTcpipVersion(fi.version);
}

int CPcOSNtNetworkAdapter::first() {
  CPcOSNTCache::enter();
  if (m_pPrev) {
    copyAdapter(*m_pPrev);
    CPcOSNTCache::leave();
    return 1;
  }
  char adapter[101] = {};
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ, &k) ==
      ERROR_SUCCESS) {
    if (RegEnumKeyA(k, 0, adapter, sizeof adapter) != ERROR_SUCCESS) adapter[0] = 0;
    RegCloseKey(k);
  }
  std::string display, image;
  if (adapter[0] &&
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services", 0, KEY_READ, &k) == ERROR_SUCCESS) {
    std::string name = adapter;
    while (!name.empty()) {
      HKEY s = nullptr;
      if (RegOpenKeyExA(k, name.c_str(), 0, KEY_QUERY_VALUE, &s) != ERROR_SUCCESS) break;
      auto read = [&](const char *value, std::string &out) {
        DWORD size = 0;
        out.clear();
        if (RegQueryValueExA(s, value, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || !size) return false;
        std::string buf(size, '\0');
        if (RegQueryValueExA(s, value, nullptr, nullptr, (BYTE *)buf.data(), &size) != ERROR_SUCCESS) return false;
        out = buf.c_str();
        return true;
      };
      bool both = read("DisplayName", display) & read("ImagePath", image);
      RegCloseKey(s);
      if (both) break;
      display.clear();
      image.clear();
      name.pop_back();
    }
    RegCloseKey(k);
  }
  if (!display.empty() && !image.empty()) {
    char sys[MAX_PATH] = {};
    GetSystemDirectoryA(sys, sizeof sys);
    std::string lower = image;
    for (auto &c : lower) c = char(tolower((unsigned char)c));
    size_t at = lower.find("system32");
    std::string driver = at != std::string::npos ? std::string(sys) + image.substr(at + 8)
                                                 : std::string(sys, 2) + image;
    ZDFILEINFO fi;
    setFileInfo(driver.c_str(), &fi);
    setType(display.c_str());
    setDriver(driver.c_str());
    setVersion(fi.version);
  }
  pcTcpipTexts(this, "WSOCK32.DLL");
  m_pPrev = new CPcNetworkAdapterData;
  m_pPrev->copyAdapter(*this);
  CPcOSNTCache::leave();
  return 1;
}

// ---- trend sample

int CPcOSNtTrend::first() {
  CPcOSTrend::first();
  m_fFinished = !readRegistry(trendObj());
  if (m_fFinished) return 0;
  CPcPerfObjectCursor system(block());
  system.findTitle(titleIndex(6));
  bool reused = false;
  short use = m_cpu.sample(system, m_sCpuUsage, &reused);
  m_sCpuUsage = use;
  double rcvd, sent;
  pcNtByteTotals(block(), &rcvd, &sent);
  m_dBytesRcvd = rcvd - m_dPrevRcvd;
  m_dBytesSent = sent - m_dPrevSent;
  m_dPrevRcvd = rcvd;
  m_dPrevSent = sent;
  return 1;
}
