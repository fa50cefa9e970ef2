// Wire format: byte order, chunk blocks and the checked reading of a chunk.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "zdbase.h"
#include "zdwire.h"

USHORT zdSwap16(USHORT v) { return USHORT((v >> 8) | (v << 8)); }
ULONG zdSwap32(ULONG v) { return __builtin_bswap32(v); }

void zdConvertMsgHdr(PZDMSGHDR hdr, ZDCONVERT16 c16, ZDCONVERT32 c32) {
  if (!hdr) return;
  USHORT *w = &hdr->version;
  for (int i = 0; i < 9; ++i) w[i] = c16(w[i]);
  hdr->param1 = c32(hdr->param1);
  hdr->param2 = c32(hdr->param2);
  hdr->sender.ipAddress = c32(hdr->sender.ipAddress);
  hdr->sender.port = c16(hdr->sender.port);
  hdr->recipient.ipAddress = c32(hdr->recipient.ipAddress);
  hdr->recipient.port = c16(hdr->recipient.port);
}

PZDMSGHDR zdAllocChunk(size_t totalSize) {
  if (totalSize < ZD_MSG_HDR_SIZE) totalSize = ZD_MSG_HDR_SIZE;
  return static_cast<PZDMSGHDR>(calloc(1, totalSize));
}

void zdFreeChunk(PZDMSGHDR block) { free(block); }

short zdReadChunk(CZdChunkSource &source, PZDMSGHDR &block) {
  block = nullptr;
  ZDMSGHDR hdr;
  memset(&hdr, 0, sizeof hdr);
  short rc = source.read(&hdr, 4);
  if (rc) return rc;
  USHORT senderVersion = source.toHost16(hdr.version);
  USHORT senderHdr = source.toHost16(hdr.headerSize);
  if (senderHdr < ZD_MIN_SENDER_HDR_SIZE || senderHdr > ZD_MAX_SENDER_HDR_SIZE) {
    source.trace(ZD_TRACE_EVENT, "Refused chunk: header size %hu", senderHdr);
    return ZD_ERR_HUNG_UP;
  }
  int part = (senderHdr < ZD_MSG_HDR_SIZE ? senderHdr : ZD_MSG_HDR_SIZE) - 4;
  rc = source.read(reinterpret_cast<BYTE *>(&hdr) + 4, part);
  if (rc) return rc;
  // The same fields as zdConvertMsgHdr, through the source's converters.
  USHORT *w = &hdr.version;
  for (int i = 0; i < 9; ++i) w[i] = source.toHost16(w[i]);
  hdr.param1 = source.toHost32(hdr.param1);
  hdr.param2 = source.toHost32(hdr.param2);
  hdr.sender.ipAddress = source.toHost32(hdr.sender.ipAddress);
  hdr.sender.port = source.toHost16(hdr.sender.port);
  hdr.recipient.ipAddress = source.toHost32(hdr.recipient.ipAddress);
  hdr.recipient.port = source.toHost16(hdr.recipient.port);

  USHORT senderTotal = hdr.totalSize;
  if (senderTotal < senderHdr || senderTotal > ZD_MAX_CHUNK_SIZE) {
    source.trace(ZD_TRACE_EVENT, "Refused chunk: total size %hu with header size %hu", senderTotal, senderHdr);
    return ZD_ERR_HUNG_UP;
  }
  unsigned long total = (unsigned long)senderTotal - senderHdr + ZD_MSG_HDR_SIZE;
  if (total > ZD_MAX_CORRECTED_SIZE) {
    source.trace(ZD_TRACE_EVENT, "Refused chunk: corrected total size %lu", total);
    return ZD_ERR_HUNG_UP;
  }
  if ((unsigned long)hdr.recordCount * hdr.recordSize > total - ZD_MSG_HDR_SIZE) {
    source.trace(ZD_TRACE_EVENT, "Refused chunk: %hu records of %hu bytes in %lu bytes", hdr.recordCount,
                 hdr.recordSize, total - ZD_MSG_HDR_SIZE);
    return ZD_ERR_HUNG_UP;
  }
  if (senderHdr != ZD_MSG_HDR_SIZE) {
    source.trace(ZD_TRACE_EVENT, "MsgHdr mismatch (%d/%d)!  %d bytes req (%d.%d), %hu bytes avail (%d.%d)",
                 hdr.msgType, hdr.dataType, ZD_MSG_HDR_SIZE, 1, 0, senderHdr, senderVersion >> 8,
                 senderVersion & 0xff);
    hdr.totalSize = USHORT(total);
    hdr.headerSize = ZD_MSG_HDR_SIZE;
  }
  if (senderHdr > ZD_MSG_HDR_SIZE) {
    int excess = senderHdr - ZD_MSG_HDR_SIZE;
    source.trace(ZD_TRACE_EVENT, "Skipping %hu bytes", USHORT(excess));
    BYTE skip[ZD_MAX_SENDER_HDR_SIZE];
    rc = source.read(skip, excess);
    if (rc) return rc;
  }
  PZDMSGHDR b = zdAllocChunk(total);
  if (!b) return ZD_ERR_MEMORY;
  memcpy(b, &hdr, sizeof hdr);
  if (total > ZD_MSG_HDR_SIZE) {
    rc = source.read(reinterpret_cast<BYTE *>(b) + ZD_MSG_HDR_SIZE, int(total - ZD_MSG_HDR_SIZE));
    if (rc) {
      zdFreeChunk(b);
      return rc;
    }
  }
  block = b;
  return 0;
}
