// Small shared pieces: the console's list control, the wait cursor held over
// a blocking call, and byte counts with a k, M or G suffix.
#pragma once
#include <afxwin.h>

#include "palist.h"

class CKListCtrlEx : public CKPaletteListCtrl {
  DECLARE_DYNCREATE(CKListCtrlEx)
 public:
  CKListCtrlEx();
  ~CKListCtrlEx() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CKWaitCursor {
 public:
  explicit CKWaitCursor(CWnd *pWnd);
  ~CKWaitCursor();
  void HangCursor();
  void RestoreCursor();

 protected:
  BOOL m_bHung;
  HCURSOR m_hPrevCursor;
  CWnd *m_pCaptureWnd;
};

CString GetScaledString(double value, const CString &unit);
