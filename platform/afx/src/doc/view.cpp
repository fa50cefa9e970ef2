// Views, form views and child windows made from dialog templates.
#include <afxwin.h>

#include <cstdio>
#include <memory>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)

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
// CFormView

BEGIN_MESSAGE_MAP(CFormView, CView)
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
  if (rect.right > rect.left && rect.bottom > rect.top)
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CView::OnInitialUpdate();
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
  return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
