// The Funnel, Line Graph, Pipeline, Ramp, Skew and Time To Failure pages.
#include <afxctl.h>

#include "pages.h"

////////////////////////////////////////////////////////////////////////////
// Funnel

BEGIN_MESSAGE_MAP(CPpgFunnel, COcxPropertyPage)
  ON_EN_CHANGE(IDC_FN_QVALUE, OnChangeQueue)
  ON_EN_CHANGE(IDC_FN_QPEAK, OnChangeQueue)
  ON_EN_CHANGE(IDC_FN_QMEAN, OnChangeQueue)
  ON_EN_CHANGE(IDC_FN_QSIGMA, OnChangeQueue)
  ON_EN_CHANGE(IDC_FN_WVALUE, OnChangeWait)
  ON_EN_CHANGE(IDC_FN_WPEAK, OnChangeWait)
  ON_EN_CHANGE(IDC_FN_WMEAN, OnChangeWait)
  ON_EN_CHANGE(IDC_FN_WSIGMA, OnChangeWait)
  ON_EN_CHANGE(IDC_FN_QMAX, OnChangeMultipliers)
  ON_EN_CHANGE(IDC_FN_QMIN, OnChangeMultipliers)
  ON_EN_CHANGE(IDC_FN_WMAX, OnChangeMultipliers)
  ON_EN_CHANGE(IDC_FN_WMIN, OnChangeMultipliers)
  ON_EN_CHANGE(IDC_FN_SEVERITY, OnChangeSeverity)
  ON_BN_CLICKED(IDC_FN_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_FN_RENDER, OnRender)
  ON_EN_CHANGE(IDC_FN_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgFunnel, COcxPropertyPage)
  ON_EVENT(CPpgFunnel, IDC_FUNNEL, DISPID_CLICK, OnClickFunnel, VTS_NONE)
  ON_EVENT(CPpgFunnel, IDC_FUNNEL, DISPID_DBLCLICK, OnClickFunnel, VTS_NONE)
END_EVENTSINK_MAP()

CPpgFunnel::CPpgFunnel() : COcxPropertyPage(IDD_PPG_FUNNEL) {}

void CPpgFunnel::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FUNNEL, m_funnel);
  DDX_Text(pDX, IDC_FN_QVALUE, m_dQueueValue);
  DDX_Text(pDX, IDC_FN_QPEAK, m_dQueuePeak);
  DDX_Text(pDX, IDC_FN_QMEAN, m_dQueueMean);
  DDX_Text(pDX, IDC_FN_QSIGMA, m_dQueueSigma);
  DDX_Text(pDX, IDC_FN_WVALUE, m_dWaitValue);
  DDX_Text(pDX, IDC_FN_WPEAK, m_dWaitPeak);
  DDX_Text(pDX, IDC_FN_WMEAN, m_dWaitMean);
  DDX_Text(pDX, IDC_FN_WSIGMA, m_dWaitSigma);
  DDX_Text(pDX, IDC_FN_QMAX, m_dQueueMax);
  DDX_Text(pDX, IDC_FN_QMIN, m_dQueueMin);
  DDX_Text(pDX, IDC_FN_WMAX, m_dWaitMax);
  DDX_Text(pDX, IDC_FN_WMIN, m_dWaitMin);
  DDX_Text(pDX, IDC_FN_SEVERITY, m_lSeverity);
  DDV_MinMaxLong(pDX, m_lSeverity, 0, 6);
  DDX_Check(pDX, IDC_FN_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_FN_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_FN_TIPTEXT, m_strToolTip);
}

