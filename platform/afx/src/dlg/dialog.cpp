// Dialogs (modal and modeless) and the control classes.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

void AFXAPI AfxThrowUserException() { throw new CUserException; }

////////////////////////////////////////////////////////////////////////////
// Controls

namespace {
BOOL createControl(CWnd &w, LPCSTR cls, LPCSTR text, DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return w.CreateEx(0, cls, text, style | WS_CHILD, r, parent, id);
}
}  // namespace

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return createControl(*this, "STATIC", text, style, r, parent, id);
}
BOOL CButton::Create(LPCSTR text, DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return createControl(*this, "BUTTON", text, style, r, parent, id);
}
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CEdit::Create(DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return createControl(*this, "EDIT", "", style, r, parent, id);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::GetSel(int &start, int &end) {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, WPARAM(&s), LPARAM(&e));
  start = int(s), end = int(e);
}
BOOL CListBox::Create(DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return createControl(*this, "LISTBOX", "", style, r, parent, id);
}
void CListBox::GetText(int i, CString &s) {
  int n = GetTextLen(i);
  if (n < 0) {
    s.Empty();
    return;
  }
  GetText(i, s.GetBuffer(n + 1));
  s.ReleaseBuffer();
}
BOOL CComboBox::Create(DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return createControl(*this, "COMBOBOX", "", style, r, parent, id);
}
void CComboBox::GetLBText(int i, CString &s) {
  int n = GetLBTextLen(i);
  if (n < 0) {
    s.Empty();
    return;
  }
  GetLBText(i, s.GetBuffer(n + 1));
  s.ReleaseBuffer();
}
BOOL CScrollBar::Create(DWORD style, const RECT &r, CWnd *parent, UINT id) {
  return createControl(*this, "SCROLLBAR", "", style, r, parent, id);
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

////////////////////////////////////////////////////////////////////////////
// CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

INT_PTR AfxDlgProc(HWND h, UINT message, WPARAM, LPARAM) {
  CWnd *w = CWnd::FromHandlePermanent(h);
  if (!w) {
    // The dialog's first message: the object that is creating it takes the window.
    AfxAttachPendingWindow(h);
    return FALSE;
  }
  if (message == WM_INITDIALOG)
    if (auto *d = dynamic_cast<CDialog *>(w)) {
      AfxCreateDlgControls(d, d->m_hTemplateModule, d->m_lpszTemplateName);
      return d->OnInitDialog();
    }
  return FALSE;
}

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr), m_nModalResult(-1), m_bContinueModal(FALSE),
      m_bModal(FALSE), m_hTemplateModule(nullptr) {}

CDialog::CDialog(UINT templateId, CWnd *parent) : CDialog() {
  m_lpszTemplateName = MAKEINTRESOURCE(templateId);
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
}

CDialog::CDialog(LPCSTR templateName, CWnd *parent) : CDialog() {
  m_lpszTemplateName = templateName;
  m_pParentWnd = parent;
}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialog::Create(UINT templateId, CWnd *parent) {
  m_nIDHelp = templateId;
  return Create(MAKEINTRESOURCE(templateId), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd *parent) {
  if (m_hWnd || !templateName) return FALSE;
  m_lpszTemplateName = templateName;
  if (parent) m_pParentWnd = parent;
  m_hTemplateModule = AfxFindResourceHandle(templateName, RT_DIALOG);
  if (!m_hTemplateModule) return FALSE;
  HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  AfxPrepareDlgControls(m_hTemplateModule, templateName);
  AfxHookWindowCreate(this);
  HWND h = ::CreateDialogParamA(m_hTemplateModule, templateName, owner, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  return h != nullptr && m_hWnd == h;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd || !m_lpszTemplateName) return -1;
  m_hTemplateModule = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  if (!m_hTemplateModule) return -1;
  CWnd *parentWnd = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND parent = parentWnd ? parentWnd->GetSafeHwnd() : nullptr;
  HWND top = parent;
  while (top && ::GetParent(top)) top = ::GetParent(top);
  bool reenable = top && ::IsWindowEnabled(top);
  if (reenable) ::EnableWindow(top, FALSE);

  m_bModal = TRUE;
  m_bContinueModal = TRUE;
  m_nModalResult = -1;
  AfxPrepareDlgControls(m_hTemplateModule, m_lpszTemplateName);
  AfxHookWindowCreate(this);
  HWND h = ::CreateDialogParamA(m_hTemplateModule, m_lpszTemplateName, parent, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (h && m_hWnd == h && m_bContinueModal) {
    if (!::IsWindowVisible(h)) ::ShowWindow(h, SW_SHOWNORMAL);
    while (m_bContinueModal && ::IsWindow(h) && ContinueModal()) {
      MSG m;
      BOOL got = ::GetMessageA(&m, nullptr, 0, 0);
      if (got <= 0) {
        if (got == 0) ::PostQuitMessage(int(m.wParam));
        if (m_nModalResult == -1) m_nModalResult = IDCANCEL;
        break;
      }
      // From the target window up, each framework window may take the message first.
      bool taken = false;
      for (HWND w = m.hwnd; w && !taken; w = ::GetParent(w))
        if (CWnd *cw = CWnd::FromHandlePermanent(w)) taken = cw->PreTranslateMessage(&m);
      if (!taken) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
      }
    }
  }
  if (reenable) ::EnableWindow(top, TRUE);
  if (m_hWnd) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    DestroyWindow();
  }
  m_bModal = FALSE;
  return m_nModalResult;
}

BOOL CDialog::ContinueModal() { return m_bContinueModal; }

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_bModal) m_bContinueModal = FALSE;
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  // Members to controls; a refusal here means the members are out of range.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange *) {}

BOOL AFXAPI AfxRunDataExchange(CWnd *wnd, BOOL saveAndValidate, const std::function<void(CDataExchange *)> &exchange) {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  // The window ignores its controls' notifications while the data moves.
  struct Lockout {
    HWND old;
    explicit Lockout(HWND h) : old(AfxNotifyLockout()) { AfxNotifyLockout() = h; }
    ~Lockout() { AfxNotifyLockout() = old; }
  } lockout(wnd->m_hWnd);
  CDataExchange dx(wnd, saveAndValidate);
  try {
    exchange(&dx);
  } catch (CUserException *e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  return AfxRunDataExchange(this, saveAndValidate, [this](CDataExchange *dx) { DoDataExchange(dx); });
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd *ctl) {
  if (ctl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, WPARAM(ctl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return DWORD(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
    // An update handler that asked for it lets the windows further on have their say.
    auto *ui = nCode == int(CN_UPDATE_COMMAND_UI) && !pHandlerInfo ? static_cast<CCmdUI *>(pExtra) : nullptr;
    if (!ui || !ui->m_bContinueRouting) return TRUE;
    ui->m_bContinueRouting = FALSE;
  }
  // Commands (not control notifications) go on to the owner windows, then the thread.
  if ((nCode != CN_COMMAND && nCode != int(CN_UPDATE_COMMAND_UI)) || nID == 0 || nID >= 0xF000) return FALSE;
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd *w = CWnd::FromHandlePermanent(h);
    if (w && w->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (dynamic_cast<CDialog *>(w)) return FALSE;  // that dialog routed on already
  }
  if (CWinThread *t = AfxGetThread()) return t->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG *msg) {
  if (!m_hWnd || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}

void CDialog::OnInitMenuPopup(CMenu *popup, UINT, BOOL sysMenu) {
  if (!sysMenu) AfxUpdateMenuCmdUI(this, popup, TRUE);
}
