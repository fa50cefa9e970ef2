// Menus and command-UI updates.
#include <afxwin.h>

#include <map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
std::map<HMENU, CMenu *> &permanentMenus() {
  static auto *m = new std::map<HMENU, CMenu *>;
  return *m;
}
std::map<HMENU, CMenu *> &temporaryMenus() {
  static auto *m = new std::map<HMENU, CMenu *>;
  return *m;
}
void forgetTemporary(HMENU h) {
  auto it = temporaryMenus().find(h);
  if (it == temporaryMenus().end()) return;
  CMenu *m = it->second;
  temporaryMenus().erase(it);
  m->m_hMenu = nullptr;
  delete m;
}
}  // namespace

CMenu::CMenu() : m_hMenu(nullptr) {}

CMenu::~CMenu() {
  if (m_hMenu && permanentMenus().count(m_hMenu) && permanentMenus()[m_hMenu] == this) DestroyMenu();
}

CMenu *CMenu::FromHandle(HMENU h) {
  if (!h) return nullptr;
  auto p = permanentMenus().find(h);
  if (p != permanentMenus().end()) return p->second;
  auto t = temporaryMenus().find(h);
  if (t != temporaryMenus().end()) return t->second;
  auto *m = new CMenu;
  m->m_hMenu = h;
  temporaryMenus()[h] = m;
  return m;
}

void CMenu::DeleteTempMap() {
  auto &t = temporaryMenus();
  for (auto &e : t) {
    e.second->m_hMenu = nullptr;
    delete e.second;
  }
  t.clear();
}

BOOL CMenu::Attach(HMENU h) {
  if (!h || m_hMenu) return FALSE;
  forgetTemporary(h);
  m_hMenu = h;
  permanentMenus()[h] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) permanentMenus().erase(h);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCSTR name) {
  HINSTANCE inst = AfxFindResourceHandle(name, RT_MENU);
  return inst ? Attach(::LoadMenuA(inst, name)) : FALSE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Pop-ups of the menu go with it: their temporary objects too.
  for (int i = 0, n = ::GetMenuItemCount(m_hMenu); i < n; ++i)
    if (HMENU s = ::GetSubMenu(m_hMenu, i)) forgetTemporary(s);
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) { return ::AppendMenuA(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCSTR text) { return ::InsertMenuA(m_hMenu, pos, flags, id, text); }
BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR id, LPCSTR text) { return ::ModifyMenuA(m_hMenu, pos, flags, id, text); }
BOOL CMenu::RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
BOOL CMenu::DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
UINT CMenu::CheckMenuItem(UINT id, UINT check) { return UINT(::CheckMenuItem(m_hMenu, id, check)); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
  return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}
UINT CMenu::EnableMenuItem(UINT id, UINT enable) { return UINT(::EnableMenuItem(m_hMenu, id, enable)); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
int CMenu::GetMenuString(UINT id, LPSTR text, int count, UINT flags) const {
  return ::GetMenuStringA(m_hMenu, id, text, count, flags);
}
int CMenu::GetMenuString(UINT id, CString &text, UINT flags) const {
  int n = ::GetMenuStringA(m_hMenu, id, nullptr, 0, flags);
  LPSTR buf = text.GetBuffer(n + 1);
  ::GetMenuStringA(m_hMenu, id, buf, n + 1, flags);
  text.ReleaseBuffer();
  return n;
}
CMenu *CMenu::GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd *owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}

////////////////////////////////////////////////////////////////////////////
// CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pOther(nullptr), m_nIndexMax(0),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE) {}

void CCmdUI::Enable(BOOL on) {
  if (m_pMenu) {
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control losing its enabled state hands the focus on first.
    if (!on && ::GetFocus() == m_pOther->m_hWnd)
      if (CWnd *parent = m_pOther->GetParent()) ::SendMessageA(parent->m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    m_pOther->EnableWindow(on);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu) {
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (::SendMessageA(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
    m_pOther->SendMessage(BM_SETCHECK, WPARAM(check));
  }
}

void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(LPCSTR text) {
  if (m_pMenu) {
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
  } else if (m_pOther) {
    m_pOther->SetWindowText(text);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget *target, BOOL disableIfNoHandler) {
  if (!target || m_nID == 0) return FALSE;
  m_bEnableChanged = FALSE;
  m_bContinueRouting = FALSE;
  BOOL handled = AfxRouteCmdMsg(target, m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    Enable(AfxRouteCmdMsg(target, m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

BOOL AFXAPI AfxRouteCmdMsg(CCmdTarget *target, UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *info) {
  if (auto *w = dynamic_cast<CWnd *>(target)) return w->OnCmdMsg(nID, nCode, pExtra, info);
  if (auto *t = dynamic_cast<CWinThread *>(target)) return t->OnCmdMsg(nID, nCode, pExtra, info);
  if (auto *d = dynamic_cast<CDocument *>(target)) return d->OnCmdMsg(nID, nCode, pExtra, info);
  if (auto *t = dynamic_cast<CDocTemplate *>(target)) return t->OnCmdMsg(nID, nCode, pExtra, info);
  return FALSE;
}

void AFXAPI AfxUpdateMenuCmdUI(CCmdTarget *target, CMenu *popup, BOOL disableIfNoHandler) {
  if (!target || !popup || !popup->m_hMenu) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = UINT(popup->GetMenuItemCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(int(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == UINT(-1) || state.m_nID >= 0xF000) continue;  // separators, pop-ups, system
    state.m_pSubMenu = nullptr;
    state.DoUpdate(target, disableIfNoHandler);
    state.m_nIndexMax = UINT(popup->GetMenuItemCount());  // a handler may have changed the menu
  }
}

void AFXAPI AfxUpdateDialogControls(CWnd *parent, CCmdTarget *target, BOOL disableIfNoHandler) {
  if (!parent || !parent->m_hWnd) return;
  CCmdUI state;
  CWnd temp;
  for (HWND c = ::GetWindow(parent->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    state.m_nID = UINT(::GetDlgCtrlID(c));
    if (state.m_nID == 0 || state.m_nID >= 0xF000 || state.m_nID == IDOK || state.m_nID == IDCANCEL) continue;
    CWnd *own = CWnd::FromHandlePermanent(c);
    if (!own) {
      temp.m_hWnd = c;
      own = &temp;
    }
    state.m_pOther = own;
    // Only command buttons go grey for want of a handler: lists, combo
    // boxes, edits, check boxes and group boxes stay as they are.
    BOOL disable = disableIfNoHandler;
    if (disable) {
      UINT kind = UINT(::GetWindowLongA(c, GWL_STYLE)) & 0x0F;
      bool button = (::SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0;
      if (!button || kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON ||
          kind == BS_GROUPBOX)
        disable = FALSE;
    }
    state.DoUpdate(target, disable);
  }
  temp.m_hWnd = nullptr;
}
