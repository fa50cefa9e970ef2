// The machine's computer name.
#pragma once
#include <windows.h>

class CPcComputerName {
 public:
  // Reads the name (empty when it cannot be read).
  CPcComputerName();
  virtual ~CPcComputerName();
  const char *computerName() const { return m_pszName ? m_pszName : ""; }

 private:
  char *m_pszName;
  CPcComputerName(const CPcComputerName &) = delete;
  CPcComputerName &operator=(const CPcComputerName &) = delete;
};
