// Local memory: fixed blocks from the C heap.
#include <cstdlib>
#include <cstring>

#include "windows.h"

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  void *p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

// NULL on success, as the platform answers.
HLOCAL LocalFree(HLOCAL mem) {
  std::free(mem);
  return nullptr;
}
