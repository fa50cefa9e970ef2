// Node file records read from untrusted Client Data Path bytes: a record that
// reads must write back to the same bytes it was read from.
#include <cstdint>
#include <cstring>

#include "memfile.h"
#include "pcnode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  MemoryFile in(data, size);
  CPcFileNetData record;
  if (pcReadNodeRecord(in, record) != 0) return 0;
  for (const char *text : {record.userName(), record.hostName(), record.domainName()})
    if (text && strlen(text) >= 1024) __builtin_trap();
  MemoryFile out(nullptr, 0);
  if (pcWriteNodeRecord(out, record) != 0) __builtin_trap();
  MemoryFile again(out.written().data(), out.written().size());
  CPcFileNetData copy;
  if (pcReadNodeRecord(again, copy) != 0) __builtin_trap();
  MemoryFile out2(nullptr, 0);
  pcWriteNodeRecord(out2, copy);
  if (out2.written() != out.written()) __builtin_trap();
  return 0;
}
