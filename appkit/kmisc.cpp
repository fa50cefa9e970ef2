#include "kmisc.h"

IMPLEMENT_DYNCREATE(CKListCtrlEx, CKPaletteListCtrl)
BEGIN_MESSAGE_MAP(CKListCtrlEx, CKPaletteListCtrl)
END_MESSAGE_MAP()

CKListCtrlEx::CKListCtrlEx() = default;
CKListCtrlEx::~CKListCtrlEx() = default;

CKWaitCursor::CKWaitCursor(CWnd *pWnd) : m_bHung(FALSE), m_hPrevCursor(nullptr), m_pCaptureWnd(pWnd) { HangCursor(); }
CKWaitCursor::~CKWaitCursor() { RestoreCursor(); }

void CKWaitCursor::HangCursor() {
  if (m_bHung) return;
  m_bHung = TRUE;
  m_hPrevCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (m_pCaptureWnd) m_pCaptureWnd->SetCapture();
}

void CKWaitCursor::RestoreCursor() {
  if (!m_bHung) return;
  m_bHung = FALSE;
  ::SetCursor(m_hPrevCursor);
  m_hPrevCursor = nullptr;
  if (m_pCaptureWnd) ::ReleaseCapture();
}

CString GetScaledString(double value, const CString &unit) {
  CString text;
  if (!(value >= 1048576.0)) text.Format(" %1.0f k", value / 1024.0);
  else if (!(value >= 10485760.0)) text.Format(" %1.1f M", value / 1048576.0);
  else if (!(value >= 1073741824.0)) text.Format(" %1.0f M", value / 1048576.0);
  else text.Format(" %1.1f G", value / 1073741824.0);
  return text + unit;
}
