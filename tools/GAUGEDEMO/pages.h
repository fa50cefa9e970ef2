// The thirteen pages of the gauge demonstration sheet.
#pragma once
#include <afxdisp.h>

#include <utility>
#include <vector>

#include "demores.h"
#include "keyeball.h"
#include "kfunnel.h"
#include "kloadstrip.h"
#include "kmemgrid.h"
#include "kramp.h"
#include "kskew.h"
#include "ktimeline.h"
#include "ktoggle.h"
#include "ktrendline.h"
#include "kxychart.h"
#include "pipeline.h"
#include "ktanklevel.h"
#include "ocxpage.h"

class CPpgLoadStrip : public COcxPropertyPage {
 public:
  CPpgLoadStrip();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CLoadStrip m_strip;
  long m_lTotalThreads = 0, m_lIndex = 0, m_lValue = 0;
  BOOL m_bShowUnits = FALSE;
  CString m_strUnits;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void EnableSetValue();
  afx_msg void OnChangeTotal();
  afx_msg void OnChangeIndex();
  afx_msg void OnSetValue();
  afx_msg void OnRedraw();
  afx_msg void OnShowUnits();
  afx_msg void OnChangeUnits();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickStrip();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgTankLevel : public COcxPropertyPage {
 public:
  CPpgTankLevel();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CTankLevel m_tank;
  double m_dMax = 0, m_dValue = 0, m_dMin = 0;
  BOOL m_bShowFree = FALSE;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChangeMax();
  afx_msg void OnChangeValue();
  afx_msg void OnChangeMin();
  afx_msg void OnShowFree();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickTank();
  void OnDblClickTank();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgEyeball : public COcxPropertyPage {
 public:
  CPpgEyeball();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CEyeBall m_eye;
  double m_dValue = 0, m_dMean = 0, m_dSigma = 0, m_dQSum = 0, m_dMax = 0, m_dMin = 0;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChangeValues();
  afx_msg void OnChangeMaxMin();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickEye();
  void OnDblClickEye();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

// Pages that bind their gauge controls and show the shared boxes; their own boxes are not built yet.
class CKGaugeOnlyPage : public COcxPropertyPage {
 public:
  CKGaugeOnlyPage(UINT nIDTemplate, std::vector<std::pair<int, CWnd *>> gauges)
      : COcxPropertyPage(nIDTemplate), m_gauges(std::move(gauges)) {}

 protected:
  void DoDataExchange(CDataExchange *pDX) override {
    COcxPropertyPage::DoDataExchange(pDX);
    for (auto &[id, wnd] : m_gauges) DDX_Control(pDX, id, *wnd);
  }
  BOOL OnInitDialog() override {
    COcxPropertyPage::OnInitDialog();
    LoadControls();
    return TRUE;
  }
  std::vector<std::pair<int, CWnd *>> m_gauges;
};

#define K_DEMO_GAUGE_PAGE(cls, idd, wrapper, id) \
  class cls : public CKGaugeOnlyPage { \
   public: \
    cls() : CKGaugeOnlyPage(idd, {{id, &m_gauge}}) {} \
    wrapper m_gauge; \
  };
K_DEMO_GAUGE_PAGE(CPpgFunnel, IDD_PPG_FUNNEL, CFunnel, IDC_FUNNEL)
K_DEMO_GAUGE_PAGE(CPpgLineGraph, IDD_PPG_LINEGRAPH, CTrendline, IDC_TRENDLINE)
K_DEMO_GAUGE_PAGE(CPpgPipeLine, IDD_PPG_PIPELINE, CPipeline, IDC_PIPELINE)
K_DEMO_GAUGE_PAGE(CPpgRamp, IDD_PPG_RAMP, CRamp, IDC_RAMP)
K_DEMO_GAUGE_PAGE(CPpgShmem, IDD_PPG_SHMEM, Cmemgrid, IDC_SHMEM)
K_DEMO_GAUGE_PAGE(CPpgSkew, IDD_PPG_SKEW, CSkew, IDC_SKEW)
K_DEMO_GAUGE_PAGE(CPpgTTF, IDD_PPG_TTF, CXychart, IDC_XYCHART)
K_DEMO_GAUGE_PAGE(CPpgTimeline, IDD_PPG_TIMELINE, CTimeline, IDC_TIMELINE)
#undef K_DEMO_GAUGE_PAGE

class CPpgRandom : public CKGaugeOnlyPage {
 public:
  CPpgRandom()
      : CKGaugeOnlyPage(IDD_PPG_RANDOM, {{IDC_RND_LOADSTRIP, &m_strip},
                                         {IDC_RND_EYEBALL, &m_eye},
                                         {IDC_RND_TANKLEVEL, &m_tank},
                                         {IDC_RND_FUNNEL, &m_funnel},
                                         {IDC_RND_XYCHART, &m_xychart},
                                         {IDC_RND_PIPELINE, &m_pipeline},
                                         {IDC_RND_RAMP, &m_ramp},
                                         {IDC_RND_MEMGRID, &m_memgrid},
                                         {IDC_RND_TRENDLINE, &m_trend}}) {}
  CLoadStrip m_strip;
  CEyeBall m_eye;
  CTankLevel m_tank;
  CFunnel m_funnel;
  CXychart m_xychart;
  CPipeline m_pipeline;
  CRamp m_ramp;
  Cmemgrid m_memgrid;
  CTrendline m_trend;
};

class CPpgToggle : public CKGaugeOnlyPage {
 public:
  CPpgToggle() : CKGaugeOnlyPage(IDD_PPG_TOGGLE, {{IDC_TOGGLE_WIDE, &m_wide}, {IDC_TOGGLE_TALL, &m_tall}}) {}
  CToggle m_wide, m_tall;
};
