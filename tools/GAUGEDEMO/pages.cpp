// The LoadStrip and Fuel Tank pages.
#include "pages.h"

#include <afxctl.h>

////////////////////////////////////////////////////////////////////////////
// LoadStrip

BEGIN_MESSAGE_MAP(CPpgLoadStrip, COcxPropertyPage)
  ON_EN_CHANGE(IDC_LS_TOTAL, OnChangeTotal)
  ON_EN_CHANGE(IDC_LS_INDEX, OnChangeIndex)
  ON_BN_CLICKED(IDC_LS_SETVALUE, OnSetValue)
  ON_BN_CLICKED(IDC_LS_REDRAW, OnRedraw)
  ON_BN_CLICKED(IDC_LS_SHOWUNITS, OnShowUnits)
  ON_EN_CHANGE(IDC_LS_UNITS, OnChangeUnits)
  ON_BN_CLICKED(IDC_LS_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_LS_RENDER, OnRender)
  ON_EN_CHANGE(IDC_LS_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgLoadStrip, COcxPropertyPage)
  ON_EVENT(CPpgLoadStrip, IDC_LOADSTRIP, DISPID_CLICK, OnClickStrip, VTS_NONE)
  ON_EVENT(CPpgLoadStrip, IDC_LOADSTRIP, DISPID_DBLCLICK, OnClickStrip, VTS_NONE)
END_EVENTSINK_MAP()

CPpgLoadStrip::CPpgLoadStrip() : COcxPropertyPage(IDD_PPG_LOADSTRIP) {}

void CPpgLoadStrip::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOADSTRIP, m_strip);
  DDX_Text(pDX, IDC_LS_TOTAL, m_lTotalThreads);
  DDX_Text(pDX, IDC_LS_INDEX, m_lIndex);
  DDX_Text(pDX, IDC_LS_VALUE, m_lValue);
  DDV_MinMaxLong(pDX, m_lValue, 0, 100);
  DDX_Check(pDX, IDC_LS_SHOWUNITS, m_bShowUnits);
  DDX_Text(pDX, IDC_LS_UNITS, m_strUnits);
  DDX_Check(pDX, IDC_LS_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_LS_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_LS_TIPTEXT, m_strToolTip);
}

BOOL CPpgLoadStrip::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  m_lTotalThreads = m_strip.GetThreadCount();
  m_strUnits = m_strip.GetUnits();
  m_bShowUnits = m_strip.GetShowUnits();
  LoadControls();
  EnableSetValue();
  return TRUE;
}

void CPpgLoadStrip::EnableSetValue() {
  if (CWnd *button = GetDlgItem(IDC_LS_SETVALUE)) button->EnableWindow(m_lTotalThreads > 0 && m_lIndex < m_lTotalThreads);
}

CString CPpgLoadStrip::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%ld\\n", "LoadStrip Control", "Total Threads", m_lTotalThreads);
  return s;
}

void CPpgLoadStrip::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_strip.SetToolTipText(t); });
}

void CPpgLoadStrip::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_LS_TIPTEXT, [this](LPCSTR t) { m_strip.SetToolTipText(t); });
}

void CPpgLoadStrip::OnChangeTotal() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_strip.SetThreadCount(m_lTotalThreads);
  EnableSetValue();
  RenderDefaultToolTip();
}

void CPpgLoadStrip::OnChangeIndex() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  EnableSetValue();
}

void CPpgLoadStrip::OnSetValue() {
  if (!UpdateData(TRUE)) return;
  m_strip.SetThreadValue(m_lIndex, m_lValue);
}

void CPpgLoadStrip::OnRedraw() { m_strip.Invalidate(); }

void CPpgLoadStrip::OnShowUnits() {
  if (!UpdateData(TRUE)) return;
  m_strip.SetShowUnits(m_bShowUnits);
}

void CPpgLoadStrip::OnChangeUnits() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_strip.SetUnits(m_strUnits);
}

void CPpgLoadStrip::OnShowToolTip() {
  if (!UpdateData(TRUE)) return;
  m_strip.SetShowToolTip(m_bShowToolTip);
  RenderDefaultToolTip();
}

void CPpgLoadStrip::OnRender() {
  if (!UpdateData(TRUE)) return;
  RenderDefaultToolTip();
}

void CPpgLoadStrip::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgLoadStrip::OnSheetTimer() {
  KDemoSample s = MakeLoadStripSample(TimeTitle());
  if (m_bDynamicValues) {
    m_strip.SetThreadCount(s.count);
    for (long i = 0; i < s.count; ++i) m_strip.SetThreadValue(i, long(s.values[size_t(i)]));
    m_strip.Invalidate();
    m_lTotalThreads = s.count;
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_strip.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) {
    LoadControls();
    EnableSetValue();
  }
}

