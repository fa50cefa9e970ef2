// Remote registry: a key of a node with its values and the names of its
// subkeys, carried as a byte stream of item headers, names and data.
#pragma once
#include <windows.h>

#include <cstddef>

#include "zdlists.h"
#include "zdmsg.h"
#include "zdmsgnode.h"

#pragma pack(push, 1)
typedef struct tagZDREGISTRYREQ {
  ULONG size;  // 1032
  ULONG version;
  ULONG root;  // index of the root key (0..5)
  char path[1020];
} ZDREGISTRYREQ, *PZDREGISTRYREQ;

// One item header of the response stream.
typedef struct tagZDREGISTRYRSP2 {
  ULONG headerSize;  // 32
  ULONG version;     // major in the high half
  ULONG nameLength;  // name and NUL rounded up to 8; 0 for an end marker
  ULONG type;        // 2 key, a value's stream code, 0 end marker
  ULONG valueCount;  // keys only
  ULONG dataLength;  // data size rounded up to 8 (values only)
  ULONG dataSize;    // values only
  ULONG reserved;
} ZDREGISTRYRSP2, *PZDREGISTRYRSP2;
#pragma pack(pop)

static_assert(sizeof(tagZDREGISTRYREQ) == 1032 && offsetof(tagZDREGISTRYREQ, root) == 8 &&
              offsetof(tagZDREGISTRYREQ, path) == 12);
static_assert(sizeof(tagZDREGISTRYRSP2) == 32 && offsetof(tagZDREGISTRYRSP2, nameLength) == 8 &&
              offsetof(tagZDREGISTRYRSP2, type) == 12 && offsetof(tagZDREGISTRYRSP2, valueCount) == 16 &&
              offsetof(tagZDREGISTRYRSP2, dataLength) == 20 && offsetof(tagZDREGISTRYRSP2, dataSize) == 24);

// Stream type codes.
#define ZD_REG_KEY 2
#define ZD_REG_BINARY 3
#define ZD_REG_DWORD 4
#define ZD_REG_DWORD_BE 5
#define ZD_REG_SZ 6
#define ZD_REG_EXPAND_SZ 7
#define ZD_REG_MULTI_SZ 8
#define ZD_REG_RESOURCE_LIST 9
#define ZD_REG_LINK 10
#define ZD_REG_OTHER 1

// One named value.
class CZdRegistryValue {
 public:
  CZdRegistryValue();
  virtual ~CZdRegistryValue();

  const char *name() const { return m_pszName ? m_pszName : ""; }
  ULONG type() const { return m_ulType; }
  ULONG size() const { return m_ulSize; }
  const BYTE *data() const { return m_pData; }
  // 0, or -23 without memory.
  short setName(const char *name);
  short setData(ULONG type, ULONG size, const void *data);
  void setType(ULONG type) { m_ulType = type; }

  // The name of root key index (index 0's for one outside 0..5).
  static const char *registryType(ULONG index);
  // The root key of an index (index 0's for one outside 0..5).
  static HKEY rootKey(ULONG index);

 protected:
  char *m_pszName;
  ULONG m_ulSize;
  ULONG m_ulType;
  BYTE *m_pData;

 private:
  CZdRegistryValue(const CZdRegistryValue &) = delete;
  CZdRegistryValue &operator=(const CZdRegistryValue &) = delete;
};

class CZdRegistryKey;
class CZdRegistryValues : public CZdOwningList<CZdRegistryValue> {};
class CZdRegistryKeys : public CZdOwningList<CZdRegistryKey> {};

// One key: its values and its subkeys.
class CZdRegistryKey : public CZdRegistryValue {
 public:
  explicit CZdRegistryKey(const char *name);
  virtual ~CZdRegistryKey();

  CZdRegistryValues &values() { return m_Values; }
  CZdRegistryKeys &subkeys() { return *m_pSubkeys; }
  void add(CZdRegistryValue *value) { m_Values.AddTail(value); }
  void add(CZdRegistryKey *key) { m_pSubkeys->AddTail(key); }
  // Puts newKey in oldKey's place and deletes oldKey; nothing when oldKey
  // is not a subkey.
  void updateSubkey(CZdRegistryKey *oldKey, CZdRegistryKey *newKey);

 protected:
  CZdRegistryValues m_Values;
  CZdRegistryKeys *m_pSubkeys;
};

// The request (data type 37), answered later on a new connection; or, built
// from the chunks of that answer, the decoder of its stream.
class CZdMsgGetRegistry : public CZdMsgGetRecord {
 public:
  CZdMsgGetRegistry(CZdComms *comms, const tagZDNODEID *dest, const tagZDREGISTRYREQ *request, void *conn = nullptr);
  // Takes over every chunk of msgs (the list is left empty).
  CZdMsgGetRegistry(CZdComms *comms, const tagZDNODEID *dest, CZdCommsMsgs *msgs);
  short modifyMsg(CZdCommsMsg *msg) override;
  // The next count bytes of the stream, across chunks.
  short next(void *buffer, int count) override;
  // The key tree of the answer (the caller deletes it), or null when the
  // answer is empty, short or starts with an end marker.
  virtual CZdRegistryKey *decode();

  // Deepest key nesting decoded.
  static const int kMaxDepth = 512;

 private:
  short readRsp(tagZDREGISTRYRSP2 *header);
  // Reads n bytes (bounded by what is left) into buffer.
  short readBytes(void *buffer, ULONG n);
  // A name of n bytes, ended.
  char *readName(ULONG n);
  CZdRegistryKey *decode(const tagZDREGISTRYRSP2 *header, int depth);
  ULONG m_ulLeft;  // stream bytes not yet read
};

// The answer, built on the answering node's worker with its own endpoint.
class CZdMsgSendRegistry : public CZdMsgSendBase {
 public:
  CZdMsgSendRegistry(CZdComms *comms, const tagZDNODEID *asker, const tagZDREGISTRYREQ *request);
  short pre() override { return 0; }
  short process() override;
  // Reads the key and builds the chunks without sending them.  0, 1 when
  // the key could not be read (one header-only chunk), or a failure.
  short build();

  static ULONG xlatType(DWORD registryType);
  // The value a Password below the aliases key shows instead of its data.
  static const char *const kHiddenPassword;

 private:
  CZdRegistryKey *enumKey(HKEY key, const char *name);
  short xlatKey(CZdRegistryKey *key);
  short append(const void *bytes, ULONG n);
  short appendHeader(ULONG nameLength, ULONG type, ULONG values, ULONG dataLength, ULONG dataSize);
  short appendName(const char *name);
  bool hidesPasswords() const;
  tagZDREGISTRYREQ m_Request;
};

// Request worker of the registry (every node): takes its item and frees it.
DWORD WINAPI registryThread(LPVOID item);
// Hands a registry request to registryThread with a new endpoint copy and
// acknowledges it (-24 when the thread could not start).
short zdStartRegistryWorker(CZdComms *comms, void *&connection, PZDMSGHDR hdr);
