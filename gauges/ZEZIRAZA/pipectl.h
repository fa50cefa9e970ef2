// CPipelineCtrl: a horizontal pipe that fills linearly, on a base-10 log
// scale, or with animated stripes on a base-4 log scale (send and receive).
#pragma once
#include "kgaugemodule.h"
#include "pipetext.h"

class CPipelineCtrl : public CKOleControl {
 public:
  CPipelineCtrl();
  ~CPipelineCtrl() override;

  void RebuildToolTipText() override;
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  static int m_nPipelineCount;

 protected:
  // Animation state: index 0 send, 1 receive.
  int m_nCountdown[2];
  int m_nReload[2];
  int m_nPhase[2];
  CRect m_rcControl;
  CRect m_rcBand[2];
  CRgn m_rgnBand[2];
  BOOL m_bFromRight[2];

  CString m_strDescription, m_strUnits;
  short m_nFillMode;
  BOOL m_bFillFromRight, m_bShowCaption, m_bShowScale;
  double m_dMaxValue, m_dMinValue;
  BOOL m_bShowValue;
  double m_dSendValue, m_dReceiveValue;
  BOOL m_bFullDuplex, m_bShowHatchMarks;

  void OnChanged() { InvalidateControl(); }
  void OnFillModeChanged();
  void SetTipText(LPCSTR title);
  void Configure(double min, double max, LPCSTR description, LPCSTR units);
  void Update(double send, double receive, LPCSTR units);

  void DrawLinear(CDC *dc, const CRect &body, const CRect &nearCap, const CRect &farCap, int nearX, int farX,
                  const CRect &top, const CRect &bottom);
  void DrawLog(CDC *dc, const CRect &pipe, const CRect &body, int nearX, int farX, const CRect &top,
               const CRect &bottom);
  void DrawAnimated(CDC *dc, const CRect &body, int nearX, int farX, const CRect &top, const CRect &bottom);
  void PaintStripes(CDC *dc, int band);
  void ResetBands();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR id);

  K_DECLARE_GAUGE_CTRL(CPipelineCtrl)
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

class CPipelinePropPage : public COlePropertyPage {
 public:
  CPipelinePropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dMin = 0, m_dMax = 0, m_dValue = 0;
  CString m_strDescription, m_strUnits;
  void DoDataExchange(CDataExchange *dx) override;
  afx_msg void OnEditKillFocus() { UpdateData(TRUE); }
  K_DECLARE_GAUGE_PAGE(CPipelinePropPage)
  DECLARE_MESSAGE_MAP()
};
