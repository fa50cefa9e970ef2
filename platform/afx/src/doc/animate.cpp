// The animation control's class.
#include <afxwin.h>

#include "afxcmn.h"
#include "commctrl.h"

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

CAnimateCtrl::~CAnimateCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CAnimateCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
  return CreateEx(0, ANIMATE_CLASSA, "", style | WS_CHILD, rect, parent, id);
}

BOOL CAnimateCtrl::Open(LPCSTR fileName) {
  return BOOL(::SendMessageA(m_hWnd, ACM_OPENA, 0, reinterpret_cast<LPARAM>(fileName)));
}

BOOL CAnimateCtrl::Open(UINT id) { return Open(MAKEINTRESOURCEA(id)); }

BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeat) {
  return BOOL(::SendMessageA(m_hWnd, ACM_PLAY, WPARAM(repeat), MAKELPARAM(from, to)));
}

BOOL CAnimateCtrl::Stop() { return BOOL(::SendMessageA(m_hWnd, ACM_STOP, 0, 0)); }

BOOL CAnimateCtrl::Close() { return Open(static_cast<LPCSTR>(nullptr)); }
