// Remote registry: the key tree, the stream a node builds of one key, its
// decoding on the console, and the worker that answers a request.
#include "zdregistry.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#define MSGTRACE(level, ...) \
  do {                       \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {

const ULONG kHeaderSize = sizeof(tagZDREGISTRYRSP2);
const ULONG kStreamVersion = 0x00010000UL;
const ULONG kDataPiece = 60000;
const DWORD kMarker = 0xADB0ADB0UL;

ULONG padded(ULONG n) { return (n + 7) & ~ULONG(7); }

char *copyText(const char *text) {
  size_t n = text ? strlen(text) : 0;
  char *out = new (std::nothrow) char[n + 1];
  if (out) {
    if (n) memcpy(out, text, n);
    out[n] = 0;
  }
  return out;
}

struct Root {
  HKEY key;
  const char *name;
};
const Root kRoots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                       {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
                       {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA"}};

std::string upper(const char *text) {
  std::string out = text ? text : "";
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

}  // namespace

// ---- the key tree ----

CZdRegistryValue::CZdRegistryValue() : m_pszName(nullptr), m_ulSize(0), m_ulType(1), m_pData(nullptr) {}

CZdRegistryValue::~CZdRegistryValue() {
  delete[] m_pszName;
  delete[] m_pData;
}

short CZdRegistryValue::setName(const char *name) {
  char *copy = copyText(name);
  if (!copy) return ZD_ERR_MEMORY;
  delete[] m_pszName;
  m_pszName = copy;
  return 0;
}

short CZdRegistryValue::setData(ULONG type, ULONG size, const void *data) {
  BYTE *copy = nullptr;
  if (size) {
    copy = new (std::nothrow) BYTE[size];
    if (!copy) return ZD_ERR_MEMORY;
    if (data)
      memcpy(copy, data, size);
    else
      memset(copy, 0, size);
  }
  delete[] m_pData;
  m_pData = copy;
  m_ulType = type;
  m_ulSize = size;
  return 0;
}

const char *CZdRegistryValue::registryType(ULONG index) { return kRoots[index < 6 ? index : 0].name; }
HKEY CZdRegistryValue::rootKey(ULONG index) { return kRoots[index < 6 ? index : 0].key; }

CZdRegistryKey::CZdRegistryKey(const char *name) : m_pSubkeys(new CZdRegistryKeys) {
  setName(name);
  m_ulType = ZD_REG_KEY;
}

CZdRegistryKey::~CZdRegistryKey() { delete m_pSubkeys; }

void CZdRegistryKey::updateSubkey(CZdRegistryKey *oldKey, CZdRegistryKey *newKey) {
  void *pos = m_pSubkeys->Find(oldKey);
  if (!pos) return;
  m_pSubkeys->SetAt(pos, newKey);
  delete oldKey;
}

// ---- the request and the decoder ----

CZdMsgGetRegistry::CZdMsgGetRegistry(CZdComms *comms, const tagZDNODEID *dest, const tagZDREGISTRYREQ *request,
                                     void *conn)
    : CZdMsgGetRecord(comms, conn, dest, sizeof(tagZDREGISTRYREQ), ZD_DT_REGISTRY, request), m_ulLeft(0) {}

CZdMsgGetRegistry::CZdMsgGetRegistry(CZdComms *comms, const tagZDNODEID *dest, CZdCommsMsgs *msgs)
    : CZdMsgGetRecord(comms, nullptr, dest, sizeof(tagZDREGISTRYREQ), ZD_DT_REGISTRY, nullptr), m_ulLeft(0) {
  if (!msgs) return;
  while (CZdCommsMsg *msg = msgs->remove())
    if (!m_Msgs.add(msg)) delete msg;
}

short CZdMsgGetRegistry::modifyMsg(CZdCommsMsg *msg) {
  MSGTRACE(ZD_TRACE_SOCKET, "Updating registry response msg header.");
  if (!m_pRecord) return ZD_ERR_MEMORY;
  PZDREGISTRYREQ r = reinterpret_cast<PZDREGISTRYREQ>(m_pRecord);
  r->size = sizeof(tagZDREGISTRYREQ);
  r->version = ZD_RECORD_VERSION;
  r->path[sizeof r->path - 1] = 0;
  return CZdMsgGetRecord::modifyMsg(msg);
}

short CZdMsgGetRegistry::next(void *buffer, int count) {
  ULONG saved = m_ulRecSize;
  m_ulRecSize = 1;
  short rc = CZdMsgBase::next(buffer, count);
  m_ulRecSize = saved;
  return rc;
}

short CZdMsgGetRegistry::readBytes(void *buffer, ULONG n) {
  if (n > m_ulLeft) {
    m_ulLeft = 0;
    return ZD_ERR_NO_DATA;
  }
  if (n == 0) return 0;
  m_ulLeft -= n;
  return next(buffer, int(n));
}

short CZdMsgGetRegistry::readRsp(tagZDREGISTRYRSP2 *h) {
  memset(h, 0, sizeof *h);
  short rc = readBytes(h, 8);
  if (rc != 0) return rc;
  MSGTRACE(ZD_TRACE_SOCKET, "Decoding registry structure v%hu.%hu (%lu bytes)", USHORT(h->version >> 16),
           USHORT(h->version & 0xFFFF), (unsigned long)h->headerSize);
  ULONG rest = (h->headerSize < 8 || h->headerSize >= kHeaderSize) ? kHeaderSize - 8 : h->headerSize - 8;
  rc = readBytes(reinterpret_cast<BYTE *>(h) + 8, rest);
  if (rc != 0) return rc;
  if (h->headerSize > kHeaderSize) {
    ULONG extra = h->headerSize - kHeaderSize;
    MSGTRACE(ZD_TRACE_EVENT, "Skipping %lu bytes in registry response header.", (unsigned long)extra);
    BYTE skip;
    for (ULONG i = 0; i < extra; ++i)
      if ((rc = readBytes(&skip, 1)) != 0) return rc;
  }
  return 0;
}

char *CZdMsgGetRegistry::readName(ULONG n) {
  if (n > m_ulLeft) {
    m_ulLeft = 0;
    return nullptr;
  }
  char *name = new (std::nothrow) char[size_t(n) + 1];
  if (!name) return nullptr;
  if (readBytes(name, n) != 0) {
    delete[] name;
    return nullptr;
  }
  name[n] = 0;
  return name;
}

CZdRegistryKey *CZdMsgGetRegistry::decode() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Starting to decode registry response");
  m_ulLeft = 0;
  m_usRow = 0;
  // Bytes of records that lie wholly inside their chunks.
  for (int i = 0; i < m_Msgs.count(); ++i) {
    PZDMSGHDR h = m_Msgs[i]->msgHdr();
    if (!h || h->totalSize < ZD_MSG_HDR_SIZE) continue;
    ULONG room = ULONG(h->totalSize - ZD_MSG_HDR_SIZE);
    if (h->recordSize == 0) continue;
    ULONG fit = room / h->recordSize;
    m_ulLeft += h->recordCount < fit ? h->recordCount : fit;
  }
  tagZDREGISTRYRSP2 h;
  if (readRsp(&h) != 0 || h.type == 0) return nullptr;
  return decode(&h, 0);
}

CZdRegistryKey *CZdMsgGetRegistry::decode(const tagZDREGISTRYRSP2 *header, int depth) {
  char *name = readName(header->nameLength);
  if (!name) return nullptr;
  CZdRegistryKey *key = new (std::nothrow) CZdRegistryKey(name);
  delete[] name;
  if (!key) return nullptr;
  MSGTRACE(ZD_TRACE_SOCKET, "Decoding registry key 0x%08lX for '%s'", (unsigned long)(uintptr_t)key, key->name());
  for (ULONG i = 0; i < header->valueCount; ++i) {
    tagZDREGISTRYRSP2 vh;
    if (readRsp(&vh) != 0) break;
    char *vname = readName(vh.nameLength);
    if (!vname) break;
    CZdRegistryValue *value = new (std::nothrow) CZdRegistryValue;
    if (!value || value->setName(vname) != 0) {
      delete[] vname;
      delete value;
      break;
    }
    delete[] vname;
    MSGTRACE(ZD_TRACE_SOCKET, "Decoding registry value '%s'", value->name());
    // The data must be there and its size inside its padded length.
    BYTE *data = vh.dataSize <= vh.dataLength && vh.dataLength <= m_ulLeft
                     ? new (std::nothrow) BYTE[vh.dataLength ? vh.dataLength : 1]
                     : nullptr;
    if (!data || readBytes(data, vh.dataLength) != 0 || value->setData(vh.type, vh.dataSize, data) != 0) {
      delete[] data;
      delete value;
      if (vh.dataSize > vh.dataLength || vh.dataLength > m_ulLeft) m_ulLeft = 0;
      break;
    }
    delete[] data;
    key->add(value);
  }
  MSGTRACE(ZD_TRACE_SOCKET, "After top-level decode, pKey = 0x%08lX for '%s'", (unsigned long)(uintptr_t)key,
           key->name());
  tagZDREGISTRYRSP2 sh;
  while (readRsp(&sh) == 0 && sh.type != 0) {
    if (depth + 1 >= kMaxDepth) {
      MSGTRACE(ZD_TRACE_ERROR, "Registry response nests deeper than %d keys", kMaxDepth);
      m_ulLeft = 0;
      break;
    }
    CZdRegistryKey *sub = decode(&sh, depth + 1);
    if (!sub) break;
    key->add(sub);
  }
  MSGTRACE(ZD_TRACE_SOCKET, "Embedded decode, pKey = 0x%08lX for '%s'", (unsigned long)(uintptr_t)key, key->name());
  return key;
}

// ---- the answer ----

const char *const CZdMsgSendRegistry::kHiddenPassword = "****";

CZdMsgSendRegistry::CZdMsgSendRegistry(CZdComms *comms, const tagZDNODEID *asker, const tagZDREGISTRYREQ *request)
    : CZdMsgSendBase(comms, nullptr, asker, ZD_MSG_VARSIZE, ZD_DT_REGISTRY, nullptr) {
  memset(&m_Request, 0, sizeof m_Request);
  if (request) m_Request = *request;
  m_Request.path[sizeof m_Request.path - 1] = 0;
  MSGTRACE(ZD_TRACE_MESSAGE, "Received read registry request for %s", CZdRegistryValue::registryType(m_Request.root));
}

ULONG CZdMsgSendRegistry::xlatType(DWORD t) {
  switch (t) {
    case REG_SZ:
      return ZD_REG_SZ;
    case REG_EXPAND_SZ:
      return ZD_REG_EXPAND_SZ;
    case REG_BINARY:
      return ZD_REG_BINARY;
    case REG_DWORD:
      return ZD_REG_DWORD;
    case REG_DWORD_BIG_ENDIAN:
      return ZD_REG_DWORD_BE;
    case REG_LINK:
      return ZD_REG_LINK;
    case REG_MULTI_SZ:
      return ZD_REG_MULTI_SZ;
    case REG_RESOURCE_LIST:
      return ZD_REG_RESOURCE_LIST;
    default:
      return ZD_REG_OTHER;
  }
}

// Whether the key asked for lies in (or below) an aliases key, whose
// "Password" values are not sent.
bool CZdMsgSendRegistry::hidesPasswords() const {
  std::string path = upper(m_Request.path);
  for (char &c : path)
    if (c == '/') c = '\\';
  while (!path.empty() && path[0] == '\\') path.erase(0, 1);
  HKEY root = CZdRegistryValue::rootKey(m_Request.root);
  if (root == HKEY_USERS) {  // a user's hive under its name
    size_t slash = path.find('\\');
    if (slash == std::string::npos) return false;
    path.erase(0, slash + 1);
  } else if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER) {
    return false;
  }
  const std::string aliases = "SOFTWARE\\ORVANE\\ALIASES";
  return path.compare(0, aliases.size(), aliases) == 0 &&
         (path.size() == aliases.size() || path[aliases.size()] == '\\');
}

CZdRegistryKey *CZdMsgSendRegistry::enumKey(HKEY hkey, const char *name) {
  DWORD classLen = 16, subkeys = 0, maxSub = 0, maxClass = 0, values = 0, maxName = 0, maxData = 0;
  std::vector<char> cls(classLen);
  LONG rc;
  for (;;) {
    DWORD n = classLen;
    rc = RegQueryInfoKeyA(hkey, cls.data(), &n, nullptr, &subkeys, &maxSub, &maxClass, &values, &maxName, &maxData,
                          nullptr, nullptr);
    if (rc != ERROR_MORE_DATA) break;
    classLen += 16;
    cls.resize(classLen);
  }
  if (rc != ERROR_SUCCESS) return nullptr;
  CZdRegistryKey *key = new (std::nothrow) CZdRegistryKey(name);
  if (!key) return nullptr;
  bool hide = hidesPasswords();

  MSGTRACE(ZD_TRACE_SOCKET, "Enumerating values for %s", name);
  std::vector<char> vname(size_t(maxName) + 1);
  std::vector<BYTE> data(maxData > 4 ? maxData : 4);
  for (DWORD i = 0; i < values; ++i) {
    DWORD nameLen, type = 0, dataLen;
    for (;;) {
      nameLen = DWORD(vname.size());
      dataLen = DWORD(data.size());
      memcpy(data.data(), &kMarker, 4);
      rc = RegEnumValueA(hkey, i, vname.data(), &nameLen, nullptr, &type, data.data(), &dataLen);
      if (rc != ERROR_MORE_DATA) break;
      data.resize(data.size() + 32);
      if (nameLen + 1 > vname.size()) vname.resize(size_t(nameLen) + 1);
    }
    if (rc != ERROR_SUCCESS) {
      MSGTRACE(ZD_TRACE_MESSAGE, "**Failed to get value %lu!", (unsigned long)i);
      continue;
    }
    CZdRegistryValue *value = new (std::nothrow) CZdRegistryValue;
    if (!value || value->setName(vname.data()) != 0) {
      delete value;
      continue;
    }
    short set;
    if (hide && upper(value->name()) == "PASSWORD") {
      set = value->setData(ZD_REG_SZ, ULONG(strlen(kHiddenPassword) + 1), kHiddenPassword);
    } else if (memcmp(data.data(), &kMarker, 4) != 0) {
      set = value->setData(xlatType(type), dataLen, data.data());
    } else {
      static const char kError[] = "<error retrieving data!>";
      set = value->setData(ZD_REG_SZ, sizeof kError, kError);
    }
    if (set != 0) {
      delete value;
      continue;
    }
    key->add(value);
  }

  MSGTRACE(ZD_TRACE_SOCKET, "Enumerating keys for %s", name);
  std::vector<char> sub(size_t(maxSub) + 1);
  for (DWORD i = 0; i < subkeys; ++i) {
    DWORD n = DWORD(sub.size());
    if (RegEnumKeyExA(hkey, i, sub.data(), &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    CZdRegistryKey *child = new (std::nothrow) CZdRegistryKey(sub.data());
    if (child) key->add(child);
  }
  MSGTRACE(ZD_TRACE_MESSAGE, "**Finished enumerating keys for %s", name);
  return key;
}

short CZdMsgSendRegistry::append(const void *bytes, ULONG n) { return add(bytes, n); }

short CZdMsgSendRegistry::appendHeader(ULONG nameLength, ULONG type, ULONG values, ULONG dataLength,
                                       ULONG dataSize) {
  tagZDREGISTRYRSP2 h = {kHeaderSize, kStreamVersion, nameLength, type, values, dataLength, dataSize, 0};
  return append(&h, sizeof h);
}

short CZdMsgSendRegistry::appendName(const char *name) {
  ULONG n = padded(ULONG(strlen(name)) + 1);
  std::vector<char> buf;
  try {
    buf.assign(n, 0);
  } catch (const std::bad_alloc &) {
    return ZD_ERR_MEMORY;
  }
  memcpy(buf.data(), name, strlen(name));
  return append(buf.data(), n);
}

short CZdMsgSendRegistry::xlatKey(CZdRegistryKey *key) {
  MSGTRACE(ZD_TRACE_SOCKET, "Translating %s to network data", key->name());
  short rc = appendHeader(padded(ULONG(strlen(key->name())) + 1), ZD_REG_KEY, ULONG(key->values().GetCount()), 0, 0);
  if (rc == 0) rc = appendName(key->name());
  for (void *pos = key->values().GetHeadPosition(); rc == 0 && pos;) {
    CZdRegistryValue *v = key->values().GetNext(pos);
    ULONG length = padded(v->size());
    rc = appendHeader(padded(ULONG(strlen(v->name())) + 1), v->type(), 0, length, v->size());
    if (rc == 0) rc = appendName(v->name());
    std::vector<BYTE> piece;
    for (ULONG at = 0; rc == 0 && at < length;) {
      ULONG n = length - at < kDataPiece ? length - at : kDataPiece;
      try {
        piece.assign(n, 0);
      } catch (const std::bad_alloc &) {
        rc = ZD_ERR_MEMORY;
        break;
      }
      if (at < v->size()) memcpy(piece.data(), v->data() + at, v->size() - at < n ? v->size() - at : n);
      rc = append(piece.data(), n);
      at += n;
    }
  }
  for (void *pos = key->subkeys().GetHeadPosition(); rc == 0 && pos;) rc = xlatKey(key->subkeys().GetNext(pos));
  if (rc == 0) rc = appendHeader(0, 0, 0, 0, 0);
  MSGTRACE(ZD_TRACE_SOCKET, "**Finished translating keys for %s (%s)", key->name(), CZdIO::rc(rc));
  return rc;
}

short CZdMsgSendRegistry::build() {
  m_Msgs.destroyAll();
  HKEY root = CZdRegistryValue::rootKey(m_Request.root), hkey = nullptr;
  const char *rootName = CZdRegistryValue::registryType(m_Request.root);
  if (RegOpenKeyExA(root, m_Request.path[0] ? m_Request.path : nullptr, 0, KEY_READ, &hkey) != ERROR_SUCCESS) {
    MSGTRACE(ZD_TRACE_EVENT, "Failed opening registry key %s\\%s!", rootName, m_Request.path);
    short rc = add(nullptr, 0);
    return rc ? rc : 1;
  }
  CZdRegistryKey *key = enumKey(hkey, m_Request.path[0] ? m_Request.path : rootName);
  RegCloseKey(hkey);
  if (!key) {
    short rc = add(nullptr, 0);
    return rc ? rc : 1;
  }
  MSGTRACE(ZD_TRACE_MESSAGE, "Starting to xlat registry data to network msgs.");
  short rc = xlatKey(key);
  delete key;
  if (rc == 0) {
    BYTE end[kHeaderSize] = {0};
    rc = append(end, sizeof end);
  }
  if (rc != 0) {
    m_Msgs.destroyAll();
    return rc;
  }
  // Every chunk carries its payload as single bytes.
  for (int i = 0; i < m_Msgs.count(); ++i) {
    PZDMSGHDR h = m_Msgs[i]->msgHdr();
    h->recordCount = USHORT(h->totalSize - ZD_MSG_HDR_SIZE);
    h->recordSize = 1;
  }
  return 0;
}

short CZdMsgSendRegistry::process() {
  short rc = build();
  if (rc < 0) return rc;
  rc = startConn();
  if (rc != 0) return rc;
  return CZdMsgSendBase::process();
}

// ---- the worker ----

namespace {
struct RegistryItem {
  CZdComms *comms;
  USHORT msgId;
  tagZDNODEID asker;
  tagZDREGISTRYREQ request;
};
}  // namespace

DWORD WINAPI registryThread(LPVOID param) {
  RegistryItem *item = static_cast<RegistryItem *>(param);
  CZdComms *comms = item->comms;
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Starting to process registry request.");
  short rc;
  {
    CZdMsgSendRegistry reply(comms, &item->asker, &item->request);
    reply.setMsgID(item->msgId);
    rc = reply.run();
  }
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Registry complete -- return code %hd.", rc);
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Removing created objects.");
  comms->shutdown();
  delete comms;
  delete item;
  return 0;
}

short zdStartRegistryWorker(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  tagZDNODEID sender = hdr->sender;
  short result = ZD_ERR_UNKNOWN;
  RegistryItem *item = new (std::nothrow) RegistryItem;
  if (item) {
    memset(item, 0, sizeof *item);
    item->msgId = hdr->msgId;
    item->asker = sender;
    if (hdr->totalSize > ZD_MSG_HDR_SIZE && hdr->recordCount >= 1) {
      size_t have = size_t(hdr->totalSize) - ZD_MSG_HDR_SIZE;
      memcpy(&item->request, hdr + 1, have < sizeof item->request ? have : sizeof item->request);
    }
    item->request.path[sizeof item->request.path - 1] = 0;
    CZdBase *root = comms->master() ? comms->master() : comms;
    item->comms = static_cast<CZdComms *>(comms->newObject(root));
    DWORD id = 0;
    HANDLE thread = item->comms ? CreateThread(nullptr, 0, registryThread, item, 0, &id) : nullptr;
    if (thread) {
      comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Spawning thread %lu to process registry request.",
                   (unsigned long)id);
      CloseHandle(thread);
      result = 0;
    } else {
      if (item->comms) {
        item->comms->shutdown();
        delete item->comms;
      }
      delete item;
    }
  }
  return comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_REGISTRY, result, 0, 0, hdr->msgId);
}
