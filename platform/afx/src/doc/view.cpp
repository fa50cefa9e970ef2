// Views, form views and child windows made from dialog templates.
#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)

#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE)

BOOL AFXAPI AfxCreateDlgChild(CWnd *wnd, LPCSTR name, CWnd *parent, UINT id, DWORD addStyle, CCreateContext *) {
  if (!wnd || wnd->m_hWnd || !name || !parent || !parent->m_hWnd) return FALSE;
  HINSTANCE module = AfxFindResourceHandle(name, RT_DIALOG);
  kuser::DialogTemplate t;
  if (!module || !kuser::findDialog(module, name, t)) return FALSE;
  // The same template as a child without a frame of its own, placed at the parent's origin.
  t.style = (t.style & ~DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
                               DS_CENTER)) |
            WS_CHILD | addStyle;
  t.x = t.y = 0;
  t.id = 0;
  char temp[64];
  std::snprintf(temp, sizeof temp, "AfxDlgChild%p", static_cast<void *>(wnd));
  t.name = temp;
  static const char here = 0;
  kuser::ResourceTable table;
  table.dialogs.push_back(t);
  HINSTANCE own = AfxModuleFromAddress(&here);
  auto registered = std::make_unique<kuser::Resources>(own, table);
  // Controls on the template are found, with their init data, under its own module and name.
  AfxPrepareDlgControls(module, name);
  AfxHookWindowCreate(wnd);
  HWND h = ::CreateDialogParamA(own, temp, parent->m_hWnd, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  registered.reset();
  if (!h || wnd->m_hWnd != h) {
    if (h) ::DestroyWindow(h);
    return FALSE;
  }
  ::SetWindowLongPtrA(h, GWLP_ID, LONG_PTR(id));
  AfxCreateDlgControls(wnd, module, name);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CView

BEGIN_MESSAGE_MAP(CView, CWnd)
  AFX_MSG_ENTRY(WM_INITIALUPDATE, self->OnInitialUpdate(); call.result = 0; return TRUE)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr) {}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT &cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                        reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  return CWnd::PreCreateWindow(cs);
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                   CCreateContext *context) {
  return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto *context = cs ? static_cast<CCreateContext *>(cs->lpCreateParams) : nullptr;
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  if (CFrameWnd *f = GetParentFrame(); f && f->m_pViewActive == this) f->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CView::OnDraw(CDC *) {}
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView *, LPARAM, CObject *) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView *activateView, CView *) {
  if (activate && activateView == this && m_hWnd && ::IsWindowVisible(m_hWnd)) SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd *) {}

