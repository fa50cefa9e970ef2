// Machine-scope data protection with libsodium's secretbox.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "kplatform.h"
#include "wincrypt.h"

namespace {

constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;      // 32
constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;  // 24
static_assert(kKeyBytes == 32 && kNonceBytes == 24);

bool sodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string keyPath() { return kplat::machineDir() + "/alias.key"; }

// Reads the key file; ERROR_FILE_NOT_FOUND when it is missing.
DWORD readKey(unsigned char *key) {
  int fd = ::open(keyPath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : kplat::errnoToWin(errno);
  struct stat st {};
  DWORD rc = ERROR_SUCCESS;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(kKeyBytes)) {
    rc = ERROR_INVALID_DATA;
  } else {
    size_t got = 0;
    while (got < kKeyBytes) {
      ssize_t n = ::read(fd, key + got, kKeyBytes - got);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        rc = ERROR_INVALID_DATA;
        break;
      }
      got += size_t(n);
    }
  }
  ::close(fd);
  return rc;
}

// Writes a new key aside and links it into place, so that two processes
// creating it at once end with one key, fully written, that both use.
DWORD createKey() {
  std::string dir = kplat::machineDir();
  struct stat ds {};
  if (stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return ERROR_PATH_NOT_FOUND;
  std::string tmpl = dir + "/.alias.key.XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return kplat::errnoToWin(errno);
  unsigned char key[kKeyBytes];
  randombytes_buf(key, sizeof key);
  bool ok = fchmod(fd, 0640) == 0;
  if (ok && fchown(fd, uid_t(-1), ds.st_gid) != 0) ok = false;
  size_t put = 0;
  while (ok && put < sizeof key) {
    ssize_t n = ::write(fd, key + put, sizeof key - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else put += size_t(n);
  }
  sodium_memzero(key, sizeof key);
  if (ok && fsync(fd) != 0) ok = false;
  ::close(fd);
  DWORD rc = ERROR_SUCCESS;
  if (!ok) rc = ERROR_ACCESS_DENIED;
  else if (link(tmpl.c_str(), keyPath().c_str()) != 0 && errno != EEXIST) rc = kplat::errnoToWin(errno);
  unlink(tmpl.c_str());
  return rc;
}

bool validCall(DATA_BLOB *in, DATA_BLOB *entropy, PVOID reserved, PVOID prompt, DWORD flags, DATA_BLOB *out) {
  if (!in || !out || (in->cbData && !in->pbData) || entropy || reserved || prompt ||
      !(flags & CRYPTPROTECT_LOCAL_MACHINE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!sodiumReady()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return true;
}

}  // namespace

extern "C" BOOL CryptProtectData(DATA_BLOB *in, LPCWSTR, DATA_BLOB *entropy, PVOID reserved, PVOID prompt,
                                 DWORD flags, DATA_BLOB *out) {
  if (!validCall(in, entropy, reserved, prompt, flags, out)) return FALSE;
  if (in->cbData > 0x7FFFFFFFu - kNonceBytes - crypto_secretbox_MACBYTES) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  unsigned char key[kKeyBytes];
  DWORD rc = readKey(key);
  if (rc == ERROR_FILE_NOT_FOUND) {
    static std::mutex creating;
    std::lock_guard<std::mutex> g(creating);
    rc = readKey(key);
    if (rc == ERROR_FILE_NOT_FOUND && (rc = createKey()) == ERROR_SUCCESS) rc = readKey(key);
  }
  if (rc != ERROR_SUCCESS) {
    sodium_memzero(key, sizeof key);
    SetLastError(rc);
    return FALSE;
  }
  DWORD size = DWORD(kNonceBytes + crypto_secretbox_MACBYTES + in->cbData);
  auto *blob = static_cast<unsigned char *>(LocalAlloc(LMEM_FIXED, size));
  if (!blob) {
    sodium_memzero(key, sizeof key);
    return FALSE;
  }
  randombytes_buf(blob, kNonceBytes);
  static const unsigned char none = 0;
  crypto_secretbox_easy(blob + kNonceBytes, in->cbData ? in->pbData : &none, in->cbData, blob, key);
  sodium_memzero(key, sizeof key);
  out->cbData = size;
  out->pbData = blob;
  return TRUE;
}

extern "C" BOOL CryptUnprotectData(DATA_BLOB *in, LPWSTR *description, DATA_BLOB *entropy, PVOID reserved,
                                   PVOID prompt, DWORD flags, DATA_BLOB *out) {
  if (description) *description = nullptr;
  if (!validCall(in, entropy, reserved, prompt, flags, out)) return FALSE;
  if (in->cbData < kNonceBytes + crypto_secretbox_MACBYTES) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  unsigned char key[kKeyBytes];
  DWORD rc = readKey(key);
  if (rc != ERROR_SUCCESS) {
    sodium_memzero(key, sizeof key);
    SetLastError(rc == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : rc);
    return FALSE;
  }
  DWORD size = DWORD(in->cbData - kNonceBytes - crypto_secretbox_MACBYTES);
  auto *clear = static_cast<unsigned char *>(LocalAlloc(LMEM_FIXED, size));
  if (!clear) {
    sodium_memzero(key, sizeof key);
    return FALSE;
  }
  int bad = crypto_secretbox_open_easy(clear, in->pbData + kNonceBytes, in->cbData - kNonceBytes, in->pbData, key);
  sodium_memzero(key, sizeof key);
  if (bad) {
    LocalFree(clear);
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  out->cbData = size;
  out->pbData = clear;
  return TRUE;
}
