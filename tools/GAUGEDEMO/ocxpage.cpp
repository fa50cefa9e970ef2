// The page base: shared boxes, tool-tip text rule, sample generators.
#include "ocxpage.h"

#include <cmath>

#include "kmemgrid.h"
#include "ocxsheet.h"
#include "roundbtn.h"

#include <kcrt.h>

IMPLEMENT_DYNCREATE(COcxPropertyPage, CKPalettePropertyPage)

BEGIN_MESSAGE_MAP(COcxPropertyPage, CKPalettePropertyPage)
  ON_BN_CLICKED(IDC_LEANNMEAN, OnSharedBox)
  ON_BN_CLICKED(IDC_DYNAMIC_TOOLTIPS, OnSharedBox)
  ON_BN_CLICKED(IDC_DYNAMIC_VALUES, OnSharedBox)
END_MESSAGE_MAP()

COcxPropertyPage::COcxPropertyPage() : m_bLeanNMean(FALSE), m_bDynamicToolTips(FALSE), m_bDynamicValues(FALSE) {}

COcxPropertyPage::COcxPropertyPage(UINT nIDTemplate)
    : CKPalettePropertyPage(nIDTemplate), m_bLeanNMean(FALSE), m_bDynamicToolTips(FALSE), m_bDynamicValues(FALSE) {}

CString COcxPropertyPage::GetDefaultToolTipText() { return CString(); }
void COcxPropertyPage::OnSheetTimer() {}

COcxPropertySheet *COcxPropertyPage::GetSheet() {
  CWnd *parent = GetParent();
  return parent ? dynamic_cast<COcxPropertySheet *>(parent) : nullptr;
}

void COcxPropertyPage::DoDataExchange(CDataExchange *pDX) {
  COcxPropertySheet *sheet = GetSheet();
  if (!pDX->m_bSaveAndValidate && sheet) {
    m_bLeanNMean = sheet->GetLeanMode();
    m_bDynamicToolTips = sheet->GetDynamicToolTips();
    m_bDynamicValues = sheet->GetDynamicValues();
  }
  CKPalettePropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_LEANNMEAN, m_bLeanNMean);
  DDX_Check(pDX, IDC_DYNAMIC_TOOLTIPS, m_bDynamicToolTips);
  DDX_Check(pDX, IDC_DYNAMIC_VALUES, m_bDynamicValues);
  if (pDX->m_bSaveAndValidate && sheet) {
    sheet->SetLeanMode(m_bLeanNMean);
    sheet->SetDynamicToolTips(m_bDynamicToolTips);
    sheet->SetDynamicValues(m_bDynamicValues);
  }
}

void COcxPropertyPage::LoadControls() {
  ++m_nLoading;
  UpdateData(FALSE);
  --m_nLoading;
}

void COcxPropertyPage::LoadBoxText(int nID, const CString &text) {
  ++m_nLoading;
  SetDlgItemText(nID, text);
  --m_nLoading;
}

void COcxPropertyPage::ApplyToolTipTextTo(const CString &text, const std::function<void(LPCSTR)> &send) {
  if (!UpdateData(TRUE)) return;
  send(UnescapeToolTipText(text));
}

void COcxPropertyPage::RenderDefaultToolTipTo(BOOL bRender, CString &text, int nBox,
                                              const std::function<void(LPCSTR)> &send) {
  if (!bRender) return;
  text = GetDefaultToolTipText();
  LoadBoxText(nBox, text);
  ApplyToolTipTextTo(text, send);
}

void COcxPropertyPage::OnSharedBox() { UpdateData(TRUE); }

