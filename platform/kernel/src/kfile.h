// Files with sharing modes, shared by the file functions of the kernel.
#pragma once
#include <cstdint>
#include <string>

#include "kobject.h"

namespace kplat {

// Opens a host path holding the sharing mode (FILE_SHARE_READ/WRITE bits)
// against every other open of the file: open-file-description locks on bytes
// far beyond any data record what each open accesses and denies.  oflags
// adds O_CREAT, O_EXCL or O_APPEND; truncate happens only once the sharing
// check is won.  Returns the descriptor, or -1 with *err a platform error.
int shareOpen(const std::string &host, bool read, bool write, unsigned share, int oflags, bool truncate,
              uint32_t *err);

// Platform error for a failed operation on a host path: a missing folder on
// the way is ERROR_PATH_NOT_FOUND, a missing final name ERROR_FILE_NOT_FOUND.
uint32_t pathError(int err, const std::string &host);

// Copies text into a caller's buffer the platform's way: returns the length
// without the NUL on success, else the size needed with the NUL.
uint32_t copyOut(const std::string &text, char *buf, uint32_t size);

struct File : KObject {
  int fd = -1;
  bool read = false, write = false;
  std::string host;
  bool deleteOnClose = false;
  bool owned = true;  // false for the standard handles
  bool pipe = false;  // a write end of CreatePipe: no SIGPIPE
  ~File() override;
};

}  // namespace kplat
