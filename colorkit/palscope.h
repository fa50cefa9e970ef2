// Selects the shared palette into a device context for the scope's life,
// when the device needs it, and the previous palette back afterwards.
#pragma once
#include <afxwin.h>

#include "kcolors.h"

class CKPaletteScope {
 public:
  explicit CKPaletteScope(CDC *pDC, CDC *pTestDC = nullptr) : m_pDC(pDC) {
    if (pDC && CKColors::IsKPaletteNeeded(pTestDC ? pTestDC : pDC)) {
      m_pOld = pDC->SelectPalette(CKColors::GetPalette(), FALSE);
      m_bSelected = true;
    }
  }
  ~CKPaletteScope() {
    if (m_bSelected) m_pDC->SelectPalette(m_pOld, FALSE);
  }
  bool Selected() const { return m_bSelected; }
  CKPaletteScope(const CKPaletteScope &) = delete;
  CKPaletteScope &operator=(const CKPaletteScope &) = delete;

 private:
  CDC *m_pDC;
  CPalette *m_pOld = nullptr;
  bool m_bSelected = false;
};