BOOL CPpgFunnel::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  m_dQueueMin = m_funnel.GetQueueMinMultiplier();
  m_dQueueMax = m_funnel.GetQueueMaxMultiplier();
  m_dQueueValue = m_funnel.GetQueueValue();
  m_dQueueMean = m_funnel.GetQueueMean();
  m_dQueueSigma = m_funnel.GetQueueSigma();
  m_dQueuePeak = m_funnel.GetQueuePeak();
  m_dWaitMin = m_funnel.GetWaitMinMultiplier();
  m_dWaitMax = m_funnel.GetWaitMaxMultiplier();
  m_dWaitValue = m_funnel.GetWaitValue();
  m_dWaitMean = m_funnel.GetWaitMean();
  m_dWaitSigma = m_funnel.GetWaitSigma();
  m_dWaitPeak = m_funnel.GetWaitPeak();
  m_lSeverity = m_funnel.GetSeverity();
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_funnel.SetShowToolTip(TRUE);
  ApplyToolTipText();
  return TRUE;
}

CString CPpgFunnel::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%s\\n%1.0f\\t%s\\t%1.0f\\n%1.0f\\t%s\\t%1.0f\\n%1.0f\\t%s\\t%1.0f\\n%1.0f\\t%s\\t%1.0f\\n",
           "Funnel Control", "Queue", "Wait", m_dQueueValue, "Value", m_dWaitValue, m_dQueuePeak, "Peak", m_dWaitPeak,
           m_dQueueMean, "Mean", m_dWaitMean, m_dQueueSigma, "Sigma", m_dWaitSigma);
  return s;
}

void CPpgFunnel::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_funnel.SetToolTipText(t); });
}

void CPpgFunnel::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_FN_TIPTEXT, [this](LPCSTR t) { m_funnel.SetToolTipText(t); });
}

void CPpgFunnel::OnChangeQueue() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_funnel.UpdateQueue(m_dQueueValue, m_dQueueMean, m_dQueueSigma, m_dQueuePeak, TRUE);
  RenderDefaultToolTip();
}

void CPpgFunnel::OnChangeWait() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_funnel.UpdateWait(m_dWaitValue, m_dWaitMean, m_dWaitSigma, m_dWaitPeak, m_lSeverity, TRUE);
  RenderDefaultToolTip();
}

void CPpgFunnel::OnChangeMultipliers() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_funnel.Configure(m_dQueueMin, m_dQueueMax, m_dWaitMin, m_dWaitMax);
  RenderDefaultToolTip();
}

void CPpgFunnel::OnChangeSeverity() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_funnel.SetSeverity(m_lSeverity);
}

void CPpgFunnel::OnShowToolTip() {
  if (!UpdateData(TRUE)) return;
  m_funnel.SetShowToolTip(m_bShowToolTip);
  RenderDefaultToolTip();
}

void CPpgFunnel::OnRender() {
  if (!UpdateData(TRUE)) return;
  RenderDefaultToolTip();
}

void CPpgFunnel::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgFunnel::OnSheetTimer() {
  KDemoSample s = MakeFunnelSample(TimeTitle());
  if (m_bDynamicValues) {
    m_dQueueValue = s.value, m_dQueueMean = s.mean, m_dQueueSigma = s.sigma, m_dQueuePeak = s.peak;
    m_dWaitValue = s.waitValue, m_dWaitMean = s.waitMean, m_dWaitSigma = s.waitSigma, m_dWaitPeak = s.waitPeak;
    m_lSeverity = s.severity;
    m_funnel.UpdateQueue(m_dQueueValue, m_dQueueMean, m_dQueueSigma, m_dQueuePeak, TRUE);
    m_funnel.UpdateWait(m_dWaitValue, m_dWaitMean, m_dWaitSigma, m_dWaitPeak, m_lSeverity, TRUE);
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_funnel.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgFunnel::OnClickFunnel() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// Line Graph

BEGIN_MESSAGE_MAP(CPpgLineGraph, COcxPropertyPage)
  ON_EN_CHANGE(IDC_LG_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgLineGraph, COcxPropertyPage)
  ON_EVENT(CPpgLineGraph, IDC_TRENDLINE, DISPID_CLICK, OnClickTrend, VTS_NONE)
  ON_EVENT(CPpgLineGraph, IDC_TRENDLINE, DISPID_DBLCLICK, OnClickTrend, VTS_NONE)
END_EVENTSINK_MAP()

CPpgLineGraph::CPpgLineGraph() : COcxPropertyPage(IDD_PPG_LINEGRAPH) {}

void CPpgLineGraph::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRENDLINE, m_trend);
  DDX_Text(pDX, IDC_LG_TIPTEXT, m_strToolTip);
}

