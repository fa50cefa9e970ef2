#include "kchildfrm.h"

#include <algorithm>

#include "conndoc.h"
#include "eventlog.h"

// One axis of the client view's placement.  `client` and `view` are the
// lengths, `lead`/`trail` the view's edges; `centre` halves the free space.
static int placeAxis(KScrollBarState &bar, int client, int view, int lead, int trail, bool centre) {
  if (bar.nMax == 0) {
    bar.nPage = 0;
    bar.nPos = 0;
    int at = client - view;
    return centre ? at / 2 : at;
  }
  bar.nPage = client;
  if (lead > 0) {
    bar.nPos = 0;
    return 0;
  }
  if (trail < client) {
    bar.nPos = bar.nMax;
    return client - view;
  }
  bar.nPos = -lead;
  return lead;
}

KClientViewLayout KLayoutClientView(CSize client, const CRect &view, int hBarHeight, int vBarWidth) {
  int cw = client.cx, ch = client.cy;
  int vw = view.Width(), vh = view.Height();
  if (cw < vw) {
    ch -= hBarHeight;
    if (ch < vh) cw -= vBarWidth;
  } else if (ch < vh) {
    cw -= vBarWidth;
    if (cw < vw) ch -= hBarHeight;
  }
  KClientViewLayout out;
  out.vert.nMax = vh > ch ? vh : 0;
  out.horz.nMax = vw > cw ? vw : 0;
  out.viewPos.x = placeAxis(out.horz, cw, vw, view.left, view.right, out.vert.nMax == 0);
  out.viewPos.y = placeAxis(out.vert, ch, vh, view.top, view.bottom, out.horz.nMax == 0);
  return out;
}

int KScrollBarPosition(UINT code, int pos, int page, int nMin, int nMax, int thumb) {
  int next;
  switch (code) {
    case SB_LINEUP: next = pos - 1; break;
    case SB_LINEDOWN: next = pos + 1; break;
    case SB_PAGEUP: next = pos - page; break;
    case SB_PAGEDOWN: next = pos + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = thumb; break;
    default: return -1;
  }
  return std::max(nMin, std::min(next, nMax - page));
}

IMPLEMENT_DYNCREATE(CConnectionDocumentMDIChildWnd, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CConnectionDocumentMDIChildWnd, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_CLOSE()
  ON_COMMAND(ID_REPLAY_MODE, OnReplayMode)
  ON_UPDATE_COMMAND_UI(ID_REPLAY_MODE, OnUpdateReplayMode)
END_MESSAGE_MAP()

CConnectionDocumentMDIChildWnd::CConnectionDocumentMDIChildWnd() : m_pClientView(nullptr), m_pDocument(nullptr) {}
CConnectionDocumentMDIChildWnd::~CConnectionDocumentMDIChildWnd() = default;

BOOL CConnectionDocumentMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                                            const RECT &rect, CMDIFrameWnd *pParentWnd, CCreateContext *pContext) {
  if (pContext && pContext->m_pCurrentDoc && pContext->m_pCurrentDoc->IsKindOf(RUNTIME_CLASS(CConnectionDocument)))
    m_pDocument = static_cast<CConnectionDocument *>(pContext->m_pCurrentDoc);
  if (!CMDIChildWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_VSCROLL | WS_HSCROLL, rect, pParentWnd,
                            pContext)) {
    // A window that came and went has deleted this object: touch nothing then.
    if (AfxIsLiveObject(this)) m_pDocument = nullptr;
    return FALSE;
  }
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, FALSE);
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, FALSE);
  return TRUE;
}

CConnectionDocument *CConnectionDocumentMDIChildWnd::GetConnectionDocument() const {
  return m_pDocument && IsValidObject(m_pDocument) && m_pDocument->IsKindOf(RUNTIME_CLASS(CConnectionDocument))
             ? m_pDocument
             : nullptr;
}

CString CConnectionDocumentMDIChildWnd::GetDocumentTitleString() const {
  CConnectionDocument *doc = GetConnectionDocument();
  return doc ? doc->GetTitleString() : CString();
}
BOOL CConnectionDocumentMDIChildWnd::IsConnected() const {
  CConnectionDocument *doc = GetConnectionDocument();
  return doc ? doc->IsConnected() : FALSE;
}
BOOL CConnectionDocumentMDIChildWnd::IsReplayEnabled() const {
  CConnectionDocument *doc = GetConnectionDocument();
  return doc ? doc->IsReplayEnabled() : FALSE;
}

