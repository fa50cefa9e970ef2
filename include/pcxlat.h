// Drive paths in their network (UNC) form.
#pragma once
#include <windows.h>

class CPcXlatRedir {
 public:
  enum tagRESULT {
    xlatOk = 0,
    xlatNoNetwork = 3,
    xlatBadDevice = 5,
    xlatNotConnected = 6,
    xlatMoreData = 7,
    xlatConnectionUnavail = 8,
    xlatExtendedError = 9,
    xlatNoNetOrBadPath = 10,
    xlatLocalDrive = 11
  };

  CPcXlatRedir() : m_ulExtError(0) {}
  virtual ~CPcXlatRedir() {}

  // The network form of path into out (size bytes): a UNC path (0), or the
  // absolute local path of a local drive (11), or an error code.
  tagRESULT xlat(const char *path, char *out, unsigned size);
  unsigned long extError() const { return m_ulExtError; }

 private:
  unsigned long m_ulExtError;
};
