// Node objects and the console node.
#include "zdnode.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "pccompname.h"
#include "pcfileio.h"
#include "pcnode.h"
#include "pcnodepc.h"
#include "pcxlat.h"

namespace {
// A heap copy in upper case, '/' made '\' when asked; null without memory.
char *upperCopy(const char *text, bool backslashes) {
  if (!text) text = "";
  size_t n = strlen(text);
  char *copy = new (std::nothrow) char[n + 1];
  if (!copy) return nullptr;
  for (size_t i = 0; i <= n; ++i) {
    char c = char(toupper((unsigned char)text[i]));
    copy[i] = backslashes && c == '/' ? '\\' : c;
  }
  return copy;
}

void copyName(char *field, size_t size, const char *text) {
  strncpy(field, text ? text : "", size - 1);
  field[size - 1] = 0;
}
}  // namespace

// ---- CZdNodeBase ----

CZdNodeBase::CZdNodeBase(const char *netPath, const char *computerName)
    : m_pszNetPath(nullptr), m_pszComputerName(nullptr), m_pComms(nullptr), m_pCommsIO(nullptr), m_fIsCopy(0) {
  memset(m_MacAddress, 0, sizeof m_MacAddress);
  setNetPath(netPath);
  setComputerName(computerName);
}

CZdNodeBase::CZdNodeBase(const CZdNodeBase &other)
    : m_pszNetPath(nullptr), m_pszComputerName(nullptr), m_pComms(nullptr), m_pCommsIO(nullptr), m_fIsCopy(0) {
  memset(m_MacAddress, 0, sizeof m_MacAddress);
  copyFrom(other);
}

CZdNodeBase &CZdNodeBase::operator=(const CZdNodeBase &other) {
  if (this == &other) return *this;
  if (!m_fIsCopy) CZdNodeBase::shutdown();
  copyFrom(other);
  return *this;
}

void CZdNodeBase::copyFrom(const CZdNodeBase &other) {
  freeTexts();
  m_pszNetPath = upperCopy(other.netPath(), false);
  m_pszComputerName = upperCopy(other.computerName(), false);
  m_pComms = other.m_pComms;
  m_Dbs.RemoveAll();
  for (void *pos = other.m_Dbs.GetHeadPosition(); pos;) m_Dbs.AddTail(other.m_Dbs.GetNext(pos));
  m_pCommsIO = other.m_pCommsIO;
  memcpy(m_MacAddress, other.m_MacAddress, sizeof m_MacAddress);
  m_fIsCopy = 1;
}

void CZdNodeBase::freeTexts() {
  delete[] m_pszNetPath;
  delete[] m_pszComputerName;
  m_pszNetPath = m_pszComputerName = nullptr;
}

CZdNodeBase::~CZdNodeBase() {
  CZdNodeBase::shutdown();
  freeTexts();
}

short CZdNodeBase::setNetPath(const char *path) {
  char *copy = upperCopy(path, true);
  if (!copy) return ZD_ERR_NO_COMPUTER_NAME;
  delete[] m_pszNetPath;
  m_pszNetPath = copy;
  return 0;
}

short CZdNodeBase::setComputerName(const char *name) {
  char *copy = upperCopy(name, false);
  if (!copy) return ZD_ERR_NO_COMPUTER_NAME;
  delete[] m_pszComputerName;
  m_pszComputerName = copy;
  return 0;
}

void CZdNodeBase::setMacAddress(const BYTE *mac, int length) {
  if (mac && length == 6) memcpy(m_MacAddress, mac, 6);
}

CZdComms *CZdNodeBase::safeComms() const {
  return m_pComms && CZdBase::isLiveObject(m_pComms) ? m_pComms : nullptr;
}

void *CZdNodeBase::createObject(int kind, void *) {
  if (kind == ZD_OBJECT_COMMS) return new (std::nothrow) CZdComms(m_pCommsIO);
  return nullptr;
}

short CZdNodeBase::init(CZdIO *sink, const char *macOverride) {
  if (!m_pszComputerName || !m_pszComputerName[0]) {
    // An empty name is kept: the endpoint's host name replaces it later.
    CPcComputerName name;
    if (setComputerName(name.computerName()) != 0) return ZD_ERR_NO_COMPUTER_NAME;
  }
  if (m_pComms) {
    m_pComms->shutdown();
    delete m_pComms;
    m_pComms = nullptr;
  }
  m_pCommsIO = sink;
  m_pComms = static_cast<CZdComms *>(createObject(ZD_OBJECT_COMMS, nullptr));
  if (!m_pComms) return ZD_ERR_MEMORY;
  CZdNodeMsgIO *handler = new (std::nothrow) CZdNodeMsgIO(this);
  if (handler) m_pComms->add(handler);
  if (macOverride && macOverride[0] && m_pComms->setMacAddress(macOverride) == 0) {
    BYTE mac[6];
    if (m_pComms->getMacAddress(mac, 6) == 0) setMacAddress(mac, 6);
  }
  return 0;
}

