#include "kdlgframe.h"

// {7C1E5A20-3B4D-4E8F-9A61-2D5C0B8E4F17}
const IID IID_IDialogFrame = {0x7c1e5a20, 0x3b4d, 0x4e8f, {0x9a, 0x61, 0x2d, 0x5c, 0x0b, 0x8e, 0x4f, 0x17}};

IMPLEMENT_DYNCREATE(CDialogFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CDialogFrame, CFrameWnd)
END_MESSAGE_MAP()
BEGIN_DISPATCH_MAP(CDialogFrame, CFrameWnd)
END_DISPATCH_MAP()
BEGIN_INTERFACE_MAP(CDialogFrame, CFrameWnd)
  AFX_INTERFACEMAP_ENTRY{&IID_IDialogFrame,
                         [](CCmdTarget *t) -> IUnknown * { return t->GetIDispatch(FALSE); }},
END_INTERFACE_MAP()

CDialogFrame::CDialogFrame() { EnableAutomation(); }
CDialogFrame::~CDialogFrame() = default;

void CDialogFrame::OnFinalRelease() { CFrameWnd::OnFinalRelease(); }

static BOOL fitAxis(LONG &lead, LONG &trail, int size) {
  BOOL changed = FALSE;
  if (trail > size) {
    LONG excess = trail - size;
    lead -= excess;
    trail -= excess;
    changed = TRUE;
  }
  if (lead < 0) {
    trail -= lead;
    lead = 0;
    changed = TRUE;
  }
  if (trail > size) {
    trail = size;
    changed = TRUE;
  }
  return changed;
}

BOOL KFitRectToScreen(RECT &rc, int cx, int cy) {
  BOOL h = fitAxis(rc.left, rc.right, cx);
  BOOL v = fitAxis(rc.top, rc.bottom, cy);
  return h || v;
}

void CDialogFrame::ActivateFrame(int nCmdShow) {
  if (nCmdShow == SW_SHOWNORMAL) {
    WINDOWPLACEMENT wp{sizeof wp};
    if (GetWindowPlacement(&wp) &&
        KFitRectToScreen(wp.rcNormalPosition, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)))
      SetWindowPlacement(&wp);
  }
  CFrameWnd::ActivateFrame(nCmdShow);
}
