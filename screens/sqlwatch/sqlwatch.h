// The SQL window and SQL area screens' public classes.
#pragma once
#include "dbwatch.h"

#include <afxtempl.h>

#if defined(__GNUC__)
#define SQLWATCH_API __attribute__((visibility("default")))
#else
#define SQLWATCH_API
#endif

class CSqlWindowSplitterWnd;
class CKZdContextDataExplain;
class CKZdContextDataSqlArea;

// One statement of an instance: run, explained, formatted and saved.
class SQLWATCH_API CSqlWindowDocument : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CSqlWindowDocument)
 protected:
  CSqlWindowDocument();

 public:
  ~CSqlWindowDocument() override;

  static CString m_strType;
  // What Serialize writes: 2 the statement, 4 the result or the plan.
  static int m_nSaveWhatMask;

  BOOL SetSqlStatement(const char *statement);
  CString GetSqlStatement() const;
  BOOL SetExplainAsUser(const char *user);
  const char *GetExplainAsUser() const;
  void SetSqlHashAddr(double hashValue, const char *sqlAddress) {
    m_dSqlHash = hashValue;
    m_strSqlAddr = sqlAddress ? sqlAddress : "";
  }
  double GetSqlHashValue() const { return m_dSqlHash; }
  const char *GetSqlAddr() const { return m_strSqlAddr; }
  BOOL IsResultSet() const { return m_bIsResultSet; }
  void InitDocument() { OnNewDocument(); }

  BOOL ExecuteSQL(const char *user);
  BOOL ExplainPlan(const char *user);
  BOOL FormatSql();
  const CStringArray &GetExecHeadings() const { return m_ExecHeadings; }
  const CArray<CStringArray *, CStringArray *> &GetExecData() const { return m_ExecData; }
  CKZdContextDataExplain *GetExplainData() const { return m_pExplainData; }
  short GetLastDbRc() const { return m_nLastDbRc; }
  long GetLastDbExtError() const { return m_lLastDbExtError; }

  // Registers the screen's pane (NULL unregisters); the previous one.
  CSqlWindowSplitterWnd *RegisterSqlWindowSplitter(CSqlWindowSplitterWnd *pSplitter);
  // NULL when no pane is registered.
  virtual CSqlWindowSplitterWnd *GetRegisteredSqlWindowSplitter();

  void Serialize(CArchive &ar) override;
  BOOL DoSave(LPCSTR path, BOOL replace = TRUE) override;
  BOOL OnNewDocument() override;
  BOOL CanRefreshNow(tagEnumUpdateFlags flags) override;
  BOOL IsConnected() override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  double GetTotalSizeKB() override;
  double GetTotalFreeKB() override;
  void SetDeltaMode(int mode, int children, int views) override;
  using CInstanceOverviewDocumentPage::SetDeltaMode;
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;

 protected:
  void OnUpdateFileSaveAs(CCmdUI *pCmdUI) override;
  void OnUpdateBroadcast(CCmdUI *pCmdUI) override;
  void OnBroadcast() override;
  void ClearResult();

  CString m_strSqlStatement;
  BOOL m_bIsResultSet;
  CSqlWindowSplitterWnd *m_pSqlWindowSplitter;
  CKZdContextDataExplain *m_pExplainData;
  CStringArray m_ExecHeadings;
  CArray<CStringArray *, CStringArray *> m_ExecData;
  double m_dSqlHash;
  CString m_strSqlAddr;
  CString m_strExplainAsUser;
  short m_nLastDbRc;
  long m_lLastDbExtError;
  DECLARE_MESSAGE_MAP()
};

// The shared statements over the user's thresholds, and the one picked.
class SQLWATCH_API CSqlAreaDocument : public CSqlWindowDocument {
  DECLARE_DYNCREATE(CSqlAreaDocument)
 protected:
  CSqlAreaDocument();

 public:
  ~CSqlAreaDocument() override;

  static CString m_strType;

  // Runs the first query, asking for the filter first when none is stored.
  virtual BOOL DoFirstQuery();
  // The "Query Filtering" dialog; TRUE on OK.
  virtual BOOL DoQueryFilter();
  using CSqlWindowDocument::SetSqlStatement;
  // The full text of a shared statement into the SQL window part.
  BOOL SetSqlStatement(double hashValue, const char *sqlAddress);
  CKZdContextDataSqlArea *GetDataSQA() const { return m_pDataSQA; }
  void SetSQLAAddr(CString address) { m_strSQLAAddr = address; }
  CString GetSQLAAddr() const { return m_strSQLAAddr; }
  void SetSQLAHash(double hashValue) { m_dSQLAHash = hashValue; }
  double GetSQLAHash() const { return m_dSQLAHash; }
  void RestoreExplainPane();

  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;
  void DeleteContents() override;
  void Serialize(CArchive &ar) override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  void SetDeltaMode(int mode, int children, int views) override;
  using CSqlWindowDocument::SetDeltaMode;

  // The thresholds, in the server call's order (0 sets no condition).
  int m_nDiskReads;
  double m_dDiskReadsExec;
  int m_nBufferGets;
  double m_dBufferGetsExec;
  int m_nSorts;
  int m_nExecutions;
  int m_nParses;
  double m_dMemoryKB;
  int m_nUsersOpening;
  int m_nRowsProcessed;

 protected:
  afx_msg void OnQbe();

  CKZdContextDataSqlArea *m_pDataSQA;
  CString m_strSQLAAddr;
  double m_dSQLAHash;
  DECLARE_MESSAGE_MAP()
};

// The SQL window: the statement pane over the result or the plan.
class SQLWATCH_API CSqlWindowSplitterWnd : public CFormViewSplitterWnd {
  DECLARE_DYNCREATE(CSqlWindowSplitterWnd)
 public:
  CSqlWindowSplitterWnd();
  ~CSqlWindowSplitterWnd() override;

  BOOL Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID, CCreateContext *pContext);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext) override;
  BOOL ShowExplainPlanPane();
  BOOL ShowExecuteSqlPane();
  CSqlWindowDocument *GetSqlWindowDocument();

  CSqlWindowDocument *m_pSqlWindowDocument;  // not owned

 protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The SQL area: its list pane over the SQL window.
class SQLWATCH_API CSqlAreaSplitterWnd : public CFormViewSplitterWnd {
  DECLARE_DYNCREATE(CSqlAreaSplitterWnd)
 public:
  CSqlAreaSplitterWnd();
  ~CSqlAreaSplitterWnd() override;

  BOOL Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID, CCreateContext *pContext);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext) override;
};

