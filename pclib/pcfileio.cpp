#include "pcfileio.h"

#include <share.h>

#include <cerrno>
#include <cstring>
#include <new>

// ---- CPcFileIOBase ----

unsigned CPcFileIOBase::write(const char *text) {
  if (!text) return 0;
  size_t len = strlen(text) + 1;
  if (len > PC_FILEIO_MAX_TEXT) return 0;
  ULONG length = ULONG(len);
  if (write(&length, sizeof length, 1) != 1) return 0;
  return write(text, 1, unsigned(len)) == len ? 1 : 0;
}

unsigned CPcFileIOBase::read(char *&text, ULONG &length) {
  text = nullptr;
  length = 0;
  ULONG len = 0;
  if (read(&len, sizeof len, 1) != 1) return 0;
  if (len == 0 || len > PC_FILEIO_MAX_TEXT) return 0;
  char *buffer = new (std::nothrow) char[len];
  if (!buffer) return 0;
  if (read(buffer, 1, unsigned(len)) != len || buffer[len - 1] != '\0') {
    delete[] buffer;
    return 0;
  }
  text = buffer;
  length = len;
  return 1;
}

// ---- CPcFileIOStream ----

CPcFileIOStream::~CPcFileIOStream() { close(); }

int CPcFileIOStream::open(const char *path, ACCESS access) {
  close();
  if (!path) return 0;
  FILE *f = nullptr;
  switch (access) {
    case accessRead:
      f = _fsopen(path, "rb", _SH_DENYNO);
      break;
    case accessWrite:
      f = _fsopen(path, "wb", _SH_DENYWR);
      break;
    case accessUpdate:
      f = _fsopen(path, "r+b", _SH_DENYWR);
      // Create it only when it is missing, never over a file held elsewhere.
      if (!f && errno == ENOENT) f = _fsopen(path, "w+b", _SH_DENYWR);
      break;
    default:
      return 0;
  }
  m_pFile = f;
  return f ? 1 : 0;
}

int CPcFileIOStream::close() {
  if (m_pFile) {
    fclose(m_pFile);
    m_pFile = nullptr;
  }
  return 0;
}

unsigned CPcFileIOStream::read(void *buffer, unsigned itemSize, unsigned itemCount) {
  if (!m_pFile || !buffer) return 0;
  return unsigned(fread(buffer, itemSize, itemCount, m_pFile));
}

unsigned CPcFileIOStream::write(const void *data, unsigned itemSize, unsigned itemCount) {
  if (!m_pFile || !data) return 0;
  return unsigned(fwrite(data, itemSize, itemCount, m_pFile));
}

int CPcFileIOStream::seek(LONG offset, SEEKENUM from) {
  if (!m_pFile) return -1;
  int whence;
  switch (from) {
    case seekCurrent: whence = SEEK_CUR; break;
    case seekStart: whence = SEEK_SET; break;
    case seekEnd: whence = SEEK_END; break;
    default: return -1;
  }
  return fseek(m_pFile, long(offset), whence) == 0 ? 0 : -1;
}

LONG CPcFileIOStream::tell() {
  if (!m_pFile) return -1;
  return LONG(ftell(m_pFile));
}

LONG CPcFileIOStream::size() {
  if (!m_pFile) return -1;
  long position = ftell(m_pFile);
  if (position < 0 || fseek(m_pFile, 0, SEEK_END) != 0) return -1;
  long end = ftell(m_pFile);
  fseek(m_pFile, position, SEEK_SET);
  return LONG(end);
}

int CPcFileIOStream::eof() {
  if (!m_pFile) return -1;
  return feof(m_pFile) ? 1 : 0;
}

int CPcFileIOStream::flush() {
  if (!m_pFile) return -1;
  return fflush(m_pFile) == 0 ? 0 : -1;
}
