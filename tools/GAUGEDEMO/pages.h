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
#include "roundbtn.h"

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

class CPpgFunnel : public COcxPropertyPage {
 public:
  CPpgFunnel();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CFunnel m_funnel;
  double m_dQueueValue = 0, m_dQueuePeak = 0, m_dQueueMean = 0, m_dQueueSigma = 0;
  double m_dWaitValue = 0, m_dWaitPeak = 0, m_dWaitMean = 0, m_dWaitSigma = 0;
  double m_dQueueMax = 0, m_dQueueMin = 0, m_dWaitMax = 0, m_dWaitMin = 0;
  long m_lSeverity = 0;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChangeQueue();
  afx_msg void OnChangeWait();
  afx_msg void OnChangeMultipliers();
  afx_msg void OnChangeSeverity();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickFunnel();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgLineGraph : public COcxPropertyPage {
 public:
  CPpgLineGraph();
  void OnSheetTimer() override;
  void ApplyToolTipText();

  CTrendline m_trend;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg void OnChangeToolTip();
  void OnClickTrend();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgPipeLine : public COcxPropertyPage {
 public:
  CPpgPipeLine();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CPipeline m_pipe;
  double m_dSend = 0, m_dReceive = 0, m_dMin = 0, m_dMax = 0;
  CString m_strDescription, m_strUnits;
  BOOL m_bShowScale = FALSE, m_bRightFill = FALSE, m_bShowCaption = FALSE, m_bHatchMarks = FALSE,
       m_bShowValue = FALSE, m_bFullDuplex = FALSE;
  int m_nFillMode = -1;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  BOOL GetBool(PipelineDispid id);
  CString GetText(PipelineDispid id);
  afx_msg void OnChangeSend();
  afx_msg void OnChangeReceive();
  afx_msg void OnChangeRange();
  afx_msg void OnChangeDescription();
  afx_msg void OnChangeUnits();
  afx_msg void OnShowScale();
  afx_msg void OnRightFill();
  afx_msg void OnShowCaption();
  afx_msg void OnHatchMarks();
  afx_msg void OnShowValue();
  afx_msg void OnFullDuplex();
  afx_msg void OnFillMode();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickPipe();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgRamp : public COcxPropertyPage {
 public:
  CPpgRamp();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CRamp m_ramp;
  double m_dCurrent = 0, m_dPeak = 0, m_dMean = 0, m_dSigma = 0, m_dMin = 0, m_dMax = 0;
  BOOL m_bHardLimits = FALSE, m_bUseMinMult = FALSE, m_bUseMaxMult = FALSE;
  double m_dMinMult = 0, m_dMaxMult = 0;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChangeCurrent();
  afx_msg void OnChangePeak();
  afx_msg void OnChangeMean();
  afx_msg void OnChangeSigma();
  afx_msg void OnChangeMin();
  afx_msg void OnChangeMax();
  afx_msg void OnMode();
  afx_msg void OnChangeMinMult();
  afx_msg void OnChangeMaxMult();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickRamp();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgSkew : public COcxPropertyPage {
 public:
  CPpgSkew();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CSkew m_skew;
  CRoundBitmapButton m_btnHandled, m_btnUnhandled;
  double m_dCurrent = 0, m_dMean = 0;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChangeValues();
  afx_msg void OnHandled();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickSkew();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgTTF : public COcxPropertyPage {
 public:
  CPpgTTF();
  CString GetDefaultToolTipText() override;
  void OnSheetTimer() override;
  void ApplyToolTipText();
  void RenderDefaultToolTip();

  CXychart m_chart;
  long m_lFailure[4] = {0, 0, 0, 0};
  long m_lRedAlert = 0, m_lMinTime = 0, m_lMaxTime = 0;
  BOOL m_bHatchMarks = FALSE;
  BOOL m_bShowToolTip = FALSE, m_bRenderDefault = FALSE;
  CString m_strToolTip;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void ChangeFailure(int i);
  afx_msg void OnChangeFailure1();
  afx_msg void OnChangeFailure2();
  afx_msg void OnChangeFailure3();
  afx_msg void OnChangeFailure4();
  afx_msg void OnChangeRedAlert();
  afx_msg void OnChangeMinTime();
  afx_msg void OnChangeMaxTime();
  afx_msg void OnHatchMarks();
  afx_msg void OnShowToolTip();
  afx_msg void OnRender();
  afx_msg void OnChangeToolTip();
  void OnClickChart();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgTimeline : public COcxPropertyPage {
 public:
  CPpgTimeline();
  void OnSheetTimer() override;

  // The style boxes and their bits, in the order of the style word.
  static const std::pair<int, long> kStyleBoxes[12];

  CTimeline m_timeline;
  CString m_strStatus, m_strToolTip;
  long m_lMinTime = 0, m_lMaxTime = 0, m_lCursor = 0;
  BOOL m_bStyle[12] = {};

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void ShowToolTip(const CString &text);
  afx_msg void OnStyleBox(UINT nID);
  afx_msg void OnGenerate();
  afx_msg void OnDeterministic();
  afx_msg void OnWalk();
  afx_msg void OnSetTime();
  afx_msg void OnSetCursor();
  afx_msg void OnReadPage();
  void OnCursorIndexChanged(long index, double value, long time);
  void OnClickTimeline();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgRandom : public COcxPropertyPage {
 public:
  CPpgRandom();
  void OnSheetTimer() override;

  CLoadStrip m_strip;
  CEyeBall m_eye;
  CTankLevel m_tank;
  CFunnel m_funnel;
  CXychart m_xychart;
  CPipeline m_pipe;
  CRamp m_ramp;
  Cmemgrid m_memgrid;
  CTrendline m_trend;
  BOOL m_bLoadStrip = TRUE, m_bEyeball = TRUE, m_bTankLevel = TRUE, m_bFunnel = TRUE, m_bXychart = TRUE,
       m_bPipeline = TRUE, m_bRamp = TRUE, m_bMemgrid = TRUE, m_bTrendline = TRUE;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnUseBox();
  DECLARE_MESSAGE_MAP()
};

class CPpgShmem : public COcxPropertyPage {
 public:
  CPpgShmem();
  void OnSheetTimer() override;

  Cmemgrid m_grid;
  CListBox m_events;
  CString m_strCenter;
  BOOL m_bShowToolTip = FALSE;
  long m_lLastCol = -1, m_lLastRow = -1;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  // The fixed rows; with `values`, the figures of "Update" and its two colours.
  void SetFixedRows(bool values);
  void Report(const CString &line);
  // "MouseDown" or "MouseUp" with the point and the cell under it.
  void ReportButton(const char *what, long x, long y);
  afx_msg void OnUpdate();
  afx_msg void OnChangeCenter();
  afx_msg void OnShowToolTip();
  void OnClickGrid();
  void OnDblClickGrid();
  void OnMouseDownGrid(short button, short shift, long x, long y);
  void OnMouseUpGrid(short button, short shift, long x, long y);
  void OnMouseMoveGrid(short button, short shift, long x, long y);
  void OnClickEx(long column, long row);
  void OnMouseMoveEx(long column, long row);
  void OnMouseDownEx(long column, long row);
  void OnMouseUpEx(long column, long row);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CPpgToggle : public COcxPropertyPage {
 public:
  CPpgToggle();

  CToggle m_wide, m_tall;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnClickToggle();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};
