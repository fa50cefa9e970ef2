#include "pcnode.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "zdbase.h"
#include "zdcomms.h"

// ---- record ----

CPcFileNetData::CPcFileNetData()
    : m_pszUserName(nullptr),
      m_pszHostName(nullptr),
      m_pszDomainName(nullptr),
      m_ulIpAddress(0),
      m_usPort(0),
      m_sIsMaster(0),
      m_sIsActive(0),
      m_fIsDirty(0),
      m_lOsVer(0) {
  memset(m_MacAddress, 0, sizeof m_MacAddress);
  assignString(&m_pszUserName, "");
  assignString(&m_pszHostName, "");
  assignString(&m_pszDomainName, "");
}

CPcFileNetData::CPcFileNetData(const CPcFileNetData &other) : CPcFileNetData() { *this = other; }

CPcFileNetData &CPcFileNetData::operator=(const CPcFileNetData &other) {
  if (this == &other) return *this;
  assignString(&m_pszUserName, other.m_pszUserName);
  assignString(&m_pszHostName, other.m_pszHostName);
  assignString(&m_pszDomainName, other.m_pszDomainName);
  memcpy(m_MacAddress, other.m_MacAddress, sizeof m_MacAddress);
  m_ulIpAddress = other.m_ulIpAddress;
  m_usPort = other.m_usPort;
  m_sIsMaster = other.m_sIsMaster;
  m_sIsActive = other.m_sIsActive;
  m_fIsDirty = other.m_fIsDirty;
  m_lOsVer = other.m_lOsVer;
  return *this;
}

CPcFileNetData::~CPcFileNetData() {
  delete[] m_pszUserName;
  delete[] m_pszHostName;
  delete[] m_pszDomainName;
}

void CPcFileNetData::setUserName(const char *name) { assignString(&m_pszUserName, name); }
void CPcFileNetData::setHostName(const char *name) { assignString(&m_pszHostName, name); }
void CPcFileNetData::setDomainName(const char *name) { assignString(&m_pszDomainName, name); }

void CPcFileNetData::setMacAddress(const BYTE *mac, int length) {
  if (mac && length == 6) memcpy(m_MacAddress, mac, 6);
}
namespace {

// A changed field marks the record for writing.
template <class T>
void setMarked(T &field, T value, int &dirty) {
  field = value;
  dirty = 1;
}

}  // namespace

void CPcFileNetData::setIpAddress(ULONG ip) { setMarked(m_ulIpAddress, ip, m_fIsDirty); }
void CPcFileNetData::setPort(USHORT port) { setMarked(m_usPort, port, m_fIsDirty); }
void CPcFileNetData::setIsMaster(short isMaster) { setMarked(m_sIsMaster, isMaster, m_fIsDirty); }
void CPcFileNetData::setIsActive(short isActive) { setMarked(m_sIsActive, isActive, m_fIsDirty); }
void CPcFileNetData::setOsVer(LONG osVer) { setMarked(m_lOsVer, osVer, m_fIsDirty); }

// ---- format ----

int pcWriteNodeRecord(CPcFileIOBase &io, const CPcFileNetData &data) {
  if (io.write(short(PC_NODEFILE_VERSION)) != 1) return 1;
  if (io.write(data.userName()) != 1) return 1;
  if (io.write(data.hostName()) != 1) return 1;
  if (io.write(data.domainName()) != 1) return 1;
  if (io.write(data.macAddress(), 1, 6) != 6) return 1;
  if (io.write(ULONG(data.ipAddress())) != 1) return 1;
  if (io.write(USHORT(data.port())) != 1) return 1;
  if (io.write(short(data.isMaster())) != 1) return 1;
  if (io.write(short(data.isActive())) != 1) return 1;
  if (io.write(LONG(data.osVer())) != 1) return 1;
  return 0;
}

namespace {
// A counted text no longer than the node file's limit; replaces the slot's text.
bool readText(CPcFileIOBase &io, char **slot) {
  char *text = nullptr;
  ULONG length = 0;
  if (io.read(text, length) != 1) return false;
  if (length > PC_NODEFILE_MAX_TEXT) {
    delete[] text;
    return false;
  }
  delete[] *slot;
  *slot = text;
  return true;
}
}  // namespace

int pcReadNodeRecord(CPcFileIOBase &io, CPcFileNetData &data) {
  short version = 0;
  if (io.read(version) != 1 || version != PC_NODEFILE_VERSION) return 1;
  if (!readText(io, data.userNameSlot())) return 1;
  if (!readText(io, data.hostNameSlot())) return 1;
  if (!readText(io, data.domainNameSlot())) return 1;
  if (io.read(data.macAddressField(), 1, 6) != 6) return 1;
  if (io.read(*data.ipAddressField()) != 1) return 1;
  if (io.read(*data.portField()) != 1) return 1;
  if (io.read(*data.isMasterField()) != 1) return 1;
  if (io.read(*data.isActiveField()) != 1) return 1;
  if (io.read(*data.osVerField()) != 1) return 1;
  *data.isDirtyField() = 0;
  return 0;
}

