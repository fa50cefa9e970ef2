#include "pccompname.h"

#include <new>

CPcComputerName::CPcComputerName() : m_pszName(new (std::nothrow) char[MAX_COMPUTERNAME_LENGTH + 1]) {
  if (!m_pszName) return;
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameA(m_pszName, &size)) m_pszName[0] = 0;
}

CPcComputerName::~CPcComputerName() { delete[] m_pszName; }