CString COcxPropertyPage::UnescapeToolTipText(const CString &text) {
  CString out;
  int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < n) {
      char e = text[i + 1];
      if (e == 'n' || e == 't' || e == 'r') {
        out += e == 'n' ? '\n' : e == 't' ? '\t' : '\r';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

int COcxPropertyPage::Rand() { return rand(); }

CString COcxPropertyPage::TimeTitle() { return CTime::GetCurrentTime().Format("%x\t%X"); }

KDemoSample COcxPropertyPage::MakeLoadStripSample(const CString &title) {
  KDemoSample s;
  s.count = R(150);
  for (long i = 0; i < s.count; ++i) s.values.push_back(double(R(100)));
  s.text.Format("%s\n%s\t%ld\n", LPCSTR(title), "Total Threads", s.count);
  return s;
}

KDemoSample COcxPropertyPage::MakeEyeballSample(const CString &title) {
  KDemoSample s;
  s.mean = double(R(110) - 5);
  s.sigma = double(R(110) - 5);
  s.value = double(R(110) - 5);
  s.sum = double(R(20) - 10);
  s.text.Format("%s\n%s\t%1.0f\n%s\t%1.0f\n%s\t%1.0f\n%s\t%1.0f\n", LPCSTR(title), "Value", s.value, "Mean", s.mean,
                "Sigma", s.sigma, "CuSum", s.sum);
  return s;
}

KDemoSample COcxPropertyPage::MakeFunnelSample(const CString &title) {
  KDemoSample s;
  s.severity = R(6);
  s.mean = double(R(500) + 200);
  s.sigma = double(R(100));
  s.value = s.mean - 2 * s.sigma + 5 * s.sigma * Rand() / 32767.0;
  s.waitMean = double(R(500) + 100);
  s.waitSigma = double(R(100));
  s.waitValue = s.waitMean - 2 * s.waitSigma + 5 * s.waitSigma * Rand() / 32767.0;
  s.peak = s.waitPeak = 9999.0;
  s.text.Format("%s\n%s\t%s\n%1.0f\t%s\t%1.0f\n%1.0f\t%s\t%1.0f\n%1.0f\t%s\t%1.0f\n%1.0f\t%s\t%1.0f\n", LPCSTR(title),
                "Queue", "Wait", s.value, "Value", s.waitValue, s.peak, "Peak", s.waitPeak, s.mean, "Mean", s.waitMean,
                s.sigma, "Sigma", s.waitSigma);
  return s;
}

KDemoSample COcxPropertyPage::MakeTankLevelSample(const CString &title) {
  KDemoSample s;
  s.maximum = double(Rand());
  s.minimum = 0;
  s.value = Rand() * s.maximum / 32767.0;
  s.text.Format("%s\n%s\t%1.0f\n%s\t%1.0f\n%s\t%1.0f\n", LPCSTR(title), "Maximum", s.maximum, "Value", s.value,
                "Minimum", s.minimum);
  return s;
}

KDemoSample COcxPropertyPage::MakeXychartSample(const CString &title) {
  KDemoSample s;
  s.count = R(20);
  for (long i = 0; i < s.count; ++i) s.times.push_back(R(2400));
  s.text.Format("%s\n%s\t%ld\n", LPCSTR(title), "Total Failures", s.count);
  return s;
}

namespace {
void extremes(KDemoSample &s) {
  s.highest = 0, s.lowest = 100;
  for (double v : s.values) {
    if (long(v) > s.highest) s.highest = long(v);
    if (long(v) < s.lowest) s.lowest = long(v);
  }
}
}  // namespace

KDemoSample COcxPropertyPage::MakeTrendlineSample(const CString &title) {
  KDemoSample s;
  s.count = R(175) + 25;
  long t = long(CTime::GetCurrentTime().GetTime());
  double total = 0;
  for (long i = 0; i < s.count; ++i) {
    t += Rand();
    s.times.push_back(t);
    s.values.push_back(double(R(100)));
    total += s.values.back();
  }
  s.mean = total / s.count;
  double squares = 0;
  for (double v : s.values) squares += (v - s.mean) * (v - s.mean);
  s.sigma = std::sqrt(squares / s.count);
  extremes(s);
  s.text.Format("%s\n%s\t%d\n%s\t%d\n%s\t%d\n%s\t%lf\n%s\t%lf", LPCSTR(title), "Points", int(s.count), "Highest",
                int(s.highest), "Lowest", int(s.lowest), "Mean", s.mean, "Sigma", s.sigma);
  return s;
}

namespace {
// A generator number, widened by a further one when the next number is odd.
double pipelineValue() {
  double g = COcxPropertyPage::Rand();
  if (COcxPropertyPage::Rand() & 1) g = g * 32768 + COcxPropertyPage::Rand();
  return g;
}
}  // namespace

KDemoSample COcxPropertyPage::MakePipelineSample(const CString &title) {
  KDemoSample s;
  s.send = pipelineValue();
  s.receive = pipelineValue();
  s.text.Format("%s\n%s\t%1.0f\n%s\t%1.0f\n", LPCSTR(title), "Tx Value", s.send, "Rx Value", s.receive);
  return s;
}

KDemoSample COcxPropertyPage::MakeRampSample(const CString &title) {
  KDemoSample s;
  s.mean = double(R(500) + 200);
  s.sigma = double(R(100));
  s.value = s.mean - 2 * s.sigma + 5 * s.sigma * Rand() / 32767.0;
  s.peak = 9999.0;
  s.text.Format("%s\n%s\t%1.0f\n%s\t%1.0f\n%s\t%1.0f\n%s\t%1.0f\n", LPCSTR(title), "Value", s.value, "Peak", s.peak,
                "Mean", s.mean, "Sigma", s.sigma);
  return s;
}

KDemoSample COcxPropertyPage::MakeTimelineSample(const CString &title) {
  KDemoSample s;
  s.count = R(995) + 5;
  long t = long(CTime::GetCurrentTime().GetTime());
  for (long i = 0; i < s.count; ++i) {
    long step = (i % 100) / 10 + 2;
    long d = R(100);
    short style = 0;
    if (d == 51) style = 3, step *= 1000;
    else if (d != 52) step *= 60;
    t += step;
    s.times.push_back(t);
    s.styles.push_back(style);
    s.values.push_back(double(R(100)));
  }
  extremes(s);
  s.text.Format("%s\n%s\t%d\n%s\t%d\n%s\t%d", LPCSTR(title), "Points", int(s.count), "Highest", int(s.highest),
                "Lowest", int(s.lowest));
  return s;
}

void COcxPropertyPage::FillMemgridSample(Cmemgrid &grid) {
  long columns = R(3) + 1;
  grid.SetColumns(columns);
  for (long c = 0; c < columns; ++c) {
    long rows = R(12) + 1;
    grid.SetRowsPerCol(c, rows);
    for (long r = 0; r < rows; ++r) {
      double value = Rand();
      short kind = short(R(2));
      CString label;
      label.Format("(%d,%d)", int(c), int(r));
      grid.SetRowValues(c, r, label, value, kind);
    }
  }
  grid.Invalidate();
}

BOOL COcxPropertyPage::LoadRoundButtonBitmaps(CRoundBitmapButton &button, int nSize, const CString &prefix) {
  const char *mask = nSize == 0 ? "24lstm.bmp" : nSize == 1 ? "32rndm.bmp" : "36rndm.bmp";
  return button.LoadBitmaps(prefix + "u.bmp", prefix + "d.bmp", prefix + "f.bmp", prefix + "x.bmp", mask);
}
