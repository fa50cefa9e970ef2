// Chunk reception over a buffer: every accepted chunk keeps its sizes in
// bounds and no read goes past the input.
#include <cstdint>
#include <cstdlib>

#include "zdwire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CZdMemoryChunkSource source(data, size);
  unsigned long bytes = 0;
  for (int chunks = 0; chunks < ZD_MAX_MSG_CHUNKS; ++chunks) {
    PZDMSGHDR block = nullptr;
    if (zdReadChunk(source, block) != 0) {
      if (block) abort();
      break;
    }
    if (block->headerSize != ZD_MSG_HDR_SIZE || block->totalSize < ZD_MSG_HDR_SIZE ||
        (unsigned long)block->recordCount * block->recordSize > block->totalSize - ZD_MSG_HDR_SIZE ||
        source.position() > size)
      abort();
    // Touch every record byte the header promises.
    volatile uint8_t sum = 0;
    const uint8_t *rec = reinterpret_cast<const uint8_t *>(block + 1);
    for (unsigned long i = 0; i < (unsigned long)block->recordCount * block->recordSize; ++i) sum ^= rec[i];
    bytes += block->totalSize;
    bool last = zdIsLastChunk(block->sequence);
    zdFreeChunk(block);
    if (last || bytes > ZD_MAX_MSG_BYTES) break;
  }
  return 0;
}