void CPpgLineGraph::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_trend.SetToolTipText(t); });
}

void CPpgLineGraph::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgLineGraph::OnSheetTimer() {
  KDemoSample s = MakeTrendlineSample(TimeTitle());
  if (m_bDynamicValues) {
    m_trend.Configure(s.count, s.mean, s.sigma, 0.0, 2.0);
    for (long i = 0; i < s.count; ++i) m_trend.SetPair(i, s.values[size_t(i)], s.times[size_t(i)]);
    m_trend.CWnd::Invalidate(TRUE);
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_trend.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgLineGraph::OnClickTrend() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// Pipeline

BEGIN_MESSAGE_MAP(CPpgPipeLine, COcxPropertyPage)
  ON_EN_CHANGE(IDC_PL_TX, OnChangeSend)
  ON_EN_CHANGE(IDC_PL_RX, OnChangeReceive)
  ON_EN_CHANGE(IDC_PL_MIN, OnChangeRange)
  ON_EN_CHANGE(IDC_PL_MAX, OnChangeRange)
  ON_EN_CHANGE(IDC_PL_DESCRIPTION, OnChangeDescription)
  ON_EN_CHANGE(IDC_PL_UNITS, OnChangeUnits)
  ON_BN_CLICKED(IDC_PL_SHOWSCALE, OnShowScale)
  ON_BN_CLICKED(IDC_PL_RIGHTFILL, OnRightFill)
  ON_BN_CLICKED(IDC_PL_SHOWCAPTION, OnShowCaption)
  ON_BN_CLICKED(IDC_PL_HATCH, OnHatchMarks)
  ON_BN_CLICKED(IDC_PL_SHOWVALUE, OnShowValue)
  ON_BN_CLICKED(IDC_PL_DUPLEX, OnFullDuplex)
  ON_BN_CLICKED(IDC_PL_LINEAR, OnFillMode)
  ON_BN_CLICKED(IDC_PL_LOG10, OnFillMode)
  ON_BN_CLICKED(IDC_PL_LOG2, OnFillMode)
  ON_BN_CLICKED(IDC_PL_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_PL_RENDER, OnRender)
  ON_EN_CHANGE(IDC_PL_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgPipeLine, COcxPropertyPage)
  ON_EVENT(CPpgPipeLine, IDC_PIPELINE, DISPID_CLICK, OnClickPipe, VTS_NONE)
  ON_EVENT(CPpgPipeLine, IDC_PIPELINE, DISPID_DBLCLICK, OnClickPipe, VTS_NONE)
END_EVENTSINK_MAP()

CPpgPipeLine::CPpgPipeLine() : COcxPropertyPage(IDD_PPG_PIPELINE) {}

void CPpgPipeLine::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PIPELINE, m_pipe);
  DDX_Text(pDX, IDC_PL_TX, m_dSend);
  DDX_Text(pDX, IDC_PL_RX, m_dReceive);
  DDX_Text(pDX, IDC_PL_MIN, m_dMin);
  DDX_Text(pDX, IDC_PL_MAX, m_dMax);
  DDX_Text(pDX, IDC_PL_DESCRIPTION, m_strDescription);
  DDX_Text(pDX, IDC_PL_UNITS, m_strUnits);
  DDX_Check(pDX, IDC_PL_SHOWSCALE, m_bShowScale);
  DDX_Check(pDX, IDC_PL_RIGHTFILL, m_bRightFill);
  DDX_Check(pDX, IDC_PL_SHOWCAPTION, m_bShowCaption);
  DDX_Check(pDX, IDC_PL_HATCH, m_bHatchMarks);
  DDX_Check(pDX, IDC_PL_SHOWVALUE, m_bShowValue);
  DDX_Check(pDX, IDC_PL_DUPLEX, m_bFullDuplex);
  DDX_Radio(pDX, IDC_PL_LINEAR, m_nFillMode);
  DDX_Check(pDX, IDC_PL_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_PL_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_PL_TIPTEXT, m_strToolTip);
}