// ---- node file and scans ----

DWORD CPcFileNet::m_dwOpenRetryMs = 1000;

namespace {
char *formatText(const char *format, ...) __attribute__((format(printf, 1, 2)));
char *formatText(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  char *text = new char[n > 0 ? n + 1 : 1];
  text[0] = 0;
  if (n > 0) vsnprintf(text, size_t(n) + 1, format, args);
  va_end(args);
  return text;
}

// Extension as the C run-time splits a name: from the last '.' of the last
// component, empty when there is none.
const char *extensionOf(const char *name) {
  const char *dot = strrchr(name, '.');
  return dot ? dot : name + strlen(name);
}

struct NetStatsArgs {
  PCNETSTATSCB callback;
  void *user;
};
}  // namespace

CPcFileNet::CPcFileNet(const char *netPath, const BYTE *mac, int macLen, CPcFileIOBase *io, int isAgent)
    : m_pszNetPath(nullptr),
      m_pIO(io),
      m_fIsAgent(isAgent),
      m_pszMacDir(nullptr),
      m_pszMacFile(nullptr),
      m_pszMacPath(nullptr),
      m_pTracer(nullptr) {
  assignString(&m_pszNetPath, netPath);
  m_Data.setMacAddress(mac, macLen);
  const BYTE *m = m_Data.macAddress();
  m_pszMacDir = formatText("%02X%02X", m[0], m[1]);
  m_pszMacFile = formatText("%02X%02X%02X%02X", m[2], m[3], m[4], m[5]);
  m_pszMacPath = formatText("%s/%s/%s", m_pszNetPath, m_pszMacDir, m_pszMacFile);
}

CPcFileNet::~CPcFileNet() {
  if (m_fIsAgent && m_pIO && m_pIO->isOpen()) {
    m_Data.setIsActive(0);
    m_Data.setIsMaster(0);
    if (m_pIO->seek(0, CPcFileIOBase::seekStart) == 0) pcWriteNodeRecord(*m_pIO, m_Data);
    m_pIO->flush();
    m_pIO->close();
  }
  delete[] m_pszNetPath;
  delete[] m_pszMacDir;
  delete[] m_pszMacFile;
  delete[] m_pszMacPath;
}

void CPcFileNet::trace(const char *format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (m_pTracer) {
    m_pTracer->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "%s", text);
  } else {
    strncat(text, "\n", sizeof text - strlen(text) - 1);
    OutputDebugStringA(text);
  }
}

bool CPcFileNet::isOwn(const CPcFileNetData &record) const {
  return m_fIsAgent && memcmp(record.macAddress(), m_Data.macAddress(), 6) == 0;
}

short CPcFileNet::init(int create) {
  if (m_fIsAgent && create) {
    char *folder = formatText("%s/%s", m_pszNetPath, m_pszMacDir);
    CreateDirectoryA(folder, nullptr);  // an existing folder is fine
    delete[] folder;
  }
  if (m_fIsAgent) {
    if (!m_pIO) return ZD_ERR_INVALID_CDP;
    // Another agent's scan holds the file for a moment: retry before
    // concluding that an agent runs here.
    DWORD waited = 0;
    while (!m_pIO->open(m_pszMacPath, CPcFileIOBase::accessUpdate)) {
      if (GetFileAttributesA(m_pszMacPath) == INVALID_FILE_ATTRIBUTES) return ZD_ERR_INVALID_CDP;
      if (waited >= m_dwOpenRetryMs) return ZD_ERR_ALREADY_RUNNING;
      Sleep(50);
      waited += 50;
    }
    CPcFileNetData record;
    if (pcReadNodeRecord(*m_pIO, record) == 0) {
      // The file's name is the agent's address: keep it whatever the record says.
      BYTE mac[6];
      memcpy(mac, m_Data.macAddress(), 6);
      m_Data = record;
      m_Data.setMacAddress(mac, 6);
      // The flags belong to a run that has ended; the scan sets them anew.
      m_Data.setIsMaster(0);
      m_Data.setIsActive(0);
    }
  }
  return locateMaster();
}

