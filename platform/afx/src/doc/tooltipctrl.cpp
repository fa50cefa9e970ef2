// CToolTipCtrl: the framework's wrapper of the tool-tip control.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

BOOL CToolTipCtrl::Create(CWnd *parent, DWORD style) {
  return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFO &ti, CWnd *wnd, UINT_PTR toolId) const {
  ti = TOOLINFO{};
  ti.cbSize = sizeof ti;
  HWND h = wnd ? wnd->GetSafeHwnd() : nullptr;
  if (toolId == 0) {
    ti.hwnd = ::GetParent(h);
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(h);
  } else {
    ti.hwnd = h;
    ti.uId = toolId;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd *wnd, LPCSTR text, LPCRECT toolRect, UINT_PTR toolId) {
  if (!wnd || !m_hWnd) return FALSE;
  TOOLINFO ti;
  FillInToolInfo(ti, wnd, toolId);
  if (toolRect) ti.rect = *toolRect;
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = const_cast<LPSTR>(text);
  return BOOL(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd *wnd, UINT textId, LPCRECT toolRect, UINT_PTR toolId) {
  return AddTool(wnd, MAKEINTRESOURCE(textId), toolRect, toolId);
}

void CToolTipCtrl::DelTool(CWnd *wnd, UINT_PTR toolId) {
  if (!wnd || !m_hWnd) return;
  TOOLINFO ti;
  FillInToolInfo(ti, wnd, toolId);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd *wnd, UINT_PTR toolId) {
  if (!wnd || !m_hWnd) return;
  TOOLINFO ti;
  FillInToolInfo(ti, wnd, toolId);
  ti.lpszText = const_cast<LPSTR>(text);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString &text, CWnd *wnd, UINT_PTR toolId) const {
  text.Empty();
  if (!wnd || !m_hWnd) return;
  TOOLINFO ti;
  FillInToolInfo(ti, wnd, toolId);
  char buf[4096];
  buf[0] = '\0';
  ti.lpszText = buf;
  ::SendMessageA(m_hWnd, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
  text = buf;
}

int CToolTipCtrl::GetToolCount() const {
  return m_hWnd ? int(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)) : 0;
}

void CToolTipCtrl::Activate(BOOL activate) {
  if (m_hWnd) SendMessage(TTM_ACTIVATE, WPARAM(activate), 0);
}

void CToolTipCtrl::RelayEvent(LPMSG msg) {
  if (m_hWnd && msg) SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void CToolTipCtrl::Pop() {
  if (m_hWnd) SendMessage(TTM_POP, 0, 0);
}