BOOL CPpgPipeLine::GetBool(PipelineDispid id) {
  BOOL b = FALSE;
  m_pipe.GetProperty(id, VT_BOOL, &b);
  return b;
}

CString CPpgPipeLine::GetText(PipelineDispid id) {
  CString s;
  m_pipe.GetProperty(id, VT_BSTR, &s);
  return s;
}

BOOL CPpgPipeLine::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  m_strDescription = GetText(kPipeDescription);
  m_strUnits = GetText(kPipeUnits);
  m_nFillMode = m_pipe.GetFillMode();
  m_bShowCaption = GetBool(kPipeShowCaption);
  m_bHatchMarks = GetBool(kPipeShowHatchMarks);
  m_bShowScale = GetBool(kPipeShowScale);
  m_bShowValue = GetBool(kPipeShowValue);
  m_bFullDuplex = GetBool(kPipeFullDuplex);
  m_dMin = m_pipe.GetDouble(kPipeMinValue);
  m_dMax = m_pipe.GetDouble(kPipeMaxValue);
  m_dSend = m_pipe.GetDouble(kPipeSendValue);
  m_dReceive = m_pipe.GetDouble(kPipeReceiveValue);
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_pipe.SetShowToolTip(TRUE);
  ApplyToolTipText();
  return TRUE;
}

CString CPpgPipeLine::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%1.0f\\n%s\\t%1.0f\\n", "Pipeline Control", "Tx Value", m_dSend, "Rx Value", m_dReceive);
  return s;
}

void CPpgPipeLine::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_pipe.SetToolTipText(t); });
}

void CPpgPipeLine::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_PL_TIPTEXT, [this](LPCSTR t) { m_pipe.SetToolTipText(t); });
}

void CPpgPipeLine::OnChangeSend() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_pipe.SetDouble(kPipeSendValue, m_dSend);
  RenderDefaultToolTip();
}

void CPpgPipeLine::OnChangeReceive() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_pipe.SetDouble(kPipeReceiveValue, m_dReceive);
  RenderDefaultToolTip();
}

void CPpgPipeLine::OnChangeRange() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_pipe.Configure(m_dMin, m_dMax, m_strDescription, m_strUnits);
  RenderDefaultToolTip();
}

void CPpgPipeLine::OnChangeDescription() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_pipe.Configure(m_dMin, m_dMax, m_strDescription, m_strUnits);
}

void CPpgPipeLine::OnChangeUnits() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_pipe.Update(m_dSend, m_dReceive, m_strUnits);
}

void CPpgPipeLine::OnShowScale() {
  if (UpdateData(TRUE)) m_pipe.SetBool(kPipeShowScale, m_bShowScale);
}
void CPpgPipeLine::OnRightFill() {
  if (UpdateData(TRUE)) m_pipe.SetBool(kPipeFillFromRight, m_bRightFill);
}
void CPpgPipeLine::OnShowCaption() {
  if (UpdateData(TRUE)) m_pipe.SetBool(kPipeShowCaption, m_bShowCaption);
}
void CPpgPipeLine::OnHatchMarks() {
  if (UpdateData(TRUE)) m_pipe.SetBool(kPipeShowHatchMarks, m_bHatchMarks);
}
void CPpgPipeLine::OnShowValue() {
  if (UpdateData(TRUE)) m_pipe.SetBool(kPipeShowValue, m_bShowValue);
}
void CPpgPipeLine::OnFullDuplex() {
  if (UpdateData(TRUE)) m_pipe.SetBool(kPipeFullDuplex, m_bFullDuplex);
}
void CPpgPipeLine::OnFillMode() {
  if (UpdateData(TRUE)) m_pipe.SetFillMode(short(m_nFillMode));
}

