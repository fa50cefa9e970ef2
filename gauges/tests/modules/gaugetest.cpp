// A test-only gauge control on the base, built as two modules (GAUGETESTA,
// GAUGETESTB) of the same shape.  It paints a red square, and optionally a
// masked bitmap, through BeginDraw/EndDraw.
#include <afxctl.h>

#include "gaugetest.h"
#include "kgaugemodule.h"

#ifdef GAUGETEST_A
#define GT_BASE GAUGETEST_BASE_A
#define GT_MODULE "GAUGETESTA"
#define GT_USERTYPE "GaugeTestA Control"
#define GT_FLAGS afxRegApartmentThreading
#define GT_MISC 0x20191
#else
#define GT_BASE GAUGETEST_BASE_B
#define GT_MODULE "GAUGETESTB"
#define GT_USERTYPE "GaugeTestB Control"
#define GT_FLAGS afxRegInsertable
#define GT_MISC 0x20091
#endif

namespace {
kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 62,
                                            {{-1, "STATIC", "Fill:", 0, 6, 6, 50, 10},
                                             {201, "BUTTON", "Fill", BS_AUTOCHECKBOX | WS_TABSTOP, 60, 6, 80, 12}}});
  return t;
}());
}  // namespace

class CGaugeTestCtrl : public CKOleControl {
 public:
  CGaugeTestCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(60, 40);
  }
  BOOL m_bFill = TRUE;
  long m_nDraws = 0;
  CString m_seenFont;
  CBitmap24 m_image, m_mask;
  BOOL m_bMasked = FALSE, m_bIntermediate = FALSE;
  CRect m_maskAt;

  void RebuildToolTipText() override {}
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }

  void SetRegion(long l, long t, long r, long b) {
    ResetHitTestRgn(m_rgnHitTest);
    if (r > l && b > t) InitHitTestRgn(m_rgnHitTest, CRect(int(l), int(t), int(r), int(b)));
  }
  BOOL SetMasked(LPCTSTR image, LPCTSTR mask, long x, long y, BOOL intermediate) {
    m_bIntermediate = intermediate;
    m_bMasked = LoadBitmap24(&m_image, image) != nullptr && LoadBitmap24(&m_mask, mask) != nullptr;
    BITMAP bm{};
    if (m_bMasked) m_image.GetBitmap(&bm);
    m_maskAt = CRect(int(x), int(y), int(x) + bm.bmWidth, int(y) + bm.bmHeight);
    InvalidateControl();
    return m_bMasked;
  }
  BSTR SeenFont() { return m_seenFont.AllocSysString(); }
  void SetStyleBits(long s) { SetStyle(DWORD(s)); }
  long GetStyleBits() { return long(GetStyle()); }

  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override {
    CKDrawScope draw(this, pdc, rcBounds, rcInvalid, m_bFill);
    CDC *dc = draw.dc();
    ++m_nDraws;
    dc->FillSolidRect(10, 10, 10, 10, RGB(200, 0, 0));
    m_seenFont.Empty();
    LOGFONT lf{};
    if (CFont *f = dc->GetCurrentFont(); f && f->GetLogFont(&lf)) m_seenFont.Format("%s,%ld", lf.lfFaceName, long(lf.lfHeight));
    if (m_bMasked) DrawMaskedBitmap(dc, m_maskAt, &m_image, &m_mask, m_bIntermediate);
  }

  K_DECLARE_GAUGE_CTRL(CGaugeTestCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

class CGaugeTestPropPage : public COlePropertyPage {
 public:
  CGaugeTestPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  BOOL m_bFill = FALSE;
  void DoDataExchange(CDataExchange *dx) override {
    DDP_Check(dx, 201, m_bFill, "Fill");
    DDX_Check(dx, 201, m_bFill);
    DDP_PostProcessing(dx);
  }
  // The box applies at once.
  afx_msg void OnFillClicked() { UpdateData(TRUE); }
  K_DECLARE_GAUGE_PAGE(CGaugeTestPropPage)
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGaugeTestPropPage, COlePropertyPage)
  ON_BN_CLICKED(201, OnFillClicked)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CGaugeTestCtrl, CKOleControl)
  DISP_FUNCTION(CGaugeTestCtrl, "SetToolTipText", SetToolTipText, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CGaugeTestCtrl, "SetShowToolTip", SetShowToolTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CGaugeTestCtrl, "SetShowAlternateCursor", SetShowAlternateCursor, VT_EMPTY, VTS_BOOL)
  DISP_PROPERTY(CGaugeTestCtrl, "Fill", m_bFill, VT_BOOL)
  DISP_FUNCTION(CGaugeTestCtrl, "SetRegion", SetRegion, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
  DISP_FUNCTION(CGaugeTestCtrl, "SetMasked", SetMasked, VT_BOOL, VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_BOOL)
  DISP_FUNCTION(CGaugeTestCtrl, "SeenFont", SeenFont, VT_BSTR, VTS_NONE)
  DISP_PROPERTY(CGaugeTestCtrl, "Draws", m_nDraws, VT_I4)
  DISP_FUNCTION(CGaugeTestCtrl, "SetStyle", SetStyleBits, VT_EMPTY, VTS_I4)
  DISP_FUNCTION(CGaugeTestCtrl, "GetStyle", GetStyleBits, VT_I4, VTS_NONE)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_FONT()
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CGaugeTestCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
  EVENT_STOCK_MOUSEDOWN()
  EVENT_STOCK_MOUSEMOVE()
  EVENT_STOCK_MOUSEUP()
END_EVENT_MAP()

K_GAUGE_MODULE(CGaugeTestCtrl, CGaugeTestPropPage, GT_BASE, GT_MODULE "Lib", "GaugeTest", GT_MODULE ".GaugeTestCtrl.1",
               GT_USERTYPE, GT_MODULE ".GaugeTestPropPage.1", GT_FLAGS, GT_MISC)
