// The wire format: node identities and chunk headers, byte-packed.
#pragma once
#include <windows.h>

#include <cstring>

#define ZD_MSG_VERSION 0x0100
#define ZD_MSG_HDR_SIZE 1208
#define ZD_NODEID_SIZE 460
#define ZD_MAX_CHUNK_SIZE 65000
#define ZD_SEQ_LAST 0xFFFF
#define ZD_UDP_PORT 4747

// Limits on what a peer may send.
#define ZD_MIN_SENDER_HDR_SIZE 24
#define ZD_MAX_SENDER_HDR_SIZE 4096
#define ZD_MAX_CORRECTED_SIZE 65535
#define ZD_MAX_MSG_CHUNKS 4096
#define ZD_MAX_MSG_BYTES (256UL * 1024 * 1024)
// Largest file a file view sends: its pieces of 63,792 bytes and a closing
// chunk stay within the chunks of one received message.
#define ZD_MAX_FILEVIEW_BYTES ((ULONGLONG)(ZD_MAX_MSG_CHUNKS - 1) * 63792)

// Message types.
#define ZD_MSG_DATA 0
#define ZD_MSG_REQUEST 1
#define ZD_MSG_REPLY 2
#define ZD_MSG_COMMAND 3
#define ZD_MSG_ACK 4
#define ZD_MSG_CANCEL 5
#define ZD_MSG_DISCOVERY 6

#pragma pack(push, 1)
typedef struct tagZDNODEID {
  ULONG ipAddress;       // host order in memory, network order on the wire
  USHORT port;           // TCP listen port; likewise
  BYTE macAddress[6];
  char domainName[256];
  char userName[32];
  char hostName[32];
  ULONG subnetMask;      // host order in memory and on the wire
  BYTE reserved[124];
} ZDNODEID, *PZDNODEID;

typedef struct tagZDMSGHDR {
  USHORT version;
  USHORT headerSize;
  USHORT totalSize;      // header plus the records of this chunk
  USHORT totalSizeCopy;
  USHORT sequence;       // 0 alone; 1..n-1, then 0xFFFF on the last chunk
  USHORT msgId;
  SHORT result;
  USHORT recordCount;
  USHORT recordSize;
  BYTE msgType;
  BYTE dataType;
  BYTE reserved1;
  BYTE replyWanted;
  USHORT reserved2;
  ULONG param1;
  ULONG param2;
  tagZDNODEID sender;
  tagZDNODEID recipient;
  BYTE reserved3[256];
} ZDMSGHDR, *PZDMSGHDR;
#pragma pack(pop)

static_assert(sizeof(tagZDNODEID) == ZD_NODEID_SIZE);
static_assert(offsetof(tagZDNODEID, port) == 4 && offsetof(tagZDNODEID, macAddress) == 6 &&
              offsetof(tagZDNODEID, domainName) == 12 && offsetof(tagZDNODEID, userName) == 268 &&
              offsetof(tagZDNODEID, hostName) == 300 && offsetof(tagZDNODEID, subnetMask) == 332 &&
              offsetof(tagZDNODEID, reserved) == 336);
static_assert(sizeof(tagZDMSGHDR) == ZD_MSG_HDR_SIZE);
static_assert(offsetof(tagZDMSGHDR, sequence) == 8 && offsetof(tagZDMSGHDR, result) == 12 &&
              offsetof(tagZDMSGHDR, recordSize) == 16 && offsetof(tagZDMSGHDR, msgType) == 18 &&
              offsetof(tagZDMSGHDR, replyWanted) == 21 && offsetof(tagZDMSGHDR, param1) == 24 &&
              offsetof(tagZDMSGHDR, param2) == 28 && offsetof(tagZDMSGHDR, sender) == 32 &&
              offsetof(tagZDMSGHDR, recipient) == 492 && offsetof(tagZDMSGHDR, reserved3) == 952);

typedef USHORT (*ZDCONVERT16)(USHORT);
typedef ULONG (*ZDCONVERT32)(ULONG);

// Converts the 2-byte fields at 0..16, the parameters and both identities'
// address and port in place.
void zdConvertMsgHdr(PZDMSGHDR hdr, ZDCONVERT16 c16, ZDCONVERT32 c32);
// The same conversion with the processor's own byte swap (no sockets needed).
USHORT zdSwap16(USHORT v);
ULONG zdSwap32(ULONG v);

// Chunk blocks: zero-filled, freed with zdFreeChunk (CZdCommsMsg does so).
PZDMSGHDR zdAllocChunk(size_t totalSize);
void zdFreeChunk(PZDMSGHDR block);

// Reads the bytes of a received chunk.  read returns 0 or a status.
class CZdChunkSource {
 public:
  virtual ~CZdChunkSource() {}
  virtual short read(void *buffer, int length) = 0;
  virtual USHORT toHost16(USHORT v) { return zdSwap16(v); }
  virtual ULONG toHost32(ULONG v) { return zdSwap32(v); }
  // Traces of the reader (the endpoint sends them to its sink).
  virtual void trace(int level, const char *format, ...) __attribute__((format(printf, 3, 4))) {}
};

// Reads one chunk: the sender's version and header size, its header (a
// shorter one zero-filled, a longer one's excess skipped), then its records,
// into a new block in host order.  Every size is checked before use; a chunk
// that breaks a limit gives -20 and nothing past its header is read.
// On failure block is null.
short zdReadChunk(CZdChunkSource &source, PZDMSGHDR &block);

// Whether a sequence number ends a message.
inline bool zdIsLastChunk(USHORT sequence) { return sequence == 0 || sequence == ZD_SEQ_LAST; }

// A chunk source over bytes in memory (wire order); a read past the end
// gives -20 and takes nothing.
class CZdMemoryChunkSource : public CZdChunkSource {
 public:
  CZdMemoryChunkSource(const void *data, size_t size) : m_pData(static_cast<const BYTE *>(data)), m_nSize(size), m_nPos(0) {}
  short read(void *buffer, int length) override {
    if (length < 0 || size_t(length) > m_nSize - m_nPos) return -20;
    if (length) memcpy(buffer, m_pData + m_nPos, size_t(length));
    m_nPos += size_t(length);
    return 0;
  }
  size_t position() const { return m_nPos; }

 private:
  const BYTE *m_pData;
  size_t m_nSize;
  size_t m_nPos;
};
