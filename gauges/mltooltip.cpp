// The multi-line tool tip.
#include "mltooltip.h"

#include <algorithm>

#include "eventlog.h"

namespace {
const char kSource[] = "TT_MULTI";
const COLORREF kTipBack = RGB(255, 255, 224);
}  // namespace

IMPLEMENT_DYNAMIC(CMultiLineToolTipCtrl, CToolTipCtrl)

CFont CMultiLineToolTipCtrl::m_fntFont;
CBrush CMultiLineToolTipCtrl::m_bgBrush;
int CMultiLineToolTipCtrl::m_cyLine = 0;
int CMultiLineToolTipCtrl::m_nRefCount = 0;

BEGIN_MESSAGE_MAP(CMultiLineToolTipCtrl, CToolTipCtrl)
  ON_WM_CREATE()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CMultiLineToolTipCtrl::CMultiLineToolTipCtrl() : m_nLines(0) {
  ++m_nRefCount;
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "ctor, this == %p, RefCount = %d",
                               static_cast<void *>(this), m_nRefCount);
}

CMultiLineToolTipCtrl::~CMultiLineToolTipCtrl() {
  if (--m_nRefCount == 0) {
    if (m_bgBrush.m_hObject) m_bgBrush.DeleteObject();
    if (m_fntFont.m_hObject) m_fntFont.DeleteObject();
  }
  m_saLeft.RemoveAll();
  m_saCenter.RemoveAll();
  m_saRight.RemoveAll();
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "dtor, this == %p, RefCount = %d",
                               static_cast<void *>(this), m_nRefCount);
}

int CMultiLineToolTipCtrl::AddWindowTooltip(CWnd *pWnd, const char *lpszText) {
  if (!pWnd || !m_hWnd) return 0;
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  CWnd *parent = pWnd->GetParent();
  ti.hwnd = parent ? parent->m_hWnd : nullptr;
  ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
  ti.hinst = AfxGetInstanceHandle();
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return int(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CMultiLineToolTipCtrl::UpdateMultiLineTipText(const char *lpszText) { m_nLines = ParseToolTipString(lpszText); }

int CMultiLineToolTipCtrl::ParseToolTipString(const char *lpszText) {
  m_saLeft.SetSize(kMaxLines);
  m_saCenter.SetSize(kMaxLines);
  m_saRight.SetSize(kMaxLines);
  for (int i = 0; i < kMaxLines; ++i) m_saLeft[i] = m_saCenter[i] = m_saRight[i] = "";
  int line = 0;
  bool tab = false;
  CString token;
  for (const char *p = lpszText ? lpszText : ""; *p && line < kMaxLines; ++p) {
    if (*p == '\t') {
      if (!token.IsEmpty()) (tab ? m_saCenter : m_saLeft)[line] = token;
      tab = true;
      token.Empty();
    } else if (*p == '\n') {
      if (!token.IsEmpty()) (tab ? m_saRight : m_saCenter)[line] = token;
      tab = false;
      ++line;
      token.Empty();
    } else {
      token += *p;
    }
  }
  if (line < kMaxLines) {
    if (!token.IsEmpty()) {
      (tab ? m_saRight : m_saCenter)[line] = token;
      ++line;
    } else if (tab) {
      ++line;
    }
  }
  return line;
}

int CMultiLineToolTipCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CToolTipCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_bgBrush.m_hObject) {
    if (!m_bgBrush.CreateSolidBrush(kTipBack)) return -1;
    CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__,
                                 "m_bgBrush.CreateSolidBrush(RGB(255,255,224)), HBRUSH %p",
                                 static_cast<void *>(m_bgBrush.m_hObject));
  } else {
    CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "Using HBRUSH %p",
                                 static_cast<void *>(m_bgBrush.m_hObject));
  }
  if (!m_fntFont.m_hObject) {
    CClientDC dc(this);
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(-10, dc.GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfCharSet = 0;
    lf.lfQuality = 0;
    lf.lfClipPrecision = 0x12;
    lf.lfPitchAndFamily = 0x20;
    if (!m_fntFont.CreateFontIndirect(&lf)) return -1;
    CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__,
                                 "m_fntFont.CreateFontIndirect(&lf), HFONT %p",
                                 static_cast<void *>(m_fntFont.m_hObject));
    CFont *old = dc.SelectObject(&m_fntFont);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    m_cyLine = tm.tmHeight + tm.tmExternalLeading;
    dc.SelectObject(old);
  } else {
    CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "Using HFONT %p",
                                 static_cast<void *>(m_fntFont.m_hObject));
  }
  return 0;
}

void CMultiLineToolTipCtrl::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  if (!m_hWnd || m_nLines == 0 || !lpwndpos) {
    CToolTipCtrl::OnWindowPosChanging(lpwndpos);
    return;
  }
  CClientDC dc(this);
  if (!dc.m_hDC) {
    CToolTipCtrl::OnWindowPosChanging(lpwndpos);
    return;
  }
  CFont *old = dc.SelectObject(&m_fntFont);
  const int scroll = GetSystemMetrics(SM_CXVSCROLL);
  int left = 0, right = 0, centerSides = 0, centerOnly = 0;
  for (int i = 0; i < m_nLines; ++i) {
    int l = m_saLeft[i].IsEmpty() ? 0 : dc.GetTextExtent(m_saLeft[i]).cx;
    int r = m_saRight[i].IsEmpty() ? 0 : dc.GetTextExtent(m_saRight[i]).cx;
    left = std::max(left, l);
    right = std::max(right, r);
    if (!m_saCenter[i].IsEmpty()) {
      int c = dc.GetTextExtent(m_saCenter[i]).cx + scroll;
      if (!m_saLeft[i].IsEmpty() || !m_saRight[i].IsEmpty())
        centerSides = std::max(centerSides, c);
      else
        centerOnly = std::max(centerOnly, c);
    }
  }
  dc.SelectObject(old);
  int cx = std::max(left + right + scroll + centerSides, centerOnly) + 6 * GetSystemMetrics(SM_CXBORDER);
  int cy = 6 * GetSystemMetrics(SM_CYBORDER) + m_nLines * m_cyLine;
  lpwndpos->cx = cx;
  lpwndpos->cy = cy;
  if (lpwndpos->x > std::max(GetSystemMetrics(SM_CXFULLSCREEN) - cx, 0))
    lpwndpos->x = lpwndpos->x + GetSystemMetrics(SM_CXCURSOR) - cx;
  if (lpwndpos->y > std::max(GetSystemMetrics(SM_CYFULLSCREEN) - cy, 0))
    lpwndpos->y = lpwndpos->y - GetSystemMetrics(SM_CYCURSOR) - cy;
}

void CMultiLineToolTipCtrl::OnPaint() {
  if (m_nLines == 0) {
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillRect(&rc, &m_bgBrush);
  dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWFRAME));
  const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  CRect text(rc.left + 3 * bx, rc.top + 3 * by, rc.right - 3 * bx, rc.bottom);
  CFont *oldFont = dc.SelectObject(&m_fntFont);
  CBrush *oldBrush = dc.SelectObject(&m_bgBrush);
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < m_nLines; ++i) {
    CRect line(text.left, text.top + i * m_cyLine, text.right, text.top + (i + 1) * m_cyLine);
    if (!m_saLeft[i].IsEmpty()) dc.DrawText(m_saLeft[i], &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!m_saCenter[i].IsEmpty()) dc.DrawText(m_saCenter[i], &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (!m_saRight[i].IsEmpty()) dc.DrawText(m_saRight[i], &line, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldFont);
}
