// Registry stream decoding over chunks cut from the input: the decoder
// never reads past a chunk and every name it returns is ended.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zdregistry.h"

namespace {
void walk(CZdRegistryKey *key, int depth) {
  if (depth > CZdMsgGetRegistry::kMaxDepth || strlen(key->name()) > 0xFFFFFFFFUL) abort();
  for (void *pos = key->values().GetHeadPosition(); pos;) {
    CZdRegistryValue *v = key->values().GetNext(pos);
    volatile uint8_t sum = uint8_t(strlen(v->name()));
    for (ULONG i = 0; i < v->size(); ++i) sum ^= v->data()[i];
    (void)sum;
  }
  for (void *pos = key->subkeys().GetHeadPosition(); pos;) walk(key->subkeys().GetNext(pos), depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the chunk length.
  size_t cut = size_t(data[0]) * 97 + 1;
  ++data;
  --size;
  CZdCommsMsgs msgs;
  for (size_t at = 0; at < size; at += cut) {
    size_t n = size - at < cut ? size - at : cut;
    if (n > ZD_MSG_MAX_RECORD) n = ZD_MSG_MAX_RECORD;
    PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + n);
    if (!h) break;
    h->totalSize = USHORT(ZD_MSG_HDR_SIZE + n);
    h->recordCount = USHORT(n);
    h->recordSize = 1;
    memcpy(h + 1, data + at, n);
    msgs.add(new CZdCommsMsg(h));
  }
  CZdMsgGetRegistry decoder(nullptr, nullptr, &msgs);
  CZdRegistryKey *key = decoder.decode();
  if (key) walk(key, 0);
  delete key;
  return 0;
}
