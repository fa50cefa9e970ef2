// The replay bar that takes the top bar's place while a connection document
// replays the collector's stored points, and its "Replay Configure" dialog.
#pragma once
#include <afxwin.h>

#include "fpdatetime.h"
#include "ktimeline.h"
#include "ktoggle.h"
#include "palaware.h"
#include "stdbar.h"

class CConnectionDocument;
class CKMDIFrameWnd;

enum {
  IDD_REPLAY_BAR = 754,
  IDD_REPLAY_CONFIGURE = 757,
  IDC_REPLAY_TOPICON = 1045,
  IDC_TIMELINECTRL_REPLAY = 2905,
  IDC_REPLAY_COMBO_STEP = 2907,
  IDC_REPLAY_COMBO_RATE = 2908,
  IDC_REPLAY_CONFIGURE = 2919,
  IDC_REPLAY_LABEL = 2920,
  IDC_REPLAY_GOPAUSE = 2921,
  IDC_REPLAY_STEP = 2922,
  IDC_REPLAY_REWIND = 2923,
  IDC_REPLAY_CLOSE = 2924,
  IDC_REPLAY_RATE_LABEL = 2925,
  IDC_REPLAY_STEP_LABEL = 2926,
  IDC_REPLAY_STATUS = 2927,
  IDC_REPLAY_DAYS = 2928,
  IDC_REPLAY_DATEFRAME = 2931,
  IDC_REPLAY_DATETIME = 2932,
  IDC_TOGGLE_SIGMADELTA = 2933,
  WM_REPLAY_SETCURSOR = WM_USER + 1
};

// One step of the walk: from cursor c over the point times t (ascending,
// index 0 .. upper) by step seconds (0: to the next point).  The index to
// show; `ranOff` tells that the walk reached the upper bound.
long KReplayStepTarget(const std::vector<long> &times, long c, long stepSeconds, bool &ranOff);

// Which points break the collection rhythm: style 1 for i - 1 when the
// spacing of i-3 .. i says so (times 0 are not weighed).
bool KReplayRhythmBreak(time_t t0, time_t t1, time_t t2, time_t t3);

class CReplayDialogBar : public CKStandardDialogBar {
  DECLARE_DYNAMIC(CReplayDialogBar)
 public:
  CReplayDialogBar(CKMDIFrameWnd *pMainFrame, CConnectionDocument *pDocument);
  ~CReplayDialogBar() override;

  BOOL Create(CWnd *pParent);
  void LoadReplayList(int nDaysBefore, CTime timeEnd);
  void OnReplayTick();
  long GetReplayStepSeconds();
  long GetReplayRateSeconds();
  void UpdateReplayButtons();
  void StepReplay();

  int GetDaysBefore() const { return m_nDaysBefore; }
  CTime GetEndTime() const { return m_timeEnd; }
  CTime GetPointTime() const { return m_timePoint; }
  int GetCurrentIndex() const { return m_nCurrentIndex; }
  BOOL IsStepping() const { return m_bStepping; }
  CConnectionDocument *GetConnectionDocument() const { return m_pDocument; }
  // The document is going away: the bar acts as one without a document.
  void ForgetDocument() { m_pDocument = nullptr; }

  CRoundBitmapButton m_btnTopIcon;
  CKStatic m_staticStep;
  CKStatic m_staticRate;
  CRoundBitmapButton m_btnReturn;
  CComboBox m_comboRate;
  CComboBox m_comboStep;
  CRoundBitmapButton m_btnConfigure;
  CRoundBitmapButton m_btnGoPause;
  CRoundBitmapButton m_btnRewind;
  CKStatic m_staticStatus;
  CRoundBitmapButton m_btnStep;
  CKStatic m_staticReplay;
  CTimeline m_timeline;
  CToggle m_toggle;

 protected:
  int m_nCurrentIndex;
  CArray<double, double> m_arraySequence;
  CArray<CTime, CTime> m_arrayInstanceStart;
  CKMDIFrameWnd *m_pMainFrame;
  CConnectionDocument *m_pDocument;
  int m_nDaysBefore;
  CTime m_timeEnd;
  BOOL m_bStepping;
  CTime m_timeLastStep;
  CTime m_timePoint;

  void DoDataExchange(CDataExchange *pDX) override;
  void setStatus(LPCSTR text, BOOL repaintNow = FALSE);
  void layout(int cx);
  void writeAliasValue(const char *name, long value);
  CString title() const;
  void stopStepping();

  afx_msg LRESULT OnSetReplayCursor(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCursorIndexChangedTimelinectrlReplay(long nIndex, double dValue, long lTime);
  afx_msg void OnClickTimelinectrlReplay();
  afx_msg void OnStateChangeToggleSigmaDelta(BOOL bState);
  afx_msg void OnReplayClose();
  afx_msg void OnReplayConfigure();
  afx_msg void OnReplayGoPause();
  afx_msg void OnReplayRewind();
  afx_msg void OnReplayStep();
  afx_msg void OnDropdownReplayComboRate();
  afx_msg void OnDropdownReplayComboStep();
  afx_msg void OnSelchangeReplayComboRate();
  afx_msg void OnSelchangeReplayComboStep();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnMove(int x, int y);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

 private:
  static BOOL s_bSteppingDrawn;
};

class CReplayConfigureDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CReplayConfigureDialog)
 public:
  CReplayConfigureDialog(CWnd *pParent, CConnectionDocument *pDocument);

  CTime m_timeEnd;
  CStatic m_staticDateFrame;
  int m_nDaysBefore;
  CButton m_btnOK;
  CfpDateTime m_dateTime;
  CString m_strEndTime;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  CFont m_font;
  DECLARE_MESSAGE_MAP()
};