void CPpgPipeLine::OnShowToolTip() {
  if (UpdateData(TRUE)) m_pipe.SetShowToolTip(m_bShowToolTip);
}

void CPpgPipeLine::OnRender() {
  if (UpdateData(TRUE)) RenderDefaultToolTip();
}

void CPpgPipeLine::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgPipeLine::OnSheetTimer() {
  KDemoSample s = MakePipelineSample(TimeTitle());
  if (m_bDynamicValues) {
    m_dSend = s.send, m_dReceive = s.receive;
    m_pipe.Update(m_dSend, m_dReceive, m_strUnits);
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_pipe.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgPipeLine::OnClickPipe() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// Ramp

BEGIN_MESSAGE_MAP(CPpgRamp, COcxPropertyPage)
  ON_EN_CHANGE(IDC_RP_CURRENT, OnChangeCurrent)
  ON_EN_CHANGE(IDC_RP_PEAK, OnChangePeak)
  ON_EN_CHANGE(IDC_RP_MEAN, OnChangeMean)
  ON_EN_CHANGE(IDC_RP_SIGMA, OnChangeSigma)
  ON_EN_CHANGE(IDC_RP_MIN, OnChangeMin)
  ON_EN_CHANGE(IDC_RP_MAX, OnChangeMax)
  ON_BN_CLICKED(IDC_RP_HARD, OnMode)
  ON_BN_CLICKED(IDC_RP_USEMINMULT, OnMode)
  ON_BN_CLICKED(IDC_RP_USEMAXMULT, OnMode)
  ON_EN_CHANGE(IDC_RP_MINMULT, OnChangeMinMult)
  ON_EN_CHANGE(IDC_RP_MAXMULT, OnChangeMaxMult)
  ON_BN_CLICKED(IDC_RP_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_RP_RENDER, OnRender)
  ON_EN_CHANGE(IDC_RP_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgRamp, COcxPropertyPage)
  ON_EVENT(CPpgRamp, IDC_RAMP, DISPID_CLICK, OnClickRamp, VTS_NONE)
  ON_EVENT(CPpgRamp, IDC_RAMP, DISPID_DBLCLICK, OnClickRamp, VTS_NONE)
END_EVENTSINK_MAP()

CPpgRamp::CPpgRamp() : COcxPropertyPage(IDD_PPG_RAMP) {}

void CPpgRamp::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RAMP, m_ramp);
  DDX_Text(pDX, IDC_RP_CURRENT, m_dCurrent);
  DDX_Text(pDX, IDC_RP_PEAK, m_dPeak);
  DDX_Text(pDX, IDC_RP_MEAN, m_dMean);
  DDX_Text(pDX, IDC_RP_SIGMA, m_dSigma);
  DDX_Text(pDX, IDC_RP_MIN, m_dMin);
  DDX_Text(pDX, IDC_RP_MAX, m_dMax);
  DDX_Check(pDX, IDC_RP_HARD, m_bHardLimits);
  DDX_Check(pDX, IDC_RP_USEMINMULT, m_bUseMinMult);
  DDX_Check(pDX, IDC_RP_USEMAXMULT, m_bUseMaxMult);
  DDX_Text(pDX, IDC_RP_MINMULT, m_dMinMult);
  DDX_Text(pDX, IDC_RP_MAXMULT, m_dMaxMult);
  DDX_Check(pDX, IDC_RP_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_RP_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_RP_TIPTEXT, m_strToolTip);
}

BOOL CPpgRamp::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  long mode = m_ramp.GetMode();
  m_bHardLimits = (mode & 1) != 0;
  m_bUseMinMult = (mode & 2) != 0;
  m_bUseMaxMult = (mode & 4) != 0;
  m_dCurrent = m_ramp.GetValue();
  m_dMin = m_ramp.GetMinValue();
  m_dMax = m_ramp.GetMaxValue();
  m_dMean = m_ramp.GetMeanValue();
  m_dSigma = m_ramp.GetSigma();
  m_dMinMult = m_ramp.GetMinMultiplier();
  m_dMaxMult = m_ramp.GetMaxMultiplier();
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_ramp.SetShowToolTip(TRUE);
  ApplyToolTipText();
  return TRUE;
}

