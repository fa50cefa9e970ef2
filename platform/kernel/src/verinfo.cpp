// Version information: the version note of an ELF file, read from the file
// without loading it, and queries of the block handed to the caller.
//
// The caller's block: u32 total size, u32 magic "KVI1", then the note's
// descriptor (kversion.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "kfile.h"
#include "kpath.h"
#include "kplatform.h"
#include "kversion.h"
#include "windows.h"
#include "winver.h"

namespace kplat {

namespace {

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t le64(const uint8_t *p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

constexpr uint32_t kShtNote = 7, kPtNote = 4;
constexpr size_t kMaxNoteArea = 1 << 20;

// Checks a descriptor: fixed signature, strings NUL-ended inside it.
bool validDesc(const std::vector<uint8_t> &d) {
  if (d.size() < kVersionMinSize || d.size() > kVersionMaxSize) return false;
  if (le32(d.data()) != VS_FFI_SIGNATURE) return false;
  size_t pos = kVersionMinSize;
  while (true) {
    if (pos >= d.size()) return false;
    const void *end = memchr(d.data() + pos, 0, d.size() - pos);
    if (!end) return false;
    size_t nameLen = static_cast<const uint8_t *>(end) - (d.data() + pos);
    pos += nameLen + 1;
    if (nameLen == 0) return true;
    if (pos >= d.size()) return false;
    end = memchr(d.data() + pos, 0, d.size() - pos);
    if (!end) return false;
    pos = static_cast<const uint8_t *>(end) - d.data() + 1;
  }
}

// Walks the notes of one area for ours.
bool scanNotes(const ReadAt &read, uint64_t fileSize, uint64_t off, uint64_t size, std::vector<uint8_t> &desc) {
  if (off > fileSize || size > fileSize - off || size > kMaxNoteArea) return false;
  std::vector<uint8_t> area(static_cast<size_t>(size));
  if (size && !read(off, area.data(), area.size())) return false;
  size_t pos = 0;
  while (area.size() - pos >= 12) {
    uint32_t namesz = le32(&area[pos]), descsz = le32(&area[pos + 4]), type = le32(&area[pos + 8]);
    pos += 12;
    uint64_t nameRound = (uint64_t(namesz) + 3) & ~uint64_t(3), descRound = (uint64_t(descsz) + 3) & ~uint64_t(3);
    if (nameRound > area.size() - pos) return false;
    const uint8_t *name = &area[pos];
    pos += size_t(nameRound);
    if (descsz > area.size() - pos) return false;
    if (type == kVersionNoteType && namesz == 5 && memcmp(name, "KVER", 5) == 0) {
      desc.assign(area.begin() + long(pos), area.begin() + long(pos + descsz));
      return validDesc(desc);
    }
    pos += size_t(std::min<uint64_t>(descRound, area.size() - pos));
  }
  return false;
}

}  // namespace

bool readVersionNote(const ReadAt &read, uint64_t fileSize, std::vector<uint8_t> &desc) {
  desc.clear();
  uint8_t h[64];
  if (fileSize < 52 || !read(0, h, std::min<uint64_t>(sizeof h, fileSize))) return false;
  if (memcmp(h, "\x7F" "ELF", 4) != 0 || h[5] != 1) return false;  // little-endian only
  bool is64 = h[4] == 2;
  if (!is64 && h[4] != 1) return false;
  if (is64 && fileSize < 64) return false;
  uint64_t shoff = is64 ? le64(h + 0x28) : le32(h + 0x20);
  uint16_t shentsize = le16(h + (is64 ? 0x3A : 0x2E)), shnum = le16(h + (is64 ? 0x3C : 0x30));
  uint64_t phoff = is64 ? le64(h + 0x20) : le32(h + 0x1C);
  uint16_t phentsize = le16(h + (is64 ? 0x36 : 0x2A)), phnum = le16(h + (is64 ? 0x38 : 0x2C));
  // Sections first; a file without section headers still has its segments.
  if (shoff && shentsize >= (is64 ? 0x28 : 0x18)) {
    for (uint16_t i = 0; i < shnum; ++i) {
      uint64_t at = shoff + uint64_t(i) * shentsize;
      uint8_t s[0x28];
      if (at > fileSize || fileSize - at < (is64 ? 0x28u : 0x18u) || !read(at, s, is64 ? 0x28 : 0x18)) break;
      if (le32(s + 4) != kShtNote) continue;
      uint64_t off = is64 ? le64(s + 0x18) : le32(s + 0x10), size = is64 ? le64(s + 0x20) : le32(s + 0x14);
      if (scanNotes(read, fileSize, off, size, desc)) return true;
    }
  }
  if (phoff && phentsize >= (is64 ? 0x38 : 0x20)) {
    for (uint16_t i = 0; i < phnum; ++i) {
      uint64_t at = phoff + uint64_t(i) * phentsize;
      uint8_t p[0x38];
      if (at > fileSize || fileSize - at < (is64 ? 0x38u : 0x20u) || !read(at, p, is64 ? 0x38 : 0x20)) break;
      if (le32(p) != kPtNote) continue;
      uint64_t off = is64 ? le64(p + 8) : le32(p + 4), size = is64 ? le64(p + 0x20) : le32(p + 0x10);
      if (scanNotes(read, fileSize, off, size, desc)) return true;
    }
  }
  desc.clear();
  return false;
}

bool readVersionNote(const uint8_t *data, size_t n, std::vector<uint8_t> &desc) {
  return readVersionNote(
      [&](uint64_t off, void *buf, size_t len) {
        if (off > n || len > n - off) return false;
        memcpy(buf, data + off, len);
        return true;
      },
      n, desc);
}

}  // namespace kplat

using namespace kplat;

namespace {

constexpr uint32_t kBlockMagic = 0x3149564Bu;  // "KVI1"

// The descriptor of a file named in any of the platform's forms.
bool versionOf(LPCSTR file, std::vector<uint8_t> &desc) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  uint32_t err = 0;
  std::string host = PathResolver::current().hostPath(file, &err);
  struct stat st;
  if ((host.empty() || stat(host.c_str(), &st) != 0) && !strpbrk(file, "\\/:")) {
    char found[MAX_PATH];
    if (SearchPathA(nullptr, file, nullptr, sizeof found, found, nullptr) && strlen(found) < sizeof found)
      host = PathResolver::current().hostPath(found, &err);
  }
  int fd = host.empty() ? -1 : open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    SetLastError(host.empty() ? (err ? err : ERROR_FILE_NOT_FOUND) : pathError(errno, host));
    return false;
  }
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            readVersionNote(
                [fd](uint64_t off, void *buf, size_t n) {
                  size_t done = 0;
                  while (done < n) {
                    ssize_t r = pread(fd, static_cast<char *>(buf) + done, n - done, off_t(off + done));
                    if (r <= 0) return false;
                    done += size_t(r);
                  }
                  return true;
                },
                uint64_t(st.st_size), desc);
  close(fd);
  if (!ok) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return ok;
}

}  // namespace

