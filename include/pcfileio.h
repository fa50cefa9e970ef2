// Binary file with typed reads and writes, and its C run-time implementation.
// Values are stored as their raw little-endian images, back to back; a text
// as a 4-byte length (text length plus its NUL) followed by the text and NUL.
#pragma once
#include <windows.h>

#include <bit>
#include <cstdio>

static_assert(std::endian::native == std::endian::little);

// Longest text (NUL included) that the text read accepts and the text write
// stores.
#define PC_FILEIO_MAX_TEXT 1024

class CPcFileIOBase {
 public:
  enum ACCESS { accessRead = 0, accessWrite = 1, accessUpdate = 2 };
  enum SEEKENUM { seekCurrent = 0, seekStart = 1, seekEnd = 2 };

  CPcFileIOBase() : m_pFile(nullptr) {}
  virtual ~CPcFileIOBase() {}

  // 1 opened, 0 failed.
  virtual int open(const char *path, ACCESS access) = 0;
  virtual int close() = 0;
  virtual unsigned read(void *buffer, unsigned itemSize, unsigned itemCount) = 0;
  virtual unsigned write(const void *data, unsigned itemSize, unsigned itemCount) = 0;
  virtual int seek(LONG offset, SEEKENUM from) = 0;
  virtual LONG tell() = 0;
  virtual LONG size() = 0;
  virtual int eof() = 0;
  virtual int flush() = 0;

  int isOpen() const { return m_pFile != nullptr; }
  operator FILE *() const { return m_pFile; }

  // Typed items: 1 written or read, 0 failed.
  unsigned write(char v) { return write(&v, sizeof v, 1); }
  unsigned write(unsigned char v) { return write(&v, sizeof v, 1); }
  unsigned write(short v) { return write(&v, sizeof v, 1); }
  unsigned write(unsigned short v) { return write(&v, sizeof v, 1); }
  unsigned write(LONG v) { return write(&v, sizeof v, 1); }
  unsigned write(ULONG v) { return write(&v, sizeof v, 1); }
  unsigned write(float v) { return write(&v, sizeof v, 1); }
  unsigned write(double v) { return write(&v, sizeof v, 1); }
  // Length word then the text with its NUL; 0 for a null text or one longer
  // than PC_FILEIO_MAX_TEXT - 1.
  unsigned write(const char *text);

  unsigned read(char &v) { return read(&v, sizeof v, 1); }
  unsigned read(unsigned char &v) { return read(&v, sizeof v, 1); }
  unsigned read(short &v) { return read(&v, sizeof v, 1); }
  unsigned read(unsigned short &v) { return read(&v, sizeof v, 1); }
  unsigned read(LONG &v) { return read(&v, sizeof v, 1); }
  unsigned read(ULONG &v) { return read(&v, sizeof v, 1); }
  unsigned read(float &v) { return read(&v, sizeof v, 1); }
  unsigned read(double &v) { return read(&v, sizeof v, 1); }
  // A counted text into a new buffer (delete[] by the caller) and its length
  // (NUL included).  0, with text null, when the length or the text cannot be
  // read, the length is 0 or above PC_FILEIO_MAX_TEXT, or the text does not
  // end in its NUL.
  unsigned read(char *&text, ULONG &length);

 protected:
  FILE *&file() { return m_pFile; }

  FILE *m_pFile;

 private:
  CPcFileIOBase(const CPcFileIOBase &) = delete;
  CPcFileIOBase &operator=(const CPcFileIOBase &) = delete;
};

// Read opens share reading and writing with every other open; write and
// update opens deny others write access.
class CPcFileIOStream : public CPcFileIOBase {
 public:
  CPcFileIOStream() {}
  virtual ~CPcFileIOStream();

  using CPcFileIOBase::read;
  using CPcFileIOBase::write;

  virtual int open(const char *path, ACCESS access);
  virtual int close();
  virtual unsigned read(void *buffer, unsigned itemSize, unsigned itemCount);
  virtual unsigned write(const void *data, unsigned itemSize, unsigned itemCount);
  virtual int seek(LONG offset, SEEKENUM from);
  virtual LONG tell();
  virtual LONG size();
  virtual int eof();
  virtual int flush();
};
