// The page base of the gauge demonstration sheet: the three shared boxes,
// the tool-tip text rule and the sample generators that feed the gauges.
#pragma once
#include <afxwin.h>

#include <functional>
#include <vector>

#include "palaware.h"

class COcxPropertySheet;
class Cmemgrid;
class CRoundBitmapButton;

// What a sample generator drew, with its multi-line text (real line feeds and tabs).
struct KDemoSample {
  long count = 0;
  std::vector<double> values;
  std::vector<long> times;
  std::vector<short> styles;
  double value = 0, mean = 0, sigma = 0, sum = 0, peak = 0, minimum = 0, maximum = 0;
  long severity = 0;
  double waitValue = 0, waitMean = 0, waitSigma = 0, waitPeak = 0;
  double send = 0, receive = 0;
  long highest = 0, lowest = 0;
  CString text;
};

class COcxPropertyPage : public CKPalettePropertyPage {
  DECLARE_DYNCREATE(COcxPropertyPage)
 public:
  explicit COcxPropertyPage(UINT nIDTemplate);

  virtual CString GetDefaultToolTipText();
  virtual void OnSheetTimer();

  static CString UnescapeToolTipText(const CString &text);

  // The run-time's next pseudo-random number (0 to 32767).
  static int Rand();
  // r(k): a number from 0 to k.
  static long R(long k) { return long(Rand()) * k / 32767; }
  // The title of a sample: the local date, a tab and the time.
  static CString TimeTitle();

  static KDemoSample MakeLoadStripSample(const CString &title);
  static KDemoSample MakeEyeballSample(const CString &title);
  static KDemoSample MakeFunnelSample(const CString &title);
  static KDemoSample MakeTankLevelSample(const CString &title);
  static KDemoSample MakeXychartSample(const CString &title);
  static KDemoSample MakeTrendlineSample(const CString &title);
  static KDemoSample MakePipelineSample(const CString &title);
  static KDemoSample MakeRampSample(const CString &title);
  static KDemoSample MakeTimelineSample(const CString &title);
  static void FillMemgridSample(Cmemgrid &grid);

  // The up, down, focus and disabled images "<prefix>u.bmp" ... "<prefix>x.bmp" over the mask of the size index.
  static BOOL LoadRoundButtonBitmaps(CRoundBitmapButton &button, int nSize, const CString &prefix);

  BOOL m_bLeanNMean;
  BOOL m_bDynamicToolTips;
  BOOL m_bDynamicValues;

 protected:
  COcxPropertyPage();
  COcxPropertySheet *GetSheet();
  void DoDataExchange(CDataExchange *pDX) override;
  // Loads the page's controls from the members; the edit-change handlers stay quiet meanwhile.
  void LoadControls();
  BOOL IsLoading() const { return m_nLoading > 0; }
  // Puts a text into one box alone, as a load does.
  void LoadBoxText(int nID, const CString &text);
  // The tool-tip rules of the regular pages: read the page and send the
  // unescaped text; with the render flag, put the default text into the box first.
  void ApplyToolTipTextTo(const CString &text, const std::function<void(LPCSTR)> &send);
  void RenderDefaultToolTipTo(BOOL bRender, CString &text, int nBox, const std::function<void(LPCSTR)> &send);

  afx_msg void OnSharedBox();
  DECLARE_MESSAGE_MAP()

 private:
  int m_nLoading = 0;
};
