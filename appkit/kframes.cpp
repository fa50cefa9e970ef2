#include "kframes.h"

#include "conndoc.h"
#include "eventlog.h"

IMPLEMENT_DYNAMIC(CKMDIFrameWnd, CKPaletteMDIFrameWnd)
BEGIN_MESSAGE_MAP(CKMDIFrameWnd, CKPaletteMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

#define K_BRUSH_DEFINE(C) CBrush CKMDIFrameWnd::m_br##C##Brush;
K_COLOUR_BRUSHES(K_BRUSH_DEFINE)

static const char kSourceMDI[] = "FrmMDI_K";

CKMDIFrameWnd::CKMDIFrameWnd() : m_pActiveExtraFrame(nullptr), m_colors("") {}
CKMDIFrameWnd::~CKMDIFrameWnd() = default;

static void makeBrush(CBrush &brush, COLORREF colour) {
  if (!brush.GetSafeHandle()) brush.CreateSolidBrush(colour);
}

int CKMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKPaletteMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  makeBrush(m_brRedBrush, RGB(255, 0, 0));
  makeBrush(m_brGreenBrush, RGB(0, 255, 0));
  makeBrush(m_brBlueBrush, RGB(0, 0, 255));
  makeBrush(m_brCyanBrush, RGB(0, 255, 255));
  makeBrush(m_brMagentaBrush, RGB(255, 0, 255));
  makeBrush(m_brYellowBrush, RGB(255, 255, 0));
  makeBrush(m_brWhiteBrush, RGB(255, 255, 255));
  makeBrush(m_brBlackBrush, RGB(0, 0, 0));
  if (!m_brSkyBlueBrush.GetSafeHandle()) {
    CClientDC dc(this);
    m_brSkyBlueBrush.CreateSolidBrush(CKColors::GetSkyBlueWindowColor(&dc));
  }
  m_fontNormal.CreatePointFont(85, "Arial");
  m_fontBold.CreatePointFont(40, "Arial Bold");
  return 0;
}

BOOL CKMDIFrameWnd::ActivateChildFrame(CConnectionDocument *) { return FALSE; }
void CKMDIFrameWnd::OnSetReplayMode(BOOL) {}
void CKMDIFrameWnd::OnRefreshCurrentDocument(CConnectionDocument *) {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceMDI, __LINE__,
                               "Must Override CKMDIFrameWnd::OnRefreshCurrentDocument.");
}
BOOL CKMDIFrameWnd::CanDoRefresh() { return TRUE; }

CDocument *CKMDIFrameWnd::GetActiveChildDocument() {
  CMDIChildWnd *child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

CConnectionDocument *CKMDIFrameWnd::GetActiveConnectionDocument() {
  CDocument *doc = GetActiveChildDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument)) ? static_cast<CConnectionDocument *>(doc)
                                                                  : nullptr;
}

static bool isLiveFrame(const CObject *p) { return IsValidObject(p) && p->IsKindOf(RUNTIME_CLASS(CFrameWnd)); }

void CKMDIFrameWnd::SetActiveExtraFrame(CFrameWnd *frame) {
  if (!frame) m_pActiveExtraFrame = nullptr;
  else if (isLiveFrame(frame)) m_pActiveExtraFrame = frame;
}

CFrameWnd *CKMDIFrameWnd::GetActiveExtraFrame() {
  if (m_pActiveExtraFrame && !isLiveFrame(m_pActiveExtraFrame)) {
    m_pActiveExtraFrame = nullptr;
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceMDI, __LINE__,
                                 "Abandoning Wild m_pActiveExtraFrame pointer in CKMDIFrameWnd::GetActiveExtraFrame()!");
  }
  return m_pActiveExtraFrame;
}

void CKMDIFrameWnd::OnClose() { CKPaletteMDIFrameWnd::OnClose(); }
void CKMDIFrameWnd::OnDestroy() { CKPaletteMDIFrameWnd::OnDestroy(); }
void CKMDIFrameWnd::OnFontChange() { Default(); }

CKMDIFrameWnd *K_AfxGetMainWnd() {
  CWnd *wnd = AfxGetMainWnd();
  return wnd && wnd->IsKindOf(RUNTIME_CLASS(CKMDIFrameWnd)) ? static_cast<CKMDIFrameWnd *>(wnd) : nullptr;
}