short CZdNodeBase::shutdown() {
  if (!m_fIsCopy) {
    if (m_pComms) {
      m_pComms->shutdown();
      delete m_pComms;
    }
    while (!m_Dbs.IsEmpty()) {
      CZdDb *db = m_Dbs.RemoveHead();
      if (db) {
        db->shutdown();
        delete db;
      }
    }
  }
  m_pComms = nullptr;
  m_Dbs.RemoveAll();
  memset(m_MacAddress, 0, sizeof m_MacAddress);
  return 0;
}

short CZdNodeBase::poll(LONG microseconds) {
  short rc = m_pComms ? m_pComms->poll(microseconds) : 0;
  for (void *pos = m_Dbs.GetHeadPosition(); pos && rc == 0;) {
    CZdDb *db = m_Dbs.GetNext(pos);
    if (db) rc = db->poll(microseconds);
  }
  return rc;
}

short CZdNodeBase::getMasterCDPs(CZdMasterCDPs *list) {
  if (!list || !m_pComms) return 0;
  if (m_pComms->isInit() && m_pComms->role() == ZD_ROLE_MASTER) {
    tagZDNODEID self;
    memset(&self, 0, sizeof self);
    m_pComms->nodeInfo().setNodeID(&self);
    char *cdp = networkPath(netPath(), computerName());
    CZdMasterCDP *entry = new (std::nothrow) CZdMasterCDP(self, cdp);
    if (entry) list->AddHead(entry);
    delete[] cdp;
  }
  m_pComms->gatherMasters(list, 0xFFFFFFFFUL);
  return 0;
}

char *CZdNodeBase::networkPath(const char *path, const char *computerName) {
  char *out = new char[ZD_NETWORK_PATH_SIZE];
  char xlated[ZD_NETWORK_PATH_SIZE];
  CPcXlatRedir redir;
  switch (redir.xlat(path, xlated, sizeof xlated)) {
    case CPcXlatRedir::xlatOk:
      strcpy(out, xlated);
      return out;
    case CPcXlatRedir::xlatLocalDrive: {
      int n = snprintf(out, ZD_NETWORK_PATH_SIZE, "\\\\%s\\%c%s", computerName ? computerName : "", xlated[0],
                       xlated + 2);
      if (n >= 0 && n < ZD_NETWORK_PATH_SIZE) return out;
      break;
    }
    default:
      break;
  }
  strcpy(out, "<error>");
  return out;
}

// ---- CZdNodeConsole ----

CZdNodeConsole::CZdNodeConsole(const char *netPath) : CZdNodeBase(netPath, "") {}

CZdNodeConsole::~CZdNodeConsole() {}

short CZdNodeConsole::init(CZdIO *sink, const char *macOverride) { return CZdNodeBase::init(sink, macOverride); }

short CZdNodeConsole::shutdown() { return CZdNodeBase::shutdown(); }

CZdNodeBase *CZdNodeConsole::newObject(const CZdNodeBase &other) {
  return new (std::nothrow) CZdNodeConsole(other.netPath());
}

short CZdNodeConsole::initComms() {
  if (!m_pComms) return ZD_ERR_UNINITIALIZED;
  short rc = m_pComms->init(ZD_ROLE_CONSOLE);
  if (rc == 0) {
    if (!computerName()[0]) setComputerName(m_pComms->nodeInfo().hostName());
    setMacAddress(m_pComms->nodeInfo().macAddress(), 6);
  }
  return rc;
}

short CZdNodeConsole::discover(tagZDNODEID *node) {
  CPcFileIOStream *stream = new (std::nothrow) CPcFileIOStream;
  if (!stream) return ZD_ERR_MEMORY;
  short rc;
  {
    CPcFileNet files(netPath(), macAddress(), macLen(), stream, 0);
    files.setTracer(safeComms());
    rc = files.init(0);
    if (rc == 0 && node) {
      const CPcFileNetData &m = files.masterData();
      memset(node, 0, sizeof *node);
      node->ipAddress = m.ipAddress();
      node->port = m.port();
      copyName(node->userName, sizeof node->userName, m.userName());
      copyName(node->hostName, sizeof node->hostName, m.hostName());
      copyName(node->domainName, sizeof node->domainName, m.domainName());
      memcpy(node->macAddress, m.macAddress(), 6);
    }
  }
  delete stream;
  return rc;
}
