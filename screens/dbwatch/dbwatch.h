// The instance overview screens' public classes: the Oracle instance document
// every Oracle screen derives from, the overview document and its pages, the
// overview's pane and the connect dialog.
#pragma once
#include <afxwin.h>

#include "conndoc.h"
#include "ksplit.h"
#include "palwnd.h"

class CZdDb;
class CKZdContext;
class CKZdNodeID;

class COracleInstanceDocument : public CConnectionDocument {
  DECLARE_DYNCREATE(COracleInstanceDocument)
 protected:
  explicit COracleInstanceDocument(CDocumentFolder *pFolder = nullptr);

 public:
  ~COracleInstanceDocument() override;

  CZdDb *GetZdDb() override;
  CKZdContext *GetConnectionContext() override;
  CKZdNodeID *GetDestNodeID() override;
  void *GetInstancePosition() override;
  BOOL IsConnected() override;
  BOOL IsReplayEnabled() override;
  BOOL IsInReplayMode() override;
  CString GetUserID() const override;
  CString GetConnectString() const override;
  CString GetPassword() const override;
  CString GetAlias() const override;

  // Each opens one detail list screen of the instance (nothing while replaying).
  virtual void DoSessionList();
  virtual void DoActivityLocks();
  virtual void DoActivityRollbackSegments();
  virtual void DoActivityTemporarySegments();
  virtual void DoObjectSegmentList();
  virtual void DoObjectSynonymList();
  virtual void DoObjectDbLinkList();
  virtual void DoObjectDatafileIOList();
  virtual void DoSessionHogList();
  virtual void DoSessionWaitList();

  BOOL IsEqualTo(CConnectionDocument &other) override;
  int SortLexical(CConnectionDocument &other) override;
};

class CInstanceOverviewDocument : public COracleInstanceDocument {
  DECLARE_DYNCREATE(CInstanceOverviewDocument)
 protected:
  CInstanceOverviewDocument();

 public:
  ~CInstanceOverviewDocument() override;

  // TRUE when the document is set up and connected to that instance.
  virtual BOOL ChooseInstance(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias, int bConnect);
  // Trend type 1 to 5.
  virtual int GetCurrentTrendType();
  virtual void SetCurrentTrendType(int type);
  // The collector configuration dialog, modal.
  virtual void DisplayBgProcessStatus();
};

// A screen that is a page of an overview folder.
class CInstanceOverviewDocumentPage : public COracleInstanceDocument {
  DECLARE_DYNCREATE(CInstanceOverviewDocumentPage)
 protected:
  CInstanceOverviewDocumentPage();

 public:
  ~CInstanceOverviewDocumentPage() override;
  CInstanceOverviewDocument *GetDocumentFolder() const;
};

class CInstanceOverviewSplitterWnd : public CFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CInstanceOverviewSplitterWnd)
 public:
  CInstanceOverviewSplitterWnd();
  ~CInstanceOverviewSplitterWnd() override;
};

// The modal "Connect to Oracle Instance" dialog.
class CConnectOracleInstanceDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CConnectOracleInstanceDialog)
 public:
  explicit CConnectOracleInstanceDialog(CWnd *pParent);
  ~CConnectOracleInstanceDialog() override;
  INT_PTR DoModal() override;

  CString GetConnectString() const;
  CString GetUserID() const;
  CString GetPassword() const;
  CString GetAliasName() const;

 protected:
  CString m_strConnect;
  CString m_strUserID;
  CString m_strPassword;
  CString m_strAlias;
};
