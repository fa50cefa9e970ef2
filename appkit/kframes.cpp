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

CKMDIFrameWnd::CKMDIFrameWnd() : m_colors(""), m_pActiveExtraFrame(nullptr) {}
CKMDIFrameWnd::~CKMDIFrameWnd() = default;

// The nine shared brushes (those not made yet) and the two fonts of a frame.
template <class FRAME>
static void makeBrushesAndFonts(FRAME *frame, CFont &normal, CFont &bold) {
  auto make = [](CBrush &brush, COLORREF colour) {
    if (!brush.GetSafeHandle()) brush.CreateSolidBrush(colour);
  };
  make(FRAME::m_brRedBrush, RGB(255, 0, 0));
  make(FRAME::m_brGreenBrush, RGB(0, 255, 0));
  make(FRAME::m_brBlueBrush, RGB(0, 0, 255));
  make(FRAME::m_brCyanBrush, RGB(0, 255, 255));
  make(FRAME::m_brMagentaBrush, RGB(255, 0, 255));
  make(FRAME::m_brYellowBrush, RGB(255, 255, 0));
  make(FRAME::m_brWhiteBrush, RGB(255, 255, 255));
  make(FRAME::m_brBlackBrush, RGB(0, 0, 0));
  if (!FRAME::m_brSkyBlueBrush.GetSafeHandle()) {
    CClientDC dc(frame);
    FRAME::m_brSkyBlueBrush.CreateSolidBrush(CKColors::GetSkyBlueWindowColor(&dc));
  }
  normal.CreatePointFont(85, "Arial");
  bold.CreatePointFont(40, "Arial Bold");
}

int CKMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKPaletteMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  makeBrushesAndFonts(this, m_fontNormal, m_fontBold);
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

IMPLEMENT_DYNCREATE(CKFrameWnd, CKPaletteFrameWnd)
BEGIN_MESSAGE_MAP(CKFrameWnd, CKPaletteFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

#define K_FRAME_BRUSH_DEFINE(C) CBrush CKFrameWnd::m_br##C##Brush;
K_COLOUR_BRUSHES(K_FRAME_BRUSH_DEFINE)

CKFrameWnd::CKFrameWnd() : m_colors("") {}
CKFrameWnd::~CKFrameWnd() = default;

int CKFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKPaletteFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  makeBrushesAndFonts(this, m_fontNormal, m_fontBold);
  return 0;
}

CInstanceOverviewDocument *CKFrameWnd::GetInstanceOverviewDocument() const { return nullptr; }
CPcViewerDocument *CKFrameWnd::GetPcViewerDocument() const { return nullptr; }
CSessionDetailDocument *CKFrameWnd::GetSessionDetailDocument() const { return nullptr; }
CSqlAreaDocument *CKFrameWnd::GetSqlAreaDocument() const { return nullptr; }
CSqlWindowDocument *CKFrameWnd::GetSqlWindowDocument() const { return nullptr; }
void CKFrameWnd::OnRefreshCurrentDocument(CConnectionDocument *) {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, "FrmWnd_K", __LINE__,
                               "Must Override CKFrameWnd::OnRefreshCurrentDocument.");
}
BOOL CKFrameWnd::CanDoRefresh() { return TRUE; }
void CKFrameWnd::OnClose() { CKPaletteFrameWnd::OnClose(); }
void CKFrameWnd::OnDestroy() { CKPaletteFrameWnd::OnDestroy(); }
void CKFrameWnd::OnFontChange() { Default(); }