extern "C" {

DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<uint8_t> desc;
  if (!versionOf(file, desc)) return 0;
  return DWORD(8 + desc.size());
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, LPVOID data) {
  std::vector<uint8_t> desc;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!versionOf(file, desc)) return FALSE;
  DWORD total = DWORD(8 + desc.size());
  if (size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto *out = static_cast<uint8_t *>(data);
  memcpy(out, &total, 4);
  memcpy(out + 4, &kBlockMagic, 4);
  memcpy(out + 8, desc.data(), desc.size());
  return TRUE;
}

// "\" gives the fixed information, "\VarFileInfo\Translation" the one
// language and code page pair, "\StringFileInfo\LLLLCCCC\Name" a string.
BOOL VerQueryValueA(LPCVOID block, LPCSTR sub, LPVOID *out, PUINT len) {
  if (!block || !sub || !out || !len) return FALSE;
  const auto *b = static_cast<const uint8_t *>(block);
  uint32_t total, magic;
  memcpy(&total, b, 4);
  memcpy(&magic, b + 4, 4);
  if (magic != kBlockMagic || total < 8 + kVersionMinSize || total > 8 + kVersionMaxSize) return FALSE;
  const uint8_t *d = b + 8;
  size_t n = total - 8;
  std::string q = sub;
  for (auto &c : q)
    if (c == '/') c = '\\';
  while (q.size() > 1 && q.back() == '\\') q.pop_back();
  if (q == "\\" || q.empty()) {
    *out = const_cast<uint8_t *>(d);
    *len = UINT(kVersionFixedSize);
    return TRUE;
  }
  if (strcasecmp(q.c_str(), "\\VarFileInfo\\Translation") == 0) {
    *out = const_cast<uint8_t *>(d + kVersionFixedSize);
    *len = 4;
    return TRUE;
  }
  const char prefix[] = "\\StringFileInfo\\";
  if (strncasecmp(q.c_str(), prefix, sizeof prefix - 1) != 0) return FALSE;
  std::string rest = q.substr(sizeof prefix - 1);
  size_t slash = rest.find('\\');
  if (slash == std::string::npos) return FALSE;
  uint16_t lang, cp;
  memcpy(&lang, d + kVersionFixedSize, 2);
  memcpy(&cp, d + kVersionFixedSize + 2, 2);
  char code[16];
  snprintf(code, sizeof code, "%04X%04X", lang, cp);
  if (strcasecmp(rest.substr(0, slash).c_str(), code) != 0) return FALSE;
  std::string name = rest.substr(slash + 1);
  size_t pos = kVersionMinSize;
  while (pos < n) {
    const char *k = reinterpret_cast<const char *>(d + pos);
    size_t kl = strnlen(k, n - pos);
    if (kl == 0 || pos + kl + 1 >= n) break;
    const char *v = k + kl + 1;
    size_t vl = strnlen(v, n - (pos + kl + 1));
    if (pos + kl + 1 + vl >= n) break;
    if (strcasecmp(k, name.c_str()) == 0) {
      *out = const_cast<char *>(v);
      *len = UINT(vl + 1);
      return TRUE;
    }
    pos += kl + 1 + vl + 1;
  }
  return FALSE;
}

}  // extern "C"