short CPcFileNet::locateMaster() {
  m_MasterData.setIsMaster(0);
  m_MasterData.setIsActive(0);
  short rc = iterateFiles("", &CPcFileNet::locateMasterCB, nullptr);
  if (m_fIsAgent) {
    if (!m_MasterData.isMaster()) m_Data.setIsMaster(rc == ZD_ERR_NO_MASTER ? 1 : 0);
    m_Data.setIsActive(1);
    bool ok = m_pIO && m_pIO->isOpen() && m_pIO->seek(0, CPcFileIOBase::seekStart) == 0 &&
              pcWriteNodeRecord(*m_pIO, m_Data) == 0 && m_pIO->flush() == 0;
    if (!ok) return ZD_ERR_FILE_WRITE;  // also as master: nobody can see it
    rc = 0;
  }
  if (m_MasterData.isMaster() || (m_fIsAgent && m_Data.isMaster())) return 0;
  return rc;
}

int CPcFileNet::locateMasterCB(const char *path, void *) {
  CPcFileIOStream file;
  if (file.open(path, CPcFileIOBase::accessUpdate)) {
    // Nobody runs behind this file: a stale claim is cleared.
    CPcFileNetData record;
    if (pcReadNodeRecord(file, record) != 0) {
      trace("Skipped unreadable node file %s", path);
    } else if (record.isMaster() || record.isActive()) {
      record.setIsMaster(0);
      record.setIsActive(0);
      if (file.seek(0, CPcFileIOBase::seekStart) != 0 || pcWriteNodeRecord(file, record) != 0)
        trace("Could not clear stale node file %s", path);
    }
    file.close();
    return 1;
  }
  if (!file.open(path, CPcFileIOBase::accessRead)) return 1;
  CPcFileNetData record;
  if (pcReadNodeRecord(file, record) != 0) {
    // The agent's own new file is empty until its first write.
    if (!m_fIsAgent || lstrcmpiA(path, m_pszMacPath) != 0) trace("Skipped unreadable node file %s", path);
  } else if (!m_MasterData.isMaster() && record.isMaster() && !isOwn(record)) {
    m_MasterData = record;
  }
  file.close();
  return 1;
}

short CPcFileNet::nodeList(CObjList *list) {
  if (!list) return ZD_ERR_INVALID_ARGS;
  return iterateFiles("", &CPcFileNet::nodeListCB, list);
}

int CPcFileNet::nodeListCB(const char *path, void *user) {
  CObjList *list = static_cast<CObjList *>(user);
  CPcFileIOStream file;
  if (!file.open(path, CPcFileIOBase::accessRead)) return 1;
  CPcFileNetData *record = new (std::nothrow) CPcFileNetData;
  if (!record) return 1;
  if (pcReadNodeRecord(file, *record) != 0) {
    trace("Skipped unreadable node file %s", path);
    delete record;
    return 1;
  }
  file.close();
  list->AddTail(record);
  if (record->isMaster() && !isOwn(*record) && file.open(path, CPcFileIOBase::accessUpdate)) {
    // Its agent is gone: the claim is stale.
    record->setIsMaster(0);
    record->setIsActive(0);
    if (file.seek(0, CPcFileIOBase::seekStart) != 0 || pcWriteNodeRecord(file, *record) != 0)
      trace("Could not clear stale node file %s", path);
    file.close();
  }
  return 1;
}

short CPcFileNet::netStats(PCNETSTATSCB callback, void *user) {
  if (!callback) return ZD_ERR_INVALID_ARGS;
  NetStatsArgs args = {callback, user};
  return iterateFiles(".NET", &CPcFileNet::netStatsCB, &args);
}

int CPcFileNet::netStatsCB(const char *path, void *user) {
  NetStatsArgs *args = static_cast<NetStatsArgs *>(user);
  return args->callback(path, args->user) == 0 ? 1 : 0;
}

short CPcFileNet::iterateFiles(const char *ext, ITERATECB callback, void *user) {
  char *pattern = formatText("%s/*.", m_pszNetPath);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  delete[] pattern;
  if (find == INVALID_HANDLE_VALUE) return ZD_ERR_INVALID_CDP;
  short rc = ZD_ERR_NO_MASTER;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == '.') continue;
    char *folder = formatText("%s/%s", m_pszNetPath, found.cFileName);
    rc = iterateFiles(ext, folder, callback, user);
    delete[] folder;
    if (rc == 0) break;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return rc;
}

short CPcFileNet::iterateFiles(const char *ext, const char *folder, ITERATECB callback, void *user) {
  if (!ext) ext = "";
  char *pattern = formatText("%s/*%s", folder, ext);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  delete[] pattern;
  // A folder that lists but holds no such file completed its scan.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? ZD_ERR_NO_MASTER : ZD_ERR_INVALID_CDP;
  short rc = ZD_ERR_NO_MASTER;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (lstrcmpiA(extensionOf(found.cFileName), ext) != 0) continue;
    char *path = formatText("%s/%s", folder, found.cFileName);
    int goOn = (this->*callback)(path, user);
    delete[] path;
    if (!goOn) {
      rc = 0;
      break;
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return rc;
}