CString CPpgRamp::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%1.0f\\n%s\\t%1.0f\\n%s\\t%1.0f\\n%s\\t%1.0f\\n", "Ramp Control", "Value", m_dCurrent, "Peak",
           m_dPeak, "Mean", m_dMean, "Sigma", m_dSigma);
  return s;
}

void CPpgRamp::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_ramp.SetToolTipText(t); });
}

void CPpgRamp::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_RP_TIPTEXT, [this](LPCSTR t) { m_ramp.SetToolTipText(t); });
}

#define K_RAMP_EDIT(handler, call)                 \
  void CPpgRamp::handler() {                       \
    if (IsLoading() || !UpdateData(TRUE)) return;  \
    call;                                          \
    RenderDefaultToolTip();                        \
  }
K_RAMP_EDIT(OnChangeCurrent, m_ramp.SetValue(m_dCurrent))
K_RAMP_EDIT(OnChangePeak, m_ramp.SetPeakValue(m_dPeak))
K_RAMP_EDIT(OnChangeMean, m_ramp.SetMeanValue(m_dMean))
K_RAMP_EDIT(OnChangeSigma, m_ramp.SetSigma(m_dSigma))
K_RAMP_EDIT(OnChangeMin, m_ramp.SetMinValue(m_dMin))
K_RAMP_EDIT(OnChangeMax, m_ramp.SetMaxValue(m_dMax))
K_RAMP_EDIT(OnChangeMinMult, m_ramp.SetMinMultiplier(m_dMinMult))
K_RAMP_EDIT(OnChangeMaxMult, m_ramp.SetMaxMultiplier(m_dMaxMult))
#undef K_RAMP_EDIT

void CPpgRamp::OnMode() {
  if (!UpdateData(TRUE)) return;
  m_ramp.Configure(m_dMin, m_dMax, (m_bHardLimits ? 1 : 0) + (m_bUseMinMult ? 2 : 0) + (m_bUseMaxMult ? 4 : 0));
  RenderDefaultToolTip();
}

void CPpgRamp::OnShowToolTip() {
  if (UpdateData(TRUE)) m_ramp.SetShowToolTip(m_bShowToolTip);
}

void CPpgRamp::OnRender() {
  if (UpdateData(TRUE)) RenderDefaultToolTip();
}

void CPpgRamp::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgRamp::OnSheetTimer() {
  KDemoSample s = MakeRampSample(TimeTitle());
  if (m_bDynamicValues) {
    m_dCurrent = s.value, m_dPeak = s.peak, m_dMean = s.mean, m_dSigma = s.sigma;
    m_ramp.Update(m_dCurrent, m_dPeak, m_dMean, m_dSigma);
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_ramp.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgRamp::OnClickRamp() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// Skew

BEGIN_MESSAGE_MAP(CPpgSkew, COcxPropertyPage)
  ON_EN_CHANGE(IDC_SK_CURRENT, OnChangeValues)
  ON_EN_CHANGE(IDC_SK_MEAN, OnChangeValues)
  ON_BN_CLICKED(IDC_SK_HANDLED, OnHandled)
  ON_BN_CLICKED(IDC_SK_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_SK_RENDER, OnRender)
  ON_EN_CHANGE(IDC_SK_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgSkew, COcxPropertyPage)
  ON_EVENT(CPpgSkew, IDC_SKEW, DISPID_CLICK, OnClickSkew, VTS_NONE)
  ON_EVENT(CPpgSkew, IDC_SKEW, DISPID_DBLCLICK, OnClickSkew, VTS_NONE)
END_EVENTSINK_MAP()

CPpgSkew::CPpgSkew() : COcxPropertyPage(IDD_PPG_SKEW) {}

void CPpgSkew::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SKEW, m_skew);
  DDX_Control(pDX, IDC_SK_HANDLED, m_btnHandled);
  DDX_Control(pDX, IDC_SK_UNHANDLED, m_btnUnhandled);
  DDX_Text(pDX, IDC_SK_CURRENT, m_dCurrent);
  DDX_Text(pDX, IDC_SK_MEAN, m_dMean);
  DDX_Check(pDX, IDC_SK_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_SK_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_SK_TIPTEXT, m_strToolTip);
}

