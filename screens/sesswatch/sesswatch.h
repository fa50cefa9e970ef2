// The session detail screen's public classes.
#pragma once
#include "dbwatch.h"

#if defined(K_SESSWATCH) && defined(__GNUC__)
#define SESSWATCH_API __attribute__((visibility("default")))
#else
#define SESSWATCH_API
#endif

#include "kzdsess.h"

class CKZdContextSessionDetail;

class SESSWATCH_API CSessionDetailDocument : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CSessionDetailDocument)
 protected:
  CSessionDetailDocument();

 public:
  ~CSessionDetailDocument() override;

  static const char m_strType[];

  // TRUE when the page is set up for that session.
  virtual BOOL SetSID(UINT sessionId);
  UINT GetSID() const { return m_nSID; }
  BOOL IsKilled() const { return m_bKilled; }
  CKZdContextSessionDetail *GetSessionContext() const { return m_pSessionContext; }

  void Serialize(CArchive &ar) override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  CString FormatPendingCloseMessage() const override;
  BOOL IsConnected() override;
  int GetDeltaMode() override;
  void SetDeltaMode(int mode, int children, int views) override;
  void SetDeltaMode(int mode) override;
  BOOL IsEqualTo(CConnectionDocument &other) override;
  int SortLexical(CConnectionDocument &other) override;
  void DoActivityLocks() override;
  void DoObjectSegmentList() override;
  void DoObjectSynonymList() override;
  void DoSessionWaitList() override;

  BOOL KillCurrentSession();
  BOOL DisplayNoClickEvent();

  CKZdContextDataSessionStatus *GetContextDataSessionStatus() { return &m_SessionStatus; }
  CKZdContextDataSessionActivity *GetContextDataSessionActivity() { return &m_SessionActivity; }
  CKZdContextDataSessionInformation *GetContextDataSessionInformation() { return &m_SessionInformation; }
  CKZdContextDataMemory *GetContextDataMemory() { return &m_Memory; }
  CKZdContextDataSQLNet *GetContextDataSQLNet() { return &m_SQLNet; }
  CKZdContextDataContention *GetContextDataContention() { return &m_Contention; }
  CKZdContextDataDbHitRatio *GetContextDataDbHitRatio() { return &m_DbHitRatio; }

  // What the panes show.
  CString GetStatus();
  double GetSessionSerial();
  CString GetLastRefresh();
  double GetCommits();
  double GetOpenCursorCount();
  double GetTotalSorts();
  double GetDiskSorts();
  double GetMemorySorts();
  double GetTotalTableScans();
  double GetLongTableScans();
  double GetLongTableScansFetches();
  double GetIndexFetches();
  CString GetRollbackSegment();
  double GetBlockChanges();
  CString GetUserName();
  CString GetConnectTime();
  double GetSessionID();
  CString GetProgram();
  CString GetCurrentSQL();
  CString GetDuration();
  CString GetWaitTime();
  double GetCpuUsed();
  CString GetOsPid();
  double GetTotalKBUsed();
  double GetPGA();
  double GetUGA();
  double GetPhysicalReads();
  double GetLogicalReads();
  double GetSessionHitRatio();
  double GetDatabaseHitRatio();
  double GetDbBufHitratioAvg();
  double GetDbBufHitratioStd();
  CString GetServerType();
  CString GetClientMachine();
  double GetClientCalls();
  double GetClientKbSent();
  double GetClientKbReceived();
  double GetLinkCalls();
  double GetLinkKbSent();
  double GetLinkKbReceived();
  double GetClientKbMinSent();
  double GetClientKbMinReceived();
  double GetLinkKbMinSent();
  double GetLinkKbMinReceived();
  CString GetLockSid();
  CString GetLockObject();
  CString GetLockOwner();
  CString GetLatchSid();
  CString GetLatchName();
  CString GetWaitEvent();
  CString GetWaitState();

 protected:
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;
  void OnUpdateBroadcast(CCmdUI *pCmdUI) override;
  void OnBroadcast() override;

  int m_nDeltaMode;
  BOOL m_bKilled;
  UINT m_nSID;
  CKZdContextSessionDetail *m_pSessionContext;
  CKZdContextDataSessionStatus m_SessionStatus;
  CKZdContextDataSessionActivity m_SessionActivity;
  CKZdContextDataSessionInformation m_SessionInformation;
  CKZdContextDataMemory m_Memory;
  CKZdContextDataSQLNet m_SQLNet;
  CKZdContextDataContention m_Contention;
  CKZdContextDataDbHitRatio m_DbHitRatio;
  BOOL m_bLastRefresh;

 private:
  BOOL IsValidSessionContext();
  BOOL IsValidContextDataSessionActivity();
  BOOL IsValidContextDataSessionInformation();
  BOOL IsValidContextDataSessionStatus();
  BOOL IsValidContextDataMemory();
  BOOL IsVaildContextDataSQLNet();
  BOOL IsValidContextDataContention();
  BOOL IsValidContextDataDbHitRatio();
  DECLARE_MESSAGE_MAP()
};

class SESSWATCH_API CSessionDetailSplitterWnd : public CParentTrackingFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CSessionDetailSplitterWnd)
 public:
  CSessionDetailSplitterWnd();
  ~CSessionDetailSplitterWnd() override;

  BOOL Create(CWnd *pParentWnd, CCreateContext *pContext);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext) override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;

  CFixedPaneSplitterWnd m_wndSplitter1, m_wndSplitter2, m_wndSplitter3;

 protected:
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  DECLARE_MESSAGE_MAP()
};