void CPpgLoadStrip::OnClickStrip() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// Fuel Tank

BEGIN_MESSAGE_MAP(CPpgTankLevel, COcxPropertyPage)
  ON_EN_CHANGE(IDC_TL_MAX, OnChangeMax)
  ON_EN_CHANGE(IDC_TL_VALUE, OnChangeValue)
  ON_EN_CHANGE(IDC_TL_MIN, OnChangeMin)
  ON_BN_CLICKED(IDC_TL_SHOWFREE, OnShowFree)
  ON_BN_CLICKED(IDC_TL_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_TL_RENDER, OnRender)
  ON_EN_CHANGE(IDC_TL_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgTankLevel, COcxPropertyPage)
  ON_EVENT(CPpgTankLevel, IDC_TANKLEVEL, DISPID_CLICK, OnClickTank, VTS_NONE)
  ON_EVENT(CPpgTankLevel, IDC_TANKLEVEL, DISPID_DBLCLICK, OnDblClickTank, VTS_NONE)
END_EVENTSINK_MAP()

CPpgTankLevel::CPpgTankLevel() : COcxPropertyPage(IDD_PPG_TANKLEVEL) {}

void CPpgTankLevel::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TANKLEVEL, m_tank);
  DDX_Text(pDX, IDC_TL_MAX, m_dMax);
  DDX_Text(pDX, IDC_TL_VALUE, m_dValue);
  DDX_Text(pDX, IDC_TL_MIN, m_dMin);
  DDX_Check(pDX, IDC_TL_SHOWFREE, m_bShowFree);
  DDX_Check(pDX, IDC_TL_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_TL_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_TL_TIPTEXT, m_strToolTip);
}

BOOL CPpgTankLevel::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  m_dMax = m_tank.GetMaxValue();
  m_dMin = m_tank.GetMinValue();
  m_dValue = m_tank.GetValue();
  m_bShowFree = m_tank.GetShowFree();
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_tank.SetShowToolTip(TRUE);
  ApplyToolTipText();
  return TRUE;
}

CString CPpgTankLevel::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%1.0f\\n%s\\t%1.0f\\n%s\\t%1.0f\\n", "Fuel Tank Control", "Maximum", m_dMax, "Value", m_dValue,
           "Minimum", m_dMin);
  return s;
}

void CPpgTankLevel::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_tank.SetToolTipText(t); });
}

void CPpgTankLevel::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_TL_TIPTEXT, [this](LPCSTR t) { m_tank.SetToolTipText(t); });
}

void CPpgTankLevel::OnChangeMax() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_tank.SetMaxValue(m_dMax);
}

void CPpgTankLevel::OnChangeValue() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_tank.SetValue(m_dValue);
}

void CPpgTankLevel::OnChangeMin() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_tank.SetMinValue(m_dMin);
}

void CPpgTankLevel::OnShowFree() {
  if (!UpdateData(TRUE)) return;
  m_tank.SetShowFree(m_bShowFree);
}

void CPpgTankLevel::OnShowToolTip() {
  if (!UpdateData(TRUE)) return;
  m_tank.SetShowToolTip(m_bShowToolTip);
}

void CPpgTankLevel::OnRender() {
  if (!UpdateData(TRUE)) return;
  RenderDefaultToolTip();
}