BOOL CPpgSkew::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  LoadRoundButtonBitmaps(m_btnUnhandled, 2, "36lb_fo");
  LoadRoundButtonBitmaps(m_btnHandled, 2, "36lb_bk");
  m_dCurrent = m_skew.GetCurrentValue();
  m_dMean = m_skew.GetMeanValue();
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_skew.SetShowToolTip(TRUE);
  ApplyToolTipText();
  return TRUE;
}

CString CPpgSkew::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%1.0f\\n%s\\t%1.0f\\n", "Skew Control", "Current", m_dCurrent, "Mean", m_dMean);
  return s;
}

void CPpgSkew::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_skew.SetToolTipText(t); });
}

void CPpgSkew::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_SK_TIPTEXT, [this](LPCSTR t) { m_skew.SetToolTipText(t); });
}

void CPpgSkew::OnChangeValues() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_skew.Update(m_dCurrent, m_dMean);
}

void CPpgSkew::OnHandled() { AfxMessageBox("\"Handled\" Button Handler.", MB_OK); }

void CPpgSkew::OnShowToolTip() {
  if (UpdateData(TRUE)) m_skew.SetShowToolTip(m_bShowToolTip);
}

void CPpgSkew::OnRender() {
  if (UpdateData(TRUE)) RenderDefaultToolTip();
}

void CPpgSkew::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

// The Skew page draws no sample.
void CPpgSkew::OnSheetTimer() {}

void CPpgSkew::OnClickSkew() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// Time To Failure

BEGIN_MESSAGE_MAP(CPpgTTF, COcxPropertyPage)
  ON_EN_CHANGE(IDC_TTF_FAILURE1, OnChangeFailure1)
  ON_EN_CHANGE(IDC_TTF_FAILURE2, OnChangeFailure2)
  ON_EN_CHANGE(IDC_TTF_FAILURE3, OnChangeFailure3)
  ON_EN_CHANGE(IDC_TTF_FAILURE4, OnChangeFailure4)
  ON_EN_CHANGE(IDC_TTF_REDALERT, OnChangeRedAlert)
  ON_EN_CHANGE(IDC_TTF_MINTIME, OnChangeMinTime)
  ON_EN_CHANGE(IDC_TTF_MAXTIME, OnChangeMaxTime)
  ON_BN_CLICKED(IDC_TTF_HATCH, OnHatchMarks)
  ON_BN_CLICKED(IDC_TTF_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_TTF_RENDER, OnRender)
  ON_EN_CHANGE(IDC_TTF_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgTTF, COcxPropertyPage)
  ON_EVENT(CPpgTTF, IDC_XYCHART, DISPID_CLICK, OnClickChart, VTS_NONE)
  ON_EVENT(CPpgTTF, IDC_XYCHART, DISPID_DBLCLICK, OnClickChart, VTS_NONE)
END_EVENTSINK_MAP()

CPpgTTF::CPpgTTF() : COcxPropertyPage(IDD_PPG_TTF) {}