int CView::OnMouseActivate(CWnd *desktopWnd, UINT hitTest, UINT message) {
  int r = CWnd::OnMouseActivate(desktopWnd, hitTest, message);
  if (CFrameWnd *f = GetParentFrame()) f->SetActiveView(this);
  return r;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

////////////////////////////////////////////////////////////////////////////
// CScrollView

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() : m_nMapMode(MM_TEXT) {}

namespace {
// Device pixels for logical units of a fixed mapping mode (96 pixels an inch).
int toDevice(int mapMode, int v) {
  switch (mapMode) {
    case MM_LOMETRIC: return int((int64_t(v) * 96 + 127) / 254);     // 0.1 mm
    case MM_HIMETRIC: return int((int64_t(v) * 96 + 1270) / 2540);   // 0.01 mm
    case MM_LOENGLISH: return int((int64_t(v) * 96 + 50) / 100);     // 0.01 inch
    case MM_HIENGLISH: return int((int64_t(v) * 96 + 500) / 1000);   // 0.001 inch
    case MM_TWIPS: return int((int64_t(v) * 96 + 720) / 1440);       // 1/1440 inch
    default: return v;
  }
}
}  // namespace

void CScrollView::SetScrollSizes(int mapMode, SIZE sizeTotal, const SIZE &sizePage, const SIZE &sizeLine) {
  m_nMapMode = mapMode;
  m_totalLog = sizeTotal;
  m_totalDev = CSize(toDevice(mapMode, std::abs(int(sizeTotal.cx))), toDevice(mapMode, std::abs(int(sizeTotal.cy))));
  m_pageSet = CSize(toDevice(mapMode, std::abs(int(sizePage.cx))), toDevice(mapMode, std::abs(int(sizePage.cy))));
  m_lineSet = CSize(toDevice(mapMode, std::abs(int(sizeLine.cx))), toDevice(mapMode, std::abs(int(sizeLine.cy))));
  if (m_hWnd) UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int &mapMode, SIZE &sizeTotal, SIZE &sizePage, SIZE &sizeLine) const {
  mapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

void CScrollView::UpdateBars() {
  if (!m_hWnd) return;
  // The client as it would be without bars decides what needs a bar.
  CRect client;
  GetClientRect(&client);
  DWORD style = GetStyle();
  int cx = client.Width() + ((style & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  int cy = client.Height() + ((style & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
  bool needH = m_totalDev.cx > cx, needV = m_totalDev.cy > cy;
  if (needH && !needV) needV = m_totalDev.cy > cy - ::GetSystemMetrics(SM_CYHSCROLL);
  if (needV && !needH) needH = m_totalDev.cx > cx - ::GetSystemMetrics(SM_CXVSCROLL);
  if (needV) cx -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (needH) cy -= ::GetSystemMetrics(SM_CYHSCROLL);
  m_pageDev = CSize(m_pageSet.cx ? m_pageSet.cx : std::max(cx, 1), m_pageSet.cy ? m_pageSet.cy : std::max(cy, 1));
  m_lineDev = CSize(m_lineSet.cx ? m_lineSet.cx : std::max(m_pageDev.cx / 10, 1),
                    m_lineSet.cy ? m_lineSet.cy : std::max(m_pageDev.cy / 10, 1));
  CPoint pos(needH ? std::min(int(m_ptPos.x), std::max(0, int(m_totalDev.cx) - cx)) : 0,
             needV ? std::min(int(m_ptPos.y), std::max(0, int(m_totalDev.cy) - cy)) : 0);
  SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, needH ? int(m_totalDev.cx) - 1 : 0, needH ? UINT(cx) : 0,
               pos.x, 0};
  SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, needV ? int(m_totalDev.cy) - 1 : 0, needV ? UINT(cy) : 0,
               pos.y, 0};
  ::SetScrollInfo(m_hWnd, SB_HORZ, &h, TRUE);
  ::SetScrollInfo(m_hWnd, SB_VERT, &v, TRUE);
  ScrollToDevicePosition(pos);
}

// Moves the content: the child windows shift by the change and the client is redrawn.
void CScrollView::ScrollToDevicePosition(POINT pt) {
  CPoint delta(m_ptPos.x - pt.x, m_ptPos.y - pt.y);
  m_ptPos = pt;
  if (!m_hWnd) return;
  ::SetScrollPos(m_hWnd, SB_HORZ, pt.x, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, pt.y, TRUE);
  if (delta.x == 0 && delta.y == 0) return;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    CRect r;
    ::GetWindowRect(c, &r);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT *>(&r.left));
    ::SetWindowPos(c, nullptr, r.left + delta.x, r.top + delta.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate(TRUE);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  UpdateBars();
}

void CScrollView::OnScroll(int bar, UINT code, UINT pos) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return;
  bool v = bar == SB_VERT;
  int line = v ? m_lineDev.cy : m_lineDev.cx, page = v ? m_pageDev.cy : m_pageDev.cx;
  int next = si.nPos;
  switch (code) {
    case SB_LINEUP: next -= line; break;
    case SB_LINEDOWN: next += line; break;
    case SB_PAGEUP: next -= page; break;
    case SB_PAGEDOWN: next += page; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = si.nMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = int(pos); break;
    default: return;
  }
  int last = std::max(0, si.nMax - std::max(int(si.nPage), 1) + 1);
  next = std::max(0, std::min(next, last));
  CPoint at = m_ptPos;
  (v ? at.y : at.x) = next;
  ScrollToDevicePosition(at);
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar *) { OnScroll(SB_HORZ, code, pos); }
void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar *) { OnScroll(SB_VERT, code, pos); }

////////////////////////////////////////////////////////////////////////////
// CFormView

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId) {}

CFormView::CFormView(LPCSTR templateName) : m_lpszTemplateName(nullptr), m_nIDHelp(0) {
  if (templateName) {
    m_strTemplateName = templateName;
    m_lpszTemplateName = IS_INTRESOURCE(templateName) ? templateName : static_cast<LPCSTR>(m_strTemplateName);
  }
}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD style, const RECT &rect, CWnd *parent, UINT id, CCreateContext *context) {
  if (!AfxCreateDlgChild(this, m_lpszTemplateName, parent, id, style & (WS_VISIBLE | WS_BORDER), context)) return FALSE;
  CRect r;
  GetWindowRect(&r);
  m_sizeTemplate = CSize(r.Width(), r.Height());
  SetScrollSizes(MM_TEXT, m_sizeTemplate);
  if (rect.right > rect.left && rect.bottom > rect.top)
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC *) {}
void CFormView::DoDataExchange(CDataExchange *) {}

BOOL CFormView::UpdateData(BOOL saveAndValidate) {
  return AfxRunDataExchange(this, saveAndValidate, [this](CDataExchange *dx) { DoDataExchange(dx); });
}

BOOL CFormView::PreTranslateMessage(MSG *msg) {
  if (!m_hWnd || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}

BOOL CFormView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