void CConnectionDocumentMDIChildWnd::OnUpdateFrameTitle(BOOL) {
  CConnectionDocument *doc = GetConnectionDocument();
  SetWindowText(doc ? LPCSTR(doc->GetTypeAndTitle()) : "");
}

void CConnectionDocumentMDIChildWnd::OnClose() {
  CConnectionDocument *doc = GetConnectionDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CMDIChildWnd::OnClose();
}

void CConnectionDocumentMDIChildWnd::OnReplayMode() {
  CConnectionDocument *doc = GetConnectionDocument();
  CKEventLog::PostUserEvent(this, "OnReplayMode()", GetDocumentTitleString(), "frm_conn", __LINE__, "%s", "");
  if (doc) doc->OnReplayMode();
}

void CConnectionDocumentMDIChildWnd::OnUpdateReplayMode(CCmdUI *pCmdUI) {
  if (CConnectionDocument *doc = GetConnectionDocument()) doc->OnUpdateReplayMode(pCmdUI);
  else pCmdUI->Enable(FALSE);
}

void CConnectionDocumentMDIChildWnd::OnDestroy() { CMDIChildWnd::OnDestroy(); }

void CConnectionDocumentMDIChildWnd::OnWindowPosChanged(WINDOWPOS *lpwndpos) {
  if (!m_pClientView || !::IsWindow(m_hWnd) || !::IsWindow(m_pClientView->m_hWnd)) {
    Default();
    return;
  }
  SCROLLINFO vs{sizeof vs, SIF_ALL}, hs{sizeof hs, SIF_ALL};
  ::GetScrollInfo(m_hWnd, SB_VERT, &vs);
  ::GetScrollInfo(m_hWnd, SB_HORZ, &hs);
  CRect client, view;
  GetClientRect(&client);
  m_pClientView->GetWindowRect(&view);
  ScreenToClient(&view);
  if (hs.nPage) client.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
  if (vs.nPage) client.right += ::GetSystemMetrics(SM_CXVSCROLL);
  KClientViewLayout l =
      KLayoutClientView(client.Size(), view, ::GetSystemMetrics(SM_CYHSCROLL), ::GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO nv{sizeof nv, SIF_RANGE | SIF_PAGE | SIF_POS, 0, l.vert.nMax, UINT(l.vert.nPage), l.vert.nPos, 0};
  SCROLLINFO nh{sizeof nh, SIF_RANGE | SIF_PAGE | SIF_POS, 0, l.horz.nMax, UINT(l.horz.nPage), l.horz.nPos, 0};
  ::SetScrollInfo(m_hWnd, SB_VERT, &nv, FALSE);
  ::SetScrollInfo(m_hWnd, SB_HORZ, &nh, FALSE);
  if (l.viewPos != view.TopLeft())
    m_pClientView->SetWindowPos(&CWnd::wndTop, l.viewPos.x, l.viewPos.y, 0, 0, SWP_NOSIZE);
  (void)lpwndpos;
}

void CConnectionDocumentMDIChildWnd::scroll(int bar, UINT code, UINT thumb) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  ::GetScrollInfo(m_hWnd, bar, &si);
  CRect view;
  m_pClientView->GetWindowRect(&view);
  ScreenToClient(&view);
  int pos = KScrollBarPosition(code, si.nPos, int(si.nPage), si.nMin, si.nMax, int(thumb));
  if (pos < 0) return;
  si.fMask = SIF_POS;
  si.nPos = pos;
  if (bar == SB_VERT ? view.top != -pos : view.left != -pos)
    m_pClientView->SetWindowPos(&CWnd::wndTop, bar == SB_VERT ? view.left : -pos, bar == SB_VERT ? -pos : view.top,
                                0, 0, SWP_NOSIZE);
  ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
}

void CConnectionDocumentMDIChildWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar) {
  if (!m_pClientView || !::IsWindow(m_pClientView->m_hWnd)) return CMDIChildWnd::OnVScroll(nSBCode, nPos, pScrollBar);
  scroll(SB_VERT, nSBCode, nPos);
}

void CConnectionDocumentMDIChildWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar) {
  if (!m_pClientView || !::IsWindow(m_pClientView->m_hWnd)) return CMDIChildWnd::OnHScroll(nSBCode, nPos, pScrollBar);
  scroll(SB_HORZ, nSBCode, nPos);
}