void CPpgTankLevel::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgTankLevel::OnSheetTimer() {
  KDemoSample s = MakeTankLevelSample(TimeTitle());
  if (m_bDynamicValues) {
    m_dMin = s.minimum, m_dValue = s.value, m_dMax = s.maximum;
    m_tank.Update(m_dMin, m_dValue, m_dMax);
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_tank.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgTankLevel::OnClickTank() { MessageBeep(MB_ICONASTERISK); }

void CPpgTankLevel::OnDblClickTank() {
  MessageBeep(MB_ICONASTERISK);
  MessageBeep(MB_ICONHAND);
}

////////////////////////////////////////////////////////////////////////////
// Eyeball

BEGIN_MESSAGE_MAP(CPpgEyeball, COcxPropertyPage)
  ON_EN_CHANGE(IDC_EB_VALUE, OnChangeValues)
  ON_EN_CHANGE(IDC_EB_MEAN, OnChangeValues)
  ON_EN_CHANGE(IDC_EB_SIGMA, OnChangeValues)
  ON_EN_CHANGE(IDC_EB_QSUM, OnChangeValues)
  ON_EN_CHANGE(IDC_EB_MAX, OnChangeMaxMin)
  ON_EN_CHANGE(IDC_EB_MIN, OnChangeMaxMin)
  ON_BN_CLICKED(IDC_EB_SHOWTIP, OnShowToolTip)
  ON_BN_CLICKED(IDC_EB_RENDER, OnRender)
  ON_EN_CHANGE(IDC_EB_TIPTEXT, OnChangeToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgEyeball, COcxPropertyPage)
  ON_EVENT(CPpgEyeball, IDC_EYEBALL, DISPID_CLICK, OnClickEye, VTS_NONE)
  ON_EVENT(CPpgEyeball, IDC_EYEBALL, DISPID_DBLCLICK, OnDblClickEye, VTS_NONE)
END_EVENTSINK_MAP()

CPpgEyeball::CPpgEyeball() : COcxPropertyPage(IDD_PPG_EYEBALL) {}

void CPpgEyeball::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EYEBALL, m_eye);
  DDX_Text(pDX, IDC_EB_VALUE, m_dValue);
  DDX_Text(pDX, IDC_EB_MEAN, m_dMean);
  DDX_Text(pDX, IDC_EB_SIGMA, m_dSigma);
  DDX_Text(pDX, IDC_EB_QSUM, m_dQSum);
  DDX_Text(pDX, IDC_EB_MAX, m_dMax);
  DDX_Text(pDX, IDC_EB_MIN, m_dMin);
  DDX_Check(pDX, IDC_EB_SHOWTIP, m_bShowToolTip);
  DDX_Check(pDX, IDC_EB_RENDER, m_bRenderDefault);
  DDX_Text(pDX, IDC_EB_TIPTEXT, m_strToolTip);
}

BOOL CPpgEyeball::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  m_dMax = m_eye.GetMaxValue();
  m_dMean = m_eye.GetMean();
  m_dMin = m_eye.GetMinValue();
  m_dQSum = m_eye.GetQSum();
  m_dSigma = m_eye.GetSigma();
  m_dValue = m_eye.GetValue();
  m_bShowToolTip = m_bRenderDefault = TRUE;
  m_strToolTip = GetDefaultToolTipText();
  LoadControls();
  m_eye.SetShowToolTip(TRUE);
  ApplyToolTipText();
  return TRUE;
}

CString CPpgEyeball::GetDefaultToolTipText() {
  CString s;
  s.Format("%s\\n%s\\t%1.0f\\n%s\\t%1.0f\\n%s\\t%1.0f\\n%s\\t%1.0f\\n", "Eyeball Control", "Value", m_dValue, "Mean",
           m_dMean, "Sigma", m_dSigma, "CuSum", m_dQSum);
  return s;
}

void CPpgEyeball::ApplyToolTipText() {
  ApplyToolTipTextTo(m_strToolTip, [this](LPCSTR t) { m_eye.SetToolTipText(t); });
}

void CPpgEyeball::RenderDefaultToolTip() {
  RenderDefaultToolTipTo(m_bRenderDefault, m_strToolTip, IDC_EB_TIPTEXT, [this](LPCSTR t) { m_eye.SetToolTipText(t); });
}

void CPpgEyeball::OnChangeValues() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_eye.SetValues(m_dValue, m_dMean, m_dSigma, m_dQSum);
  RenderDefaultToolTip();
}

void CPpgEyeball::OnChangeMaxMin() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_eye.SetMaxMinValues(m_dMax, m_dMin);
  RenderDefaultToolTip();
}

void CPpgEyeball::OnShowToolTip() {
  if (!UpdateData(TRUE)) return;
  m_eye.SetShowToolTip(m_bShowToolTip);
  RenderDefaultToolTip();
}

void CPpgEyeball::OnRender() {
  if (!UpdateData(TRUE)) return;
  RenderDefaultToolTip();
}

void CPpgEyeball::OnChangeToolTip() {
  if (IsLoading()) return;
  ApplyToolTipText();
}

void CPpgEyeball::OnSheetTimer() {
  KDemoSample s = MakeEyeballSample(TimeTitle());
  if (m_bDynamicValues) {
    m_dValue = s.value, m_dMean = s.mean, m_dSigma = s.sigma, m_dQSum = s.sum;
    m_eye.SetValues(m_dValue, m_dMean, m_dSigma, m_dQSum);
  }
  if (m_bDynamicToolTips) {
    m_strToolTip = s.text;
    m_eye.SetToolTipText(s.text);
  }
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgEyeball::OnClickEye() { MessageBeep(MB_ICONASTERISK); }

void CPpgEyeball::OnDblClickEye() {
  MessageBeep(MB_ICONASTERISK);
  MessageBeep(MB_ICONASTERISK);
}
