// PC record fills over arbitrary bytes: each record class reads a buffer of
// its reply record's size (and a message header for the host), never more.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kzdpc.h"
#include "zdmsgpc.h"

namespace {

// The input cut into a buffer of exactly size bytes (zero-padded).
std::vector<unsigned char> piece(const uint8_t *&data, size_t &left, size_t size) {
  std::vector<unsigned char> b(size);
  size_t n = left < size ? left : size;
  if (n) memcpy(b.data(), data, n);
  data += n;
  left -= n;
  return b;
}

template <class REC>
void fillOne(std::vector<unsigned char> &row) {
  CObjList rows;
  rows.AddTail(row.data());
  REC rec;
  rec.xfer(rows, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  unsigned which = data[0] % 8;
  ++data;
  --size;
  switch (which) {
    case 0: {
      auto b = piece(data, size, sizeof(tagZDPCDISK));
      fillOne<CKZdDataPcDisks>(b);
      break;
    }
    case 1: {
      auto b = piece(data, size, sizeof(tagZDPCREBOOT));
      fillOne<CKZdDataPcReboots>(b);
      break;
    }
    case 2: {
      auto b = piece(data, size, sizeof(tagZDNETTRENDS));
      fillOne<CKZdDataPcSegment>(b);
      break;
    }
    case 3: {
      auto b = piece(data, size, sizeof(tagZDPCMODULE));
      fillOne<CKZdDataModuleList>(b);
      break;
    }
    case 4: {
      auto s = piece(data, size, sizeof(tagZDPCSTATUS));
      auto t = piece(data, size, sizeof(tagZDPCTREND));
      CObjList rows;
      rows.AddTail(s.data());
      rows.AddTail(t.data());
      CKZdDataPcStatus rec;
      rec.xfer(rows, nullptr);
      break;
    }
    case 5: {
      auto h = piece(data, size, ZD_MSG_HDR_SIZE);
      auto r = piece(data, size, sizeof(tagZDPCGLOBAL));
      CObjList rows;
      rows.AddTail(h.data());
      rows.AddTail(r.data());
      CKZdDataHost rec;
      rec.xfer(rows, nullptr);
      (void)rec.os().GetLength();
      break;
    }
    case 6: {
      auto p = piece(data, size, sizeof(tagZDPCPROCESS));
      CObjList rows;
      rows.AddTail(p.data());
      void *index = rows.AddTail(nullptr);
      CKZdDataProcess rec;
      for (intptr_t i = 0; i < 3; ++i) {
        rows.SetAt(index, reinterpret_cast<void *>(i));
        rec.xfer(rows, nullptr);
      }
      rows.SetAt(index, reinterpret_cast<void *>(intptr_t(-1)));
      rec.xfer(rows, nullptr);
      break;
    }
    default: {
      // One swap file entry by any number, over a status record.
      auto s = piece(data, size, sizeof(tagZDPCSTATUS));
      CObjList rows;
      rows.AddTail(reinterpret_cast<void *>(intptr_t(int8_t(s[0]))));
      rows.AddTail(s.data() + offsetof(tagZDPCSTATUS, memoryLoad));
      CKZdDataPcSwapFile rec;
      rec.xfer(rows, nullptr);
      break;
    }
  }
  return 0;
}