void CPpgTTF::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_XYCHART, m_chart);
  DDX_Text(pDX, IDC_TTF_FAILURE1, m_lFailure[0]);
  DDX_Text(pDX, IDC_TTF_FAILURE2, m_lFailure[1]);
  DDX_Text(pDX, IDC_TTF_FAILURE3, m_lFailure[2]);
  DDX_Text(pDX, IDC_TTF_FAILURE4, m_lFailure[3]);
  DDX_Text(pDX, IDC_TTF_REDALERT, m_lRedAlert);
  DDX_Text(pDX, IDC_TTF_MINTIME, m_lMinTime);
  DDX_Text(pDX, IDC_TTF_MAXTIME, m_lMaxTime);
  DDX_Check(pDX, IDC_TTF_HATCH, m_bHatchMarks);
  DDX_Check(pDX, IDC_TTF_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_TTF_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_TTF_TIPTEXT, m_strToolTip);
}

BOOL CPpgTTF::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  m_lRedAlert = m_chart.GetRedAlertTime();
  m_lMinTime = m_chart.GetMinTime();
  m_lMaxTime = m_chart.GetMaxTime();
  m_bHatchMarks = m_chart.GetShowHatchMarks();
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_chart.SetShowToolTip(TRUE);
  ApplyToolTipText();
  m_chart.SetFailureCount(4);
  for (int i = 0; i < 4; ++i) m_chart.SetFailureTime(i, m_lFailure[i], i % 2);
  m_chart.Invalidate();
  return TRUE;
}

CString CPpgTTF::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%ld min\\n%s\\t%ld min\\n%s\\t%ld min\\n%s\\t%ld min\\n", "TTF Control", "Failure 1",
           m_lFailure[0], "Failure 2", m_lFailure[1], "Failure 3", m_lFailure[2], "Failure 4", m_lFailure[3]);
  return s;
}

void CPpgTTF::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_chart.SetToolTipText(t); });
}

void CPpgTTF::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_TTF_TIPTEXT, [this](LPCSTR t) { m_chart.SetToolTipText(t); });
}

// An interval box: failures 1 and 3 carry flag 1 from here on, 2 and 4 flag 0.
void CPpgTTF::ChangeFailure(int i) {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_chart.SetFailureTime(i, m_lFailure[i], i % 2 == 0 ? 1 : 0);
  m_chart.Invalidate();
  RenderDefaultToolTip();
}

void CPpgTTF::OnChangeFailure1() { ChangeFailure(0); }
void CPpgTTF::OnChangeFailure2() { ChangeFailure(1); }
void CPpgTTF::OnChangeFailure3() { ChangeFailure(2); }
void CPpgTTF::OnChangeFailure4() { ChangeFailure(3); }

#define K_TTF_EDIT(handler, call)                 \
  void CPpgTTF::handler() {                       \
    if (IsLoading() || !UpdateData(TRUE)) return; \
    call;                                         \
    m_chart.Invalidate();                         \
    RenderDefaultToolTip();                       \
  }
K_TTF_EDIT(OnChangeRedAlert, m_chart.SetRedAlertTime(m_lRedAlert))
K_TTF_EDIT(OnChangeMinTime, m_chart.SetMinTime(m_lMinTime))
K_TTF_EDIT(OnChangeMaxTime, m_chart.SetMaxTime(m_lMaxTime))
#undef K_TTF_EDIT

void CPpgTTF::OnHatchMarks() {
  if (UpdateData(TRUE)) m_chart.SetShowHatchMarks(m_bHatchMarks);
}

void CPpgTTF::OnShowToolTip() {
  if (!UpdateData(TRUE)) return;
  RenderDefaultToolTip();
  m_chart.SetShowToolTip(m_bShowToolTip);
}

void CPpgTTF::OnRender() {
  if (UpdateData(TRUE)) RenderDefaultToolTip();
}

void CPpgTTF::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgTTF::OnSheetTimer() {
  KDemoSample s = MakeXychartSample(TimeTitle());
  if (m_bDynamicValues) {
    m_chart.SetFailureCount(s.count);
    for (long i = 0; i < s.count; ++i) m_chart.SetFailureTime(i, s.times[size_t(i)], 0);
    m_chart.Invalidate();
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_chart.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgTTF::OnClickChart() { MessageBeep(MB_ICONASTERISK); }
